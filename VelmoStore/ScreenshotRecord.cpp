#include "ScreenshotRecord.h"

ScreenshotRecord::ScreenshotRecord(const std::optional<QString> &ascID, const QString &localeCode,
                                   const QString &displayType, qint64 order, qint64 width, qint64 height,
                                   const std::optional<QString> &fileName, const std::optional<QString> &remoteURL,
                                   QObject *parent)
    : ProjectMember(parent)
    , m_id(QUuid::createUuid())
    , m_ascID(ascID)
    , m_localeCode(localeCode)
    , m_displayType(displayType)
    , m_order(order)
    , m_width(width)
    , m_height(height)
    , m_fileName(fileName)
    , m_remoteURL(remoteURL)
{
}

VELMO_RECORD_TABLE(ScreenshotRecord, VELMO_SCREENSHOT_COLUMNS)
