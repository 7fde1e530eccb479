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
