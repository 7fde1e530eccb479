#include "ChangeRecord.h"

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

VELMO_RECORD_TABLE(ChangeRecord, VELMO_CHANGE_COLUMNS)
