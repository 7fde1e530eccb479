#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// The JSON:API request bodies of the writes: one resource under "data".
namespace RequestBody {

[[nodiscard]] inline QJsonObject linkage(const QString &type, const QString &id)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}};
}

// A to-one relationship pointing at one resource.
[[nodiscard]] inline QJsonObject toOne(const QString &type, const QString &id)
{
    return QJsonObject{{QStringLiteral("data"), linkage(type, id)}};
}

[[nodiscard]] inline QJsonObject texts(const QMap<QString, QString> &attributes)
{
    QJsonObject out;
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// {"data": {"type", "id" (when the resource exists), "attributes", "relationships"}}; absent parts
// are left out, empty ones are sent as they are.
[[nodiscard]] inline QJsonObject document(const QString &type, const std::optional<QString> &id,
                                          const std::optional<QJsonObject> &attributes,
                                          const std::optional<QJsonObject> &relationships = std::nullopt)
{
    QJsonObject data{{QStringLiteral("type"), type}};
    if (id)
        data.insert(QStringLiteral("id"), *id);
    if (attributes)
        data.insert(QStringLiteral("attributes"), *attributes);
    if (relationships)
        data.insert(QStringLiteral("relationships"), *relationships);
    return QJsonObject{{QStringLiteral("data"), data}};
}

} // namespace RequestBody
