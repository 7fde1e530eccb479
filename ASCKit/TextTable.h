#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

// A constant table of text pairs, looked up by exact, case-sensitive match from either side.
struct TextPair {
    const char16_t *key;
    const char16_t *value;
};

// The other side of the first row whose `from` side is the text.
template<std::size_t N>
[[nodiscard]] std::optional<QString> lookUp(const TextPair (&table)[N], QStringView text,
                                            const char16_t *TextPair::*from, const char16_t *TextPair::*to)
{
    for (const TextPair &row : table) {
        if (text == QStringView(row.*from))
            return QString::fromUtf16(row.*to);
    }
    return std::nullopt;
}

template<std::size_t N>
[[nodiscard]] std::optional<QString> valueFor(const TextPair (&table)[N], QStringView key)
{
    return lookUp(table, key, &TextPair::key, &TextPair::value);
}

template<std::size_t N>
[[nodiscard]] std::optional<QString> keyFor(const TextPair (&table)[N], QStringView value)
{
    return lookUp(table, value, &TextPair::value, &TextPair::key);
}
