#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

// One result row of a record query, read straight from SQLite: loading a project's thousands of
// members through QSqlQuery's per-value conversions costs several times as much.
// Hands out one shared QString for equal short texts met during one load (field names, actors,
// locale codes repeat across thousands of rows), so they are allocated once.
class TextInterner
{
public:
    [[nodiscard]] QString text(const char *data, qsizetype size);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    // Keys are short enough to live inside the std::string itself.
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

class StoredRow
{
public:
    explicit StoredRow(sqlite3_stmt *statement, TextInterner *interner = nullptr)
        : m_statement(statement), m_interner(interner) { }

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] QByteArray blob(int column) const;
    // The column's text as a UUID (8-4-4-4-12 hex digits), read without building a QString.
    [[nodiscard]] std::optional<QUuid> uuid(int column) const;

private:
    sqlite3_stmt *m_statement;
    TextInterner *m_interner;
};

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

void from(const StoredRow &row, int column, QUuid &out);
void from(const StoredRow &row, int column, QString &out);
void from(const StoredRow &row, int column, std::optional<QString> &out);
void from(const StoredRow &row, int column, qint64 &out);
void from(const StoredRow &row, int column, std::optional<qint64> &out);
void from(const StoredRow &row, int column, bool &out);
void from(const StoredRow &row, int column, QDateTime &out);
void from(const StoredRow &row, int column, std::optional<QDateTime> &out);
void from(const StoredRow &row, int column, QByteArray &out);
void from(const StoredRow &row, int column, std::optional<QByteArray> &out);
void from(const StoredRow &row, int column, QStringList &out);
void from(const StoredRow &row, int column, QMap<QString, QString> &out);

} // namespace SqlValue
