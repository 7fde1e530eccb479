#pragma once

#include "listing/RawValue.h"

#include <QHashFunctions>
#include <QString>

// The eleven listing fields, in catalogue order.
enum class ListingFieldKey {
    name,
    subtitle,
    keywords,
    category,
    promotionalText,
    description,
    whatsNew,
    supportURL,
    privacyPolicyURL,
    marketingURL,
    copyright,
};

[[nodiscard]] QString rawValue(ListingFieldKey key);

template<>
[[nodiscard]] std::optional<ListingFieldKey> fromRaw<ListingFieldKey>(QStringView raw);

template<>
[[nodiscard]] const QList<ListingFieldKey> &allCases<ListingFieldKey>();

inline size_t qHash(ListingFieldKey key, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(key), seed);
}
