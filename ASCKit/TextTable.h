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

template<std::size_t N>
[[nodiscard]] std::optional<QString> valueFor(const TextPair (&table)[N], QStringView key)
{
    for (const TextPair &row : table) {
        if (key == QStringView(row.key))
            return QString::fromUtf16(row.value);
    }
    return std::nullopt;
}

template<std::size_t N>
[[nodiscard]] std::optional<QString> keyFor(const TextPair (&table)[N], QStringView value)
{
    for (const TextPair &row : table) {
        if (value == QStringView(row.value))
            return QString::fromUtf16(row.key);
    }
    return std::nullopt;
}
