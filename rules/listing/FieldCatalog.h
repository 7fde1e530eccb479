#pragma once

#include "listing/ListingFieldKey.h"

#include <QList>
#include <QString>

#include <optional>

// Which App Store Connect record holds a field.
enum class FieldResource {
    appInfoLocalization,
    versionLocalization,
    appInfo,
    version,
};

[[nodiscard]] QString rawValue(FieldResource resource);
template<>
[[nodiscard]] std::optional<FieldResource> fromRaw<FieldResource>(QStringView raw);
template<>
[[nodiscard]] const QList<FieldResource> &allCases<FieldResource>();
inline size_t qHash(FieldResource r, size_t seed = 0) noexcept { return qHash(static_cast<int>(r), seed); }

// How a field's length is counted: grapheme clusters or UTF-8 bytes.
enum class LengthUnit {
    characters,
    bytes,
};

[[nodiscard]] QString rawValue(LengthUnit unit);
template<>
[[nodiscard]] std::optional<LengthUnit> fromRaw<LengthUnit>(QStringView raw);
template<>
[[nodiscard]] const QList<LengthUnit> &allCases<LengthUnit>();
inline size_t qHash(LengthUnit u, size_t seed = 0) noexcept { return qHash(static_cast<int>(u), seed); }

// The static description of one listing field.
struct FieldSpec {
    ListingFieldKey key = ListingFieldKey::name;
    QString label;
    QString hint;
    std::optional<qint64> limit;
    LengthUnit unit = LengthUnit::characters;
    bool indexed = false;
    bool required = false;
    FieldResource resource = FieldResource::appInfoLocalization;
    bool isURL = false;

    // One value per locale (false for the app-wide and version-wide records).
    [[nodiscard]] bool isLocalized() const;
    // Length of the text as passed in (untrimmed), in this field's unit.
    [[nodiscard]] qint64 length(QStringView text) const;

    friend bool operator==(const FieldSpec &, const FieldSpec &) = default;
};

[[nodiscard]] size_t qHash(const FieldSpec &spec, size_t seed = 0) noexcept;

namespace FieldCatalog {

// The eleven fields in key order; built once.
[[nodiscard]] const QList<FieldSpec> &all();
// The row of the key; every key has one.
[[nodiscard]] const FieldSpec &spec(ListingFieldKey key);

} // namespace FieldCatalog
