#include "json/StoredJSON.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace StoredJSON {

namespace {

const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}

} // namespace

double secondsSinceReferenceDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceDate().toMSecsSinceEpoch()) / 1000.0;
}

bool isReadableDateSeconds(double seconds)
{
    return std::isfinite(seconds) && std::fabs(seconds) <= maxDateSeconds;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    if (!isReadableDateSeconds(seconds))
        return {};
    const qint64 ms = qint64(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(referenceDate().toMSecsSinceEpoch() + ms, Qt::UTC);
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    // 8-4-4-4-12 hex digits; checked by hand because stores read many of them.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QString> toText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> toInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers beyond 2^53 are kept exactly by the reader; check those first.
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(d);
}

std::optional<double> toNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<bool> toBoolean(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QDateTime> toDate(const QJsonValue &value)
{
    const std::optional<double> seconds = toNumber(value);
    if (!seconds || !isReadableDateSeconds(*seconds))
        return std::nullopt;
    return dateFromReferenceSeconds(*seconds);
}

std::optional<QByteArray> toBytes(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QByteArray text = value.toString().toLatin1();
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

std::optional<QUuid> toUUID(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return uuidFromText(value.toString());
}

QJsonValue fromDate(const QDateTime &date)
{
    return secondsSinceReferenceDate(date);
}

QJsonValue fromBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QJsonValue fromUUID(const QUuid &id)
{
    return uuidText(id);
}

std::optional<qint64> integerKey(const QString &key)
{
    static const QRegularExpression shape(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!shape.match(key).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = key.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

bool isFinite(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &item : array)
            if (!isFinite(item))
                return false;
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!isFinite(it.value()))
                return false;
        return true;
    }
    case QJsonValue::Null:
    case QJsonValue::Bool:
    case QJsonValue::String:
    case QJsonValue::Undefined:
        return true;
    }
    return true;
}

std::optional<QByteArray> encode(const QJsonObject &object)
{
    if (!isFinite(object))
        return std::nullopt;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> encode(const QJsonArray &array)
{
    if (!isFinite(array))
        return std::nullopt;
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> decodeObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonArray> decodeArray(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

// --- Reader --------------------------------------------------------------------------------

bool Reader::has(const QString &key) const
{
    return m_object.contains(key);
}

bool Reader::present(const QString &key) const
{
    const auto it = m_object.constFind(key);
    return it != m_object.constEnd() && !it.value().isNull() && !it.value().isUndefined();
}

QJsonValue Reader::value(const QString &key)
{
    return m_object.value(key);
}

namespace {

template<typename T, typename Convert>
T required(Reader &reader, const QJsonValue &value, Convert convert)
{
    std::optional<T> converted = convert(value);
    if (!converted) {
        reader.fail();
        return T{};
    }
    return *converted;
}

template<typename T, typename Convert>
std::optional<T> optionalOf(Reader &reader, bool present, const QJsonValue &value, Convert convert)
{
    if (!present)
        return std::nullopt;
    std::optional<T> converted = convert(value);
    if (!converted)
        reader.fail();
    return converted;
}

std::optional<QJsonObject> toObject(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> toArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<QStringList> toTextList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (!item.isString())
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

} // namespace

#define VELMO_STORED_READ(Type, name, optName, convert)                                                      \
    Type Reader::name(const QString &key) { return required<Type>(*this, value(key), convert); }             \
    std::optional<Type> Reader::optName(const QString &key)                                                 \
    {                                                                                                         \
        return optionalOf<Type>(*this, present(key), value(key), convert);                                   \
    }

VELMO_STORED_READ(QString, text, optionalText, toText)
VELMO_STORED_READ(qint64, integer, optionalInteger, toInteger)
VELMO_STORED_READ(double, number, optionalNumber, toNumber)
VELMO_STORED_READ(bool, boolean, optionalBoolean, toBoolean)
VELMO_STORED_READ(QDateTime, date, optionalDate, toDate)
VELMO_STORED_READ(QByteArray, bytes, optionalBytes, toBytes)
VELMO_STORED_READ(QUuid, uuid, optionalUUID, toUUID)
VELMO_STORED_READ(QJsonObject, object, optionalObject, toObject)
VELMO_STORED_READ(QJsonArray, array, optionalArray, toArray)
VELMO_STORED_READ(QStringList, textList, optionalTextList, toTextList)

#undef VELMO_STORED_READ

// --- Writer --------------------------------------------------------------------------------

Writer &Writer::text(const QString &key, const QString &value)
{
    m_object.insert(key, value);
    return *this;
}

Writer &Writer::integer(const QString &key, qint64 value)
{
    m_object.insert(key, value);
    return *this;
}

Writer &Writer::number(const QString &key, double value)
{
    if (!std::isfinite(value))
        m_ok = false;
    m_object.insert(key, value);
    return *this;
}

Writer &Writer::boolean(const QString &key, bool value)
{
    m_object.insert(key, value);
    return *this;
}

Writer &Writer::date(const QString &key, const QDateTime &value)
{
    return number(key, secondsSinceReferenceDate(value));
}

Writer &Writer::bytes(const QString &key, const QByteArray &value)
{
    m_object.insert(key, fromBytes(value));
    return *this;
}

Writer &Writer::uuid(const QString &key, const QUuid &value)
{
    m_object.insert(key, uuidText(value));
    return *this;
}

Writer &Writer::value(const QString &key, const QJsonValue &value)
{
    if (!isFinite(value))
        m_ok = false;
    m_object.insert(key, value);
    return *this;
}

Writer &Writer::textList(const QString &key, const QStringList &value)
{
    m_object.insert(key, QJsonArray::fromStringList(value));
    return *this;
}

Writer &Writer::optionalText(const QString &key, const std::optional<QString> &value)
{
    return value ? text(key, *value) : *this;
}

Writer &Writer::optionalInteger(const QString &key, std::optional<qint64> value)
{
    return value ? integer(key, *value) : *this;
}

Writer &Writer::optionalNumber(const QString &key, std::optional<double> value)
{
    return value ? number(key, *value) : *this;
}

Writer &Writer::optionalBoolean(const QString &key, std::optional<bool> value)
{
    return value ? boolean(key, *value) : *this;
}

Writer &Writer::optionalDate(const QString &key, const std::optional<QDateTime> &value)
{
    return value ? date(key, *value) : *this;
}

Writer &Writer::optionalBytes(const QString &key, const std::optional<QByteArray> &value)
{
    return value ? bytes(key, *value) : *this;
}

Writer &Writer::optionalUUID(const QString &key, const std::optional<QUuid> &value)
{
    return value ? uuid(key, *value) : *this;
}

Writer &Writer::optionalValue(const QString &key, const std::optional<QJsonValue> &value)
{
    return value ? this->value(key, *value) : *this;
}

Writer &Writer::optionalTextList(const QString &key, const std::optional<QStringList> &value)
{
    return value ? textList(key, *value) : *this;
}

} // namespace StoredJSON
