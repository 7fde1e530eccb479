#include "json/OrderedWriter.h"

#include "json/StoredJSON.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace StoredJSON {

OrderedWriter::OrderedWriter()
{
    m_out.reserve(4096);
}

void OrderedWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMembers.isEmpty()) {
        if (m_hasMembers.last())
            m_out += ',';
        m_hasMembers.last() = true;
    }
}

void OrderedWriter::beginObject()
{
    separate();
    m_out += '{';
    m_hasMembers.append(false);
}

void OrderedWriter::endObject()
{
    m_out += '}';
    m_hasMembers.removeLast();
}

void OrderedWriter::beginArray()
{
    separate();
    m_out += '[';
    m_hasMembers.append(false);
}

void OrderedWriter::endArray()
{
    m_out += ']';
    m_hasMembers.removeLast();
}

void OrderedWriter::key(QStringView name)
{
    text(name);
    m_out += ':';
    m_afterKey = true;
}

void OrderedWriter::text(QStringView value)
{
    separate();
    static const char hex[] = "0123456789abcdef";
    m_out += '"';
    // Qt's reader drops a U+FEFF that opens a string; escaped, it is kept.
    if (value.startsWith(QChar(0xFEFF))) {
        m_out += "\\ufeff";
        value = value.mid(1);
    }
    const QByteArray utf8 = value.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        case '\b': m_out += "\\b"; break;
        case '\f': m_out += "\\f"; break;
        default:
            if (u < 0x20) {
                m_out += "\\u00";
                m_out += hex[u >> 4];
                m_out += hex[u & 0xf];
            } else {
                m_out += c;
            }
        }
    }
    m_out += '"';
}

void OrderedWriter::integer(qint64 value)
{
    separate();
    m_out += QByteArray::number(value);
}

void OrderedWriter::number(double value)
{
    separate();
    if (!std::isfinite(value)) {
        m_ok = false;
        m_out += "null";
        return;
    }
    // The shortest text that reads back as the same double, as the document writer prints it.
    m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void OrderedWriter::value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        separate();
        m_out += "null";
        return;
    case QJsonValue::Bool:
        separate();
        m_out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double: {
        const qint64 sentinel = std::numeric_limits<qint64>::min();
        const qint64 exact = value.toInteger(sentinel);
        if (exact != sentinel && double(exact) == value.toDouble())
            integer(exact);
        else
            number(value.toDouble());
        return;
    }
    case QJsonValue::String:
        text(value.toString());
        return;
    case QJsonValue::Array:
        separate();
        m_out += compact(value.toArray());
        return;
    case QJsonValue::Object:
        separate();
        m_out += compact(value.toObject());
        return;
    }
}

} // namespace StoredJSON
