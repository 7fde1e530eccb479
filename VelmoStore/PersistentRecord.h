#pragma once

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class ModelContext;
class ProjectRecord;
class QSqlQuery;
class StoredRow;

// The five stored record types, in schema order.
enum class RecordEntity {
    project,
    locale,
    change,
    snapshot,
    screenshot,
};

// The table of an entity: the record type's own name.
[[nodiscard]] QString entityName(RecordEntity entity);

// How one persisted property is stored.
enum class PropertyKind {
    uuid,
    text,
    optionalText,
    integer,
    optionalInteger,
    boolean,
    date,
    optionalDate,
    bytes,
    optionalBytes,
    textList,
    textMap,
    toMany,
    toOne,
};

// One persisted property of a record type's schema: its name (also its key path and column),
// how it is stored, and its declared default when it has one.
struct PropertyDescription {
    QString name;
    PropertyKind kind = PropertyKind::text;
    QString declaredDefault;

    friend bool operator==(const PropertyDescription &, const PropertyDescription &) = default;
};

// A record's identity: the entity and its row in the store. A record not yet inserted into a
// store has a temporary identity of its own, a negative row, until the store gives it its row.
struct PersistentIdentifier {
    RecordEntity entity = RecordEntity::project;
    qint64 row = 0;

    friend bool operator==(const PersistentIdentifier &, const PersistentIdentifier &) = default;
};

inline size_t qHash(const PersistentIdentifier &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(id.entity), id.row);
}

// What every record shares: identity (a store holds one object per row, so two records are
// equal exactly when they are the same object), per-property change signals, and the link to the
// context that loads and saves it. Records never save themselves.
class PersistentRecord : public QObject
{
    Q_OBJECT

public:
    ~PersistentRecord() override;

    [[nodiscard]] virtual RecordEntity entity() const = 0;
    [[nodiscard]] PersistentIdentifier persistentModelID() const { return {entity(), m_row}; }
    // The context the record is inserted in; none while the record is unstored.
    [[nodiscard]] ModelContext *modelContext() const { return m_context; }
    [[nodiscard]] bool isDeleted() const { return m_state == State::deleted; }
    // Changed since it was last loaded or saved (always true for an unsaved insert).
    [[nodiscard]] bool hasChanges() const { return m_state == State::inserted || m_changed; }

protected:
    explicit PersistentRecord(QObject *parent = nullptr);

    // Called by every setter after the value changed.
    void markChanged();

    // The persisted properties in column order (the "project" column as the owner's row).
    virtual void bindColumns(QSqlQuery &query) const = 0;
    // Takes the stored values from a row whose column 0 is the record's row.
    virtual void adoptRow(const StoredRow &row) = 0;

private:
    friend class ModelContext;
    friend class ProjectRecord;

    enum class State {
        unstored,
        inserted,
        stored,
        deleted,
    };

    ModelContext *m_context = nullptr;
    qint64 m_row;
    State m_state = State::unstored;
    bool m_changed = false;
};

// A record owned by a project through one of its four lists.
class ProjectMember : public PersistentRecord
{
    Q_OBJECT

public:
    // The owning project; none until the record is appended to one of its lists.
    [[nodiscard]] ProjectRecord *project() const;
    // Moves the record into the project's list for its type (none removes it from its project).
    void setProject(ProjectRecord *project);

Q_SIGNALS:
    void projectChanged();

protected:
    using PersistentRecord::PersistentRecord;
    [[nodiscard]] QVariant projectRowValue() const;

private:
    friend class ProjectRecord;
    friend class ModelContext;
    QPointer<ProjectRecord> m_project;
};
