#include "SnapshotRecord.h"

#include "ModelContext.h"
#include "SqlValue.h"

#include <QSqlQuery>

SnapshotRecord::SnapshotRecord(const QString &label, const QString &kind, const QByteArray &payload,
                               std::optional<qint64> score, const QDateTime &now, QObject *parent)
    : ProjectMember(parent)
    , m_id(QUuid::createUuid())
    , m_date(now.toUTC())
    , m_label(label)
    , m_kind(kind)
    , m_payload(payload)
    , m_score(score)
{
}

void SnapshotRecord::setId(const QUuid &value)
{
    if (m_id == value)
        return;
    m_id = value;
    markChanged();
    Q_EMIT idChanged();
}

void SnapshotRecord::setDate(const QDateTime &value)
{
    if (m_date == value)
        return;
    m_date = value;
    markChanged();
    Q_EMIT dateChanged();
}

void SnapshotRecord::setLabel(const QString &value)
{
    if (m_label == value)
        return;
    m_label = value;
    markChanged();
    Q_EMIT labelChanged();
}

void SnapshotRecord::setKind(const QString &value)
{
    if (m_kind == value)
        return;
    m_kind = value;
    markChanged();
    Q_EMIT kindChanged();
}

QByteArray SnapshotRecord::payload() const
{
    if (m_payloadPending) {
        m_payloadPending = false;
        if (ModelContext *context = modelContext())
            m_payload = context->loadBytes(RecordEntity::snapshot, persistentModelID().row, QStringLiteral("payload"));
    }
    return m_payload;
}

void SnapshotRecord::setPayload(const QByteArray &value)
{
    // Compare with the stored payload, not with the placeholder of an unread one.
    (void)payload();
    if (m_payload == value)
        return;
    m_payload = value;
    markChanged();
    Q_EMIT payloadChanged();
}

void SnapshotRecord::setScore(std::optional<qint64> value)
{
    if (m_score == value)
        return;
    m_score = value;
    markChanged();
    Q_EMIT scoreChanged();
}

QList<PropertyDescription> SnapshotRecord::schemaDescription()
{
    return {
        {QStringLiteral("id"), PropertyKind::uuid, {}},
        {QStringLiteral("date"), PropertyKind::date, {}},
        {QStringLiteral("label"), PropertyKind::text, {}},
        {QStringLiteral("kind"), PropertyKind::text, {}},
        {QStringLiteral("payload"), PropertyKind::bytes, {}},
        {QStringLiteral("score"), PropertyKind::optionalInteger, {}},
        {QStringLiteral("project"), PropertyKind::toOne, {}},
    };
}

void SnapshotRecord::bindColumns(QSqlQuery &query) const
{
    (void)payload();
    query.addBindValue(SqlValue::to(m_id));
    query.addBindValue(SqlValue::to(m_date));
    query.addBindValue(SqlValue::to(m_label));
    query.addBindValue(SqlValue::to(m_kind));
    query.addBindValue(SqlValue::to(m_payload));
    query.addBindValue(SqlValue::to(m_score));
    query.addBindValue(projectRowValue());
}

void SnapshotRecord::adoptRow(const StoredRow &row)
{
    SqlValue::from(row, 1, m_id);
    SqlValue::from(row, 2, m_date);
    SqlValue::from(row, 3, m_label);
    SqlValue::from(row, 4, m_kind);
    SqlValue::from(row, 5, m_payload);
    SqlValue::from(row, 6, m_score);
}
