/*
 * Writes a listing read from App Store Connect onto a project's records, either as an import or as
 * a first link of a local project. An import lets the store's texts in but compares them with the
 * last baseline to tell a local draft from an old value; a link only fills gaps. Both end by
 * appending a snapshot of the listing as imported, which a later import can merge against.
 * Screenshot rows get their remote URLs from the import, the job functions turn those into
 * downloads, and applyDownloads writes the resulting paths back.
 */
#include "ImportMapping.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "ListingSnapshot.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "json/StoredJSON.h"
#include "listing/ListingFieldKey.h"
#include "text/Text.h"

#include <QSet>

#include <cstdint>
#include <utility>

namespace {

const QString importActor = QStringLiteral("import");

// The nine per-locale fields an import carries, with their imported texts.
QList<QPair<ListingFieldKey, std::optional<QString>>> localeTexts(const ImportedListing::Locale &locale)
{
    // The snapshot, the import merge and the link all walk this list, so a field left out here
    // would be missing from all three. Its order is also the order in which an import writes a
    // locale's change records.
    return {
        {ListingFieldKey::name, locale.name},
        {ListingFieldKey::subtitle, locale.subtitle},
        {ListingFieldKey::privacyPolicyURL, locale.privacyPolicyURL},
        {ListingFieldKey::description, locale.description},
        {ListingFieldKey::keywords, locale.keywords},
        {ListingFieldKey::promotionalText, locale.promotionalText},
        {ListingFieldKey::whatsNew, locale.whatsNew},
        {ListingFieldKey::supportURL, locale.supportURL},
        {ListingFieldKey::marketingURL, locale.marketingURL},
    };
}

// Absent texts become empty strings here, just as the merge in applyImport treats them, so an
// absent text and an empty one compare as equal.
ListingSnapshot importedSnapshot(const ImportedListing &listing)
{
    ListingSnapshot snapshot;
    snapshot.primaryCategory = listing.primaryCategory;
    snapshot.secondaryCategory = listing.secondaryCategory;
    snapshot.copyright = listing.version.copyright.value_or(QString());
    for (const ImportedListing::Locale &locale : listing.locales)
        snapshot.locales.insert(locale.code, importedLocaleValues(locale));
    return snapshot;
}

std::optional<QByteArray> encodedCommerce(const QList<ImportedListing::CommerceItem> &items)
{
    return StoredJSON::encode(ImportedListing::CommerceItem::toJson(items));
}

// The identifiers and states both an import and a link copy onto the project.
void writeAppFacts(ProjectRecord *project, const ImportedListing &listing)
{
    project->setAscAppID(listing.app.id);
    project->setBundleID(listing.app.bundleID);
    project->setAscVersionID(listing.version.id);
    project->setAscVersionState(listing.version.state);
    project->setAscVersionEditable(listing.version.isEditable);
}

// Apart from the review submission state, these values are overwritten as they come.
void writeImportFacts(ProjectRecord *project, const ImportedListing &listing)
{
    project->setIsFirstVersion(!listing.submission.isUpdate);
    project->setAscAppInfoID(listing.appInfoID);
    project->setAscAppInfoState(listing.appInfoState);
    // A fact whose read failed is unknown, not gone: the stored value stays.
    if (!listing.unreadFacts.contains(QLatin1String("reviewSubmissionState")))
        project->setReviewSubmissionState(listing.reviewSubmissionState);
    project->setLastImportedAt(listing.importedAt);
}

void writeSubmission(ProjectRecord *project, const ImportedListing &listing)
{
    QJsonObject submission = listing.submission.toJson();
    // Members whose read failed keep what the last import found.
    const std::optional<QByteArray> stored = project->submissionData();
    if (const std::optional<QJsonObject> previous = stored ? StoredJSON::decodeObject(*stored) : std::nullopt) {
        for (const QString &fact : listing.unreadFacts) {
            // Only a member absent from the new JSON is filled from the old one, so a value that
            // was read this time wins even if its name is listed as unread.
            if (previous->contains(fact) && submission.value(fact).isUndefined())
                submission.insert(fact, previous->value(fact));
        }
    }
    project->setSubmissionData(StoredJSON::encode(submission));
}

} // namespace

QString LinkRefusal::message() const
{
    return QStringLiteral("“%1” is already linked to this App Store Connect app. Open that project, or remove its "
                          "link first.")
        .arg(otherProjectName);
}

// The devices code compares the stored platform with these exact spellings, so a changed name has
// to be changed there too.
QString platformDisplayName(const QString &platform)
{
    if (platform == QLatin1String("IOS"))
        return QStringLiteral("iOS");
    if (platform == QLatin1String("MAC_OS"))
        return QStringLiteral("macOS");
    if (platform == QLatin1String("TV_OS"))
        return QStringLiteral("tvOS");
    if (platform == QLatin1String("VISION_OS"))
        return QStringLiteral("visionOS");
    return platform;
}

QString projectColorHex(const QString &bundleID)
{
    static const QStringList palette{
        QStringLiteral("#FF6B4A"), QStringLiteral("#2F9BFF"), QStringLiteral("#12B886"), QStringLiteral("#4B45E8"),
        QStringLiteral("#E0357A"), QStringLiteral("#FFC21A"), QStringLiteral("#7B3FD1"), QStringLiteral("#1C8FD6"),
    };
    // 64-bit wrapping arithmetic: done unsigned (signed overflow is undefined in C++), then read as signed.
    std::uint64_t h = 5381;
    // For the id "A" this gives 5381 * 33 + 65 = 177638, whose remainder by 8 is 6, the seventh
    // colour. An empty id keeps 5381, remainder 5, the sixth.
    for (const char byte : bundleID.toUtf8())
        h = h * 33 + static_cast<unsigned char>(byte);
    const auto signedHash = static_cast<std::int64_t>(h);
    // The signed remainder can be negative, and its sign is dropped: a hash of -3 picks index 3,
    // where the unsigned value would pick 5. Taking the remainder unsigned would therefore
    // recolour projects.
    const std::int64_t index = signedHash % 8;
    return palette.at(int(index < 0 ? -index : index));
}

QMap<QString, QString> importedLocaleValues(const ImportedListing::Locale &locale)
{
    QMap<QString, QString> values;
    for (const auto &[key, text] : localeTexts(locale))
        values.insert(rawValue(key), text.value_or(QString()));
    return values;
}

// Data that is absent, is no JSON array or does not decode as items all gives the same empty list,
// so a caller cannot tell these cases apart.
QList<ImportedListing::CommerceItem> importedCommerceItems(const ProjectRecord &project)
{
    const std::optional<QByteArray> data = project.commerceData();
    if (!data)
        return {};
    const std::optional<QJsonArray> array = StoredJSON::decodeArray(*data);
    if (!array)
        return {};
    StoredJSON::Decoded<QList<ImportedListing::CommerceItem>> items = ImportedListing::CommerceItem::listFromJson(*array);
    if (!items)
        return {};
    return std::move(items).value();
}

// Must be called before the new value is set on the record, because callers pass the current value
// as the text before.
void ImportMapping::recordImportChange(const QString &field, const std::optional<QString> &localeCode,
                                       const QString &before, const QString &after, bool existing,
                                       ProjectRecord *project)
{
    // A project created by this very import has no earlier state, so its first values are not
    // reported as changes.
    if (!existing || Text::equal(before, after))
        return;
    auto *change = new ChangeRecord(localeCode, field, before, after, importActor,
                                    QStringLiteral("Changed in App Store Connect"), m_store.clock().now());
    project->appendChange(change);
    m_written.append(change);
}

// The new record starts without texts; the caller sets its localization ids and fills the values.
// It is primary when its code is the listing's primary locale.
LocaleRecord *ImportMapping::addImportedLocale(const ImportedListing::Locale &locale, const ImportedListing &listing,
                                               ProjectRecord *project)
{
    auto *record = new LocaleRecord(locale.code, locale.code == listing.app.primaryLocale, {});
    project->appendLocale(record);
    return record;
}

ImportOutcome ImportMapping::applyImport(const ImportedListing &listing, const std::optional<QString> &label,
                                         const QString &kind, ProjectRecord *into)
{
    ProjectRecord *project = into;
    // With a given target the loop runs over an empty list and the target stands. Otherwise the
    // first project in the store's order that holds the app id is taken.
    for (ProjectRecord *candidate : into ? QList<ProjectRecord *>() : m_store.projects()) {
        if (candidate->ascAppID() && *candidate->ascAppID() == listing.app.id) {
            project = candidate;
            break;
        }
    }
    const bool existing = project != nullptr;
    std::optional<ListingSnapshot> baseline;
    const QString importedCopyright = listing.version.copyright.value_or(QString());
    if (existing) {
        // Taken before this import appends its own snapshot, so that the local texts are compared
        // with the previous state and not with the listing now arriving.
        baseline = baselineSnapshot(project);
    } else {
        project = m_store.context()->insert(new ProjectRecord(
            listing.app.name, platformDisplayName(listing.version.platform), listing.version.versionString,
            projectColorHex(listing.app.bundleID), listing.app.primaryLocale, QStringLiteral("connected"), false,
            importedCopyright, {}, m_store.clock().now()));
    }
    // The changes this import writes are gathered as written: the project's history stays unread.
    m_written.clear();

    m_store.asOneSave([&] {
        project->setName(listing.app.name);
        project->setPlatform(platformDisplayName(listing.version.platform));
        project->setVersion(listing.version.versionString);
        project->setPrimaryLocale(listing.app.primaryLocale);
        writeAppFacts(project, listing);
        writeImportFacts(project, listing);
        // Unknown commerce (its read failed) keeps the stored items.
        if (listing.commerce)
            project->setCommerceData(encodedCommerce(*listing.commerce));
        writeSubmission(project, listing);

        recordImportChange(rawValue(ListingFieldKey::category), std::nullopt,
                           m_store.value(project, ListingFieldKey::category, project->primaryLocale()),
                           joinedCategories(listing.primaryCategory, listing.secondaryCategory), existing, project);
        project->setPrimaryCategory(listing.primaryCategory);
        project->setSecondaryCategory(listing.secondaryCategory);
        recordImportChange(rawValue(ListingFieldKey::copyright), std::nullopt, project->copyright(), importedCopyright,
                           existing, project);
        project->setCopyright(importedCopyright);

        for (const ImportedListing::Locale &imported : listing.locales) {
            LocaleRecord *record = m_store.locale(project, imported.code);
            if (!record)
                record = addImportedLocale(imported, listing, project);
            record->setIsPrimary(imported.code == listing.app.primaryLocale);
            record->setVersionLocalizationID(imported.versionLocalizationID);
            record->setInfoLocalizationID(imported.infoLocalizationID);

            QMap<QString, QString> values = record->values();
            // Without a baseline, or for a locale it lacks, every base text is empty. A local text
            // that is not empty then counts as a draft.
            const QMap<QString, QString> base =
                baseline ? baseline->locales.value(imported.code) : QMap<QString, QString>{};
            for (const auto &[key, text] : localeTexts(imported)) {
                const QString field = rawValue(key);
                const QString incoming = text.value_or(QString());
                const QString local = values.value(field);
                const QString before = base.value(field);
                // The local text is unchanged since the baseline, so the store's text is taken.
                // With base "A", local "A" and incoming "C" the value becomes "C", and an existing
                // project gets a change from "A" to "C".
                if (Text::equal(local, before)) {
                    recordImportChange(field, imported.code, local, incoming, existing, project);
                    values.insert(field, incoming);
                } else if (Text::equal(incoming, before) || Text::equal(incoming, local)) {
                    continue;
                } else {
                    // Both sides changed: with base "A", local "B" and incoming "C" the store's
                    // "C" replaces the draft. The draft survives only in this record, as its old
                    // value and in its reason.
                    auto *change = new ChangeRecord(
                        imported.code, field, local, incoming, importActor,
                        QStringLiteral("Changed in App Store Connect while you had a local draft. Your draft: ")
                            + local,
                        m_store.clock().now());
                    project->appendChange(change);
                    m_written.append(change);
                    values.insert(field, incoming);
                }
            }
            record->setValues(values);
        }

        // The ids are collected over all locales and sets first, because the deletion below has to
        // know that an id occurs nowhere in the listing.
        QSet<QString> importedIDs;
        for (const ImportedListing::Locale &imported : listing.locales) {
            for (const ImportedListing::ScreenshotSet &set : imported.screenshotSets) {
                for (const ImportedListing::Screenshot &shot : set.screenshots)
                    importedIDs.insert(shot.id);
            }
        }
        QHash<QString, ScreenshotRecord *> byAscID;
        for (ScreenshotRecord *shot : project->screenshots()) {
            // Rows without an App Store Connect id exist only locally, so the import neither
            // deletes nor updates them.
            if (!shot->ascID())
                continue;
            if (!importedIDs.contains(*shot->ascID()))
                m_store.context()->deleteRecord(shot);
            else if (!byAscID.contains(*shot->ascID()))
                byAscID.insert(*shot->ascID(), shot);
        }

        for (const ImportedListing::Locale &imported : listing.locales) {
            for (const ImportedListing::ScreenshotSet &set : imported.screenshotSets) {
                for (qsizetype position = 0; position < set.screenshots.size(); ++position) {
                    const ImportedListing::Screenshot &shot = set.screenshots.at(position);
                    ScreenshotRecord *record = byAscID.value(shot.id);
                    // A known row is reused, not rebuilt, so the file paths and checksum that
                    // applyDownloads wrote onto it are kept. Its locale, display type and size
                    // stay as they were when it was created.
                    if (!record) {
                        record = new ScreenshotRecord(shot.id, imported.code, set.displayType, position, shot.width,
                                                      shot.height, shot.fileName, std::nullopt);
                        project->appendScreenshot(record);
                        // An id met again later in the listing finds this row instead of creating
                        // a second one; the row then ends up with the order and set of the last
                        // occurrence.
                        byAscID.insert(shot.id, record);
                    }
                    // Both orders take the imported position, so a different order held locally is
                    // replaced.
                    record->setOrder(position);
                    record->setAppleOrder(position);
                    record->setSetID(set.id);
                    const std::optional<QUrl> url = shot.imageURL(std::nullopt, QStringLiteral("png"));
                    // Stored fully encoded because screenshotDownloadJob parses the text again in
                    // strict mode, which rejects characters that should have been escaped.
                    record->setRemoteURL(url ? std::optional(url->toString(QUrl::FullyEncoded)) : std::nullopt);
                }
            }
        }

        const QString snapshotLabel =
            label.value_or(existing ? QStringLiteral("Refreshed from App Store Connect")
                                    : QStringLiteral("Imported from App Store Connect"));
        // The snapshot holds the listing as it came, not the merged values. A draft the merge kept
        // therefore still differs from the baseline at the next import and is recognised as a
        // draft again.
        project->appendSnapshot(new SnapshotRecord(snapshotLabel, kind, importedSnapshot(listing).encode(),
                                                   std::nullopt, m_store.clock().now()));
        m_store.save();
    });

    // Hands the gathered records to the caller and leaves the member empty for the next import.
    return ImportOutcome{project, std::exchange(m_written, {})};
}

Expected<void, LinkRefusal> ImportMapping::linkApp(ProjectRecord *project, const ImportedListing &listing)
{
    for (ProjectRecord *other : m_store.projects()) {
        if (other != project && other->ascAppID() && *other->ascAppID() == listing.app.id)
            return LinkRefusal{other->name()};
    }
    m_store.asOneSave([&] {
        project->setSource(QStringLiteral("connected"));
        writeAppFacts(project, listing);
        project->setVersion(listing.version.versionString);
        writeImportFacts(project, listing);
        writeSubmission(project, listing);
        // An empty imported list is stored only when the project has no commerce data yet, so it
        // cannot wipe items already there. Unread commerce changes nothing.
        if (listing.commerce && (!project->commerceData() || !listing.commerce->isEmpty()))
            project->setCommerceData(encodedCommerce(*listing.commerce));

        for (const ImportedListing::Locale &imported : listing.locales) {
            LocaleRecord *record = m_store.locale(project, imported.code);
            if (!record)
                record = addImportedLocale(imported, listing, project);
            record->setVersionLocalizationID(imported.versionLocalizationID);
            record->setInfoLocalizationID(imported.infoLocalizationID);
            QMap<QString, QString> values = record->values();
            for (const auto &[key, text] : localeTexts(imported)) {
                // An empty local text is filled only by an imported text with content. Local texts
                // that differ stay and, measured against the baseline appended below, count as
                // drafts in a later import.
                if (values.value(rawValue(key)).isEmpty() && text && !text->isEmpty())
                    values.insert(rawValue(key), *text);
            }
            record->setValues(values);
        }

        project->appendChange(new ChangeRecord(
            std::nullopt, QStringLiteral("app"), QString(), listing.app.bundleID, QStringLiteral("you"),
            QStringLiteral("Linked to App Store Connect app %1 (%2)").arg(listing.app.name, listing.app.bundleID),
            m_store.clock().now()));
        project->appendSnapshot(new SnapshotRecord(QStringLiteral("Linked to App Store Connect"),
                                                   QStringLiteral("baseline"), importedSnapshot(listing).encode(),
                                                   std::nullopt, m_store.clock().now()));
        m_store.save();
    });
    return {};
}

void ImportMapping::applyDownloads(const QList<MediaDownloadResult> &results, ProjectRecord *project)
{
    QHash<QUuid, ScreenshotRecord *> byID;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (!byID.contains(shot->id()))
            byID.insert(shot->id(), shot);
    }
    for (const MediaDownloadResult &result : results) {
        // The record may have been deleted while its files were being fetched; such a result is
        // skipped.
        ScreenshotRecord *shot = byID.value(result.recordID);
        if (!shot)
            continue;
        // Each value is written only when the result has one, so a partly failed download does not
        // erase a path stored earlier.
        if (result.thumbnailPath)
            shot->setThumbnailPath(result.thumbnailPath);
        if (result.originalPath)
            shot->setOriginalPath(result.originalPath);
        if (result.sha256)
            shot->setSha256(result.sha256);
    }
    m_store.save();
}

QList<MediaDownloadJob> screenshotDownloadJobs(ProjectRecord *project, const MediaVault *vault)
{
    QList<MediaDownloadJob> jobs;
    for (const ScreenshotRecord *shot : project->screenshots()) {
        // A stored path is not enough when a vault is given: if the file is gone from it, the
        // screenshot is queued again.
        if (shot->originalPath() && (!vault || vault->exists(*shot->originalPath())))
            continue;
        if (std::optional<MediaDownloadJob> job = screenshotDownloadJob(*shot, *project))
            jobs.append(*job);
    }
    return jobs;
}

std::optional<MediaDownloadJob> screenshotDownloadJob(const ScreenshotRecord &screenshot, const ProjectRecord &project)
{
    if (!screenshot.remoteURL())
        return std::nullopt;
    const QUrl url(*screenshot.remoteURL(), QUrl::StrictMode);
    if (!url.isValid() || screenshot.remoteURL()->isEmpty())
        return std::nullopt;
    const QString fullSize = QStringLiteral("%1x%2bb").arg(screenshot.width()).arg(screenshot.height());
    // Keeps the division defined for a width of zero. For 1290 x 2796 the thumbnail height is 2796
    // * 400 / 1290 = 866.9, cut to 866, so "1290x2796bb" in the URL becomes "400x866bb".
    const double divisor = screenshot.width() < 2 ? 1.0 : double(screenshot.width());
    const auto thumbHeight = qint64(double(screenshot.height()) * 400.0 / divisor);
    const QString thumbSize = QStringLiteral("400x%1bb").arg(thumbHeight);
    QString thumbText = *screenshot.remoteURL();
    // A URL that does not contain the full-size text stays as it is, and the thumbnail then points
    // at the same image as the full-size download.
    thumbText.replace(fullSize, thumbSize);
    const QUrl thumbURL(thumbText, QUrl::StrictMode);
    return MediaDownloadJob{screenshot.id(), project.id(), url,
                            thumbURL.isValid() && !thumbText.isEmpty() ? std::optional(thumbURL) : std::nullopt};
}
