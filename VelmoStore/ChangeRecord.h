#pragma once

#include "RecordColumns.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The stored columns in schema order (see RecordColumns.h).
// A project's history is long and mostly never shown: its list loads the entries unread but for
// their field, and the first read of any other value reads them all (a field's history reads its
// own entries alone), the before and after texts kept undecoded until read.
#define VELMO_CHANGE_COLUMNS(X) \
    X(value, QUuid, id, Id, uuid, "") \
    X(value, QDateTime, date, Date, date, "") \
    X(value, std::optional<QString>, localeCode, LocaleCode, optionalText, "") \
    X(key, QString, field, Field, text, "") \
    X(deferred, QString, before, Before, text, "") \
    X(deferred, QString, after, After, text, "") \
    X(value, QString, actor, Actor, text, "") \
    X(value, std::optional<QString>, note, Note, optionalText, "") \
    X(owner, ProjectRecord *, project, Project, toOne, "")

// An entry's stored values as the file holds them, read without making its record.
struct StoredChange {
    QUuid id;
    QDateTime date;
    std::optional<QString> localeCode;
    QString field;
    QString before;
    QString after;
    QString actor;
    std::optional<QString> note;
};

// One entry of a project's change history: which value changed, where, from what to what, who
// changed it and when. Written once, never changed.
class ChangeRecord : public ProjectMember
{
    Q_OBJECT
    VELMO_CHANGE_COLUMNS(VELMO_RECORD_PROPERTY)

public:
    // A new entry dated now (or at the given time), not yet in any store.
    ChangeRecord(const std::optional<QString> &localeCode, const QString &field, const QString &before,
                 const QString &after, const QString &actor, const std::optional<QString> &note,
                 const QDateTime &now = QDateTime::currentDateTimeUtc(), QObject *parent = nullptr);
    // Materialised from stored data by the context.
    explicit ChangeRecord(StoreKey) { }
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::change; }

    VELMO_CHANGE_COLUMNS(VELMO_RECORD_ACCESSORS)

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    VELMO_CHANGE_COLUMNS(VELMO_RECORD_SIGNAL)

protected:
    void bindColumns(RowBinder &binder) const override;
    void adoptRow(const StoredRow &row) override;
    void adoptKeyColumns(const StoredRow &row) override;

private:
    VELMO_CHANGE_COLUMNS(VELMO_RECORD_MEMBER)
};
