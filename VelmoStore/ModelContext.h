#pragma once

#include "PersistentRecord.h"
#include "StoreError.h"

#include "Expected.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>

#include <array>
#include <memory>

class ProjectRecord;
struct StoredChange;
struct sqlite3;
class SaveStatements;
class WalCheckpointer;

// The one context over a store file (or an in-memory store): it materialises records (one object
// per row, owned by the context), inserts and deletes them, and writes every pending change in
// one transaction on save. Nothing reaches the file before save.
class ModelContext : public QObject
{
    Q_OBJECT

public:
    ~ModelContext() override;

    // Opens the store file, creating it and bringing its schema up to date when needed.
    [[nodiscard]] static Expected<std::unique_ptr<ModelContext>, StoreError> open(const QString &path);
    // A store kept in memory only, gone with the context.
    [[nodiscard]] static Expected<std::unique_ptr<ModelContext>, StoreError> openInMemory();

    // The database connection's name, unique to this context.
    [[nodiscard]] QString connectionName() const { return m_connectionName; }
    [[nodiscard]] int schemaVersion() const;

    // Adds a project and the members already appended to it. When the store already holds a
    // project with the same id, that project takes the new one's values and members (keeping its
    // own) and is returned; the given record is then left unstored and empty, still the caller's.
    // Otherwise the given record is returned, now owned by the context.
    ProjectRecord *insert(ProjectRecord *project);
    // Deletes a record; a project takes its members with it. The object stays readable until the
    // next save, which frees it.
    void deleteRecord(PersistentRecord *record);

    // Every project, in insertion order.
    [[nodiscard]] QList<ProjectRecord *> fetchProjects();
    [[nodiscard]] ProjectRecord *project(const QUuid &id);

    // Reads the stored values of those of the given members (of one type) still unread, by their
    // rows: a part of a long list, of which a first read would read the whole.
    void readStoredValues(const QList<ProjectMember *> &members);

    // How many entries of one field of a project's history stand in the file: those of no locale
    // and those of one locale.
    struct FieldHistoryCount {
        qsizetype withoutLocale = 0;
        qsizetype inLocale = 0;
        [[nodiscard]] qsizetype total() const { return withoutLocale + inLocale; }
    };
    // One field's entries of a stored project's history as the file holds them, those of the
    // locale and those of none, newest first (of equal dates the later written first): counted and
    // read by position through the field's index, without making their records. No count while the
    // records may differ from the file: the project unsaved, or entries inserted, changed or
    // deleted since the last save.
    [[nodiscard]] std::optional<FieldHistoryCount> countFieldHistory(ProjectRecord *project, const QString &field,
                                                                     const QString &localeCode);
    // Up to `count` of them from position `from`, as the file holds them now, given the count
    // taken of them; none when the read failed.
    [[nodiscard]] std::optional<QList<StoredChange>> readFieldHistory(ProjectRecord *project, const QString &field,
                                                                      const QString &localeCode,
                                                                      const FieldHistoryCount &counted, qsizetype from,
                                                                      qsizetype count);

    [[nodiscard]] bool hasChanges() const;
    // Writes every insert, change and delete in one transaction; on failure nothing is written and
    // the changes stay pending.
    [[nodiscard]] Expected<void, StoreError> save();
    // Copies the log back into a store file after saves, off the saving thread; none in memory.
    [[nodiscard]] WalCheckpointer *checkpointer() const { return m_checkpointer.get(); }

    // --- the records' side -------------------------------------------------------------------
    void noteChanged(StoreKey, PersistentRecord *record);
    // The record is being destroyed (its entity can no longer be asked).
    void forget(StoreKey, PersistentRecord *record, qint64 row);
    void insertMember(StoreKey, ProjectMember *member);
    // The stored members of one list of a stored project, in insertion order; the caller makes
    // them the project's. A row that already has a live object gives that object, or nothing when
    // the object has since left the project or is being deleted.
    [[nodiscard]] QList<ProjectMember *> loadMembers(StoreKey, ProjectRecord *project, RecordEntity entity);
    // One column of one stored row, for values read on first use.
    [[nodiscard]] QByteArray loadColumn(StoreKey, PersistentIdentifier record, QLatin1String column);
    // The stored values of a member loaded unread, and of every other unread member of the list
    // it was loaded with.
    void readStoredValues(StoreKey, PersistentIdentifier record);

private:
    explicit ModelContext(QString connectionName);

    [[nodiscard]] QSqlDatabase database() const;
    [[nodiscard]] static Expected<std::unique_ptr<ModelContext>, StoreError> openDatabase(const QString &path,
                                                                                         bool inMemory);
    [[nodiscard]] Expected<void, StoreError> prepare(const QString &path, bool inMemory);
    [[nodiscard]] qint64 takeRow(RecordEntity entity);
    // Runs every pending delete, insert and update; the first failure's words.
    [[nodiscard]] std::optional<QString> writeChanges();
    [[nodiscard]] bool execute(const char *sql);
    // Whether a record of the entity was inserted, changed or deleted since the last save.
    [[nodiscard]] bool holdsUnsaved(RecordEntity entity) const;
    [[nodiscard]] ProjectRecord *materialiseProject(const StoredRow &row);
    [[nodiscard]] ProjectRecord *findProject(const QUuid &id);
    [[nodiscard]] static ProjectMember *newMember(RecordEntity entity);
    void freeDeleted();
    static void forgetLive(QHash<qint64, ProjectMember *> &live, PersistentRecord *record, qint64 row);

    QString m_connectionName;
    // The connection's own handle: every record row is read and written through it, as QSqlQuery's
    // per-value conversions cost several times as much on a project's thousands of members.
    sqlite3 *m_handle = nullptr;
    QHash<qint64, ProjectRecord *> m_projects;
    QSet<qint64> m_deletedProjectRows;
    bool m_allProjectsLoaded = false;
    std::array<qint64, 5> m_nextRow{};
    QList<PersistentRecord *> m_inserted;
    QList<PersistentRecord *> m_deleted;   // rows to delete on save
    QList<PersistentRecord *> m_freed;     // deleted objects, freed after the next save
    QSet<PersistentRecord *> m_changed;
    // Per entity, row → the one live member object of that row (projects live in m_projects).
    std::array<QHash<qint64, ProjectMember *>, 5> m_live;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    // The statements a save runs, prepared at the first save that needs each and kept for the
    // next: a keystroke's save would otherwise parse them all again.
    std::unique_ptr<SaveStatements> m_saveStatements;
};
