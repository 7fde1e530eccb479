#pragma once

#include "PersistentRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One screenshot of a project's listing, in the set of its locale and display type. The image
// bytes live in the media vault under the record's id; the record keeps their paths.
class ScreenshotRecord : public ProjectMember
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(std::optional<QString> ascID READ ascID WRITE setAscID NOTIFY ascIDChanged)
    Q_PROPERTY(QString localeCode READ localeCode WRITE setLocaleCode NOTIFY localeCodeChanged)
    Q_PROPERTY(QString displayType READ displayType WRITE setDisplayType NOTIFY displayTypeChanged)
    Q_PROPERTY(qint64 order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(qint64 width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(qint64 height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(std::optional<QString> fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(std::optional<QString> remoteURL READ remoteURL WRITE setRemoteURL NOTIFY remoteURLChanged)
    Q_PROPERTY(std::optional<QString> thumbnailPath READ thumbnailPath WRITE setThumbnailPath NOTIFY thumbnailPathChanged)
    Q_PROPERTY(std::optional<QString> originalPath READ originalPath WRITE setOriginalPath NOTIFY originalPathChanged)
    Q_PROPERTY(std::optional<QString> sha256 READ sha256 WRITE setSha256 NOTIFY sha256Changed)
    Q_PROPERTY(bool hasAlpha READ hasAlpha WRITE setHasAlpha NOTIFY hasAlphaChanged)
    Q_PROPERTY(std::optional<QString> setID READ setID WRITE setSetID NOTIFY setIDChanged)
    Q_PROPERTY(std::optional<qint64> appleOrder READ appleOrder WRITE setAppleOrder NOTIFY appleOrderChanged)
    Q_PROPERTY(bool removeOnApply READ removeOnApply WRITE setRemoveOnApply NOTIFY removeOnApplyChanged)

public:
    // A new screenshot, not yet in any store; a local-only one has no ascID.
    ScreenshotRecord(const std::optional<QString> &ascID, const QString &localeCode, const QString &displayType,
                     qint64 order, qint64 width, qint64 height, const std::optional<QString> &fileName,
                     const std::optional<QString> &remoteURL, QObject *parent = nullptr);
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::screenshot; }

    [[nodiscard]] QUuid id() const { return m_id; }
    void setId(const QUuid &value);
    [[nodiscard]] std::optional<QString> ascID() const { return m_ascID; }
    void setAscID(const std::optional<QString> &value);
    [[nodiscard]] QString localeCode() const { return m_localeCode; }
    void setLocaleCode(const QString &value);
    [[nodiscard]] QString displayType() const { return m_displayType; }
    void setDisplayType(const QString &value);
    [[nodiscard]] qint64 order() const { return m_order; }
    void setOrder(qint64 value);
    [[nodiscard]] qint64 width() const { return m_width; }
    void setWidth(qint64 value);
    [[nodiscard]] qint64 height() const { return m_height; }
    void setHeight(qint64 value);
    [[nodiscard]] std::optional<QString> fileName() const { return m_fileName; }
    void setFileName(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> remoteURL() const { return m_remoteURL; }
    void setRemoteURL(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> thumbnailPath() const { return m_thumbnailPath; }
    void setThumbnailPath(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> originalPath() const { return m_originalPath; }
    void setOriginalPath(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> sha256() const { return m_sha256; }
    void setSha256(const std::optional<QString> &value);
    [[nodiscard]] bool hasAlpha() const { return m_hasAlpha; }
    void setHasAlpha(bool value);
    [[nodiscard]] std::optional<QString> setID() const { return m_setID; }
    void setSetID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<qint64> appleOrder() const { return m_appleOrder; }
    void setAppleOrder(std::optional<qint64> value);
    [[nodiscard]] bool removeOnApply() const { return m_removeOnApply; }
    void setRemoveOnApply(bool value);

    // Added on this Mac and not uploaded yet: no App Store Connect id.
    [[nodiscard]] bool isLocalOnly() const { return !m_ascID.has_value(); }

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    void idChanged();
    void ascIDChanged();
    void localeCodeChanged();
    void displayTypeChanged();
    void orderChanged();
    void widthChanged();
    void heightChanged();
    void fileNameChanged();
    void remoteURLChanged();
    void thumbnailPathChanged();
    void originalPathChanged();
    void sha256Changed();
    void hasAlphaChanged();
    void setIDChanged();
    void appleOrderChanged();
    void removeOnApplyChanged();

protected:
    void bindColumns(QSqlQuery &query) const override;
    void adoptRow(const StoredRow &row) override;

private:
    friend class ModelContext;
    // Materialised from stored data by the context.
    ScreenshotRecord() = default;

    QUuid m_id;
    std::optional<QString> m_ascID;
    QString m_localeCode;
    QString m_displayType;
    qint64 m_order = 0;
    qint64 m_width = 0;
    qint64 m_height = 0;
    std::optional<QString> m_fileName;
    std::optional<QString> m_remoteURL;
    std::optional<QString> m_thumbnailPath;
    std::optional<QString> m_originalPath;
    std::optional<QString> m_sha256;
    bool m_hasAlpha = false;
    std::optional<QString> m_setID;
    std::optional<qint64> m_appleOrder;
    bool m_removeOnApply = false;
};
