#pragma once

#include "Expected.h"
#include "ImportedListing.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

class ChangeRecord;
class LocaleRecord;
class ProjectRecord;
class ProjectStore;
class ScreenshotRecord;

// What an import did: the project that now holds it and the change records it wrote.
struct ImportOutcome {
    ProjectRecord *project = nullptr;
    QList<ChangeRecord *> changes;
};

// Linking refused because another project already holds the App Store Connect app: later
// imports and apply read-backs find one project per app.
struct LinkRefusal {
    QString otherProjectName;

    [[nodiscard]] QString message() const;
};

// One screenshot to fetch into the vault, and what came of it. Plain values, no records.
struct MediaDownloadJob {
    QUuid recordID;
    QUuid projectID;
    QUrl url;
    std::optional<QUrl> thumbnailURL;

    friend bool operator==(const MediaDownloadJob &, const MediaDownloadJob &) = default;
};

struct MediaDownloadResult {
    QUuid recordID;
    std::optional<QString> thumbnailPath;
    std::optional<QString> originalPath;
    std::optional<QString> sha256;
    // Why the full-size image is missing, in words that follow "couldn't be downloaded: ".
    std::optional<QString> failure = std::nullopt;

    friend bool operator==(const MediaDownloadResult &, const MediaDownloadResult &) = default;
};

class MediaVault;

// Turns App Store Connect reads into a project's records: the import with its three-way merge,
// linking a local project to a new app, and writing downloaded media back. Owned by the store.
class ImportMapping
{
public:
    explicit ImportMapping(ProjectStore &store) : m_store(store) {}

    // Finds the project by app id (the oldest wins) or creates it, merges every field against the
    // newest baseline, writes change records for App Store Connect's changes and conflicts,
    // rebuilds the screenshot rows and appends the new snapshot. Saves once. A given `into`
    // project takes the listing instead of the one found by app id.
    ImportOutcome applyImport(const ImportedListing &listing, const std::optional<QString> &label,
                              const QString &kind, ProjectRecord *into = nullptr);
    // Keeps the local texts, fills only empty ones, writes one "app" change and a baseline.
    [[nodiscard]] Expected<void, LinkRefusal> linkApp(ProjectRecord *project, const ImportedListing &listing);
    // Writes the downloaded paths onto the records that still exist; saves once.
    void applyDownloads(const QList<MediaDownloadResult> &results, ProjectRecord *project);

    LocaleRecord *addImportedLocale(const ImportedListing::Locale &locale, const ImportedListing &listing,
                                    ProjectRecord *project);

private:
    void recordImportChange(const QString &field, const std::optional<QString> &localeCode, const QString &before,
                            const QString &after, bool existing, ProjectRecord *project);

    ProjectStore &m_store;
    // The change records the running import has written.
    QList<ChangeRecord *> m_written;
};

// "iOS" for "IOS" and so on; anything else unchanged.
[[nodiscard]] QString platformDisplayName(const QString &platform);
// One of eight colours, by a hash of the bundle identifier.
[[nodiscard]] QString projectColorHex(const QString &bundleID);
// The nine locale texts of an import by field raw value, absent ones empty.
[[nodiscard]] QMap<QString, QString> importedLocaleValues(const ImportedListing::Locale &locale);
// The commerce items stored at the last import; empty when absent or unreadable.
[[nodiscard]] QList<ImportedListing::CommerceItem> importedCommerceItems(const ProjectRecord &project);

// The screenshots without a usable full-size file; without a vault, a set path counts as usable.
[[nodiscard]] QList<MediaDownloadJob> screenshotDownloadJobs(ProjectRecord *project, const MediaVault *vault);
[[nodiscard]] std::optional<MediaDownloadJob> screenshotDownloadJob(const ScreenshotRecord &screenshot,
                                                                    const ProjectRecord &project);
