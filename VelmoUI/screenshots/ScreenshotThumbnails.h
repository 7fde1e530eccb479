#pragma once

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

// Decoded screenshot thumbnails by vault path, shared by the screenshots screen and the storefront
// columns. A miss starts one background read and decode; `loaded` tells the askers to draw again.
class ThumbnailCache : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailCache(const MediaVault *vault, QObject *parent = nullptr);

    // The cached image, or a null image while none is there (starting its load when it can).
    [[nodiscard]] QImage image(const std::optional<QString> &key);
    [[nodiscard]] bool isLoading(const QString &key) const { return m_loading.contains(key); }

Q_SIGNALS:
    void loaded(const QString &key);

private:
    const MediaVault *m_vault;
    QHash<QString, QImage> m_images;
    // Keys being read, and keys that could not be read: neither is asked for again.
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};
