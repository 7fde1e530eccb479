#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The tab-separated reports: lines end at any line break (LF, CR, CRLF, VT, FF, NEL, LS, PS) and
// empty ones are dropped; the first line names the columns (trimmed of white space, lower-cased);
// a data line whose field count differs from the header's is skipped; values are not trimmed.
class TabSeparated
{
public:
    explicit TabSeparated(QStringView text);

    // The first column of that lower-case name.
    [[nodiscard]] std::optional<qsizetype> column(QStringView name) const;
    [[nodiscard]] bool hasColumn(QStringView name) const { return column(name).has_value(); }

    // Moves to the next accepted data line; false at the end.
    [[nodiscard]] bool next();
    // A field of the current line; empty for a missing column.
    [[nodiscard]] QStringView field(std::optional<qsizetype> column) const
    {
        return column ? m_fields[*column] : QStringView();
    }
    // Back to the first data line.
    void rewind() { m_position = m_dataStart; }

private:
    [[nodiscard]] std::optional<QStringView> nextLine();
    void split(QStringView line);

    QStringView m_text;
    qsizetype m_position = 0;
    qsizetype m_dataStart = 0;
    QStringList m_header;
    QList<QStringView> m_fields;
};

// Report values.
namespace ReportNumber {

// A whole decimal number with an optional sign; 0 otherwise ("12.0", "", " 1").
[[nodiscard]] qint64 count(QStringView text);
// A decimal floating-point number truncated toward zero; 0 when it is no number or leaves 64 bits.
[[nodiscard]] qint64 truncatedCount(QStringView text);
// A decimal floating-point number; 0 when it is none.
[[nodiscard]] double money(QStringView text);

// Sums that stop at the ends of their range instead of wrapping.
[[nodiscard]] qint64 add(qint64 a, qint64 b);
// A sum past the largest double stays at it, so the cache can always be written.
[[nodiscard]] double add(double a, double b);

// Lower and upper case: ASCII directly, anything else through the text module's full mapping.
[[nodiscard]] QString lowered(QStringView text);
[[nodiscard]] QString uppered(QStringView text);

} // namespace ReportNumber
