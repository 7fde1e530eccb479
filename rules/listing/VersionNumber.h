#pragma once

#include "listing/RawValue.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The marketing version number of an App Store version ("1.2.3").
namespace VersionNumber {

enum class Kind {
    patch,
    minor,
    major,
};

[[nodiscard]] QString rawValue(Kind kind);
[[nodiscard]] QString title(Kind kind);
[[nodiscard]] QString detail(Kind kind);
inline size_t qHash(Kind k, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(k), seed); }

// One to three non-negative integers separated by dots; no trimming.
[[nodiscard]] std::optional<QList<qint64>> parse(QStringView text);
// A message when the proposed version is unreadable or not above the live one, or no value.
[[nodiscard]] std::optional<QString> validate(QStringView proposed, QStringView live);

// The next version, or the message that refuses it when a component would
// pass the largest 64-bit value.
struct Bump {
    QString version;
    std::optional<QString> refusal;

    friend bool operator==(const Bump &, const Bump &) = default;
};
[[nodiscard]] Bump bump(QStringView current, Kind kind);

} // namespace VersionNumber

template<>
[[nodiscard]] std::optional<VersionNumber::Kind> fromRaw<VersionNumber::Kind>(QStringView raw);
template<>
[[nodiscard]] const QList<VersionNumber::Kind> &allCases<VersionNumber::Kind>();
