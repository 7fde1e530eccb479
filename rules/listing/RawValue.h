#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// Enumerations stored or exchanged as text read back through fromRaw<E>(), an
// exact, case-sensitive match of the raw value; allCases<E>() lists the cases in
// declaration order. Each enumeration specialises both beside its rawValue().
template<typename E>
[[nodiscard]] std::optional<E> fromRaw(QStringView raw);

template<typename E>
[[nodiscard]] const QList<E> &allCases();

// The case whose rawValue() is raw, searched in allCases<E>(): the body of every fromRaw<E>().
template<typename E>
[[nodiscard]] std::optional<E> caseWithRawValue(QStringView raw)
{
    for (const E value : allCases<E>()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
