#pragma once

#include "SqlValue.h"

#include <QHashFunctions>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ModelContext;
class ProjectRecord;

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
// how it is stored, its declared default when it has one, whether a member list leaves it out and
// the record reads it from the store on first use, and whether a list loaded unread reads it with
// the rows' keys.
struct PropertyDescription {
    QString name;
    PropertyKind kind = PropertyKind::text;
    QString declaredDefault;
    bool readOnFirstUse = false;
    bool readWithKeys = false;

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

// Where a record stands with its context.
enum class RecordState {
    unstored,
    inserted,
    stored,
    deleted,
};

// Opens the functions by which records and their context work on each other; only the two can
// make one.
class StoreKey
{
    friend class ModelContext;
    friend class PersistentRecord;
    StoreKey() = default;
};

// The value a column starts with in a new record: its declared default, or the type's empty value.
template<typename T>
[[nodiscard]] T declaredValue(const char *)
{
    return T{};
}
template<>
[[nodiscard]] inline bool declaredValue<bool>(const char *declared)
{
    return declared[0] == '1';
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
    [[nodiscard]] RecordState recordState() const { return m_state; }
    [[nodiscard]] bool isDeleted() const { return m_state == RecordState::deleted; }
    // Changed since it was last loaded or saved (always true for an unsaved insert).
    [[nodiscard]] bool hasChanges() const { return m_state == RecordState::inserted || m_changed; }

    // --- the context's side ------------------------------------------------------------------
    // Takes the record into a context under its row there.
    void attach(StoreKey, ModelContext *context, qint64 row, RecordState state);
    // The context is going away; the record no longer reports to it.
    void detach(StoreKey) { m_context = nullptr; }
    // A new state clears the record's changes.
    void setRecordState(StoreKey, RecordState state);
    // The stored columns in schema order (the "project" column as the owner's row).
    void bind(StoreKey, RowBinder &binder) const { bindColumns(binder); }
    // Takes the stored values from a row whose column 0 is the record's row.
    void adopt(StoreKey, const StoredRow &row)
    {
        adoptRow(row);
        m_unread = false;
    }
    // Loaded by its row and key columns alone (a row of the key, then those columns): the other
    // stored values are read on first use.
    void leaveUnread(StoreKey, const StoredRow &keys)
    {
        adoptKeyColumns(keys);
        m_unread = true;
    }
    [[nodiscard]] bool isUnread(StoreKey) const { return m_unread; }

protected:
    explicit PersistentRecord(QObject *parent = nullptr);

    [[nodiscard]] static StoreKey storeKey() { return {}; }
    // Called by every setter after the value changed.
    void markChanged();

    virtual void bindColumns(RowBinder &binder) const = 0;
    virtual void adoptRow(const StoredRow &row) = 0;
    virtual void adoptKeyColumns(const StoredRow &row) = 0;

    // A column's value as its property reads it.
    template<typename T>
    [[nodiscard]] const T &columnValue(const T &stored, QLatin1String) const
    {
        readIfUnread();
        return stored;
    }
    // Read with the key: reading it reads nothing else.
    template<typename T>
    [[nodiscard]] const T &columnValue(const KeyColumn<T> &stored, QLatin1String) const
    {
        return stored.value;
    }
    [[nodiscard]] const QString &columnValue(const DeferredText &stored, QLatin1String) const
    {
        readIfUnread();
        return stored.text();
    }
    [[nodiscard]] const QByteArray &columnValue(const LazyBytes &stored, QLatin1String column) const;
    [[nodiscard]] const std::optional<QByteArray> &columnValue(const LargeBytes &stored, QLatin1String column) const;

    // Stores a property's new value; false when it equals the current one.
    template<typename S, typename T>
    bool writeColumn(S &stored, const T &value, QLatin1String column)
    {
        if (columnValue(stored, column) == value)
            return false;
        assign(stored, value);
        markChanged();
        return true;
    }

private:
    template<typename T>
    static void assign(T &stored, const T &value)
    {
        stored = value;
    }
    // The other stored values are read first: a later read of them must not take this one back.
    template<typename T>
    void assign(KeyColumn<T> &stored, const T &value)
    {
        readIfUnread();
        stored.value = value;
    }
    static void assign(DeferredText &stored, const QString &value) { stored.setText(value); }
    static void assign(LazyBytes &stored, const QByteArray &value) { stored.setBytes(value); }
    static void assign(LargeBytes &stored, const std::optional<QByteArray> &value) { stored.setValue(value); }

    void readIfUnread() const
    {
        if (m_unread)
            readStoredValues();
    }
    // Asks the context for the stored values (it reads those of the record's whole list at once).
    void readStoredValues() const;

    ModelContext *m_context = nullptr;
    qint64 m_row;
    RecordState m_state = RecordState::unstored;
    bool m_changed = false;
    mutable bool m_unread = false;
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
    // The owner's row for the "project" column; none while the owner has no stored row.
    [[nodiscard]] std::optional<qint64> ownerRow() const;

private:
    friend class ProjectRecord;
    QPointer<ProjectRecord> m_project;
};
