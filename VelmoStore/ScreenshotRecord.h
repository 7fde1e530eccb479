#pragma once

#include "RecordColumns.h"

#include <QString>
#include <QUuid>

#include <optional>

// The stored columns in schema order (see RecordColumns.h).
#define VELMO_SCREENSHOT_COLUMNS(X) \
    X(value, QUuid, id, Id, uuid, "") \
    X(value, std::optional<QString>, ascID, AscID, optionalText, "") \
    X(value, QString, localeCode, LocaleCode, text, "") \
    X(value, QString, displayType, DisplayType, text, "") \
    X(value, qint64, order, Order, integer, "") \
    X(value, qint64, width, Width, integer, "") \
    X(value, qint64, height, Height, integer, "") \
    X(value, std::optional<QString>, fileName, FileName, optionalText, "") \
    X(value, std::optional<QString>, remoteURL, RemoteURL, optionalText, "") \
    X(value, std::optional<QString>, thumbnailPath, ThumbnailPath, optionalText, "") \
    X(value, std::optional<QString>, originalPath, OriginalPath, optionalText, "") \
    X(value, std::optional<QString>, sha256, Sha256, optionalText, "") \
    X(value, bool, hasAlpha, HasAlpha, boolean, "0") \
    X(value, std::optional<QString>, setID, SetID, optionalText, "") \
    X(value, std::optional<qint64>, appleOrder, AppleOrder, optionalInteger, "") \
    X(value, bool, removeOnApply, RemoveOnApply, boolean, "0") \
    X(owner, ProjectRecord *, project, Project, toOne, "")

// One screenshot of a project's listing, in the set of its locale and display type. The image
// bytes live in the media vault under the record's id; the record keeps their paths.
class ScreenshotRecord : public ProjectMember
{
    Q_OBJECT
    VELMO_SCREENSHOT_COLUMNS(VELMO_RECORD_PROPERTY)

public:
    // A new screenshot, not yet in any store; a local-only one has no ascID.
    ScreenshotRecord(const std::optional<QString> &ascID, const QString &localeCode, const QString &displayType,
                     qint64 order, qint64 width, qint64 height, const std::optional<QString> &fileName,
                     const std::optional<QString> &remoteURL, QObject *parent = nullptr);
    // Materialised from stored data by the context.
    explicit ScreenshotRecord(StoreKey) { }
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::screenshot; }

    VELMO_SCREENSHOT_COLUMNS(VELMO_RECORD_ACCESSORS)

    // Added on this computer and not uploaded yet: no App Store Connect id.
    [[nodiscard]] bool isLocalOnly() const { return !m_ascID.has_value(); }

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    VELMO_SCREENSHOT_COLUMNS(VELMO_RECORD_SIGNAL)

protected:
    void bindColumns(RowBinder &binder) const override;
    void adoptRow(const StoredRow &row) override;
    void adoptKeyColumns(const StoredRow &row) override;

private:
    VELMO_SCREENSHOT_COLUMNS(VELMO_RECORD_MEMBER)
};
