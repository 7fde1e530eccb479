#include "audit/JsonRead.h"

#include "json/StoredJSON.h"

#include <cmath>
#include <limits>

namespace AuditJson {

namespace {

QString kindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return {};
}

bool mismatch(DecodingError *error, const QString &key, const QString &expected, const QJsonValue &found)
{
    if (found.isNull() || found.isUndefined())
        return fail(error, DecodingError::Kind::valueNotFound, key,
                    QStringLiteral("Expected %1 value but found null instead.").arg(expected));
    return fail(error, DecodingError::Kind::typeMismatch, key,
                QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, kindName(found)));
}

} // namespace

bool fail(DecodingError *error, DecodingError::Kind kind, const QString &key, const QString &description)
{
    if (error)
        *error = DecodingError{kind, key, description};
    return false;
}

std::optional<QJsonObject> object(const QJsonValue &value, const QString &key, DecodingError *error)
{
    if (!value.isObject()) {
        mismatch(error, key, QStringLiteral("an object"), value);
        return std::nullopt;
    }
    return value.toObject();
}

std::optional<QJsonValue> required(const QJsonObject &object, const QString &key, DecodingError *error)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        fail(error, DecodingError::Kind::keyNotFound, key, QStringLiteral("No value associated with key \"%1\".").arg(key));
        return std::nullopt;
    }
    return it.value();
}

std::optional<QString> string(const QJsonValue &value, const QString &key, DecodingError *error)
{
    if (!value.isString()) {
        mismatch(error, key, QStringLiteral("a string"), value);
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> integer(const QJsonValue &value, const QString &key, DecodingError *error)
{
    if (!value.isDouble()) {
        mismatch(error, key, QStringLiteral("an integer"), value);
        return std::nullopt;
    }
    const double d = value.toDouble();
    // A fraction, or a number outside what the values hold (points, deltas), does not fit.
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max())) {
        fail(error, DecodingError::Kind::dataCorrupted, key,
             QStringLiteral("Parsed JSON number does not fit in an integer."));
        return std::nullopt;
    }
    return static_cast<qint64>(d);
}

std::optional<double> number(const QJsonValue &value, const QString &key, DecodingError *error)
{
    if (!value.isDouble()) {
        mismatch(error, key, QStringLiteral("a number"), value);
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QJsonArray> array(const QJsonValue &value, const QString &key, DecodingError *error)
{
    if (!value.isArray()) {
        mismatch(error, key, QStringLiteral("an array"), value);
        return std::nullopt;
    }
    return value.toArray();
}

std::optional<QStringList> strings(const QJsonValue &value, const QString &key, DecodingError *error)
{
    const auto items = array(value, key, error);
    if (!items)
        return std::nullopt;
    QStringList result;
    result.reserve(items->size());
    for (const QJsonValue &item : *items) {
        const auto text = string(item, key, error);
        if (!text)
            return std::nullopt;
        result.append(*text);
    }
    return result;
}

std::optional<QString> requiredString(const QJsonObject &object, const QString &key, DecodingError *error)
{
    const auto value = required(object, key, error);
    return value ? string(*value, key, error) : std::nullopt;
}

std::optional<qint64> requiredInteger(const QJsonObject &object, const QString &key, DecodingError *error)
{
    const auto value = required(object, key, error);
    return value ? integer(*value, key, error) : std::nullopt;
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &key, bool &ok, DecodingError *error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    auto text = string(value, key, error);
    if (!text)
        ok = false;
    return text;
}

double dateToJson(const QDateTime &date)
{
    return StoredJSON::secondsSinceReferenceDate(date);
}

std::optional<QDateTime> requiredDate(const QJsonObject &object, const QString &key, DecodingError *error)
{
    const auto value = required(object, key, error);
    if (!value)
        return std::nullopt;
    const auto seconds = number(*value, key, error);
    if (!seconds)
        return std::nullopt;
    if (!StoredJSON::isReadableDateSeconds(*seconds)) {
        fail(error, DecodingError::Kind::dataCorrupted, key, QStringLiteral("The date is out of range."));
        return std::nullopt;
    }
    return StoredJSON::dateFromReferenceSeconds(*seconds);
}

} // namespace AuditJson
