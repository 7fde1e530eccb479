#include "ListingHistory.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "listing/FieldCatalog.h"

#include <algorithm>

namespace {

ListingSnapshot currentListing(ProjectRecord *project)
{
    ListingSnapshot listing;
    listing.primaryCategory = project->primaryCategory();
    listing.secondaryCategory = project->secondaryCategory();
    listing.copyright = project->copyright();
    // With two locales of one code the first one is kept. Every text field is recorded, an empty one
    // too, so the snapshot says what it held rather than leaving unwritten fields unknown.
    for (const LocaleRecord *locale : project->locales()) {
        if (listing.locales.contains(locale->code()))
            continue;
        QMap<QString, QString> texts = locale->values();
        for (const FieldSpec &spec : FieldCatalog::all()) {
            if (spec.isLocalized() && !texts.contains(rawValue(spec.key)))
                texts.insert(rawValue(spec.key), QString());
        }
        listing.locales.insert(locale->code(), texts);
    }
    return listing;
}

} // namespace

std::optional<ListingSnapshot> listing(const SnapshotRecord *snapshot)
{
    const std::shared_ptr<const ListingSnapshot> decoded = snapshot->decodedListing();
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

SnapshotRecord *ListingHistory::snapshot(ProjectRecord *project, const QString &label, const QString &kind,
                                         std::optional<qint64> score)
{
    auto *record = new SnapshotRecord(label, kind, currentListing(project).encode(), score, m_store.clock().now());
    project->appendSnapshot(record);
    m_store.save();
    return record;
}

SnapshotRecord *ListingHistory::snapshotHeld(ProjectRecord *project, const QString &label, const QString &kind,
                                             std::optional<qint64> score)
{
    const ListingSnapshot held = baselineSnapshot(project).value_or(currentListing(project));
    auto *record = new SnapshotRecord(label, kind, held.encode(), score, m_store.clock().now());
    project->appendSnapshot(record);
    m_store.save();
    return record;
}

void ListingHistory::snapshotLive(ProjectRecord *project, const QString &nextVersion)
{
    // What App Store Connect held at the last import or apply; the draft when nothing was read.
    const ListingSnapshot live = baselineSnapshot(project).value_or(currentListing(project));
    project->appendSnapshot(new SnapshotRecord(QStringLiteral("Live ") + project->version() + QStringLiteral(", before ")
                                                   + nextVersion,
                                               QStringLiteral("live"), live.encode(), std::nullopt,
                                               m_store.clock().now()));
    m_store.save();
}

QList<ChangeRecord *> ListingHistory::changes(ProjectRecord *project, std::optional<ListingFieldKey> key)
{
    QList<ChangeRecord *> out = project->changes();
    // Newest first; of equal dates the later written comes first.
    std::reverse(out.begin(), out.end());
    if (key) {
        const QString field = rawValue(*key);
        // The field was read with the list: the entries of other fields stay unread.
        out.removeIf([&field](const ChangeRecord *change) { return change->field() != field; });
        if (ModelContext *context = project->modelContext())
            context->readStoredValues(QList<ProjectMember *>(out.cbegin(), out.cend()));
    }
    const auto newer = [](const ChangeRecord *a, const ChangeRecord *b) { return a->date() > b->date(); };
    // Entries are mostly written in date order: then there is nothing to sort.
    if (!std::is_sorted(out.cbegin(), out.cend(), newer))
        std::stable_sort(out.begin(), out.end(), newer);
    return out;
}

void ListingHistory::restoreField(ListingFieldKey key, const QString &localeCode, SnapshotRecord *snapshot,
                                  ProjectRecord *project)
{
    const std::optional<ListingSnapshot> old = listing(snapshot);
    if (!old)
        return;
    m_store.edit(fieldText(*old, key, localeCode), key, project, localeCode, QStringLiteral("revert"),
                 QStringLiteral("Reverted to “") + snapshot->label() + QStringLiteral("”"));
}

void ListingHistory::restoreSnapshot(SnapshotRecord *snapshot, ProjectRecord *project)
{
    const std::optional<ListingSnapshot> old = listing(snapshot);
    if (!old)
        return;
    const QString note = QStringLiteral("Restored “") + snapshot->label() + QStringLiteral("”");
    const QString actor = QStringLiteral("revert");
    m_store.asOneSave([&] {
        // A text field a held locale lacks was empty when the snapshot was taken: it is emptied too.
        for (auto locale = old->locales.begin(); locale != old->locales.end(); ++locale) {
            for (const FieldSpec &spec : FieldCatalog::all()) {
                if (spec.isLocalized())
                    m_store.edit(locale.value().value(rawValue(spec.key)), spec.key, project, locale.key(), actor, note);
            }
        }
        const QString primary = project->primaryLocale();
        for (const ListingFieldKey key : {ListingFieldKey::category, ListingFieldKey::copyright})
            m_store.edit(fieldText(*old, key, primary), key, project, primary, actor, note);
    });
}
