#pragma once

#include "listing/ListingFieldKey.h"
#include "listing/RawValue.h"

#include <QList>
#include <QString>

#include <optional>

// The verdict on one field, in rising severity (enumerator order is the rank).
enum class FieldStatus {
    ok,
    needsWork,
    missing,
    blocking,
};

[[nodiscard]] QString rawValue(FieldStatus status);
template<>
[[nodiscard]] std::optional<FieldStatus> fromRaw<FieldStatus>(QStringView raw);
template<>
[[nodiscard]] const QList<FieldStatus> &allCases<FieldStatus>();
inline size_t qHash(FieldStatus s, size_t seed = 0) noexcept { return qHash(static_cast<int>(s), seed); }

[[nodiscard]] int rank(FieldStatus status);
[[nodiscard]] QString title(FieldStatus status);
// Share of a ready field a row of this status counts for.
[[nodiscard]] double weight(FieldStatus status);

// One explanation attached to a field.
struct FieldNote {
    FieldStatus status = FieldStatus::ok;
    QString text;

    friend bool operator==(const FieldNote &, const FieldNote &) = default;
};

inline size_t qHash(const FieldNote &note, size_t seed = 0) noexcept
{
    return qHashMulti(seed, note.status, note.text);
}

// The result of checking one field of one locale.
struct FieldCheck {
    ListingFieldKey key = ListingFieldKey::name;
    FieldStatus status = FieldStatus::ok; // highest note status; writable for display
    QList<FieldNote> notes;
    qint64 length = 0;                    // of the stored (untrimmed) value, in the field's unit
    std::optional<qint64> limit;

    friend bool operator==(const FieldCheck &, const FieldCheck &) = default;
};

inline size_t qHash(const FieldCheck &check, size_t seed = 0) noexcept
{
    return qHashMulti(seed, check.key, check.status, check.notes, check.length, check.limit.has_value(),
                      check.limit.value_or(0));
}
