#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <optional>

class QSqlQuery;

// Column values of the stored records: texts never bind as NULL (an empty text is not absent),
// dates as UTC milliseconds, UUIDs as upper-case text, text lists and maps as JSON.
namespace SqlValue {

[[nodiscard]] QVariant to(const QUuid &value);
[[nodiscard]] QVariant to(const QString &value);
[[nodiscard]] QVariant to(const std::optional<QString> &value);
[[nodiscard]] QVariant to(qint64 value);
[[nodiscard]] QVariant to(const std::optional<qint64> &value);
[[nodiscard]] QVariant to(bool value);
[[nodiscard]] QVariant to(const QDateTime &value);
[[nodiscard]] QVariant to(const std::optional<QDateTime> &value);
[[nodiscard]] QVariant to(const QByteArray &value);
[[nodiscard]] QVariant to(const std::optional<QByteArray> &value);
[[nodiscard]] QVariant to(const QStringList &value);
[[nodiscard]] QVariant to(const QMap<QString, QString> &value);

void from(const QSqlQuery &query, int column, QUuid &out);
void from(const QSqlQuery &query, int column, QString &out);
void from(const QSqlQuery &query, int column, std::optional<QString> &out);
void from(const QSqlQuery &query, int column, qint64 &out);
void from(const QSqlQuery &query, int column, std::optional<qint64> &out);
void from(const QSqlQuery &query, int column, bool &out);
void from(const QSqlQuery &query, int column, QDateTime &out);
void from(const QSqlQuery &query, int column, std::optional<QDateTime> &out);
void from(const QSqlQuery &query, int column, QByteArray &out);
void from(const QSqlQuery &query, int column, std::optional<QByteArray> &out);
void from(const QSqlQuery &query, int column, QStringList &out);
void from(const QSqlQuery &query, int column, QMap<QString, QString> &out);

} // namespace SqlValue
