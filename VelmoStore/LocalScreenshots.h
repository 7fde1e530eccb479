#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class MediaVault;
class ProjectRecord;
class ProjectStore;
class ScreenshotRecord;

// A file the add or replace refused, with the sentence the screens show.
struct LocalShotError {
    QString message;

    friend bool operator==(const LocalShotError &, const LocalShotError &) = default;
};

// The screenshots a developer adds, orders and marks on this computer. Sets are the screenshots
// of one locale and display type; at most 10 per set. Owned by the store, which saves for it.
class LocalScreenshots
{
public:
    static constexpr int maxPerSet = 10;
    static constexpr int thumbnailSize = 600;

    explicit LocalScreenshots(ProjectStore &store) : m_store(store) {}

    // One local-only record per accepted file, with its sealed original and thumbnail; a file
    // goes into the set its pixel size belongs to. Saves once.
    QList<LocalShotError> add(const QStringList &files, ProjectRecord *project, const QString &localeCode,
                              const std::optional<QString> &preferredDisplayType, const MediaVault &vault);
    // Empties the set (local-only deleted, App Store Connect ones marked and moved behind) and adds
    // the files; when no file would be added, the set stays as it was.
    QList<LocalShotError> replace(const QStringList &files, ProjectRecord *project, const QString &localeCode,
                                  const QString &displayType, const MediaVault &vault);
    void setRemoveOnApply(ScreenshotRecord *screenshot, bool remove, ProjectRecord *project);
    // Swaps the order with the screenshot `offset` places away in its set.
    void reorder(ScreenshotRecord *screenshot, int offset, ProjectRecord *project);

private:
    struct Decoded;
    struct Placement;

    [[nodiscard]] static std::optional<Decoded> decode(const QString &file);
    // Where each decoded file would go, or the sentence why it would not; `cleared` is the set
    // a replace empties first.
    [[nodiscard]] static QList<Placement> place(const QList<Decoded> &files, ProjectRecord *project,
                                                const QString &localeCode,
                                                const std::optional<QString> &preferredDisplayType,
                                                const std::optional<QString> &cleared);
    QList<LocalShotError> addDecoded(const QList<std::optional<Decoded>> &decoded, const QStringList &files,
                                     ProjectRecord *project, const QString &localeCode,
                                     const std::optional<QString> &preferredDisplayType, const MediaVault &vault);

    ProjectStore &m_store;
};

// A JPEG (quality 0.75) of the image's first frame, orientation applied, fitting within
// `maxPixelSize` on its longer side; none when the bytes do not decode.
[[nodiscard]] std::optional<QByteArray> jpegThumbnail(const QByteArray &imageBytes, int maxPixelSize);
