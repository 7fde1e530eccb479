#include "SnapshotRecord.h"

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

VELMO_RECORD_TABLE(SnapshotRecord, VELMO_SNAPSHOT_COLUMNS)
