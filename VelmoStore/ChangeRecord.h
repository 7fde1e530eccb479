#pragma once

#include "PersistentRecord.h"
#include "SqlValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One entry of a project's change history: which value changed, where, from what to what, who
// changed it and when. Written once, never changed.
class ChangeRecord : public ProjectMember
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(std::optional<QString> localeCode READ localeCode WRITE setLocaleCode NOTIFY localeCodeChanged)
    Q_PROPERTY(QString field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QString before READ before WRITE setBefore NOTIFY beforeChanged)
    Q_PROPERTY(QString after READ after WRITE setAfter NOTIFY afterChanged)
    Q_PROPERTY(QString actor READ actor WRITE setActor NOTIFY actorChanged)
    Q_PROPERTY(std::optional<QString> note READ note WRITE setNote NOTIFY noteChanged)

public:
    // A new entry dated now (or at the given time), not yet in any store.
    ChangeRecord(const std::optional<QString> &localeCode, const QString &field, const QString &before,
                 const QString &after, const QString &actor, const std::optional<QString> &note,
                 const QDateTime &now = QDateTime::currentDateTimeUtc(), QObject *parent = nullptr);
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::change; }

    [[nodiscard]] QUuid id() const { return m_id; }
    void setId(const QUuid &value);
    [[nodiscard]] QDateTime date() const { return m_date; }
    void setDate(const QDateTime &value);
    [[nodiscard]] std::optional<QString> localeCode() const { return m_localeCode; }
    void setLocaleCode(const std::optional<QString> &value);
    [[nodiscard]] QString field() const { return m_field; }
    void setField(const QString &value);
    [[nodiscard]] QString before() const { return m_before.text(); }
    void setBefore(const QString &value);
    [[nodiscard]] QString after() const { return m_after.text(); }
    void setAfter(const QString &value);
    [[nodiscard]] QString actor() const { return m_actor; }
    void setActor(const QString &value);
    [[nodiscard]] std::optional<QString> note() const { return m_note; }
    void setNote(const std::optional<QString> &value);

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    void idChanged();
    void dateChanged();
    void localeCodeChanged();
    void fieldChanged();
    void beforeChanged();
    void afterChanged();
    void actorChanged();
    void noteChanged();

protected:
    void bindColumns(QSqlQuery &query) const override;
    void adoptRow(const StoredRow &row) override;

private:
    friend class ModelContext;
    // Materialised from stored data by the context.
    ChangeRecord() = default;

    QUuid m_id;
    QDateTime m_date;
    std::optional<QString> m_localeCode;
    QString m_field;
    // Read from the store undecoded: a project's history is long and mostly never shown.
    DeferredText m_before;
    DeferredText m_after;
    QString m_actor;
    std::optional<QString> m_note;
};
