#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class MediaVault;
class ScreenshotRecord;

namespace ScreenshotThumbnails {

// The display types in the fixed order the screens show them (largest iPhone first), with types
// outside that order after the known ones, by name so that the result never depends on a set's order.
[[nodiscard]] QStringList sortedDisplayTypes(const QSet<QString> &displayTypes);

// A thumbnail's box in whole points: the screenshot's own aspect when it has pixel sizes, else its
// display type's; as wide as the box allows and never taller than maxHeight.
[[nodiscard]] QSize thumbnailSize(const QString &displayType, qint64 width, qint64 height, double boxWidth,
                                  double maxHeight);
[[nodiscard]] QSize thumbnailSize(const ScreenshotRecord &shot, double boxWidth, double maxHeight);

// The vault path a screenshot's thumbnail is read from: its thumbnail, else its original.
[[nodiscard]] std::optional<QString> thumbnailKey(const ScreenshotRecord &shot);

} // namespace ScreenshotThumbnails

// Decoded screenshot thumbnails by vault path, shared by every screen that draws screenshots (the
// screenshots screen, the storefront columns, the studio). A miss starts one background read,
// decrypt and decode; `loaded` tells the askers to draw again. Memory is bounded: pictures are
// decoded no larger than the vault's thumbnails, and the least recently asked for are dropped
// once their pixels pass the budget (they are read again when asked for). A path that could not be
// read is not read again until it is forgotten, so a view redrawn on every `loaded` cannot loop.
class ThumbnailCache : public QObject
{
    Q_OBJECT

public:
    // Room for a few storefront columns and a full set of phone thumbnails at 600 pixels.
    static constexpr qsizetype defaultBudgetBytes = qsizetype(64) * 1024 * 1024;
    // Longer side of a decoded picture, as the vault's thumbnails; a full-size original is
    // scaled down to it.
    static constexpr int longestSide = 600;

    explicit ThumbnailCache(const MediaVault *vault, qsizetype budgetBytes = defaultBudgetBytes,
                            QObject *parent = nullptr);

    // The cached image, or a null image while none is there (starting its load when it can).
    // Never waits.
    [[nodiscard]] QImage image(const std::optional<QString> &key);
    [[nodiscard]] bool isLoading(const QString &key) const { return m_loading.contains(key); }
    [[nodiscard]] bool hasFailed(const QString &key) const { return m_failed.contains(key); }
    // Bytes of decoded pixels held now, and the most that is held.
    [[nodiscard]] qsizetype costInBytes() const { return m_images.totalCost(); }
    [[nodiscard]] qsizetype budgetInBytes() const { return m_images.maxCost(); }
    // Drops the image, failure or running read of a path whose file went away or changed.
    void forget(const QString &key);

    // Reads and decodes one vault file at most `longestSide` on its longer side; null when it
    // cannot be read or is no image. Safe on any thread.
    [[nodiscard]] static QImage decode(const MediaVault &vault, const QString &key);

Q_SIGNALS:
    void loaded(const QString &key);

private:
    const MediaVault *m_vault;
    QCache<QString, QImage> m_images;
    // Keys being read, each with the number of its read: a read whose key was forgotten meanwhile
    // is dropped when it ends.
    QHash<QString, quint64> m_loading;
    QSet<QString> m_failed;
    quint64 m_reads = 0;
};
