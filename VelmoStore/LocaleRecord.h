#pragma once

#include "RecordColumns.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// The stored columns in schema order (see RecordColumns.h).
#define VELMO_LOCALE_COLUMNS(X) \
    X(value, QString, code, Code, text, "") \
    X(value, bool, isPrimary, IsPrimary, boolean, "") \
    X(value, TextMap, values, Values, textMap, "") \
    X(owner, ProjectRecord *, project, Project, toOne, "") \
    X(value, std::optional<QString>, versionLocalizationID, VersionLocalizationID, optionalText, "") \
    X(value, std::optional<QString>, infoLocalizationID, InfoLocalizationID, optionalText, "") \
    X(value, std::optional<QString>, generationMode, GenerationMode, optionalText, "") \
    X(value, std::optional<QString>, generatedFromBase, GeneratedFromBase, optionalText, "") \
    X(value, std::optional<QByteArray>, generatedBaseData, GeneratedBaseData, optionalBytes, "") \
    X(value, bool, needsReview, NeedsReview, boolean, "0")

// One listing locale of a project: its field texts by field raw name, its App Store Connect
// localization ids and the state of text the assistant generated. Identified by the store's
// persistent identifier only.
class LocaleRecord : public ProjectMember
{
    Q_OBJECT
    VELMO_LOCALE_COLUMNS(VELMO_RECORD_PROPERTY)

public:
    // A new locale, not yet in any store; append it to a project's locales.
    LocaleRecord(const QString &code, bool isPrimary, const TextMap &values, QObject *parent = nullptr);
    // Materialised from stored data by the context.
    explicit LocaleRecord(StoreKey) { }
    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::locale; }

    VELMO_LOCALE_COLUMNS(VELMO_RECORD_ACCESSORS)

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

Q_SIGNALS:
    VELMO_LOCALE_COLUMNS(VELMO_RECORD_SIGNAL)

protected:
    void bindColumns(RowBinder &binder) const override;
    void adoptRow(const StoredRow &row) override;
    void adoptKeyColumns(const StoredRow &row) override;

private:
    VELMO_LOCALE_COLUMNS(VELMO_RECORD_MEMBER)
};
