#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

// Stored UTF-8 as text, every character kept: QString::fromUtf8 drops a U+FEFF that opens the
// text, which would shorten a text the user began with one.
[[nodiscard]] inline QString storedText(const char *data, qsizetype size)
{
    qsizetype marks = 0;
    while (size - 3 * marks >= 3 && data[3 * marks] == '\xEF' && data[3 * marks + 1] == '\xBB' &&
           data[3 * marks + 2] == '\xBF')
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(data, size);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(data + 3 * marks, size - 3 * marks);
}

// One result row of a record query, read straight from SQLite: loading a project's thousands of
// members through QSqlQuery's per-value conversions costs several times as much.
// Hands out one shared QString for equal short texts met during one load (field names, actors,
// locale codes repeat across thousands of rows), so they are allocated once.
class TextInterner
{
public:
    // Texts of at most 15 bytes.
    [[nodiscard]] QString text(const char *data, qsizetype size);

private:
    // The bytes, zero-padded, with the length in the last byte: equal keys are equal texts.
    struct Key {
        quint64 low = 0;
        quint64 high = 0;

        friend bool operator==(const Key &, const Key &) = default;
    };
    struct Slot {
        Key key;
        QString text;
        bool used = false;
    };
    // Open addressing over a power-of-two table, at most half full.
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// The UTF-8 of long texts met during one load, copied into shared blocks so that a record can
// keep its text undecoded (no allocation of its own) until something first reads it.
class TextBlocks
{
public:
    struct Span {
        std::shared_ptr<char[]> block;
        const char *data = nullptr;
        qsizetype size = 0;
    };
    [[nodiscard]] Span add(const char *data, qsizetype size);

private:
    std::shared_ptr<char[]> m_block;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};

// A value that a member list loaded unread reads with the row's key (see RecordColumns.h).
template<typename T>
struct KeyColumn {
    KeyColumn() = default;
    KeyColumn(const T &value) : value(value) { }
    T value{};
};

// A text property whose stored UTF-8 is turned into a QString on first read.
class DeferredText
{
public:
    DeferredText() = default;
    DeferredText(const QString &text) : m_text(text) { }

    [[nodiscard]] const QString &text() const
    {
        if (m_span.block) {
            m_text = storedText(m_span.data, m_span.size);
            m_span = {};
        }
        return m_text;
    }
    void setText(const QString &text)
    {
        m_span = {};
        m_text = text;
    }
    void defer(TextBlocks::Span span)
    {
        m_text = QString();
        m_span = std::move(span);
    }

private:
    mutable QString m_text;
    mutable TextBlocks::Span m_span;
};

class StoredRow
{
public:
    explicit StoredRow(sqlite3_stmt *statement, TextInterner *interner = nullptr, TextBlocks *blocks = nullptr)
        : m_statement(statement), m_interner(interner), m_blocks(blocks) { }

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] QByteArray blob(int column) const;
    // The column's text as a UUID (8-4-4-4-12 hex digits), read without building a QString.
    [[nodiscard]] std::optional<QUuid> uuid(int column) const;
    // The column's text, kept undecoded when the row belongs to a load with text blocks.
    void deferText(int column, DeferredText &out) const;

private:
    sqlite3_stmt *m_statement;
    TextInterner *m_interner;
    TextBlocks *m_blocks;
};

// A bytes value read from the store on first use: a member list selects NULL in its place.
class LazyBytes
{
public:
    LazyBytes() = default;
    LazyBytes(const QByteArray &bytes) : m_bytes(bytes) { }

    [[nodiscard]] bool isPending() const { return m_pending; }
    [[nodiscard]] const QByteArray &bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes)
    {
        m_bytes = bytes;
        m_pending = false;
    }
    void defer()
    {
        m_bytes = QByteArray();
        m_pending = true;
    }
    // Takes the bytes read from the store.
    void resolve(const QByteArray &bytes) const
    {
        m_bytes = bytes;
        m_pending = false;
    }

private:
    mutable QByteArray m_bytes;
    mutable bool m_pending = false;
};

// An optional bytes value read from the store on first use: the project list reads only whether
// it is there (its length), so a large value's overflow pages stay unread until asked for.
class LargeBytes
{
public:
    LargeBytes() = default;
    LargeBytes(const std::optional<QByteArray> &value) : m_value(value) { }

    [[nodiscard]] bool isPending() const { return m_pending; }
    [[nodiscard]] const std::optional<QByteArray> &value() const { return m_value; }
    void setValue(const std::optional<QByteArray> &value)
    {
        m_value = value;
        m_pending = false;
    }
    void defer()
    {
        m_value.reset();
        m_pending = true;
    }
    // Takes the bytes read from the store.
    void resolve(const std::optional<QByteArray> &value) const
    {
        m_value = value;
        m_pending = false;
    }

private:
    mutable std::optional<QByteArray> m_value;
    mutable bool m_pending = false;
};

using TextMap = QMap<QString, QString>;

// Binds column values, in order from a first parameter, to a statement on the SQLite handle.
// Texts never bind as NULL (an empty text is not absent), dates as UTC milliseconds, UUIDs as
// upper-case text, text lists and maps as JSON.
class RowBinder
{
public:
    // An update binds a large value with a first parameter saying whether the row keeps its stored
    // value (one never read), as the update statement asks.
    explicit RowBinder(sqlite3_stmt *statement, int first = 1, bool updating = false)
        : m_statement(statement), m_index(first), m_updating(updating) { }

    [[nodiscard]] bool isUpdating() const { return m_updating; }

    void bind(const QUuid &value);
    void bind(const QString &value);
    void bind(const std::optional<QString> &value);
    void bind(qint64 value);
    void bind(const std::optional<qint64> &value);
    void bind(bool value);
    void bind(const QDateTime &value);
    void bind(const std::optional<QDateTime> &value);
    void bind(const QByteArray &value);
    void bind(const std::optional<QByteArray> &value);
    void bind(const QStringList &value);
    void bind(const TextMap &value);
    void bindNull();
    // In an update: whether the stored value stays, then the new value (NULL when it stays).
    void bindKept(const LargeBytes &value);

private:
    sqlite3_stmt *m_statement;
    int m_index;
    bool m_updating = false;
};

// Column values of the stored records, read back as RowBinder bound them.
namespace SqlValue {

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
void from(const StoredRow &row, int column, TextMap &out);
void from(const StoredRow &row, int column, DeferredText &out);
// A NULL column (left out by the query) leaves the bytes to be read on first use.
void from(const StoredRow &row, int column, LazyBytes &out);
// A NULL column is no value; any other (its length) leaves the bytes to be read on first use.
void from(const StoredRow &row, int column, LargeBytes &out);
template<typename T>
void from(const StoredRow &row, int column, KeyColumn<T> &out)
{
    from(row, column, out.value);
}

} // namespace SqlValue
