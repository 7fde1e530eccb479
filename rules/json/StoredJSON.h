#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// The JSON form of values kept inside stored records: field names as keys, dates as seconds
// since 2001-01-01T00:00:00Z, bytes as padded Base64, UUIDs as upper-case text, absent optionals
// left out, strict typed reading (a missing or mistyped required key fails the whole value),
// unknown keys ignored, and no way to write a non-finite number.
namespace StoredJSON {

// --- single values -------------------------------------------------------------------------

// Seconds since 2001-01-01T00:00:00Z; the date is UTC, millisecond precision.
[[nodiscard]] double secondsSinceReferenceDate(const QDateTime &date);
// Dates further than this from the reference date don't fit in milliseconds and never read.
inline constexpr double maxDateSeconds = 1e13;
[[nodiscard]] bool isReadableDateSeconds(double seconds);
// An invalid date when the seconds are not readable.
[[nodiscard]] QDateTime dateFromReferenceSeconds(double seconds);
[[nodiscard]] QString uuidText(const QUuid &id);
// Exactly 8-4-4-4-12 hex digits (either case); no braces, no "urn:uuid:".
[[nodiscard]] std::optional<QUuid> uuidFromText(const QString &text);

[[nodiscard]] std::optional<QString> toText(const QJsonValue &value);
// A JSON number without a fraction that fits 64 bits; booleans and strings are refused.
[[nodiscard]] std::optional<qint64> toInteger(const QJsonValue &value);
[[nodiscard]] std::optional<double> toNumber(const QJsonValue &value);
[[nodiscard]] std::optional<bool> toBoolean(const QJsonValue &value);
[[nodiscard]] std::optional<QDateTime> toDate(const QJsonValue &value);
[[nodiscard]] std::optional<QByteArray> toBytes(const QJsonValue &value);
[[nodiscard]] std::optional<QUuid> toUUID(const QJsonValue &value);
[[nodiscard]] QJsonValue fromDate(const QDateTime &date);
[[nodiscard]] QJsonValue fromBytes(const QByteArray &bytes);
[[nodiscard]] QJsonValue fromUUID(const QUuid &id);
// A decimal integer map key ("12", "-3"); anything else fails.
[[nodiscard]] std::optional<qint64> integerKey(const QString &key);

// --- documents -----------------------------------------------------------------------------

// Compact bytes, or nothing when any number inside is not finite (the document writer would
// otherwise silently write null).
[[nodiscard]] std::optional<QByteArray> encode(const QJsonObject &object);
[[nodiscard]] std::optional<QByteArray> encode(const QJsonArray &array);
[[nodiscard]] bool isFinite(const QJsonValue &value);
[[nodiscard]] std::optional<QJsonObject> decodeObject(const QByteArray &bytes);
[[nodiscard]] std::optional<QJsonArray> decodeArray(const QByteArray &bytes);

// --- objects -------------------------------------------------------------------------------

// Reads the fields of one object. Each required read that finds its key missing, null or of the
// wrong type marks the reader failed; optional reads give nothing for a missing key or null and
// fail only on a present value of the wrong type. Check ok() once at the end.
class Reader
{
public:
    explicit Reader(const QJsonObject &object) : m_object(object) { }

    [[nodiscard]] bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    [[nodiscard]] const QJsonObject &object() const { return m_object; }
    [[nodiscard]] bool has(const QString &key) const;

    QString text(const QString &key);
    std::optional<QString> optionalText(const QString &key);
    qint64 integer(const QString &key);
    std::optional<qint64> optionalInteger(const QString &key);
    double number(const QString &key);
    std::optional<double> optionalNumber(const QString &key);
    bool boolean(const QString &key);
    std::optional<bool> optionalBoolean(const QString &key);
    QDateTime date(const QString &key);
    std::optional<QDateTime> optionalDate(const QString &key);
    QByteArray bytes(const QString &key);
    std::optional<QByteArray> optionalBytes(const QString &key);
    QUuid uuid(const QString &key);
    std::optional<QUuid> optionalUUID(const QString &key);
    QJsonObject object(const QString &key);
    std::optional<QJsonObject> optionalObject(const QString &key);
    QJsonArray array(const QString &key);
    std::optional<QJsonArray> optionalArray(const QString &key);
    QStringList textList(const QString &key);
    std::optional<QStringList> optionalTextList(const QString &key);

    // A required list whose every element must decode; one bad element fails this reader.
    template<typename T>
    QList<T> list(const QString &key, const std::function<std::optional<T>(const QJsonValue &)> &element)
    {
        QList<T> out;
        const QJsonArray items = array(key);
        for (const QJsonValue &item : items) {
            std::optional<T> decoded = element(item);
            if (!decoded) {
                fail();
                return {};
            }
            out.append(std::move(*decoded));
        }
        return out;
    }

    template<typename T>
    std::optional<QList<T>> optionalList(const QString &key, const std::function<std::optional<T>(const QJsonValue &)> &element)
    {
        if (!present(key))
            return std::nullopt;
        return list<T>(key, element);
    }

private:
    // The key exists and is not null.
    bool present(const QString &key) const;
    QJsonValue value(const QString &key);

    QJsonObject m_object;
    bool m_ok = true;
};

// Builds one object. Optional setters leave the key out when the value is absent. A non-finite
// number marks the writer failed; encode() of its object then fails as well.
class Writer
{
public:
    [[nodiscard]] bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    [[nodiscard]] QJsonObject object() const { return m_object; }

    Writer &text(const QString &key, const QString &value);
    Writer &integer(const QString &key, qint64 value);
    Writer &number(const QString &key, double value);
    Writer &boolean(const QString &key, bool value);
    Writer &date(const QString &key, const QDateTime &value);
    Writer &bytes(const QString &key, const QByteArray &value);
    Writer &uuid(const QString &key, const QUuid &value);
    Writer &value(const QString &key, const QJsonValue &value);
    Writer &textList(const QString &key, const QStringList &value);

    Writer &optionalText(const QString &key, const std::optional<QString> &value);
    Writer &optionalInteger(const QString &key, std::optional<qint64> value);
    Writer &optionalNumber(const QString &key, std::optional<double> value);
    Writer &optionalBoolean(const QString &key, std::optional<bool> value);
    Writer &optionalDate(const QString &key, const std::optional<QDateTime> &value);
    Writer &optionalBytes(const QString &key, const std::optional<QByteArray> &value);
    Writer &optionalUUID(const QString &key, const std::optional<QUuid> &value);
    Writer &optionalValue(const QString &key, const std::optional<QJsonValue> &value);
    Writer &optionalTextList(const QString &key, const std::optional<QStringList> &value);

private:
    QJsonObject m_object;
    bool m_ok = true;
};

// Decodes a JSON value of a type T that offers `static std::optional<T> fromJson(const QJsonObject &)`.
template<typename T>
std::optional<T> objectOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return T::fromJson(value.toObject());
}

} // namespace StoredJSON
