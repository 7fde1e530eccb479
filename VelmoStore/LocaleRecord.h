#pragma once

#include "PersistentRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One listing locale of a project: its field texts by field raw name, its App Store Connect
// localization ids and the state of text the assistant generated. Identified by the store's
// persistent identifier only.
class LocaleRecord : public ProjectMember
{
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool isPrimary READ isPrimary WRITE setIsPrimary NOTIFY isPrimaryChanged)
    Q_PROPERTY(QMap<QString, QString> values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(std::optional<QString> versionLocalizationID READ versionLocalizationID WRITE setVersionLocalizationID NOTIFY versionLocalizationIDChanged)
    Q_PROPERTY(std::optional<QString> infoLocalizationID READ infoLocalizationID WRITE setInfoLocalizationID NOTIFY infoLocalizationIDChanged)
    Q_PROPERTY(std::optional<QString> generationMode READ generationMode WRITE setGenerationMode NOTIFY generationModeChanged)
    Q_PROPERTY(std::optional<QString> generatedFromBase READ generatedFromBase WRITE setGeneratedFromBase NOTIFY generatedFromBaseChanged)
    Q_PROPERTY(std::optional<QByteArray> generatedBaseData READ generatedBaseData WRITE setGeneratedBaseData NOTIFY generatedBaseDataChanged)
    Q_PROPERTY(bool needsReview READ needsReview WRITE setNeedsReview NOTIFY needsReviewChanged)

public:
    // A new locale, not yet in any store; append it to a project's locales.
    LocaleRecord(const QString &code, bool isPrimary, const QMap<QString, QString> &values, QObject *parent = nullptr);
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::locale; }

    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString &value);
    [[nodiscard]] bool isPrimary() const { return m_isPrimary; }
    void setIsPrimary(bool value);
    [[nodiscard]] QMap<QString, QString> values() const { return m_values; }
    void setValues(const QMap<QString, QString> &value);
    [[nodiscard]] std::optional<QString> versionLocalizationID() const { return m_versionLocalizationID; }
    void setVersionLocalizationID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> infoLocalizationID() const { return m_infoLocalizationID; }
    void setInfoLocalizationID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> generationMode() const { return m_generationMode; }
    void setGenerationMode(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> generatedFromBase() const { return m_generatedFromBase; }
    void setGeneratedFromBase(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QByteArray> generatedBaseData() const { return m_generatedBaseData; }
    void setGeneratedBaseData(const std::optional<QByteArray> &value);
    [[nodiscard]] bool needsReview() const { return m_needsReview; }
    void setNeedsReview(bool value);

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    void codeChanged();
    void isPrimaryChanged();
    void valuesChanged();
    void versionLocalizationIDChanged();
    void infoLocalizationIDChanged();
    void generationModeChanged();
    void generatedFromBaseChanged();
    void generatedBaseDataChanged();
    void needsReviewChanged();

protected:
    void bindColumns(QSqlQuery &query) const override;
    void adoptRow(const StoredRow &row) override;

private:
    friend class ModelContext;
    // Materialised from stored data by the context.
    LocaleRecord() = default;

    QString m_code;
    bool m_isPrimary = false;
    QMap<QString, QString> m_values;
    std::optional<QString> m_versionLocalizationID;
    std::optional<QString> m_infoLocalizationID;
    std::optional<QString> m_generationMode;
    std::optional<QString> m_generatedFromBase;
    std::optional<QByteArray> m_generatedBaseData;
    bool m_needsReview = false;
};
