#include "SqlValue.h"

#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcStoreValues, "velmo.store.values")

namespace SqlValue {

QVariant to(const QUuid &value)
{
    return StoredJSON::uuidText(value);
}

QVariant to(const QString &value)
{
    // A null QString would bind as NULL.
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QVariant to(const std::optional<QString> &value)
{
    return value ? to(*value) : QVariant();
}

QVariant to(qint64 value)
{
    return value;
}

QVariant to(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant to(bool value)
{
    return qint64(value ? 1 : 0);
}

QVariant to(const QDateTime &value)
{
    return value.isValid() ? value.toMSecsSinceEpoch() : qint64(0);
}

QVariant to(const std::optional<QDateTime> &value)
{
    return value ? to(*value) : QVariant();
}

QVariant to(const QByteArray &value)
{
    return value.isNull() ? QByteArray("") : value;
}

QVariant to(const std::optional<QByteArray> &value)
{
    return value ? to(*value) : QVariant();
}

QVariant to(const QStringList &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact));
}

QVariant to(const QMap<QString, QString> &value)
{
    QJsonObject object;
    for (auto it = value.begin(); it != value.end(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void from(const QSqlQuery &query, int column, QUuid &out)
{
    out = StoredJSON::uuidFromText(query.value(column).toString()).value_or(QUuid());
}

void from(const QSqlQuery &query, int column, QString &out)
{
    out = query.value(column).toString();
}

void from(const QSqlQuery &query, int column, std::optional<QString> &out)
{
    if (query.isNull(column))
        out.reset();
    else
        out = query.value(column).toString();
}

void from(const QSqlQuery &query, int column, qint64 &out)
{
    out = query.value(column).toLongLong();
}

void from(const QSqlQuery &query, int column, std::optional<qint64> &out)
{
    if (query.isNull(column))
        out.reset();
    else
        out = query.value(column).toLongLong();
}

void from(const QSqlQuery &query, int column, bool &out)
{
    out = query.value(column).toLongLong() != 0;
}

void from(const QSqlQuery &query, int column, QDateTime &out)
{
    out = QDateTime::fromMSecsSinceEpoch(query.value(column).toLongLong(), Qt::UTC);
}

void from(const QSqlQuery &query, int column, std::optional<QDateTime> &out)
{
    if (query.isNull(column))
        out.reset();
    else
        out = QDateTime::fromMSecsSinceEpoch(query.value(column).toLongLong(), Qt::UTC);
}

void from(const QSqlQuery &query, int column, QByteArray &out)
{
    out = query.value(column).toByteArray();
}

void from(const QSqlQuery &query, int column, std::optional<QByteArray> &out)
{
    if (query.isNull(column))
        out.reset();
    else
        out = query.value(column).toByteArray();
}

void from(const QSqlQuery &query, int column, QStringList &out)
{
    out.clear();
    const std::optional<QJsonArray> array = StoredJSON::decodeArray(query.value(column).toString().toUtf8());
    if (!array) {
        qCWarning(lcStoreValues) << "[Store] A stored text list is not a JSON array; read as empty";
        return;
    }
    for (const QJsonValue &item : *array)
        out.append(item.toString());
}

void from(const QSqlQuery &query, int column, QMap<QString, QString> &out)
{
    out.clear();
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(query.value(column).toString().toUtf8());
    if (!object) {
        qCWarning(lcStoreValues) << "[Store] A stored text map is not a JSON object; read as empty";
        return;
    }
    for (auto it = object->begin(); it != object->end(); ++it)
        out.insert(it.key(), it.value().toString());
}

} // namespace SqlValue
