#pragma once

#include "audit/DecodingError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

// Strict readers shared by the audit's value types. Each returns no value and fills the error
// (when one is asked for) on the first problem; optional readers accept a missing key or null.
namespace AuditJson {

bool fail(DecodingError *error, DecodingError::Kind kind, const QString &key, const QString &description);

[[nodiscard]] std::optional<QJsonObject> object(const QJsonValue &value, const QString &key, DecodingError *error);
[[nodiscard]] std::optional<QJsonValue> required(const QJsonObject &object, const QString &key, DecodingError *error);

[[nodiscard]] std::optional<QString> string(const QJsonValue &value, const QString &key, DecodingError *error);
// A JSON number without a fraction that fits an int.
[[nodiscard]] std::optional<qint64> integer(const QJsonValue &value, const QString &key, DecodingError *error);
[[nodiscard]] std::optional<double> number(const QJsonValue &value, const QString &key, DecodingError *error);
[[nodiscard]] std::optional<QJsonArray> array(const QJsonValue &value, const QString &key, DecodingError *error);
[[nodiscard]] std::optional<QStringList> strings(const QJsonValue &value, const QString &key, DecodingError *error);

[[nodiscard]] std::optional<QString> requiredString(const QJsonObject &object, const QString &key, DecodingError *error);
[[nodiscard]] std::optional<qint64> requiredInteger(const QJsonObject &object, const QString &key, DecodingError *error);

// A missing key or null gives an empty outer optional with ok left true; a wrong kind sets ok false.
[[nodiscard]] std::optional<QString> optionalString(const QJsonObject &object, const QString &key, bool &ok,
                                                    DecodingError *error);

// Dates travel as seconds since 2001-01-01T00:00:00Z.
[[nodiscard]] double dateToJson(const QDateTime &date);
[[nodiscard]] std::optional<QDateTime> requiredDate(const QJsonObject &object, const QString &key, DecodingError *error);

} // namespace AuditJson
