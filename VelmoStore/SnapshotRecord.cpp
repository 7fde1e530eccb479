#include "SnapshotRecord.h"

#include "ListingSnapshot.h"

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

std::shared_ptr<const ListingSnapshot> SnapshotRecord::decodedListing() const
{
    const QByteArray bytes = payload();
    // The same buffer means the same bytes; a payload read again or replaced is decoded afresh.
    if (m_decoded && bytes.isSharedWith(m_decodedFrom))
        return m_decoded;
    StoredJSON::Decoded<ListingSnapshot> decoded = ListingSnapshot::decode(bytes);
    if (!decoded)
        return nullptr;
    m_decoded = std::make_shared<const ListingSnapshot>(std::move(decoded).value());
    m_decodedFrom = bytes;
    return m_decoded;
}
