#pragma once

#include "Expected.h"
#include "json/StoredList.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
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

// Why a value failed to read: a required key is absent, a required value is null, a value has the
// wrong JSON kind, or a value of the right kind is unusable (an unknown raw value, a date out of range).
struct DecodingError
{
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    Kind kind = Kind::dataCorrupted;
    QString key;          // the key concerned, when there is one
    QString description;  // a short English explanation

    bool operator==(const DecodingError &) const = default;
};

// What every stored-JSON decoder returns: the value, or why it did not read.
template<typename T>
using Decoded = Expected<T, DecodingError>;

// What a reader that sets aside left unread, to be written back as it was.
struct Unread {
    QMap<QString, QJsonValue> values;                        // key → a whole value that did not read
    QMap<QString, QList<StoredList::Unread>> elements;       // array key → its unread elements
    QMap<QString, QMap<QString, QJsonValue>> members;        // object key → member key → member

    [[nodiscard]] bool isEmpty() const { return values.isEmpty() && elements.isEmpty() && members.isEmpty(); }
    [[nodiscard]] qsizetype size() const;
};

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
// An array whose every element is text.
[[nodiscard]] std::optional<QStringList> toTextList(const QJsonValue &value);
[[nodiscard]] QJsonValue fromDate(const QDateTime &date);
[[nodiscard]] QJsonValue fromBytes(const QByteArray &bytes);
[[nodiscard]] QJsonValue fromUUID(const QUuid &id);
// A decimal integer map key ("12", "-3"); anything else fails.
[[nodiscard]] std::optional<qint64> integerKey(const QString &key);

// Decoders of plain elements for the reader's lists and maps, with its checks and sentences.
[[nodiscard]] Decoded<QString> textElement(const QJsonValue &value);
[[nodiscard]] Decoded<qint64> integerElement(const QJsonValue &value);

// --- documents -----------------------------------------------------------------------------

// Compact bytes, or nothing when any number inside is not finite (the document writer would
// otherwise silently write null).
[[nodiscard]] std::optional<QByteArray> encode(const QJsonObject &object);
[[nodiscard]] std::optional<QByteArray> encode(const QJsonArray &array);
// Compact bytes that read back with every character: Qt's reader drops a U+FEFF that opens a
// string (a value or a key), so one written there is escaped as "\ufeff", which it keeps.
// Non-finite numbers are written as null, as the document writer does.
[[nodiscard]] QByteArray compact(const QJsonObject &object);
[[nodiscard]] QByteArray compact(const QJsonArray &array);
[[nodiscard]] bool isFinite(const QJsonValue &value);
[[nodiscard]] std::optional<QJsonObject> decodeObject(const QByteArray &bytes);
[[nodiscard]] std::optional<QJsonArray> decodeArray(const QByteArray &bytes);

// --- objects -------------------------------------------------------------------------------

// Reads the fields of one object. Each required read that finds its key missing, null or of the
// wrong type marks the reader failed; optional reads give nothing for a missing key or null and
// fail only on a present value of the wrong type. finish() hands back the value or the first
// failure (its kind and key).
//
// A reader given an `Unread` sets aside instead of failing: an optional value that does not read,
// an element of a list or a member of a map that does not decode, is kept there (with its key or
// position) and the read goes on. Required reads still fail it.
class Reader
{
public:
    explicit Reader(const QJsonObject &object, Unread *unread = nullptr) : m_object(object), m_unread(unread) { }
    // A value that must be an object; anything else fails the reader under `name`.
    Reader(const QJsonValue &value, const QString &name);

    [[nodiscard]] bool ok() const { return !m_error; }
    [[nodiscard]] const std::optional<DecodingError> &error() const { return m_error; }
    void fail();
    // Only the first failure is kept.
    void fail(DecodingError::Kind kind, const QString &key, const QString &description);
    void fail(const DecodingError &error);
    [[nodiscard]] const QJsonObject &object() const { return m_object; }
    [[nodiscard]] bool has(const QString &key) const;
    // Keeps a value of `key` that did not read when this reader sets aside; false when it does not.
    bool setAside(const QString &key, const QJsonValue &value);

    // The decoded value when every read succeeded; otherwise the first failure.
    template<typename T>
    [[nodiscard]] Decoded<T> finish(T value) const
    {
        if (m_error)
            return *m_error;
        return Decoded<T>(std::move(value));
    }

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
    // An integer that fits an int; a fraction or a larger number is corrupt data.
    int int32(const QString &key);

    // The same reads of a value found elsewhere (a pair in an array, a member being iterated),
    // failing under `key`.
    QString textValue(const QJsonValue &value, const QString &key);
    int int32Value(const QJsonValue &value, const QString &key);
    qint64 integerValue(const QJsonValue &value, const QString &key);

    // A required object whose every member converts; one bad member fails this reader.
    template<typename T, typename Convert>
    QMap<QString, T> map(const QString &key, Convert member)
    {
        QMap<QString, T> out;
        const QJsonObject members = object(key);
        for (auto it = members.begin(); it != members.end(); ++it) {
            std::optional<T> decoded = member(it.value());
            if (!decoded) {
                fail(DecodingError::Kind::typeMismatch, key, QStringLiteral("A member has the wrong type."));
                return {};
            }
            // An object's members come in key order: each goes last.
            out.insert(out.cend(), it.key(), std::move(*decoded));
        }
        return out;
    }

    // Values with a decoder of their own, `Decoded<T>(const QJsonValue &)`; their first failure
    // becomes this reader's.
    template<typename T, typename Decode>
    std::optional<T> optionalDecoded(const QString &key, Decode decode)
    {
        if (!present(key))
            return std::nullopt;
        const QJsonValue found = value(key);
        Decoded<T> decoded = decode(found);
        if (decoded)
            return std::move(decoded).value();
        if (!setAside(key, found))
            fail(decoded.error());
        return std::nullopt;
    }

    // A required list whose every element must decode; one bad element fails this reader.
    template<typename T, typename Decode>
    QList<T> decodedList(const QString &key, Decode decode)
    {
        return elements<T>(key, array(key), decode);
    }

    template<typename T, typename Decode>
    std::optional<QList<T>> optionalDecodedList(const QString &key, Decode decode)
    {
        const std::optional<QJsonArray> items = optionalArray(key);
        if (!items)
            return std::nullopt;
        return elements<T>(key, *items, decode);
    }

    // An optional object whose every member must decode.
    template<typename T, typename Decode>
    std::optional<QMap<QString, T>> optionalDecodedMap(const QString &key, Decode decode)
    {
        const std::optional<QJsonObject> members = optionalObject(key);
        if (!members)
            return std::nullopt;
        QMap<QString, T> out;
        for (auto it = members->begin(); it != members->end(); ++it) {
            Decoded<T> decoded = decode(it.value());
            if (decoded) {
                out.insert(out.cend(), it.key(), std::move(decoded).value());
            } else if (m_unread) {
                m_unread->members[key].insert(it.key(), it.value());
            } else {
                failElement(key, decoded.error());
                return {};
            }
        }
        return out;
    }

private:
    // The key exists and is not null.
    bool present(const QString &key) const;
    QJsonValue value(const QString &key);
    // An element's failure names the list's key when it names none of its own.
    void failElement(const QString &key, DecodingError error);

    template<typename T, typename Decode>
    QList<T> elements(const QString &key, const QJsonArray &items, Decode decode)
    {
        if (m_unread) {
            StoredList::Decoded<T> decoded = StoredList::decode<T>(items, decode);
            if (!decoded.unread.isEmpty())
                m_unread->elements[key] += decoded.unread;
            return decoded.items;
        }
        QList<T> out;
        out.reserve(items.size());
        for (const QJsonValue &item : items) {
            Decoded<T> decoded = decode(item);
            if (!decoded) {
                failElement(key, decoded.error());
                return {};
            }
            out.append(std::move(decoded).value());
        }
        return out;
    }

    QJsonObject m_object;
    Unread *m_unread = nullptr;
    std::optional<DecodingError> m_error;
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

// The array of values of a type T that offers `QJsonObject toJson() const`, in list order.
template<typename T>
QJsonArray arrayOf(const QList<T> &items)
{
    QJsonArray out;
    for (const T &item : items)
        out.append(item.toJson());
    return out;
}

} // namespace StoredJSON
