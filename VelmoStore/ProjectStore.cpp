#include "ProjectStore.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "UndoManager.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcProjectStore, "velmo.store.projects")

namespace {

const QString categorySeparator = QStringLiteral(" · ");

// The text of an app-level field from its stored parts; nothing for a per-locale field.
std::optional<QString> appLevelText(ListingFieldKey key, const std::optional<QString> &primaryCategory,
                                    const std::optional<QString> &secondaryCategory, const QString &copyright)
{
    switch (key) {
    case ListingFieldKey::copyright:
        return copyright;
    case ListingFieldKey::category:
        return joinedCategories(primaryCategory, secondaryCategory);
    case ListingFieldKey::name:
    case ListingFieldKey::subtitle:
    case ListingFieldKey::keywords:
    case ListingFieldKey::promotionalText:
    case ListingFieldKey::description:
    case ListingFieldKey::whatsNew:
    case ListingFieldKey::supportURL:
    case ListingFieldKey::privacyPolicyURL:
    case ListingFieldKey::marketingURL:
        break;
    }
    return std::nullopt;
}

} // namespace

QString joinedCategories(const std::optional<QString> &primary, const std::optional<QString> &secondary)
{
    QStringList present;
    if (primary)
        present.append(*primary);
    if (secondary)
        present.append(*secondary);
    return present.join(categorySeparator);
}

ProjectStore::ProjectStore(std::unique_ptr<ModelContext> context, const Clock &clock)
    : m_context(std::move(context)), m_clock(clock)
{
}

ProjectStore::~ProjectStore() = default;

ProjectStore::Opened ProjectStore::open(const QString &path, const Clock &clock)
{
    Expected<std::unique_ptr<ModelContext>, StoreError> context = ModelContext::open(path);
    if (!context)
        return context.error();
    return std::unique_ptr<ProjectStore>(new ProjectStore(std::move(context).value(), clock));
}

ProjectStore::Opened ProjectStore::openInMemory(const Clock &clock)
{
    Expected<std::unique_ptr<ModelContext>, StoreError> context = ModelContext::openInMemory();
    if (!context)
        return context.error();
    return std::unique_ptr<ProjectStore>(new ProjectStore(std::move(context).value(), clock));
}

QString ProjectStore::lastSaveError() const
{
    return m_lastSaveError ? m_lastSaveError->message() : QString();
}

void ProjectStore::save()
{
    if (m_batch.depth > 0) {
        m_batch.savePending = true;
        return;
    }
    // The records, their signals and the database connection belong to the store's thread.
    Q_ASSERT(QThread::currentThread() == thread());
    const Expected<void, StoreError> saved = m_context->save();
    const std::optional<StoreError> failure = saved ? std::nullopt : std::optional<StoreError>(saved.error());
    if (failure)
        qCWarning(lcProjectStore).noquote() << "[Store] Changes kept for the next save:" << failure->message()
                                            << failure->detail;
    if (failure != m_lastSaveError) {
        m_lastSaveError = failure;
        Q_EMIT lastSaveErrorChanged();
    }
    ++m_revision;
    Q_EMIT revisionChanged();
}

void ProjectStore::endBatch()
{
    if (--m_batch.depth > 0)
        return;
    const Batch done = std::exchange(m_batch, Batch{});
    if (m_undoManager && !done.undo.isEmpty()) {
        // The project may be gone by the time the action runs; its fields are then left alone.
        QPointer<ProjectStore> store(this);
        m_undoManager->registerUndo(done.undoName, [store, undo = done.undo] {
            if (!store)
                return;
            // Performed again by a redo, the same action writes back what the undo took away.
            const QString note = store->m_undoManager && store->m_undoManager->isRedoing() ? QStringLiteral("Redo")
                                                                                           : QStringLiteral("Undo");
            store->asOneSave([&] {
                // Last edit first: a field edited twice goes back to its first text.
                for (auto it = undo.crbegin(); it != undo.crend(); ++it) {
                    if (it->project && !it->project->isDeleted())
                        store->edit(it->text, it->key, it->project.data(), it->localeCode, QStringLiteral("revert"),
                                    note);
                }
            });
        });
    }
    if (done.savePending)
        save();
}

QList<ProjectRecord *> ProjectStore::projects()
{
    QList<ProjectRecord *> all = m_context->fetchProjects();
    std::stable_sort(all.begin(), all.end(),
                     [](const ProjectRecord *a, const ProjectRecord *b) { return a->createdAt() < b->createdAt(); });
    return all;
}

ProjectRecord *ProjectStore::project(const QUuid &id)
{
    const QList<ProjectRecord *> all = projects();
    const auto it = std::find_if(all.begin(), all.end(), [&id](const ProjectRecord *p) { return p->id() == id; });
    return it == all.end() ? nullptr : *it;
}

void ProjectStore::deleteProject(ProjectRecord *project)
{
    m_context->deleteRecord(project);
    save();
}

LocaleRecord *ProjectStore::locale(ProjectRecord *project, const QString &code)
{
    const QList<LocaleRecord *> locales = project->locales();
    const auto it = std::find_if(locales.begin(), locales.end(), [&code](const LocaleRecord *l) { return l->code() == code; });
    return it == locales.end() ? nullptr : *it;
}

QString ProjectStore::value(ProjectRecord *project, ListingFieldKey key, const QString &localeCode)
{
    if (std::optional<QString> text =
            appLevelText(key, project->primaryCategory(), project->secondaryCategory(), project->copyright()))
        return *text;
    const LocaleRecord *record = locale(project, localeCode);
    return record ? record->values().value(rawValue(key)) : QString();
}

QString fieldText(const ListingSnapshot &listing, ListingFieldKey key, const QString &localeCode)
{
    if (std::optional<QString> text =
            appLevelText(key, listing.primaryCategory, listing.secondaryCategory, listing.copyright))
        return *text;
    return listing.locales.value(localeCode).value(rawValue(key));
}

LocaleRecord *ProjectStore::addLocale(ProjectRecord *project, const QString &code)
{
    auto *record = new LocaleRecord(code, code == project->primaryLocale(), {});
    project->appendLocale(record);
    return record;
}

void ProjectStore::writeField(const QString &text, ListingFieldKey key, ProjectRecord *project, const QString &localeCode)
{
    if (key == ListingFieldKey::category) {
        const QStringList pieces = text.split(categorySeparator);
        project->setPrimaryCategory(pieces.first().isEmpty() ? std::nullopt : std::optional(pieces.first()));
        project->setSecondaryCategory(pieces.size() >= 2 ? std::optional(pieces.at(1)) : std::nullopt);
        return;
    }
    if (key == ListingFieldKey::copyright) {
        project->setCopyright(text);
        return;
    }
    LocaleRecord *record = locale(project, localeCode);
    if (!record)
        record = addLocale(project, localeCode);
    QMap<QString, QString> values = record->values();
    values.insert(rawValue(key), text);
    record->setValues(values);
}

void ProjectStore::edit(const QString &text, ListingFieldKey key, ProjectRecord *project, const QString &localeCode,
                        const QString &actor, const std::optional<QString> &note)
{
    const QString before = value(project, key, localeCode);
    if (Text::equal(text, before))
        return;
    writeField(text, key, project, localeCode);

    const FieldSpec &spec = FieldCatalog::spec(key);
    project->appendChange(new ChangeRecord(spec.isLocalized() ? std::optional(localeCode) : std::nullopt, rawValue(key),
                                           before, text, actor, note, m_clock.now()));

    asOneSave([&] {
        if (m_undoManager) {
            if (m_batch.undo.isEmpty())
                m_batch.undoName = QStringLiteral("Edit ") + spec.label;
            m_batch.undo.append(FieldText{project, key, localeCode, before});
        }
        save();
    });
}

void ProjectStore::setFindingSkipped(const QString &findingID, bool skipped, ProjectRecord *project)
{
    QStringList ids = project->skippedFindings();
    ids.removeAll(findingID);
    if (skipped)
        ids.append(findingID);
    project->setSkippedFindings(ids);
    save();
}

void ProjectStore::saveConcession(const StoredConcession &concession, ProjectRecord *project)
{
    QList<StoredConcession> concessions = project->concessions();
    concessions.removeIf([&concession](const StoredConcession &c) { return c.findingID == concession.findingID; });
    project->setConcessions(concessions);
    concessions = project->concessions();
    concessions.append(concession);
    project->setConcessions(concessions);
    save();
}

ListingContext ProjectStore::listingContext(ProjectRecord *project, const QString &localeCode)
{
    // The locale is looked up once for all its fields.
    return listingContext(project, locale(project, localeCode), localeCode);
}

ListingContext ProjectStore::listingContext(ProjectRecord *project, const LocaleRecord &locale)
{
    return listingContext(project, &locale, locale.code());
}

ListingContext ProjectStore::listingContext(ProjectRecord *project, const LocaleRecord *record, const QString &localeCode)
{
    KeptContext source{
        .values = record ? record->values() : QMap<QString, QString>(),
        .primaryCategory = project->primaryCategory(),
        .secondaryCategory = project->secondaryCategory(),
        .copyright = project->copyright(),
        .isFirstVersion = project->treatsAsFirstVersion(),
        .context = {},
    };
    // A save changes one locale at most: the others' contexts are the ones made before, whose texts
    // are compared by their shared data, not character by character.
    const QPair<QUuid, QString> slot(project->id(), localeCode);
    if (const auto kept = m_contexts.constFind(slot); kept != m_contexts.cend() && kept->sameSource(source)) {
        ListingContext context = kept->context;
        context.now = m_clock.now();
        return context;
    }

    ListingContext context;
    for (const FieldSpec &spec : FieldCatalog::all()) {
        std::optional<QString> text =
            appLevelText(spec.key, source.primaryCategory, source.secondaryCategory, source.copyright);
        context.values.insert(spec.key, text ? *std::move(text) : source.values.value(rawValue(spec.key)));
    }
    context.isFirstVersion = source.isFirstVersion;
    source.context = context;
    if (m_contexts.size() >= 512)
        m_contexts.clear();
    m_contexts.insert(slot, std::move(source));
    context.now = m_clock.now();
    return context;
}

bool ProjectStore::KeptContext::sameSource(const KeptContext &other) const
{
    return values == other.values && primaryCategory == other.primaryCategory
        && secondaryCategory == other.secondaryCategory && copyright == other.copyright
        && isFirstVersion == other.isFirstVersion;
}

void ProjectStore::stage(const StagedWrite &write, ProjectRecord *project)
{
    StagedWriteList list = StagedWriteList::decode(project->stagedData());
    list.remove(write.id);
    list.append(write);
    project->setStagedData(list.encode());
    project->appendChange(new ChangeRecord(std::nullopt, StagedWrite::rawValue(write.kind), write.before, write.after,
                                           QStringLiteral("user"),
                                           QStringLiteral("Saved on this computer · sent with Preview & apply"),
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
