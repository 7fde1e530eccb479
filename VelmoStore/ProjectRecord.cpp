#include "ProjectRecord.h"

#include "ChangeRecord.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecords, "velmo.store.records")

ProjectRecord::ProjectRecord(const QString &name, const QString &platform, const QString &version,
                             const QString &colorHex, const QString &primaryLocale, const QString &source,
                             bool isFirstVersion, const QString &copyright, const QStringList &facts,
                             const QDateTime &now, QObject *parent)
    : PersistentRecord(parent)
    , m_id(QUuid::createUuid())
    , m_name(name)
    , m_platform(platform)
    , m_version(version)
    , m_colorHex(colorHex)
    , m_primaryLocale(primaryLocale)
    , m_source(source)
    , m_isFirstVersion(isFirstVersion)
    , m_copyright(copyright)
    , m_facts(facts)
    , m_createdAt(now.toUTC())
{
    // A new project has nothing stored to load.
    m_screenshots.loaded = m_locales.loaded = m_changes.loaded = m_snapshots.loaded = true;
}

ProjectRecord::ProjectRecord(StoreKey)
    : PersistentRecord(nullptr)
{
}

ProjectRecord::~ProjectRecord() = default;

QList<ScreenshotRecord *> ProjectRecord::screenshots()
{
    ensureLoaded(RecordEntity::screenshot);
    return m_screenshots.items;
}

QList<LocaleRecord *> ProjectRecord::locales()
{
    ensureLoaded(RecordEntity::locale);
    return m_locales.items;
}

QList<ChangeRecord *> ProjectRecord::changes()
{
    ensureLoaded(RecordEntity::change);
    return m_changes.items;
}

QList<SnapshotRecord *> ProjectRecord::snapshots()
{
    ensureLoaded(RecordEntity::snapshot);
    return m_snapshots.items;
}

void ProjectRecord::appendScreenshot(ScreenshotRecord *screenshot)
{
    appendMember(screenshot);
}

void ProjectRecord::appendLocale(LocaleRecord *locale)
{
    appendMember(locale);
}

void ProjectRecord::appendChange(ChangeRecord *change)
{
    appendMember(change);
}

void ProjectRecord::appendSnapshot(SnapshotRecord *snapshot)
{
    appendMember(snapshot);
}

template<typename F>
void ProjectRecord::withList(RecordEntity entity, F &&f)
{
    switch (entity) {
    case RecordEntity::screenshot:
        f(m_screenshots);
        return;
    case RecordEntity::locale:
        f(m_locales);
        return;
    case RecordEntity::change:
        f(m_changes);
        return;
    case RecordEntity::snapshot:
        f(m_snapshots);
        return;
    case RecordEntity::project:
        return;
    }
}

void ProjectRecord::appendMember(ProjectMember *member)
{
    if (!member || member->m_project == this || member->isDeleted())
        return;
    // Its row is gone (or going) from the file; a member stored under it would fail every save.
    if (isDeleted()) {
        qCWarning(lcRecords) << "[Store] A record cannot be added to a deleted project";
        return;
    }
    if (ProjectRecord *previous = member->m_project)
        previous->removeMember(member);
    const RecordEntity entity = member->entity();
    // A member new to every store has no row the list could load, so an unloaded list stays
    // unloaded; the first load keeps this object (the context knows it by its row).
    const bool brandNew = !member->modelContext() && member->recordState() == RecordState::unstored;
    if (!brandNew)
        ensureLoaded(entity);
    withList(entity, [member](auto &list) {
        using Member = std::remove_pointer_t<typename std::remove_reference_t<decltype(list.items)>::value_type>;
        list.items.append(static_cast<Member *>(member));
    });
    member->m_project = this;
    if (ModelContext *context = modelContext()) {
        if (member->modelContext())
            member->markChanged();
        else
            context->insertMember(storeKey(), member);
    } else if (!member->parent()) {
        member->setParent(this);
    }
    Q_EMIT member->projectChanged();
    emitListChanged(entity);
}

void ProjectRecord::removeMember(ProjectMember *member)
{
    if (!member || member->m_project != this)
        return;
    const RecordEntity entity = member->entity();
    withList(entity, [member](auto &list) {
        using Member = std::remove_pointer_t<typename std::remove_reference_t<decltype(list.items)>::value_type>;
        list.items.removeAll(static_cast<Member *>(member));
    });
    member->m_project = nullptr;
    member->markChanged();
    Q_EMIT member->projectChanged();
    emitListChanged(entity);
}

void ProjectRecord::ensureLoaded(RecordEntity entity)
{
    withList(entity, [this, entity](auto &list) {
        if (list.loaded)
            return;
        list.loaded = true;
        if (!modelContext() || recordState() != RecordState::stored)
            return;
        using Member = std::remove_pointer_t<typename std::remove_reference_t<decltype(list.items)>::value_type>;
        // Members appended before the first load were inserted later, so they follow the stored
        // ones; those saved since are among the stored rows already.
        QList<Member *> loaded;
        const QList<ProjectMember *> stored = modelContext()->loadMembers(storeKey(), this, entity);
        loaded.reserve(stored.size() + list.items.size());
        for (ProjectMember *member : stored) {
            member->m_project = this;
            loaded.append(static_cast<Member *>(member));
        }
        if (!list.items.isEmpty()) {
            const QSet<ProjectMember *> seen(stored.cbegin(), stored.cend());
            for (Member *member : std::as_const(list.items)) {
                if (!seen.contains(member))
                    loaded.append(member);
            }
        }
        list.items = std::move(loaded);
    });
}

void ProjectRecord::emitListChanged(RecordEntity entity)
{
    switch (entity) {
    case RecordEntity::screenshot:
        Q_EMIT screenshotsChanged();
        return;
    case RecordEntity::locale:
        Q_EMIT localesChanged();
        return;
    case RecordEntity::change:
        Q_EMIT changesChanged();
        return;
    case RecordEntity::snapshot:
        Q_EMIT snapshotsChanged();
        return;
    case RecordEntity::project:
        return;
    }
}

QList<ProjectMember *> ProjectRecord::loadedMembers() const
{
    QList<ProjectMember *> out;
    for (auto *m : m_screenshots.items)
        out.append(m);
    for (auto *m : m_locales.items)
        out.append(m);
    for (auto *m : m_changes.items)
        out.append(m);
    for (auto *m : m_snapshots.items)
        out.append(m);
    return out;
}

bool ProjectRecord::treatsAsFirstVersion() const
{
    if (m_isFirstVersion)
        return true;
    if (!m_ascAppID)
        return false;
    if (m_ascVersionEditable)
        return false;
    return !m_plannedVersion.has_value();
}

VELMO_RECORD_TABLE(ProjectRecord, VELMO_PROJECT_COLUMNS)
