#include "SqlValue.h"

#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <sqlite3.h>

#include <array>
#include <cstring>

Q_LOGGING_CATEGORY(lcStoreValues, "velmo.store.values")

bool StoredRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 StoredRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString TextInterner::text(const char *data, qsizetype size)
{
    Q_ASSERT(size >= 0 && size <= 15);
    char bytes[16] = {};
    std::memcpy(bytes, data, size_t(size));
    bytes[15] = char(size);
    Key key;
    std::memcpy(&key.low, bytes, 8);
    std::memcpy(&key.high, bytes + 8, 8);

    if (m_slots.empty())
        m_slots.resize(64);
    else if (2 * (m_count + 1) > m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_count = 0;
        for (Slot &slot : old) {
            if (slot.used) {
                const size_t mask = m_slots.size() - 1;
                size_t i = size_t((slot.key.low ^ (slot.key.high * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull >> 20) & mask;
                while (m_slots[i].used)
                    i = (i + 1) & mask;
                m_slots[i] = std::move(slot);
                ++m_count;
            }
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t((key.low ^ (key.high * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull >> 20) & mask;
    while (m_slots[i].used) {
        if (m_slots[i].key == key)
            return m_slots[i].text;
        i = (i + 1) & mask;
    }
    m_slots[i] = {key, storedText(data, size), true};
    ++m_count;
    return m_slots[i].text;
}

QString StoredRow::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const qsizetype size = sqlite3_column_bytes(m_statement, column);
    // Short texts are the ones that repeat: field names, actors, locale codes, kinds.
    if (m_interner && size <= 15)
        return m_interner->text(data ? data : "", size);
    return storedText(data, size);
}

QByteArray StoredRow::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

namespace {

// Hex digit values, -1 for every other byte.
constexpr std::array<qint8, 256> hexDigits = [] {
    std::array<qint8, 256> table{};
    table.fill(-1);
    for (int c = 0; c < 10; ++c)
        table['0' + c] = qint8(c);
    for (int c = 0; c < 6; ++c) {
        table['a' + c] = qint8(10 + c);
        table['A' + c] = qint8(10 + c);
    }
    return table;
}();

} // namespace

std::optional<QUuid> StoredRow::uuid(int column) const
{
    const auto *data = reinterpret_cast<const unsigned char *>(sqlite3_column_text(m_statement, column));
    if (!data || sqlite3_column_bytes(m_statement, column) != 36)
        return std::nullopt;
    if (data[8] != '-' || data[13] != '-' || data[18] != '-' || data[23] != '-')
        return std::nullopt;
    // Every id of every row passes through here: parse the digits straight into the 16 bytes.
    char bytes[16];
    int at = 0;
    for (int i = 0; i < 16; ++i) {
        if (at == 8 || at == 13 || at == 18 || at == 23)
            ++at;
        const int high = hexDigits[data[at]];
        const int low = hexDigits[data[at + 1]];
        if ((high | low) < 0)
            return std::nullopt;
        bytes[i] = char((high << 4) | low);
        at += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}

TextBlocks::Span TextBlocks::add(const char *data, qsizetype size)
{
    constexpr qsizetype blockSize = 64 * 1024;
    Span span;
    span.size = size;
    if (size > blockSize / 8) {
        span.block = std::shared_ptr<char[]>(new char[size_t(size)]);
        span.data = span.block.get();
    } else {
        if (!m_block || m_capacity - m_used < size) {
            m_block = std::shared_ptr<char[]>(new char[size_t(blockSize)]);
            m_used = 0;
            m_capacity = blockSize;
        }
        span.block = m_block;
        span.data = m_block.get() + m_used;
        m_used += size;
    }
    if (size > 0)
        std::memcpy(const_cast<char *>(span.data), data, size_t(size));
    return span;
}

void StoredRow::deferText(int column, DeferredText &out) const
{
    if (!m_blocks) {
        out.setText(text(column));
        return;
    }
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const qsizetype size = sqlite3_column_bytes(m_statement, column);
    if (!data || size == 0) {
        out.setText(storedText(data, size));
        return;
    }
    out.defer(m_blocks->add(data, size));
}

void RowBinder::bind(const QUuid &value)
{
    bind(StoredJSON::uuidText(value));
}

void RowBinder::bind(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // A null pointer would bind NULL.
    sqlite3_bind_text(m_statement, m_index++, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void RowBinder::bind(const std::optional<QString> &value)
{
    if (value)
        bind(*value);
    else
        bindNull();
}

void RowBinder::bind(qint64 value)
{
    sqlite3_bind_int64(m_statement, m_index++, value);
}

void RowBinder::bind(const std::optional<qint64> &value)
{
    if (value)
        bind(*value);
    else
        bindNull();
}

void RowBinder::bind(bool value)
{
    bind(qint64(value ? 1 : 0));
}

void RowBinder::bind(const QDateTime &value)
{
    bind(value.isValid() ? value.toMSecsSinceEpoch() : qint64(0));
}

void RowBinder::bind(const std::optional<QDateTime> &value)
{
    if (value)
        bind(*value);
    else
        bindNull();
}

void RowBinder::bind(const QByteArray &value)
{
    // An empty blob, not NULL, for no bytes.
    if (value.isEmpty())
        sqlite3_bind_zeroblob(m_statement, m_index++, 0);
    else
        sqlite3_bind_blob(m_statement, m_index++, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void RowBinder::bind(const std::optional<QByteArray> &value)
{
    if (value)
        bind(*value);
    else
        bindNull();
}

void RowBinder::bind(const QStringList &value)
{
    bind(QString::fromUtf8(StoredJSON::compact(QJsonArray::fromStringList(value))));
}

void RowBinder::bind(const TextMap &value)
{
    QJsonObject object;
    for (auto it = value.begin(); it != value.end(); ++it)
        object.insert(it.key(), it.value());
    bind(QString::fromUtf8(StoredJSON::compact(object)));
}

void RowBinder::bindNull()
{
    sqlite3_bind_null(m_statement, m_index++);
}

void RowBinder::bindKept(const LargeBytes &value)
{
    bind(value.isPending());
    if (value.isPending())
        bindNull();
    else
        bind(value.value());
}

namespace SqlValue {

void from(const StoredRow &row, int column, QUuid &out)
{
    out = row.uuid(column).value_or(QUuid());
}

void from(const StoredRow &row, int column, QString &out)
{
    out = row.text(column);
}

void from(const StoredRow &row, int column, std::optional<QString> &out)
{
    if (row.isNull(column))
        out.reset();
    else
        out = row.text(column);
}

void from(const StoredRow &row, int column, qint64 &out)
{
    out = row.integer(column);
}

void from(const StoredRow &row, int column, std::optional<qint64> &out)
{
    if (row.isNull(column))
        out.reset();
    else
        out = row.integer(column);
}

void from(const StoredRow &row, int column, bool &out)
{
    out = row.integer(column) != 0;
}

void from(const StoredRow &row, int column, QDateTime &out)
{
    out = QDateTime::fromMSecsSinceEpoch(row.integer(column), Qt::UTC);
}

void from(const StoredRow &row, int column, std::optional<QDateTime> &out)
{
    if (row.isNull(column))
        out.reset();
    else
        out = QDateTime::fromMSecsSinceEpoch(row.integer(column), Qt::UTC);
}

void from(const StoredRow &row, int column, QByteArray &out)
{
    out = row.blob(column);
}

void from(const StoredRow &row, int column, std::optional<QByteArray> &out)
{
    if (row.isNull(column))
        out.reset();
    else
        out = row.blob(column);
}

void from(const StoredRow &row, int column, QStringList &out)
{
    out.clear();
    const std::optional<QJsonArray> array = StoredJSON::decodeArray(row.text(column).toUtf8());
    if (!array) {
        qCWarning(lcStoreValues) << "[Store] A stored text list is not a JSON array; read as empty";
        return;
    }
    for (const QJsonValue &item : *array)
        out.append(item.toString());
}

void from(const StoredRow &row, int column, TextMap &out)
{
    out.clear();
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(row.text(column).toUtf8());
    if (!object) {
        qCWarning(lcStoreValues) << "[Store] A stored text map is not a JSON object; read as empty";
        return;
    }
    for (auto it = object->begin(); it != object->end(); ++it)
        out.insert(it.key(), it.value().toString());
}

void from(const StoredRow &row, int column, DeferredText &out)
{
    row.deferText(column, out);
}

void from(const StoredRow &row, int column, LazyBytes &out)
{
    if (row.isNull(column))
        out.defer();
    else
        out.setBytes(row.blob(column));
}

void from(const StoredRow &row, int column, LargeBytes &out)
{
    if (row.isNull(column))
        out.setValue(std::nullopt);
    else
        out.defer();
}

} // namespace SqlValue
