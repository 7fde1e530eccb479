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

namespace {

// In compact output a raw quote always opens or closes a string, and a closing quote is never
// followed by text, so every quote followed by the UTF-8 of U+FEFF opens a string with it.
QByteArray escapingOpeningByteOrderMarks(QByteArray bytes)
{
    static const QByteArray raw = QByteArrayLiteral("\"\xEF\xBB\xBF");
    if (bytes.contains(raw))
        bytes.replace(raw, QByteArrayLiteral("\"\\ufeff"));
    return bytes;
}

} // namespace

QByteArray compact(const QJsonObject &object)
{
    return escapingOpeningByteOrderMarks(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray compact(const QJsonArray &array)
{
    return escapingOpeningByteOrderMarks(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QByteArray> encode(const QJsonObject &object)
{
    if (!isFinite(object))
        return std::nullopt;
    return compact(object);
}

std::optional<QByteArray> encode(const QJsonArray &array)
{
    if (!isFinite(array))
        return std::nullopt;
    return compact(array);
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

// What one read expects: the JSON kind, its name in messages, and why a value of that kind can
// still be refused.
struct Expectation
{
    QJsonValue::Type type;
    const char *name;
    const char *corrupt;
    bool textElements = false;  // an array of text: a bad element is named as such
};

constexpr Expectation textExpected{QJsonValue::String, "a string", "The value is not usable."};
constexpr Expectation integerExpected{QJsonValue::Double, "an integer", "Parsed JSON number does not fit in an integer."};
constexpr Expectation numberExpected{QJsonValue::Double, "a number", "The number is not finite."};
constexpr Expectation booleanExpected{QJsonValue::Bool, "a boolean", "The value is not usable."};
constexpr Expectation dateExpected{QJsonValue::Double, "a number", "The date is out of range."};
constexpr Expectation bytesExpected{QJsonValue::String, "a string", "Encountered Data is not valid Base64."};
constexpr Expectation uuidExpected{QJsonValue::String, "a string",
                                   "Attempted to decode UUID from invalid UUID string."};
constexpr Expectation objectExpected{QJsonValue::Object, "an object", "The value is not usable."};
constexpr Expectation arrayExpected{QJsonValue::Array, "an array", "The value is not usable."};
constexpr Expectation textListExpected{QJsonValue::Array, "an array", "The value is not usable.", true};

DecodingError mismatch(const QString &key, const QString &expected, const QJsonValue &found)
{
    if (found.isNull() || found.isUndefined())
        return {DecodingError::Kind::valueNotFound, key,
                QStringLiteral("Expected %1 value but found null instead.").arg(expected)};
    return {DecodingError::Kind::typeMismatch, key,
            QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, kindName(found))};
}

// Why `value`, read for `key`, did not convert. Only built on failure.
DecodingError readFailure(const QString &key, const QJsonValue &value, const Expectation &expected)
{
    if (value.isUndefined())
        return {DecodingError::Kind::keyNotFound, key, QStringLiteral("No value associated with key \"%1\".").arg(key)};
    if (value.type() != expected.type)
        return mismatch(key, QString::fromLatin1(expected.name), value);
    if (expected.textElements) {
        const QJsonArray items = value.toArray();
        for (const QJsonValue &item : items)
            if (!item.isString())
                return mismatch(key, QStringLiteral("a string"), item);
    }
    return {DecodingError::Kind::dataCorrupted, key, QString::fromLatin1(expected.corrupt)};
}

template<typename T, typename Convert>
T required(Reader &reader, const QString &key, const QJsonValue &value, const Expectation &expected, Convert convert)
{
    std::optional<T> converted = convert(value);
    if (!converted) {
        if (reader.ok())
            reader.fail(readFailure(key, value, expected));
        return T{};
    }
    return std::move(*converted);
}

template<typename T, typename Convert>
std::optional<T> optionalOf(Reader &reader, const QString &key, bool present, const QJsonValue &value,
                            const Expectation &expected, Convert convert)
{
    if (!present)
        return std::nullopt;
    std::optional<T> converted = convert(value);
    if (!converted && !reader.setAside(key, value) && reader.ok())
        reader.fail(readFailure(key, value, expected));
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

std::optional<int> toInt32(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(d);
}

} // namespace

std::optional<QStringList> toTextList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isString())
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

qsizetype Unread::size() const
{
    qsizetype count = values.size();
    for (const auto &list : elements)
        count += list.size();
    for (const auto &map : members)
        count += map.size();
    return count;
}

Decoded<QString> textElement(const QJsonValue &value)
{
    if (std::optional<QString> text = toText(value))
        return *text;
    return readFailure({}, value, textExpected);
}

Decoded<qint64> integerElement(const QJsonValue &value)
{
    if (const std::optional<qint64> integer = toInteger(value))
        return *integer;
    return readFailure({}, value, integerExpected);
}

Reader::Reader(const QJsonValue &value, const QString &name)
{
    if (value.isObject())
        m_object = value.toObject();
    else
        fail(mismatch(name, QStringLiteral("an object"), value));
}

void Reader::fail()
{
    fail(DecodingError{});
}

void Reader::fail(DecodingError::Kind kind, const QString &key, const QString &description)
{
    fail(DecodingError{kind, key, description});
}

void Reader::fail(const DecodingError &error)
{
    if (!m_error)
        m_error = error;
}

bool Reader::setAside(const QString &key, const QJsonValue &value)
{
    if (!m_unread)
        return false;
    m_unread->values.insert(key, value);
    return true;
}

void Reader::failElement(const QString &key, DecodingError error)
{
    if (error.key.isEmpty())
        error.key = key;
    fail(error);
}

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

#define VELMO_STORED_READ(Type, name, optName, expected, convert)                                            \
    Type Reader::name(const QString &key) { return required<Type>(*this, key, value(key), expected, convert); } \
    std::optional<Type> Reader::optName(const QString &key)                                                 \
    {                                                                                                         \
        return optionalOf<Type>(*this, key, present(key), value(key), expected, convert);                    \
    }

VELMO_STORED_READ(QString, text, optionalText, textExpected, toText)
VELMO_STORED_READ(qint64, integer, optionalInteger, integerExpected, toInteger)
VELMO_STORED_READ(double, number, optionalNumber, numberExpected, toNumber)
VELMO_STORED_READ(bool, boolean, optionalBoolean, booleanExpected, toBoolean)
VELMO_STORED_READ(QDateTime, date, optionalDate, dateExpected, toDate)
VELMO_STORED_READ(QByteArray, bytes, optionalBytes, bytesExpected, toBytes)
VELMO_STORED_READ(QUuid, uuid, optionalUUID, uuidExpected, toUUID)
VELMO_STORED_READ(QJsonObject, object, optionalObject, objectExpected, toObject)
VELMO_STORED_READ(QJsonArray, array, optionalArray, arrayExpected, toArray)
VELMO_STORED_READ(QStringList, textList, optionalTextList, textListExpected, toTextList)

#undef VELMO_STORED_READ

int Reader::int32(const QString &key)
{
    return required<int>(*this, key, value(key), integerExpected, toInt32);
}

QString Reader::textValue(const QJsonValue &value, const QString &key)
{
    return required<QString>(*this, key, value, textExpected, toText);
}

int Reader::int32Value(const QJsonValue &value, const QString &key)
{
    return required<int>(*this, key, value, integerExpected, toInt32);
}

qint64 Reader::integerValue(const QJsonValue &value, const QString &key)
{
    return required<qint64>(*this, key, value, integerExpected, toInteger);
}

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
