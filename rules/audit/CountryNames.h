#pragma once

#include <QString>

// The English name of a country code, from a fixed table of the storefronts the localization
// rules know; the code itself for any other country.
[[nodiscard]] QString englishCountryName(const QString &code);
