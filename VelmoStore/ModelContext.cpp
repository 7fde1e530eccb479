#include "ModelContext.h"

#include "ChangeRecord.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "SqlValue.h"
#include "StoreSchema.h"

#include "json/StoredJSON.h"

#include <QLoggingCategory>
#include <QMetaProperty>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcStore, "velmo.store")

namespace {

QList<PropertyDescription> describe(RecordEntity entity)
{
    switch (entity) {
    case RecordEntity::project:
        return ProjectRecord::schemaDescription();
    case RecordEntity::locale:
        return LocaleRecord::schemaDescription();
    case RecordEntity::change:
        return ChangeRecord::schemaDescription();
    case RecordEntity::snapshot:
        return SnapshotRecord::schemaDescription();
    case RecordEntity::screenshot:
        return ScreenshotRecord::schemaDescription();
    }
    return {};
}

// The stored columns of an entity in schema order (the lists of a project are not columns).
const QStringList &columns(RecordEntity entity)
{
    static const std::array<QStringList, 5> all = [] {
        std::array<QStringList, 5> out;
        for (int i = 0; i < 5; ++i) {
            for (const PropertyDescription &p : describe(RecordEntity(i))) {
                if (p.kind != PropertyKind::toMany)
                    out[i].append(p.name);
            }
        }
        return out;
    }();
    return all[int(entity)];
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Columns that a member list leaves out and its records read on first use.
bool isDeferred(RecordEntity entity, const QString &column)
{
    return entity == RecordEntity::snapshot && column == u"payload";
}

QString selectSQL(RecordEntity entity, bool deferring = false)
{
    QStringList names{QStringLiteral("\"pk\"")};
    for (const QString &c : columns(entity))
        names.append(deferring && isDeferred(entity, c) ? QStringLiteral("NULL") : quoted(c));
    return QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), quoted(entityName(entity)));
}

QString insertSQL(RecordEntity entity)
{
    QStringList names{QStringLiteral("\"pk\"")};
    for (const QString &c : columns(entity))
        names.append(quoted(c));
    QStringList marks(names.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(entityName(entity)), names.join(u','), marks.join(u','));
}

QString updateSQL(RecordEntity entity)
{
    QStringList sets;
    for (const QString &c : columns(entity))
        sets.append(quoted(c) + QStringLiteral("=?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE \"pk\"=?").arg(quoted(entityName(entity)), sets.join(u','));
}

// A read statement straight on the connection's SQLite handle.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    [[nodiscard]] bool isValid() const { return m_statement != nullptr; }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // True while there is a row; check error() once it is false.
    [[nodiscard]] bool next()
    {
        m_result = sqlite3_step(m_statement);
        return m_result == SQLITE_ROW;
    }
    [[nodiscard]] bool failed() const { return !m_statement || (m_result != SQLITE_DONE && m_result != SQLITE_ROW); }
    [[nodiscard]] QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    [[nodiscard]] StoredRow row() const { return StoredRow(m_statement); }
    [[nodiscard]] sqlite3_stmt *statement() const { return m_statement; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    int m_result = SQLITE_DONE;
};

} // namespace

ModelContext::ModelContext(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
}

ModelContext::~ModelContext()
{
    // The records are freed with the context; they must not call back into it.
    for (QObject *child : children()) {
        if (auto *record = qobject_cast<PersistentRecord *>(child))
            record->m_context = nullptr;
    }
    m_inserted.clear();
    m_deleted.clear();
    m_freed.clear();
    m_changed.clear();
    for (auto &live : m_live)
        live.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<ModelContext> ModelContext::open(const QString &path, std::optional<StoreError> *error)
{
    return openDatabase(path, false, error);
}

std::unique_ptr<ModelContext> ModelContext::openInMemory(std::optional<StoreError> *error)
{
    return openDatabase(QStringLiteral(":memory:"), true, error);
}

std::unique_ptr<ModelContext> ModelContext::openDatabase(const QString &path, bool inMemory,
                                                         std::optional<StoreError> *error)
{
    const QString name = QStringLiteral("velmo-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<ModelContext> context(new ModelContext(name));
    // The database handles of the preparation are gone before a failed context closes its connection.
    if (const std::optional<StoreError> failure = context->prepare(path, inMemory)) {
        qCWarning(lcStore) << "[Store] Cannot open the store:" << failure->detail;
        if (error)
            *error = failure;
        return nullptr;
    }
    return context;
}

std::optional<StoreError> ModelContext::prepare(const QString &path, bool inMemory)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return StoreError{StoreError::Code::cannotOpen, db.lastError().text()};

    QSqlQuery pragma(db);
    QStringList pragmas{QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA busy_timeout = 5000")};
    if (!inMemory) {
        pragmas.append(QStringLiteral("PRAGMA journal_mode = WAL"));
        pragmas.append(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    for (const QString &statement : std::as_const(pragmas)) {
        if (!pragma.exec(statement))
            return StoreError{StoreError::Code::cannotOpen, pragma.lastError().text()};
    }
    // foreign_keys silently stays off on builds without it; refuse those.
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys")) || !pragma.next() || pragma.value(0).toInt() != 1)
        return StoreError{StoreError::Code::cannotOpen, QStringLiteral("foreign keys unavailable")};
    pragma.finish();

    if (std::optional<StoreError> migrated = StoreSchema::migrate(db))
        return migrated;

    for (int i = 0; i < 5; ++i) {
        QSqlQuery max(db);
        if (!max.exec(QStringLiteral("SELECT COALESCE(MAX(\"pk\"), 0) FROM ") + quoted(entityName(RecordEntity(i))))
            || !max.next())
            return StoreError{StoreError::Code::cannotOpen, max.lastError().text()};
        m_nextRow[i] = max.value(0).toLongLong() + 1;
    }
    return std::nullopt;
}

QSqlDatabase ModelContext::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int ModelContext::schemaVersion() const
{
    return StoreSchema::version(database());
}

qint64 ModelContext::takeRow(RecordEntity entity)
{
    return m_nextRow[int(entity)]++;
}

void ModelContext::noteChanged(PersistentRecord *record)
{
    m_changed.insert(record);
}

void ModelContext::forget(PersistentRecord *record)
{
    m_inserted.removeAll(record);
    m_deleted.removeAll(record);
    m_freed.removeAll(record);
    m_changed.remove(record);
    // Called from the record's destructor, where its entity can no longer be asked.
    const auto project = m_projects.constFind(record->m_row);
    if (project != m_projects.cend() && project.value() == record)
        m_projects.erase(project);
    for (QHash<qint64, ProjectMember *> &live : m_live)
        forgetLive(live, record);
}

void ModelContext::forgetLive(QHash<qint64, ProjectMember *> &live, PersistentRecord *record)
{
    const auto it = live.constFind(record->m_row);
    if (it != live.cend() && it.value() == record)
        live.erase(it);
}

ProjectRecord *ModelContext::insert(ProjectRecord *project)
{
    if (!project || project->m_context == this)
        return project;
    if (project->m_state != PersistentRecord::State::unstored) {
        qCWarning(lcStore) << "[Store] A project of another store or a deleted project cannot be inserted";
        return nullptr;
    }

    if (ProjectRecord *existing = findProject(project->id())) {
        // Same id: the stored project takes the new values and keeps its members.
        const QMetaObject *meta = &ProjectRecord::staticMetaObject;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            property.write(existing, property.read(project));
        }
        for (ProjectMember *member : project->loadedMembers())
            existing->appendMember(member);
        return existing;
    }

    project->m_context = this;
    project->m_row = takeRow(RecordEntity::project);
    project->m_state = PersistentRecord::State::inserted;
    project->setParent(this);
    m_projects.insert(project->m_row, project);
    m_inserted.append(project);
    for (ProjectMember *member : project->loadedMembers())
        insertMember(member);
    return project;
}

void ModelContext::insertMember(ProjectMember *member)
{
    if (member->m_context == this)
        return;
    member->m_context = this;
    member->m_row = takeRow(member->entity());
    member->m_state = PersistentRecord::State::inserted;
    member->setParent(this);
    m_inserted.append(member);
    m_live[int(member->entity())].insert(member->m_row, member);
}

void ModelContext::deleteRecord(PersistentRecord *record)
{
    if (!record || record->isDeleted())
        return;
    if (auto *member = qobject_cast<ProjectMember *>(record)) {
        if (ProjectRecord *owner = member->project())
            owner->removeMember(member);
    }
    if (record->m_context != this)
        return;

    QList<PersistentRecord *> gone{record};
    if (auto *project = qobject_cast<ProjectRecord *>(record)) {
        // The file deletes the stored members with their project; those in memory go too.
        for (ProjectMember *member : project->loadedMembers())
            gone.append(member);
        m_projects.remove(project->m_row);
        if (project->m_state == PersistentRecord::State::stored)
            m_deletedProjectRows.insert(project->m_row);
    }
    for (PersistentRecord *item : std::as_const(gone)) {
        const bool wasStored = item->m_state == PersistentRecord::State::stored;
        m_inserted.removeAll(item);
        m_changed.remove(item);
        item->m_state = PersistentRecord::State::deleted;
        item->m_changed = false;
        // The stored members of a deleted project leave the file with it.
        if (wasStored && item == record)
            m_deleted.append(item);
        m_freed.append(item);
    }
}

bool ModelContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_deleted.isEmpty() || !m_changed.isEmpty();
}

std::optional<StoreError> ModelContext::save()
{
    if (!hasChanges()) {
        freeDeleted();
        return std::nullopt;
    }
    QSqlDatabase db = database();
    auto failed = [&](const QString &detail) {
        db.rollback();
        qCWarning(lcStore) << "[Store] Save failed:" << detail;
        return StoreError{StoreError::Code::saveFailed, detail};
    };
    if (!db.transaction())
        return failed(db.lastError().text());

    {
        std::array<std::unique_ptr<QSqlQuery>, 5> deletes, inserts, updates;
        auto prepared = [&](std::array<std::unique_ptr<QSqlQuery>, 5> &cache, RecordEntity entity,
                            const QString &sql) -> QSqlQuery * {
            auto &slot = cache[int(entity)];
            if (!slot) {
                slot = std::make_unique<QSqlQuery>(db);
                if (!slot->prepare(sql))
                    return nullptr;
            }
            return slot.get();
        };

        for (PersistentRecord *record : std::as_const(m_deleted)) {
            const RecordEntity entity = record->entity();
            QSqlQuery *query = prepared(deletes, entity,
                                        QStringLiteral("DELETE FROM %1 WHERE \"pk\"=?").arg(quoted(entityName(entity))));
            if (!query)
                return failed(db.lastError().text());
            query->addBindValue(record->m_row);
            if (!query->exec())
                return failed(query->lastError().text());
        }
        for (PersistentRecord *record : std::as_const(m_inserted)) {
            const RecordEntity entity = record->entity();
            QSqlQuery *query = prepared(inserts, entity, insertSQL(entity));
            if (!query)
                return failed(db.lastError().text());
            query->addBindValue(record->m_row);
            record->bindColumns(*query);
            if (!query->exec())
                return failed(query->lastError().text());
        }
        for (PersistentRecord *record : std::as_const(m_changed)) {
            if (record->m_state != PersistentRecord::State::stored)
                continue;
            const RecordEntity entity = record->entity();
            QSqlQuery *query = prepared(updates, entity, updateSQL(entity));
            if (!query)
                return failed(db.lastError().text());
            record->bindColumns(*query);
            query->addBindValue(record->m_row);
            if (!query->exec())
                return failed(query->lastError().text());
        }
    }
    if (!db.commit())
        return failed(db.lastError().text());

    for (PersistentRecord *record : std::as_const(m_inserted))
        record->m_state = PersistentRecord::State::stored;
    for (PersistentRecord *record : std::as_const(m_changed))
        record->m_changed = false;
    m_inserted.clear();
    m_changed.clear();
    m_deleted.clear();
    m_deletedProjectRows.clear();
    freeDeleted();
    return std::nullopt;
}

void ModelContext::freeDeleted()
{
    for (PersistentRecord *record : std::as_const(m_freed)) {
        forgetLive(m_live[int(record->entity())], record);
        record->m_context = nullptr;
        record->deleteLater();
    }
    m_freed.clear();
}

sqlite3 *ModelContext::handle() const
{
    const QVariant driverHandle = database().driver()->handle();
    if (!driverHandle.isValid() || qstrcmp(driverHandle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(driverHandle.constData());
}

ProjectRecord *ModelContext::materialiseProject(const StoredRow &stored)
{
    const qint64 row = stored.integer(0);
    if (ProjectRecord *known = m_projects.value(row))
        return known;
    if (m_deletedProjectRows.contains(row))
        return nullptr;
    auto *project = new ProjectRecord();
    project->adoptRow(stored);
    project->m_context = this;
    project->m_row = row;
    project->m_state = PersistentRecord::State::stored;
    project->setParent(this);
    m_projects.insert(row, project);
    return project;
}

QList<ProjectRecord *> ModelContext::fetchProjects()
{
    if (!m_allProjectsLoaded) {
        Statement query(handle(), selectSQL(RecordEntity::project) + QStringLiteral(" ORDER BY \"pk\""));
        while (query.next())
            (void)materialiseProject(query.row());
        if (query.failed())
            qCWarning(lcStore) << "[Store] Cannot read the projects:" << query.error();
        else
            m_allProjectsLoaded = true;
    }
    QList<qint64> rows = m_projects.keys();
    std::sort(rows.begin(), rows.end());
    QList<ProjectRecord *> out;
    out.reserve(rows.size());
    for (qint64 row : std::as_const(rows))
        out.append(m_projects.value(row));
    return out;
}

ProjectRecord *ModelContext::findProject(const QUuid &id)
{
    for (ProjectRecord *project : std::as_const(m_projects)) {
        if (project->id() == id)
            return project;
    }
    if (m_allProjectsLoaded)
        return nullptr;
    Statement query(handle(), selectSQL(RecordEntity::project) + QStringLiteral(" WHERE \"id\"=? ORDER BY \"pk\""));
    query.bind(1, StoredJSON::uuidText(id));
    while (query.next()) {
        ProjectRecord *project = materialiseProject(query.row());
        // A project loaded earlier may carry a new id in memory; trust the object.
        if (project && project->id() == id)
            return project;
    }
    return nullptr;
}

QByteArray ModelContext::loadBytes(RecordEntity entity, qint64 row, const QString &column)
{
    Statement query(handle(), QStringLiteral("SELECT %1 FROM %2 WHERE \"pk\"=?").arg(quoted(column), quoted(entityName(entity))));
    query.bind(1, row);
    if (!query.next()) {
        qCWarning(lcStore) << "[Store] Cannot read a stored value:" << query.error();
        return {};
    }
    return query.row().blob(0);
}

ProjectRecord *ModelContext::project(const QUuid &id)
{
    return findProject(id);
}

QList<ProjectMember *> ModelContext::loadMembers(ProjectRecord *project, RecordEntity entity)
{
    QList<ProjectMember *> out;
    Statement query(handle(), selectSQL(entity, true) + QStringLiteral(" WHERE \"project\"=? ORDER BY \"pk\""));
    query.bind(1, project->m_row);
    TextInterner interner;
    TextBlocks blocks;
    QHash<qint64, ProjectMember *> &live = m_live[int(entity)];
    while (query.next()) {
        const StoredRow row(query.statement(), &interner, &blocks);
        // The live object wins over the file: it may have moved away or be deleted, unsaved.
        if (ProjectMember *known = live.value(row.integer(0))) {
            if (!known->isDeleted() && known->m_project == project)
                out.append(known);
            continue;
        }
        ProjectMember *member = newMember(entity);
        member->adoptRow(row);
        if (entity == RecordEntity::snapshot)
            static_cast<SnapshotRecord *>(member)->m_payloadPending = true;
        member->m_context = this;
        member->m_row = row.integer(0);
        member->m_state = PersistentRecord::State::stored;
        member->m_project = project;
        member->setParent(this);
        live.insert(member->m_row, member);
        out.append(member);
    }
    if (query.failed())
        qCWarning(lcStore) << "[Store] Cannot read the members of a project:" << query.error();
    return out;
}

ProjectMember *ModelContext::newMember(RecordEntity entity)
{
    switch (entity) {
    case RecordEntity::locale:
        return new LocaleRecord();
    case RecordEntity::change:
        return new ChangeRecord();
    case RecordEntity::snapshot:
        return new SnapshotRecord();
    case RecordEntity::screenshot:
        return new ScreenshotRecord();
    case RecordEntity::project:
        break;
    }
    Q_UNREACHABLE();
    return nullptr;
}
