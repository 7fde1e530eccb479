#include "ChangeRecord.h"

#include "SqlValue.h"

#include <QSqlQuery>

ChangeRecord::ChangeRecord(const std::optional<QString> &localeCode, const QString &field, const QString &before,
                           const QString &after, const QString &actor, const std::optional<QString> &note,
                           const QDateTime &now, QObject *parent)
    : ProjectMember(parent)
    , m_id(QUuid::createUuid())
    , m_date(now.toUTC())
    , m_localeCode(localeCode)
    , m_field(field)
    , m_before(before)
    , m_after(after)
    , m_actor(actor)
    , m_note(note)
{
}

void ChangeRecord::setId(const QUuid &value)
{
    if (m_id == value)
        return;
    m_id = value;
    markChanged();
    Q_EMIT idChanged();
}

void ChangeRecord::setDate(const QDateTime &value)
{
    if (m_date == value)
        return;
    m_date = value;
    markChanged();
    Q_EMIT dateChanged();
}

void ChangeRecord::setLocaleCode(const std::optional<QString> &value)
{
    if (m_localeCode == value)
        return;
    m_localeCode = value;
    markChanged();
    Q_EMIT localeCodeChanged();
}

void ChangeRecord::setField(const QString &value)
{
    if (m_field == value)
        return;
    m_field = value;
    markChanged();
    Q_EMIT fieldChanged();
}

void ChangeRecord::setBefore(const QString &value)
{
    if (m_before.text() == value)
        return;
    m_before.setText(value);
    markChanged();
    Q_EMIT beforeChanged();
}

void ChangeRecord::setAfter(const QString &value)
{
    if (m_after.text() == value)
        return;
    m_after.setText(value);
    markChanged();
    Q_EMIT afterChanged();
}

void ChangeRecord::setActor(const QString &value)
{
    if (m_actor == value)
        return;
    m_actor = value;
    markChanged();
    Q_EMIT actorChanged();
}

void ChangeRecord::setNote(const std::optional<QString> &value)
{
    if (m_note == value)
        return;
    m_note = value;
    markChanged();
    Q_EMIT noteChanged();
}

QList<PropertyDescription> ChangeRecord::schemaDescription()
{
    return {
        {QStringLiteral("id"), PropertyKind::uuid, {}},
        {QStringLiteral("date"), PropertyKind::date, {}},
        {QStringLiteral("localeCode"), PropertyKind::optionalText, {}},
        {QStringLiteral("field"), PropertyKind::text, {}},
        {QStringLiteral("before"), PropertyKind::text, {}},
        {QStringLiteral("after"), PropertyKind::text, {}},
        {QStringLiteral("actor"), PropertyKind::text, {}},
        {QStringLiteral("note"), PropertyKind::optionalText, {}},
        {QStringLiteral("project"), PropertyKind::toOne, {}},
    };
}

void ChangeRecord::bindColumns(QSqlQuery &query) const
{
    query.addBindValue(SqlValue::to(m_id));
    query.addBindValue(SqlValue::to(m_date));
    query.addBindValue(SqlValue::to(m_localeCode));
    query.addBindValue(SqlValue::to(m_field));
    query.addBindValue(SqlValue::to(m_before));
    query.addBindValue(SqlValue::to(m_after));
    query.addBindValue(SqlValue::to(m_actor));
    query.addBindValue(SqlValue::to(m_note));
    query.addBindValue(projectRowValue());
}

void ChangeRecord::adoptRow(const StoredRow &row)
{
    SqlValue::from(row, 1, m_id);
    SqlValue::from(row, 2, m_date);
    SqlValue::from(row, 3, m_localeCode);
    SqlValue::from(row, 4, m_field);
    SqlValue::from(row, 5, m_before);
    SqlValue::from(row, 6, m_after);
    SqlValue::from(row, 7, m_actor);
    SqlValue::from(row, 8, m_note);
}
