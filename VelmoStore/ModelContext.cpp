/*
 * Keeps records as live objects over one SQLite connection and writes their changes back in one
 * transaction per save. Reads go from a Statement through StoredRow into a record, and each row is
 * matched first against m_projects or m_live, so a row has one object and unsaved values win over
 * the file. Inserts, edits and deletions only gather in m_inserted, m_changed, m_deleted and
 * m_freed until save() hands them to writeChanges(). A failed save rolls the file back and leaves
 * those lists as they were, so the next save tries the same work again. The connection must be
 * prepared before any of this and outlive its statements.
 */
#include "ModelContext.h"

#include "ChangeRecord.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "SqlValue.h"
#include "StoreSchema.h"
#include "WalCheckpointer.h"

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

// The tables built from this below have five places and turn 0 to 4 into an entity, so the entity
// values must stay a gapless run from 0. A new entity needs a case here, a larger count in those
// tables and a place in each per-entity array.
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

// Quotes let a table or column carry a name that SQL reserves. The name is put in as it stands, so
// it must hold no double quote of its own.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Columns that a member list leaves out and its records read on first use.
const QSet<QString> &deferredColumns(RecordEntity entity)
{
    static const std::array<QSet<QString>, 5> all = [] {
        std::array<QSet<QString>, 5> out;
        for (int i = 0; i < 5; ++i) {
            for (const PropertyDescription &p : describe(RecordEntity(i))) {
                if (p.readOnFirstUse)
                    out[i].insert(p.name);
            }
        }
        return out;
    }();
    return all[int(entity)];
}

// Optional bytes read on first use: a row's read takes their length alone (NULL when absent), which
// SQLite answers from the row's header without visiting the value's overflow pages.
const QSet<QString> &largeColumns(RecordEntity entity)
{
    static const std::array<QSet<QString>, 5> all = [] {
        std::array<QSet<QString>, 5> out;
        for (int i = 0; i < 5; ++i) {
            for (const PropertyDescription &p : describe(RecordEntity(i))) {
                if (p.readOnFirstUse && p.kind == PropertyKind::optionalBytes)
                    out[i].insert(p.name);
            }
        }
        return out;
    }();
    return all[int(entity)];
}

// What a list loaded unread reads: the rows' keys and the key columns.
const QStringList &keyColumns(RecordEntity entity)
{
    static const std::array<QStringList, 5> all = [] {
        std::array<QStringList, 5> out;
        for (int i = 0; i < 5; ++i) {
            // The row's key comes first here as in selectSQL(), so loadMembers() finds the row
            // number at column 0 whichever of the two statements it ran.
            out[i].append(QStringLiteral("\"pk\""));
            for (const PropertyDescription &p : describe(RecordEntity(i))) {
                if (p.readWithKeys)
                    out[i].append(quoted(p.name));
            }
        }
        return out;
    }();
    return all[int(entity)];
}

// A member list leaves out the deferred columns and the owner's row, which it already knows.
QString selectSQL(RecordEntity entity, bool deferring = false)
{
    // A column left out is read as NULL, not dropped, so a value keeps its position in both forms:
    // the key is column 0 and schema column i is column i + 1. With columns a, b and c, of which b
    // is deferred, the list reads "pk","a",NULL,"c".
    QStringList names{QStringLiteral("\"pk\"")};
    for (const QString &c : columns(entity)) {
        // Tested before the deferral: a large column is also a deferred one, and its length is
        // wanted in both forms, so it must not fall through to NULL.
        if (largeColumns(entity).contains(c)) {
            names.append(QStringLiteral("length(%1)").arg(quoted(c)));
            continue;
        }
        const bool leftOut = deferring && (deferredColumns(entity).contains(c) || c == QLatin1String("project"));
        names.append(leftOut ? QStringLiteral("NULL") : quoted(c));
    }
    return QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), quoted(entityName(entity)));
}

// A project's history is long and mostly never shown: its list reads the rows' keys and key
// columns alone, and the first other value read from any entry reads those of the whole list.
bool loadsUnread(RecordEntity entity)
{
    return entity == RecordEntity::change;
}

// The key is the first mark and the columns follow in schema order, which is the order
// writeChanges() binds them in: the row first, then the record's own values. Three columns give
// four marks.
QString insertSQL(RecordEntity entity)
{
    QStringList names{QStringLiteral("\"pk\"")};
    for (const QString &c : columns(entity))
        names.append(quoted(c));
    QStringList marks(names.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(entityName(entity)), names.join(u','), marks.join(u','));
}

// A large value never read keeps what the row holds (see RowBinder::bindKept).
QString updateSQL(RecordEntity entity)
{
    // The marks run in schema order with the key last, so the values are bound from mark 1 and the
    // row number after them. A large column takes two marks, a flag that keeps the stored value
    // and the new value, where any other takes one: columns a and b with b large need four marks,
    // a, flag, b and the key.
    QStringList sets;
    for (const QString &c : columns(entity)) {
        if (largeColumns(entity).contains(c))
            sets.append(QStringLiteral("%1=CASE WHEN ? THEN %1 ELSE ? END").arg(quoted(c)));
        else
            sets.append(quoted(c) + QStringLiteral("=?"));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE \"pk\"=?").arg(quoted(entityName(entity)), sets.join(u','));
}

QString deleteSQL(RecordEntity entity)
{
    return QStringLiteral("DELETE FROM %1 WHERE \"pk\"=?").arg(quoted(entityName(entity)));
}

// One statement on the connection's SQLite handle.
class Statement
{
public:
    // SQL that does not prepare leaves a null statement. Stepping that gives an error result, so
    // next() returns false and failed() true, and a reader that checks failed() after its loop
    // needs no separate test. SQLite keeps its own copy of the text, so the temporary UTF-8 bytes
    // may go.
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
    [[nodiscard]] RowBinder binder() const { return RowBinder(m_statement); }
    // True while there is a row; check failed() once it is false.
    [[nodiscard]] bool next()
    {
        m_result = sqlite3_step(m_statement);
        return m_result == SQLITE_ROW;
    }
    // Runs a write to its end and readies the statement for its next values.
    [[nodiscard]] bool run()
    {
        m_result = sqlite3_step(m_statement);
        if (m_result != SQLITE_DONE)
            return false;
        // SQLite refuses new values on a statement that has been stepped and not reset. The reset
        // keeps the old values bound; release() drops them at the end of the save.
        sqlite3_reset(m_statement);
        return true;
    }
    [[nodiscard]] bool failed() const { return !m_statement || (m_result != SQLITE_DONE && m_result != SQLITE_ROW); }
    [[nodiscard]] QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    [[nodiscard]] StoredRow row() const { return StoredRow(m_statement); }
    [[nodiscard]] sqlite3_stmt *statement() const { return m_statement; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    // Starts as done, so a statement that prepared but has not been stepped yet does not count as
    // failed.
    int m_result = SQLITE_DONE;
};

} // namespace

// Prepared statements kept from one save to the next, so that a save does not parse the same SQL
// for each record. Each is made when first asked for. A null answer means it did not prepare, and
// the caller reads the reason from the connection before running anything else on it. The
// connection is borrowed: this object must be gone before it closes.
class SaveStatements
{
public:
    explicit SaveStatements(sqlite3 *db)
        : m_db(db)
    {
    }

    [[nodiscard]] Statement *begin() { return kept(m_begin, [] { return QStringLiteral("BEGIN"); }); }
    [[nodiscard]] Statement *commit() { return kept(m_commit, [] { return QStringLiteral("COMMIT"); }); }
    [[nodiscard]] Statement *insert(RecordEntity entity) { return kept(m_inserts[int(entity)], [entity] { return insertSQL(entity); }); }
    [[nodiscard]] Statement *update(RecordEntity entity) { return kept(m_updates[int(entity)], [entity] { return updateSQL(entity); }); }
    [[nodiscard]] Statement *remove(RecordEntity entity) { return kept(m_deletes[int(entity)], [entity] { return deleteSQL(entity); }); }

    // After a save, good or failed: no statement stays in progress or holds a copy of its values.
    void release()
    {
        // Statements not needed so far are null and those that failed to prepare are invalid;
        // clear() passes over both.
        for (Statement *statement : {m_begin.get(), m_commit.get()})
            clear(statement);
        for (const auto *list : {&m_inserts, &m_updates, &m_deletes}) {
            for (const std::unique_ptr<Statement> &statement : *list)
                clear(statement.get());
        }
    }

private:
    template<typename SQL>
    Statement *kept(std::unique_ptr<Statement> &slot, SQL sql)
    {
        // One that failed to prepare is tried again at the next save.
        if (!slot || !slot->isValid())
            slot = std::make_unique<Statement>(m_db, sql());
        return slot->isValid() ? slot.get() : nullptr;
    }
    static void clear(Statement *statement)
    {
        if (!statement || !statement->isValid())
            return;
        sqlite3_reset(statement->statement());
        sqlite3_clear_bindings(statement->statement());
    }

    sqlite3 *m_db;
    std::unique_ptr<Statement> m_begin;
    std::unique_ptr<Statement> m_commit;
    std::array<std::unique_ptr<Statement>, 5> m_inserts;
    std::array<std::unique_ptr<Statement>, 5> m_updates;
    std::array<std::unique_ptr<Statement>, 5> m_deletes;
};

ModelContext::ModelContext(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
    // Every record is a child of its context; a load of thousands would otherwise send a
    // ChildAdded event for each, which nothing here handles.
    d_ptr->receiveChildEvents = false;
}

// The order matters. Records are detached first, so their destructors, which run later in the
// QObject base, do not reach for lists that are already gone. The checkpointer and the prepared
// statements go next, and the connection is closed last, since SQLite cannot fully close a handle
// that still has statements.
ModelContext::~ModelContext()
{
    // The records are freed with the context; they must not call back into it.
    for (QObject *child : children()) {
        if (auto *record = qobject_cast<PersistentRecord *>(child))
            record->detach(StoreKey());
    }
    m_inserted.clear();
    m_deleted.clear();
    m_freed.clear();
    m_changed.clear();
    for (auto &live : m_live)
        live.clear();
    m_checkpointer.reset();
    // Finalised while the connection is open.
    m_saveStatements.reset();
    m_handle = nullptr;
    {
        // Held in a block of its own: Qt wants no QSqlDatabase copy of a connection left when
        // removeDatabase() is called, and this one ends with the block.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

Expected<std::unique_ptr<ModelContext>, StoreError> ModelContext::open(const QString &path)
{
    return openDatabase(path, false);
}

Expected<std::unique_ptr<ModelContext>, StoreError> ModelContext::openInMemory()
{
    return openDatabase(QStringLiteral(":memory:"), true);
}

Expected<std::unique_ptr<ModelContext>, StoreError> ModelContext::openDatabase(const QString &path, bool inMemory)
{
    // Qt keeps connections in one table by name for the whole process. A fresh UUID gives each
    // context its own, so two contexts open at once, even on the same file, do not replace each
    // other's connection.
    const QString name = QStringLiteral("velmo-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<ModelContext> context(new ModelContext(name));
    // The database handles of the preparation are gone before a failed context closes its connection.
    if (const Expected<void, StoreError> prepared = context->prepare(path, inMemory); !prepared) {
        qCWarning(lcStore) << "[Store] Cannot open the store:" << prepared.error().detail;
        return prepared.error();
    }
    return context;
}

// The steps build on each other: handle, connection settings, version check, journal mode, schema,
// and last the row counters, which need the tables to exist. Any failure returns at once, and
// openDatabase() then destroys the context, which closes whatever was opened.
Expected<void, StoreError> ModelContext::prepare(const QString &path, bool inMemory)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return StoreError{StoreError::Code::cannotOpen, db.lastError().text()};

    // The driver hands out its handle as an untyped variant. The cast below is valid only for a
    // variant that really holds an sqlite3 pointer, hence the check of the type's name first. The
    // driver goes on owning the handle.
    const QVariant driverHandle = db.driver()->handle();
    if (!driverHandle.isValid() || qstrcmp(driverHandle.typeName(), "sqlite3*") != 0)
        return StoreError{StoreError::Code::cannotOpen, QStringLiteral("no SQLite handle")};
    m_handle = *static_cast<sqlite3 *const *>(driverHandle.constData());

    QSqlQuery pragma(db);
    const QStringList pragmas{QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA busy_timeout = 5000")};
    for (const QString &statement : pragmas) {
        if (!pragma.exec(statement))
            return StoreError{StoreError::Code::cannotOpen, pragma.lastError().text()};
    }
    // foreign_keys silently stays off on builds without it; refuse those.
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys")) || !pragma.next() || pragma.value(0).toInt() != 1)
        return StoreError{StoreError::Code::cannotOpen, QStringLiteral("foreign keys unavailable")};
    // The answer was read with a single step, so its statement is still in progress; finishing it
    // keeps it from standing in the way of the journal mode change and the migration.
    pragma.finish();

    // A file this build cannot read is refused before anything is written to it, the journal mode too.
    if (Expected<void, StoreError> readable = StoreSchema::checkVersion(db); !readable)
        return readable;
    if (!inMemory) {
        // The log is copied back by the checkpointer, not inside a save's commit.
        for (const QString &statement : {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = NORMAL"),
                                         QStringLiteral("PRAGMA wal_autocheckpoint = 0")}) {
            if (!pragma.exec(statement))
                return StoreError{StoreError::Code::cannotOpen, pragma.lastError().text()};
        }
        pragma.finish();
        m_checkpointer = std::make_unique<WalCheckpointer>(path);
    }
    if (Expected<void, StoreError> migrated = StoreSchema::migrate(db); !migrated)
        return migrated;
    if (Expected<void, StoreError> indexed = StoreSchema::ensureIndexes(db); !indexed)
        return indexed;

    for (int i = 0; i < 5; ++i) {
        // The next free row number of each table is worked out once and then counted in memory. An
        // empty table gives 0 + 1 = 1, and one whose highest key is 41 gives 42.
        Statement max(m_handle, QStringLiteral("SELECT COALESCE(MAX(\"pk\"), 0) FROM ") + quoted(entityName(RecordEntity(i))));
        if (!max.next())
            return StoreError{StoreError::Code::cannotOpen, max.error()};
        m_nextRow[i] = max.row().integer(0) + 1;
    }
    return {};
}

QSqlDatabase ModelContext::database() const
{
    // False means the connection is not opened if it is closed. The returned object is a handle to
    // the context's own connection, so do not keep it beyond the context.
    return QSqlDatabase::database(m_connectionName, false);
}

int ModelContext::schemaVersion() const
{
    return StoreSchema::version(database());
}

// Gives a new record its final key before it is written, so it can be found and referred to by row
// from the start. A number is not handed back when its record is deleted unsaved, which leaves a
// gap in the table.
qint64 ModelContext::takeRow(RecordEntity entity)
{
    return m_nextRow[int(entity)]++;
}

void ModelContext::noteChanged(StoreKey, PersistentRecord *record)
{
    // A set, so a record edited many times between two saves is written once, with the values it
    // has at the save.
    m_changed.insert(record);
}

void ModelContext::forget(StoreKey, PersistentRecord *record, qint64 row)
{
    m_inserted.removeAll(record);
    m_deleted.removeAll(record);
    m_freed.removeAll(record);
    m_changed.remove(record);
    // Row numbers are counted for each entity separately, so a project 7 and a locale 7 can both
    // exist. The number alone does not tell which is meant: an entry goes only if it points at
    // this very object. The same holds for the loop over the live members, which looks in all the
    // entities.
    const auto project = m_projects.constFind(row);
    if (project != m_projects.cend() && project.value() == record)
        m_projects.erase(project);
    for (QHash<qint64, ProjectMember *> &live : m_live)
        forgetLive(live, record, row);
}

void ModelContext::forgetLive(QHash<qint64, ProjectMember *> &live, PersistentRecord *record, qint64 row)
{
    const auto it = live.constFind(row);
    if (it != live.cend() && it.value() == record)
        live.erase(it);
}

// Go on with the returned object, which need not be the one passed in. A project already in this
// context comes back unchanged, and one that belongs to another context or was deleted gives null.
// When a project with the same id exists, the stored one is returned, and the one passed in is not
// attached to the context.
ProjectRecord *ModelContext::insert(ProjectRecord *project)
{
    if (!project || project->modelContext() == this)
        return project;
    if (project->recordState() != RecordState::unstored) {
        qCWarning(lcStore) << "[Store] A project of another store or a deleted project cannot be inserted";
        return nullptr;
    }

    if (ProjectRecord *existing = findProject(project->id())) {
        // Same id: the stored project takes the new values and keeps its members.
        const QMetaObject *meta = &ProjectRecord::staticMetaObject;
        // Starting at the offset leaves out inherited properties such as QObject's objectName. A
        // property without a setter is not changed, as its write simply returns false.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            property.write(existing, property.read(project));
        }
        for (ProjectMember *member : project->loadedMembers())
            member->setProject(existing);
        return existing;
    }

    const qint64 row = takeRow(RecordEntity::project);
    project->attach(StoreKey(), this, row, RecordState::inserted);
    m_projects.insert(row, project);
    m_inserted.append(project);
    for (ProjectMember *member : project->loadedMembers())
        insertMember(StoreKey(), member);
    return project;
}

// Does nothing for a member that is already here, so it is not given a second row or inserted
// twice. Entering m_live now means that once saved, its row is matched to this object by
// loadMembers() and no second object is made for it.
void ModelContext::insertMember(StoreKey, ProjectMember *member)
{
    if (member->modelContext() == this)
        return;
    const qint64 row = takeRow(member->entity());
    member->attach(StoreKey(), this, row, RecordState::inserted);
    m_inserted.append(member);
    m_live[int(member->entity())].insert(row, member);
}

// Nothing reaches the file before the next save, and the object stays allocated until then. A null
// record, one already deleted or one that is not in this context is left alone; a member leaves
// its project before the context is compared.
void ModelContext::deleteRecord(PersistentRecord *record)
{
    if (!record || record->isDeleted())
        return;
    if (auto *member = qobject_cast<ProjectMember *>(record))
        member->setProject(nullptr);
    if (record->modelContext() != this)
        return;

    QList<PersistentRecord *> gone{record};
    if (auto *project = qobject_cast<ProjectRecord *>(record)) {
        // The file deletes the stored members with their project; those in memory go too.
        for (ProjectMember *member : project->loadedMembers())
            gone.append(member);
        const qint64 row = project->persistentModelID().row;
        // Until the save the row is still in the file. Noting it keeps materialiseProject() from
        // bringing the project back as a new object. A project that was never stored has no row to
        // hide.
        m_projects.remove(row);
        if (project->recordState() == RecordState::stored)
            m_deletedProjectRows.insert(row);
    }
    // m_deleted holds what needs a DELETE, m_freed what must be released after the save. Deleting
    // a stored project with two loaded members puts one record in the first and three in the
    // second; deleting a member that was never saved puts it in the second alone and costs no SQL.
    for (PersistentRecord *item : std::as_const(gone)) {
        const bool wasStored = item->recordState() == RecordState::stored;
        m_inserted.removeAll(item);
        m_changed.remove(item);
        item->setRecordState(StoreKey(), RecordState::deleted);
        // The stored members of a deleted project leave the file with it.
        if (wasStored && item == record)
            m_deleted.append(item);
        m_freed.append(item);
    }
}

// m_freed is not asked: a record inserted and deleted between two saves leaves nothing to write.
// save() still frees it in that case, without a transaction.
bool ModelContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_deleted.isEmpty() || !m_changed.isEmpty();
}

// Asks m_freed too, unlike hasChanges(): the loaded members of a deleted project are listed only
// there, and their rows stay in the file until the save.
bool ModelContext::holdsUnsaved(RecordEntity entity) const
{
    const auto of = [entity](const PersistentRecord *record) { return record->entity() == entity; };
    return std::any_of(m_inserted.cbegin(), m_inserted.cend(), of) || std::any_of(m_changed.cbegin(), m_changed.cend(), of)
        || std::any_of(m_deleted.cbegin(), m_deleted.cend(), of) || std::any_of(m_freed.cbegin(), m_freed.cend(), of);
}

namespace {

// A field's entries of one project (see ModelContext::countFieldHistory) through the index
// ChangeRecord_field: those of no locale, or of the locale bound third, are a range of it, counted
// by walking the index alone and read in date order with no sort.
QString fieldHistorySQL(const QString &what, const QString &locale, const QString &rest = QString())
{
    return QStringLiteral("SELECT %1 FROM \"ChangeRecord\" WHERE \"project\"=? AND \"field\"=? AND %2%3")
        .arg(what, locale, rest);
}

} // namespace

// Counts rows in the file, so it gives no answer when the file may differ from memory: the project
// is not stored, or some change entry, of any project, is unsaved. No answer also stands for a
// failed query and must not be taken for a count of zero.
std::optional<ModelContext::FieldHistoryCount> ModelContext::countFieldHistory(ProjectRecord *project,
                                                                               const QString &field,
                                                                               const QString &localeCode)
{
    if (!project || project->modelContext() != this || project->recordState() != RecordState::stored
        || holdsUnsaved(RecordEntity::change))
        return std::nullopt;
    FieldHistoryCount counted;
    for (const bool inLocale : {false, true}) {
        Statement query(m_handle, fieldHistorySQL(QStringLiteral("COUNT(*)"), inLocale ? QStringLiteral("\"localeCode\"=?")
                                                                                        : QStringLiteral("\"localeCode\" IS NULL")));
        RowBinder binder = query.binder();
        binder.bind(project->persistentModelID().row);
        binder.bind(field);
        if (inLocale)
            binder.bind(localeCode);
        if (!query.next()) {
            qCWarning(lcStore) << "[Store] Cannot count a field's history:" << query.error();
            return std::nullopt;
        }
        (inLocale ? counted.inLocale : counted.withoutLocale) = qsizetype(query.row().integer(0));
    }
    return counted;
}

// `counted` must come from countFieldHistory() for the same project, field and locale, with no
// change to the history in between, as it decides which rows are asked for. A count of zero or
// less gives an empty list, a failed read no list at all, and a negative `from` starts at the
// newest entry.
std::optional<QList<StoredChange>> ModelContext::readFieldHistory(ProjectRecord *project, const QString &field,
                                                                  const QString &localeCode,
                                                                  const FieldHistoryCount &counted, qsizetype from,
                                                                  qsizetype count)
{
    if (!project || project->modelContext() != this)
        return std::nullopt;
    QList<StoredChange> out;
    if (count <= 0)
        return out;
    // Mostly a field's entries are all of no locale (a project-wide field) or all of one: one range
    // of the index. Both together are sorted by SQLite.
    const bool inLocale = counted.inLocale > 0;
    // Three entries without a locale and none in it ask for IS NULL; none without and four in it
    // ask for the locale alone; three and four ask for both.
    const QString locale = counted.withoutLocale == 0 ? QStringLiteral("\"localeCode\"=?")
                           : !inLocale                ? QStringLiteral("\"localeCode\" IS NULL")
                                                      : QStringLiteral("(\"localeCode\" IS NULL OR \"localeCode\"=?)");
    // The reading loop takes the columns by position, so this list and the numbers 0 to 7 below
    // must change together. The key breaks ties between equal dates, so that pages neither repeat
    // nor skip an entry: 10 entries from 20 are the 21st to the 30th newest.
    Statement query(m_handle, fieldHistorySQL(QStringLiteral("\"id\",\"date\",\"localeCode\",\"field\",\"before\","
                                                             "\"after\",\"actor\",\"note\""),
                                              locale, QStringLiteral(" ORDER BY \"date\" DESC, \"pk\" DESC LIMIT ? OFFSET ?")));
    RowBinder binder = query.binder();
    binder.bind(project->persistentModelID().row);
    binder.bind(field);
    if (inLocale)
        binder.bind(localeCode);
    binder.bind(qint64(count));
    binder.bind(qint64(std::max<qsizetype>(from, 0)));
    out.reserve(count);
    while (query.next()) {
        const StoredRow row = query.row();
        StoredChange change;
        SqlValue::from(row, 0, change.id);
        SqlValue::from(row, 1, change.date);
        SqlValue::from(row, 2, change.localeCode);
        SqlValue::from(row, 3, change.field);
        SqlValue::from(row, 4, change.before);
        SqlValue::from(row, 5, change.after);
        SqlValue::from(row, 6, change.actor);
        SqlValue::from(row, 7, change.note);
        out.append(std::move(change));
    }
    if (query.failed()) {
        qCWarning(lcStore) << "[Store] Cannot read a field's history:" << query.error();
        return std::nullopt;
    }
    return out;
}

bool ModelContext::execute(const char *sql)
{
    return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The objects and the lists change only after the commit has succeeded. If anything fails before
// that, the transaction is undone and the records keep their states and their places in the lists.
// Without changes no transaction is begun, but deleted records are still freed.
Expected<void, StoreError> ModelContext::save()
{
    if (!hasChanges()) {
        freeDeleted();
        return {};
    }
    // A member moved unread takes its stored values before any write (a delete in the same save
    // may cascade to its row).
    for (PersistentRecord *record : std::as_const(m_changed)) {
        // One call also fills in the other unread records stored under the same project, so many
        // entries moved out of one project need not cost a query each.
        if (record->isUnread(StoreKey()))
            readStoredValues(StoreKey(), record->persistentModelID());
    }
    auto failed = [this](const QString &detail) {
        qCWarning(lcStore) << "[Store] Save failed:" << detail;
        return StoreError{StoreError::Code::saveFailed, detail};
    };
    if (!m_saveStatements)
        m_saveStatements = std::make_unique<SaveStatements>(m_handle);
    // Statements are reset before the ROLLBACK, so none is in progress while it runs. Callers take
    // the error text first, because the connection keeps only the message of its latest call.
    const auto rollBack = [this] {
        m_saveStatements->release();
        (void)execute("ROLLBACK");
    };
    Statement *begin = m_saveStatements->begin();
    if (!begin || !begin->run()) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(m_handle));
        m_saveStatements->release();
        return failed(detail);
    }
    if (const std::optional<QString> detail = writeChanges()) {
        rollBack();
        return failed(*detail);
    }
    Statement *commit = m_saveStatements->commit();
    if (!commit || !commit->run()) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(m_handle));
        rollBack();
        return failed(detail);
    }
    m_saveStatements->release();
    // Told only after a good commit, as there is nothing new in the log before. A store in memory
    // has no checkpointer.
    if (m_checkpointer)
        m_checkpointer->committed();

    for (PersistentRecord *record : std::as_const(m_inserted))
        record->setRecordState(StoreKey(), RecordState::stored);
    for (PersistentRecord *record : std::as_const(m_changed))
        record->setRecordState(StoreKey(), record->recordState());
    m_inserted.clear();
    m_changed.clear();
    m_deleted.clear();
    // The rows are now gone from the file, so there is nothing left to hide from
    // materialiseProject().
    m_deletedProjectRows.clear();
    freeDeleted();
    return {};
}

// Runs inside save()'s transaction and returns the error text, or nothing when all went well. It
// stops at the first error and leaves what it has written for the caller to roll back. Inserts
// come before updates so that a stored member moved to a new project refers to a row that is
// already there.
std::optional<QString> ModelContext::writeChanges()
{
    SaveStatements &statements = *m_saveStatements;
    const auto error = [this] { return QString::fromUtf8(sqlite3_errmsg(m_handle)); };

    for (PersistentRecord *record : std::as_const(m_deleted)) {
        Statement *statement = statements.remove(record->entity());
        if (!statement)
            return error();
        statement->binder().bind(record->persistentModelID().row);
        if (!statement->run())
            return error();
    }
    for (PersistentRecord *record : std::as_const(m_inserted)) {
        Statement *statement = statements.insert(record->entity());
        if (!statement)
            return error();
        RowBinder binder = statement->binder();
        binder.bind(record->persistentModelID().row);
        record->bind(StoreKey(), binder);
        if (!statement->run())
            return error();
    }
    for (PersistentRecord *record : std::as_const(m_changed)) {
        // A record can be both inserted and changed. It is still in the inserted state here, and
        // the INSERT above has already written its present values.
        if (record->recordState() != RecordState::stored)
            continue;
        Statement *statement = statements.update(record->entity());
        if (!statement)
            return error();
        // Begins at mark 1 because the key is the last mark of an UPDATE, and is told to fill the
        // extra flag that updateSQL() gives each large column.
        RowBinder binder(statement->statement(), 1, true);
        record->bind(StoreKey(), binder);
        binder.bind(record->persistentModelID().row);
        if (!statement->run())
            return error();
        // An UPDATE that matches no row is no error to SQLite, so the count is the only sign that
        // the row is missing. Example: member 12 moves from project 3 to project 4 and project 3
        // is deleted; the DELETE cascades to row 12, the UPDATE changes 0 rows, and the INSERT
        // below restores it under the same key.
        if (sqlite3_changes(m_handle) > 0)
            continue;
        // A member moved out of a project deleted in this save went with that project's cascade
        // above: write it again under its new project.
        Statement *insert = statements.insert(record->entity());
        if (!insert)
            return error();
        RowBinder insertBinder = insert->binder();
        insertBinder.bind(record->persistentModelID().row);
        record->bind(StoreKey(), insertBinder);
        if (!insert->run())
            return error();
    }
    return std::nullopt;
}

// Deleted records stay in m_live until now on purpose: while the file still holds their rows,
// loadMembers() finds the deleted object there and skips the row. Detaching comes before the
// deferred delete, so the destructor, which runs from the event loop, has no context to call back.
void ModelContext::freeDeleted()
{
    for (PersistentRecord *record : std::as_const(m_freed)) {
        forgetLive(m_live[int(record->entity())], record, record->persistentModelID().row);
        record->detach(StoreKey());
        record->deleteLater();
    }
    m_freed.clear();
}

// Keeps one object per row. A project already in memory is returned as it is, without taking the
// file's values over its unsaved edits. Null means the row belongs to a project deleted since the
// last save, so callers must expect it.
ProjectRecord *ModelContext::materialiseProject(const StoredRow &stored)
{
    const qint64 row = stored.integer(0);
    if (ProjectRecord *known = m_projects.value(row))
        return known;
    if (m_deletedProjectRows.contains(row))
        return nullptr;
    auto *project = new ProjectRecord(StoreKey());
    project->adopt(StoreKey(), stored);
    project->attach(StoreKey(), this, row, RecordState::stored);
    m_projects.insert(row, project);
    return project;
}

// The table is read until one read succeeds, after which memory alone answers. A failed read is
// logged, gives the projects known so far and is tried again at the next call.
QList<ProjectRecord *> ModelContext::fetchProjects()
{
    if (!m_allProjectsLoaded) {
        Statement query(m_handle, selectSQL(RecordEntity::project) + QStringLiteral(" ORDER BY \"pk\""));
        while (query.next())
            (void)materialiseProject(query.row());
        if (query.failed())
            qCWarning(lcStore) << "[Store] Cannot read the projects:" << query.error();
        else
            m_allProjectsLoaded = true;
    }
    // A hash has no order of its own. Sorting by row gives the order of creation, with unsaved
    // projects last, since their numbers start above the highest in the file.
    QList<qint64> rows = m_projects.keys();
    std::sort(rows.begin(), rows.end());
    QList<ProjectRecord *> out;
    out.reserve(rows.size());
    for (qint64 row : std::as_const(rows))
        out.append(m_projects.value(row));
    return out;
}

// Memory is searched first, as it knows new projects and ids changed but not saved. The file is
// asked only while some of its projects may not be loaded yet, and only the matching rows become
// objects.
ProjectRecord *ModelContext::findProject(const QUuid &id)
{
    for (ProjectRecord *project : std::as_const(m_projects)) {
        if (project->id() == id)
            return project;
    }
    if (m_allProjectsLoaded)
        return nullptr;
    Statement query(m_handle, selectSQL(RecordEntity::project) + QStringLiteral(" WHERE \"id\"=? ORDER BY \"pk\""));
    query.binder().bind(id);
    while (query.next()) {
        ProjectRecord *project = materialiseProject(query.row());
        // A project loaded earlier may carry a new id in memory; trust the object.
        if (project && project->id() == id)
            return project;
    }
    return nullptr;
}

// Column names cannot be bound in SQL, so this one becomes part of the text and must name a real
// column of the record's table. A row that is not there and a failed read both give empty bytes
// and a warning.
QByteArray ModelContext::loadColumn(StoreKey, PersistentIdentifier record, QLatin1String column)
{
    Statement query(m_handle, QStringLiteral("SELECT %1 FROM %2 WHERE \"pk\"=?")
                                  .arg(quoted(QString(column)), quoted(entityName(record.entity))));
    query.binder().bind(record.row);
    if (!query.next()) {
        qCWarning(lcStore) << "[Store] Cannot read a stored value:" << query.error();
        return {};
    }
    return query.row().blob(0);
}

// Reads one record by reading the unread part of its whole list, since the next one is likely to
// be wanted too. Rows without a live object are passed over, and records already read keep the
// values they have in memory.
void ModelContext::readStoredValues(StoreKey, PersistentIdentifier record)
{
    // The rows stored under the record's owner in the file: an unread record has never been
    // written, so the file still names the project it was loaded with.
    Statement query(m_handle, selectSQL(record.entity, true)
                                  + QStringLiteral(" WHERE \"project\"=(SELECT \"project\" FROM %1 WHERE \"pk\"=?)"
                                                   " ORDER BY \"pk\"")
                                        .arg(quoted(entityName(record.entity))));
    query.binder().bind(record.row);
    TextInterner interner;
    TextBlocks blocks;
    const QHash<qint64, ProjectMember *> &live = m_live[int(record.entity)];
    while (query.next()) {
        const StoredRow row(query.statement(), &interner, &blocks);
        ProjectMember *member = live.value(row.integer(0));
        if (member && member->isUnread(StoreKey()))
            member->adopt(StoreKey(), row);
    }
    if (query.failed())
        qCWarning(lcStore) << "[Store] Cannot read the stored values of a record:" << query.error();
}

void ModelContext::readStoredValues(const QList<ProjectMember *> &members)
{
    // Nulls, members of another context and members already read are skipped. One statement reads
    // one table, so the first unread member decides the entity and members of another entity stay
    // unread.
    QList<ProjectMember *> unread;
    for (ProjectMember *member : members) {
        if (member && member->modelContext() == this && member->isUnread(StoreKey())
            && (unread.isEmpty() || member->entity() == unread.first()->entity()))
            unread.append(member);
    }
    if (unread.isEmpty())
        return;
    // In the file's order, as the rows come; a statement per few hundred rows keeps within
    // SQLite's limit of bound values, and one cursor walks the table forwards for each.
    std::sort(unread.begin(), unread.end(), [](const ProjectMember *a, const ProjectMember *b) {
        return a->persistentModelID().row < b->persistentModelID().row;
    });
    constexpr qsizetype perStatement = 500;
    const RecordEntity entity = unread.first()->entity();
    auto statementFor = [this, entity](qsizetype rows) {
        return std::make_unique<Statement>(
            m_handle, selectSQL(entity, true)
                          + QStringLiteral(" WHERE \"pk\" IN (%1) ORDER BY \"pk\"").arg(QStringList(rows, QStringLiteral("?")).join(u',')));
    };
    std::unique_ptr<Statement> query;
    qsizetype prepared = 0;
    TextInterner interner;
    TextBlocks blocks;
    for (qsizetype from = 0; from < unread.size(); from += perStatement) {
        const qsizetype rows = std::min(perStatement, unread.size() - from);
        // The statement is made anew only when the number of marks changes. 1200 members go in
        // runs of 500, 500 and 200: the second run reuses the first statement, the third needs one
        // of its own. The full runs come first, so at most two are prepared.
        if (rows != prepared) {
            query = statementFor(rows);
            prepared = rows;
        } else {
            sqlite3_reset(query->statement());
        }
        RowBinder binder = query->binder();
        for (qsizetype i = from; i < from + rows; ++i)
            binder.bind(unread.at(i)->persistentModelID().row);
        // Rows and members are both in key order, so one pass pairs them without a lookup. With
        // members 3, 5 and 9 and rows 3 and 9 in the file, row 9 moves past member 5, which stays
        // unread. A member listed twice is filled in once.
        qsizetype next = from;
        while (query->next()) {
            const StoredRow row(query->statement(), &interner, &blocks);
            const qint64 key = row.integer(0);
            while (next < from + rows && unread.at(next)->persistentModelID().row < key)
                ++next;
            if (next < from + rows && unread.at(next)->persistentModelID().row == key)
                unread.at(next)->adopt(StoreKey(), row);
        }
        // Later runs are given up. Members filled in so far keep their values, and the rest stay
        // unread.
        if (query->failed()) {
            qCWarning(lcStore) << "[Store] Cannot read the stored values of records:" << query->error();
            return;
        }
    }
}

ProjectRecord *ModelContext::project(const QUuid &id)
{
    return findProject(id);
}

// Gives the members the file lists under the project, in row order, less those that were moved
// away or deleted in memory. Members inserted or moved here since the last save are not found, as
// the file does not yet name this project for them. A failed read is logged and gives the rows
// read up to then.
QList<ProjectMember *> ModelContext::loadMembers(StoreKey, ProjectRecord *project, RecordEntity entity)
{
    QList<ProjectMember *> out;
    const bool unread = loadsUnread(entity);
    const QString select = unread ? QStringLiteral("SELECT %1 FROM %2")
                                        .arg(keyColumns(entity).join(u','),
                                             quoted(entityName(entity)))
                                  : selectSQL(entity, true);
    Statement query(m_handle, select + QStringLiteral(" WHERE \"project\"=? ORDER BY \"pk\""));
    query.binder().bind(project->persistentModelID().row);
    TextInterner interner;
    TextBlocks blocks;
    QHash<qint64, ProjectMember *> &live = m_live[int(entity)];
    while (query.next()) {
        const StoredRow row(query.statement(), &interner, &blocks);
        const qint64 rowID = row.integer(0);
        // The live object wins over the file: it may have moved away or be deleted, unsaved.
        if (ProjectMember *known = live.value(rowID)) {
            if (!known->isDeleted() && known->project() == project)
                out.append(known);
            continue;
        }
        ProjectMember *member = newMember(entity);
        // An unread record gets its key columns alone, and the rest waits for readStoredValues().
        // The two calls expect different column layouts, so this choice must agree with the one
        // made for the SELECT above.
        if (unread)
            member->leaveUnread(StoreKey(), row);
        else
            member->adopt(StoreKey(), row);
        member->attach(StoreKey(), this, rowID, RecordState::stored);
        live.insert(rowID, member);
        out.append(member);
    }
    if (query.failed())
        qCWarning(lcStore) << "[Store] Cannot read the members of a project:" << query.error();
    return out;
}

// A project is not a member, so passing that entity breaks the precondition and the end of the
// function must not be reached. The new object has no owner until the caller attaches it. With no
// default case, the compiler can point out an entity that was added and not handled.
ProjectMember *ModelContext::newMember(RecordEntity entity)
{
    switch (entity) {
    case RecordEntity::locale:
        return new LocaleRecord(StoreKey());
    case RecordEntity::change:
        return new ChangeRecord(StoreKey());
    case RecordEntity::snapshot:
        return new SnapshotRecord(StoreKey());
    case RecordEntity::screenshot:
        return new ScreenshotRecord(StoreKey());
    case RecordEntity::project:
        break;
    }
    Q_UNREACHABLE();
    return nullptr;
}
