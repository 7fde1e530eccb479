#include "LocaleRecord.h"

LocaleRecord::LocaleRecord(const QString &code, bool isPrimary, const TextMap &values, QObject *parent)
    : ProjectMember(parent)
    , m_code(code)
    , m_isPrimary(isPrimary)
    , m_values(values)
{
}

VELMO_RECORD_TABLE(LocaleRecord, VELMO_LOCALE_COLUMNS)
