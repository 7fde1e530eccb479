#include "TabSeparated.h"

#include "text/Text.h"

#include <cmath>
#include <limits>

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\x0B' || c == u'\x0C' || c == u'\x85' || c == u'\u2028'
           || c == u'\u2029';
}

bool isASCII(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

TabSeparated::TabSeparated(QStringView text) : m_text(text)
{
    const auto header = nextLine();
    if (!header)
        return;
    for (QStringView name : header->split(u'\t'))
        m_header.append(Text::lowered(Text::trimmedWhitespace(name)));
    m_dataStart = m_position;
    m_fields.reserve(m_header.size());
}

std::optional<qsizetype> TabSeparated::column(QStringView name) const
{
    const qsizetype index = m_header.indexOf(name);
    if (index < 0)
        return std::nullopt;
    return index;
}

std::optional<QStringView> TabSeparated::nextLine()
{
    const qsizetype end = m_text.size();
    const QChar *data = m_text.data();
    while (m_position < end) {
        qsizetype stop = m_position;
        while (stop < end && !isLineBreak(data[stop].unicode()))
            ++stop;
        const QStringView line = m_text.sliced(m_position, stop - m_position);
        m_position = stop + 1;
        if (!line.isEmpty())
            return line;
    }
    m_position = end;
    return std::nullopt;
}

void TabSeparated::split(QStringView line)
{
    m_fields.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\t') {
            m_fields.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    m_fields.append(line.sliced(start));
}

bool TabSeparated::next()
{
    if (m_header.isEmpty())
        return false;
    while (const auto line = nextLine()) {
        split(*line);
        if (m_fields.size() == m_header.size())
            return true;
    }
    return false;
}

namespace ReportNumber {

qint64 count(QStringView text)
{
    return Text::parseInt64(text).value_or(0);
}

qint64 truncatedCount(QStringView text)
{
    const auto value = Text::parseDouble(text);
    if (!value)
        return 0;
    const double truncated = std::trunc(*value);
    // 2^63 is the first double past the range.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        return 0;
    return qint64(truncated);
}

double money(QStringView text)
{
    return Text::parseDouble(text).value_or(0.0);
}

qint64 add(qint64 a, qint64 b)
{
    if (const auto sum = Text::add(a, b))
        return *sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

double add(double a, double b)
{
    if (!std::isfinite(b))
        return a;
    const double sum = a + b;
    if (std::isfinite(sum))
        return sum;
    return sum > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
}

QString lowered(QStringView text)
{
    return isASCII(text) ? text.toString().toLower() : Text::lowered(text);
}

QString uppered(QStringView text)
{
    return isASCII(text) ? text.toString().toUpper() : Text::uppered(text);
}

} // namespace ReportNumber
