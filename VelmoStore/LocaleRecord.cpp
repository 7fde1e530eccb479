#include "LocaleRecord.h"

#include "SqlValue.h"

#include <QSqlQuery>

LocaleRecord::LocaleRecord(const QString &code, bool isPrimary, const QMap<QString, QString> &values, QObject *parent)
    : ProjectMember(parent)
    , m_code(code)
    , m_isPrimary(isPrimary)
    , m_values(values)
{
}

void LocaleRecord::setCode(const QString &value)
{
    if (m_code == value)
        return;
    m_code = value;
    markChanged();
    Q_EMIT codeChanged();
}

void LocaleRecord::setIsPrimary(bool value)
{
    if (m_isPrimary == value)
        return;
    m_isPrimary = value;
    markChanged();
    Q_EMIT isPrimaryChanged();
}

void LocaleRecord::setValues(const QMap<QString, QString> &value)
{
    if (m_values == value)
        return;
    m_values = value;
    markChanged();
    Q_EMIT valuesChanged();
}

void LocaleRecord::setVersionLocalizationID(const std::optional<QString> &value)
{
    if (m_versionLocalizationID == value)
        return;
    m_versionLocalizationID = value;
    markChanged();
    Q_EMIT versionLocalizationIDChanged();
}

void LocaleRecord::setInfoLocalizationID(const std::optional<QString> &value)
{
    if (m_infoLocalizationID == value)
        return;
    m_infoLocalizationID = value;
    markChanged();
    Q_EMIT infoLocalizationIDChanged();
}

void LocaleRecord::setGenerationMode(const std::optional<QString> &value)
{
    if (m_generationMode == value)
        return;
    m_generationMode = value;
    markChanged();
    Q_EMIT generationModeChanged();
}

void LocaleRecord::setGeneratedFromBase(const std::optional<QString> &value)
{
    if (m_generatedFromBase == value)
        return;
    m_generatedFromBase = value;
    markChanged();
    Q_EMIT generatedFromBaseChanged();
}

void LocaleRecord::setGeneratedBaseData(const std::optional<QByteArray> &value)
{
    if (m_generatedBaseData == value)
        return;
    m_generatedBaseData = value;
    markChanged();
    Q_EMIT generatedBaseDataChanged();
}

void LocaleRecord::setNeedsReview(bool value)
{
    if (m_needsReview == value)
        return;
    m_needsReview = value;
    markChanged();
    Q_EMIT needsReviewChanged();
}

QList<PropertyDescription> LocaleRecord::schemaDescription()
{
    return {
        {QStringLiteral("code"), PropertyKind::text, {}},
        {QStringLiteral("isPrimary"), PropertyKind::boolean, {}},
        {QStringLiteral("values"), PropertyKind::textMap, {}},
        {QStringLiteral("project"), PropertyKind::toOne, {}},
        {QStringLiteral("versionLocalizationID"), PropertyKind::optionalText, {}},
        {QStringLiteral("infoLocalizationID"), PropertyKind::optionalText, {}},
        {QStringLiteral("generationMode"), PropertyKind::optionalText, {}},
        {QStringLiteral("generatedFromBase"), PropertyKind::optionalText, {}},
        {QStringLiteral("generatedBaseData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("needsReview"), PropertyKind::boolean, QStringLiteral("0")},
    };
}

void LocaleRecord::bindColumns(QSqlQuery &query) const
{
    query.addBindValue(SqlValue::to(m_code));
    query.addBindValue(SqlValue::to(m_isPrimary));
    query.addBindValue(SqlValue::to(m_values));
    query.addBindValue(projectRowValue());
    query.addBindValue(SqlValue::to(m_versionLocalizationID));
    query.addBindValue(SqlValue::to(m_infoLocalizationID));
    query.addBindValue(SqlValue::to(m_generationMode));
    query.addBindValue(SqlValue::to(m_generatedFromBase));
    query.addBindValue(SqlValue::to(m_generatedBaseData));
    query.addBindValue(SqlValue::to(m_needsReview));
}

void LocaleRecord::adoptRow(const StoredRow &row)
{
    SqlValue::from(row, 1, m_code);
    SqlValue::from(row, 2, m_isPrimary);
    SqlValue::from(row, 3, m_values);
    SqlValue::from(row, 5, m_versionLocalizationID);
    SqlValue::from(row, 6, m_infoLocalizationID);
    SqlValue::from(row, 7, m_generationMode);
    SqlValue::from(row, 8, m_generatedFromBase);
    SqlValue::from(row, 9, m_generatedBaseData);
    SqlValue::from(row, 10, m_needsReview);
}
