#pragma once

#include "Expected.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <variant>

// Why a property list could not be read, and the byte of the input where reading stopped.
struct PropertyListError
{
    enum class Kind {
        tooLarge,
        unexpectedEnd,
        unexpectedCharacter,
        invalidText,
        invalidData,
        invalidNumber,
        invalidXml,
        unknownElement,
        trailingContent,
        keyNotString,
        tooDeep,
        tooManyValues,
        invalidTrailer,
        offsetOutOfRange,
        invalidReference,
        invalidObject,
        referenceCycle,
    };

    Kind kind = Kind::unexpectedEnd;
    qsizetype offset = 0;

    // The fixed sentence of the kind.
    [[nodiscard]] static QString sentence(Kind kind);
    [[nodiscard]] QString errorDescription() const { return sentence(kind); }

    bool operator==(const PropertyListError &) const = default;
};

// One value of a property list: a tree of dictionaries and arrays over strings, data, integers,
// reals, Booleans, dates and keyed-archiver UIDs. Values are implicitly shared, so copies are cheap.
class PropertyList
{
public:
    enum class Type { string, data, integer, real, boolean, date, uid, array, dictionary };
    using Array = QList<PropertyList>;
    using Dictionary = QMap<QString, PropertyList>;

    // Containers may nest this deep (a top-level container is level 1); one more level is refused.
    static constexpr int maxDepth = 256;
    // A binary list whose shared references would expand into more values than this is refused.
    static constexpr qint64 maxValues = 1'000'000;

    // Reads an old-style (text), XML or binary property list, told apart by their first bytes.
    // Input longer than maxBytes is refused without being looked at. Never a partial tree.
    [[nodiscard]] static Expected<PropertyList, PropertyListError> read(const QByteArray &bytes, qsizetype maxBytes);

    // An empty string.
    PropertyList() = default;

    [[nodiscard]] static PropertyList fromString(QString value);
    [[nodiscard]] static PropertyList fromData(QByteArray value);
    [[nodiscard]] static PropertyList fromInteger(qint64 value);
    [[nodiscard]] static PropertyList fromReal(double value);
    [[nodiscard]] static PropertyList fromBoolean(bool value);
    // Seconds since 2001-01-01 00:00:00 UTC.
    [[nodiscard]] static PropertyList fromDate(double secondsSince2001);
    [[nodiscard]] static PropertyList fromUid(quint64 value);
    [[nodiscard]] static PropertyList fromArray(Array value);
    [[nodiscard]] static PropertyList fromDictionary(Dictionary value);

    [[nodiscard]] Type type() const { return static_cast<Type>(m_value.index()); }
    [[nodiscard]] bool isString() const { return type() == Type::string; }
    [[nodiscard]] bool isData() const { return type() == Type::data; }
    [[nodiscard]] bool isInteger() const { return type() == Type::integer; }
    [[nodiscard]] bool isReal() const { return type() == Type::real; }
    [[nodiscard]] bool isBoolean() const { return type() == Type::boolean; }
    [[nodiscard]] bool isDate() const { return type() == Type::date; }
    [[nodiscard]] bool isUid() const { return type() == Type::uid; }
    [[nodiscard]] bool isArray() const { return type() == Type::array; }
    [[nodiscard]] bool isDictionary() const { return type() == Type::dictionary; }

    // The contents; empty, zero or false when the value is of another type.
    [[nodiscard]] QString toString() const;
    [[nodiscard]] QByteArray toData() const;
    [[nodiscard]] qint64 toInteger() const;
    [[nodiscard]] double toReal() const;
    [[nodiscard]] bool toBoolean() const;
    [[nodiscard]] double toDate() const;
    [[nodiscard]] QDateTime toDateTime() const;
    [[nodiscard]] quint64 toUid() const;
    [[nodiscard]] const Array &toArray() const;
    [[nodiscard]] const Dictionary &toDictionary() const;

    // The member under key; null when this is no dictionary or has no such key.
    [[nodiscard]] const PropertyList *find(const QString &key) const;

    bool operator==(const PropertyList &) const = default;

private:
    struct Date
    {
        double seconds = 0;
        bool operator==(const Date &) const = default;
    };
    struct Uid
    {
        quint64 value = 0;
        bool operator==(const Uid &) const = default;
    };

    // Alternatives in the order of Type.
    std::variant<QString, QByteArray, qint64, double, bool, Date, Uid, Array, Dictionary> m_value;
};
