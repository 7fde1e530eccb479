// Snapshots, history, restore and staged writes of the project store.

#include "ProjectStore.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "SnapshotRecord.h"
#include "SampleProjects.h"
#include "UndoManager.h"
#include "json/StoredJSON.h"
#include "listing/FieldCatalog.h"

#include <algorithm>

namespace {

ListingSnapshot currentListing(ProjectRecord *project)
{
    ListingSnapshot listing;
    listing.primaryCategory = project->primaryCategory();
    listing.secondaryCategory = project->secondaryCategory();
    listing.copyright = project->copyright();
    // With two locales of one code the first one is kept.
    for (const LocaleRecord *locale : project->locales()) {
        if (!listing.locales.contains(locale->code()))
            listing.locales.insert(locale->code(), locale->values());
    }
    return listing;
}

} // namespace

std::optional<ListingSnapshot> listing(const SnapshotRecord *snapshot)
{
    return ListingSnapshot::decode(snapshot->payload());
}

SnapshotRecord *ProjectStore::snapshot(ProjectRecord *project, const QString &label, const QString &kind,
                                       std::optional<qint64> score)
{
    auto *record = new SnapshotRecord(label, kind, currentListing(project).encode(), score, m_clock.now());
    project->appendSnapshot(record);
    save();
    return record;
}

QList<ChangeRecord *> ProjectStore::history(ProjectRecord *project, std::optional<ListingFieldKey> key)
{
    QList<ChangeRecord *> out = project->changes();
    // Newest first; of equal dates the later written comes first.
    std::reverse(out.begin(), out.end());
    if (key) {
        const QString field = rawValue(*key);
        out.removeIf([&field](const ChangeRecord *change) { return change->field() != field; });
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ChangeRecord *a, const ChangeRecord *b) { return a->date() > b->date(); });
    return out;
}

void ProjectStore::restoreField(ListingFieldKey key, const QString &localeCode, SnapshotRecord *snapshot,
                                ProjectRecord *project)
{
    const std::optional<ListingSnapshot> old = listing(snapshot);
    if (!old)
        return;
    edit(fieldText(*old, key, localeCode), key, project, localeCode, QStringLiteral("revert"),
         QStringLiteral("Reverted to “") + snapshot->label() + QStringLiteral("”"));
}

void ProjectStore::restoreSnapshot(SnapshotRecord *snapshot, ProjectRecord *project)
{
    const std::optional<ListingSnapshot> old = listing(snapshot);
    if (!old)
        return;
    const QString note = QStringLiteral("Restored “") + snapshot->label() + QStringLiteral("”");
    const QString actor = QStringLiteral("revert");
    UndoManager::asOneStep(m_undoManager.data(), [&] {
        for (auto locale = old->locales.begin(); locale != old->locales.end(); ++locale) {
            for (auto entry = locale.value().begin(); entry != locale.value().end(); ++entry) {
                if (const auto key = fromRaw<ListingFieldKey>(entry.key()))
                    edit(entry.value(), *key, project, locale.key(), actor, note);
            }
        }
        const QString primary = project->primaryLocale();
        for (const ListingFieldKey key : {ListingFieldKey::category, ListingFieldKey::copyright})
            edit(fieldText(*old, key, primary), key, project, primary, actor, note);
    });
}

ListingContext ProjectStore::listingContext(ProjectRecord *project, const QString &localeCode)
{
    ListingContext context;
    for (const FieldSpec &spec : FieldCatalog::all())
        context.values.insert(spec.key, value(project, spec.key, localeCode));
    context.isFirstVersion = project->treatsAsFirstVersion();
    context.now = m_clock.now();
    return context;
}

QList<StagedWrite> stagedWrites(const ProjectRecord *project)
{
    return StagedWriteList::decode(project->stagedData()).writes();
}

std::optional<StagedWrite> StagedWrite::find(const ProjectRecord &project, const QString &id)
{
    return StagedWriteList::decode(project.stagedData()).find(id);
}

void ProjectStore::stage(const StagedWrite &write, ProjectRecord *project)
{
    StagedWriteList list = StagedWriteList::decode(project->stagedData());
    list.remove(write.id);
    list.append(write);
    project->setStagedData(list.encode());
    project->appendChange(new ChangeRecord(std::nullopt, StagedWrite::rawValue(write.kind), write.before, write.after,
                                           QStringLiteral("user"),
                                           QStringLiteral("Saved on this Mac · sent with Preview & apply"),
                                           m_clock.now()));
    save();
}

void ProjectStore::removeStagedWrite(const QString &id, ProjectRecord *project)
{
    StagedWriteList list = StagedWriteList::decode(project->stagedData());
    list.remove(id);
    project->setStagedData(list.encode());
    save();
}

void ProjectStore::snapshotLive(ProjectRecord *project, const QString &nextVersion)
{
    // What App Store Connect held at the last import or apply; the draft when nothing was read.
    const ListingSnapshot live = baselineSnapshot(project).value_or(currentListing(project));
    project->appendSnapshot(new SnapshotRecord(QStringLiteral("Live ") + project->version() + QStringLiteral(", before ")
                                                   + nextVersion,
                                               QStringLiteral("live"), live.encode(), std::nullopt, m_clock.now()));
    save();
}

ProjectRecord *ProjectStore::insertSampleProject()
{
    std::unique_ptr<ProjectRecord> sample = SampleProjects::makeProject(m_clock.now());
    ProjectRecord *stored = m_context->insert(sample.get());
    if (stored == sample.get())
        sample.release(); // now owned by the context
    snapshot(stored, QStringLiteral("Sample listing"), QStringLiteral("baseline"));
    save();
    return stored;
}

ProjectRecord *ProjectStore::firstProjectOrSample()
{
    const QList<ProjectRecord *> all = projects();
    if (!all.isEmpty())
        return all.first();
    return insertSampleProject();
}
