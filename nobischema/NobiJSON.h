#pragma once

#include "Expected.h"
#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing the assistant's task records. Keys are written as each record declares them;
// a result fails as a whole on a missing required key, a null or a value of the wrong JSON type
// (nested elements included), while the keys a record names as optional take their defaults when
// missing or null. Unknown keys are ignored.
namespace NobiJSON {

using DecodingError = StoredJSON::DecodingError;
template<typename T>
using Decoded = StoredJSON::Decoded<T>;

// The key is there and not null.
[[nodiscard]] bool given(const QJsonObject &object, const QString &key);

// A readable sentence for a result that did not decode.
[[nodiscard]] QString describe(const DecodingError &error);

// The first `count` entries, each cut to `characters` user-perceived characters.
[[nodiscard]] QStringList firstLines(const QStringList &lines, qsizetype count, qsizetype characters);
[[nodiscard]] QJsonObject textMap(const QMap<QString, QString> &map);

template<typename T>
T object(StoredJSON::Reader &reader, const QString &key)
{
    if (!given(reader.object(), key)) {
        reader.fail(DecodingError::Kind::keyNotFound, key, QStringLiteral("No value associated with key \"%1\".").arg(key));
        return T{};
    }
    return reader.optionalDecoded<T>(key, &T::fromJson).value_or(T{});
}

template<typename T>
std::optional<T> optionalObject(StoredJSON::Reader &reader, const QString &key)
{
    return reader.optionalDecoded<T>(key, &T::fromJson);
}

template<typename T>
QList<T> list(StoredJSON::Reader &reader, const QString &key)
{
    return reader.decodedList<T>(key, &T::fromJson);
}

template<typename T>
std::optional<QList<T>> optionalList(StoredJSON::Reader &reader, const QString &key)
{
    if (!given(reader.object(), key))
        return std::nullopt;
    return list<T>(reader, key);
}

template<typename T>
QJsonArray array(const QList<T> &items)
{
    return StoredJSON::arrayOf(items);
}

} // namespace NobiJSON
