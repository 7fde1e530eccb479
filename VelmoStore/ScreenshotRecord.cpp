#include "ScreenshotRecord.h"

#include "SqlValue.h"

#include <QSqlQuery>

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

void ScreenshotRecord::setId(const QUuid &value)
{
    if (m_id == value)
        return;
    m_id = value;
    markChanged();
    Q_EMIT idChanged();
}

void ScreenshotRecord::setAscID(const std::optional<QString> &value)
{
    if (m_ascID == value)
        return;
    m_ascID = value;
    markChanged();
    Q_EMIT ascIDChanged();
}

void ScreenshotRecord::setLocaleCode(const QString &value)
{
    if (m_localeCode == value)
        return;
    m_localeCode = value;
    markChanged();
    Q_EMIT localeCodeChanged();
}

void ScreenshotRecord::setDisplayType(const QString &value)
{
    if (m_displayType == value)
        return;
    m_displayType = value;
    markChanged();
    Q_EMIT displayTypeChanged();
}

void ScreenshotRecord::setOrder(qint64 value)
{
    if (m_order == value)
        return;
    m_order = value;
    markChanged();
    Q_EMIT orderChanged();
}

void ScreenshotRecord::setWidth(qint64 value)
{
    if (m_width == value)
        return;
    m_width = value;
    markChanged();
    Q_EMIT widthChanged();
}

void ScreenshotRecord::setHeight(qint64 value)
{
    if (m_height == value)
        return;
    m_height = value;
    markChanged();
    Q_EMIT heightChanged();
}

void ScreenshotRecord::setFileName(const std::optional<QString> &value)
{
    if (m_fileName == value)
        return;
    m_fileName = value;
    markChanged();
    Q_EMIT fileNameChanged();
}

void ScreenshotRecord::setRemoteURL(const std::optional<QString> &value)
{
    if (m_remoteURL == value)
        return;
    m_remoteURL = value;
    markChanged();
    Q_EMIT remoteURLChanged();
}

void ScreenshotRecord::setThumbnailPath(const std::optional<QString> &value)
{
    if (m_thumbnailPath == value)
        return;
    m_thumbnailPath = value;
    markChanged();
    Q_EMIT thumbnailPathChanged();
}

void ScreenshotRecord::setOriginalPath(const std::optional<QString> &value)
{
    if (m_originalPath == value)
        return;
    m_originalPath = value;
    markChanged();
    Q_EMIT originalPathChanged();
}

void ScreenshotRecord::setSha256(const std::optional<QString> &value)
{
    if (m_sha256 == value)
        return;
    m_sha256 = value;
    markChanged();
    Q_EMIT sha256Changed();
}

void ScreenshotRecord::setHasAlpha(bool value)
{
    if (m_hasAlpha == value)
        return;
    m_hasAlpha = value;
    markChanged();
    Q_EMIT hasAlphaChanged();
}

void ScreenshotRecord::setSetID(const std::optional<QString> &value)
{
    if (m_setID == value)
        return;
    m_setID = value;
    markChanged();
    Q_EMIT setIDChanged();
}

void ScreenshotRecord::setAppleOrder(std::optional<qint64> value)
{
    if (m_appleOrder == value)
        return;
    m_appleOrder = value;
    markChanged();
    Q_EMIT appleOrderChanged();
}

void ScreenshotRecord::setRemoveOnApply(bool value)
{
    if (m_removeOnApply == value)
        return;
    m_removeOnApply = value;
    markChanged();
    Q_EMIT removeOnApplyChanged();
}

QList<PropertyDescription> ScreenshotRecord::schemaDescription()
{
    return {
        {QStringLiteral("id"), PropertyKind::uuid, {}},
        {QStringLiteral("ascID"), PropertyKind::optionalText, {}},
        {QStringLiteral("localeCode"), PropertyKind::text, {}},
        {QStringLiteral("displayType"), PropertyKind::text, {}},
        {QStringLiteral("order"), PropertyKind::integer, {}},
        {QStringLiteral("width"), PropertyKind::integer, {}},
        {QStringLiteral("height"), PropertyKind::integer, {}},
        {QStringLiteral("fileName"), PropertyKind::optionalText, {}},
        {QStringLiteral("remoteURL"), PropertyKind::optionalText, {}},
        {QStringLiteral("thumbnailPath"), PropertyKind::optionalText, {}},
        {QStringLiteral("originalPath"), PropertyKind::optionalText, {}},
        {QStringLiteral("sha256"), PropertyKind::optionalText, {}},
        {QStringLiteral("hasAlpha"), PropertyKind::boolean, QStringLiteral("0")},
        {QStringLiteral("setID"), PropertyKind::optionalText, {}},
        {QStringLiteral("appleOrder"), PropertyKind::optionalInteger, {}},
        {QStringLiteral("removeOnApply"), PropertyKind::boolean, QStringLiteral("0")},
        {QStringLiteral("project"), PropertyKind::toOne, {}},
    };
}

void ScreenshotRecord::bindColumns(QSqlQuery &query) const
{
    query.addBindValue(SqlValue::to(m_id));
    query.addBindValue(SqlValue::to(m_ascID));
    query.addBindValue(SqlValue::to(m_localeCode));
    query.addBindValue(SqlValue::to(m_displayType));
    query.addBindValue(SqlValue::to(m_order));
    query.addBindValue(SqlValue::to(m_width));
    query.addBindValue(SqlValue::to(m_height));
    query.addBindValue(SqlValue::to(m_fileName));
    query.addBindValue(SqlValue::to(m_remoteURL));
    query.addBindValue(SqlValue::to(m_thumbnailPath));
    query.addBindValue(SqlValue::to(m_originalPath));
    query.addBindValue(SqlValue::to(m_sha256));
    query.addBindValue(SqlValue::to(m_hasAlpha));
    query.addBindValue(SqlValue::to(m_setID));
    query.addBindValue(SqlValue::to(m_appleOrder));
    query.addBindValue(SqlValue::to(m_removeOnApply));
    query.addBindValue(projectRowValue());
}

void ScreenshotRecord::adoptRow(const StoredRow &row)
{
    SqlValue::from(row, 1, m_id);
    SqlValue::from(row, 2, m_ascID);
    SqlValue::from(row, 3, m_localeCode);
    SqlValue::from(row, 4, m_displayType);
    SqlValue::from(row, 5, m_order);
    SqlValue::from(row, 6, m_width);
    SqlValue::from(row, 7, m_height);
    SqlValue::from(row, 8, m_fileName);
    SqlValue::from(row, 9, m_remoteURL);
    SqlValue::from(row, 10, m_thumbnailPath);
    SqlValue::from(row, 11, m_originalPath);
    SqlValue::from(row, 12, m_sha256);
    SqlValue::from(row, 13, m_hasAlpha);
    SqlValue::from(row, 14, m_setID);
    SqlValue::from(row, 15, m_appleOrder);
    SqlValue::from(row, 16, m_removeOnApply);
}
