#pragma once

#include <QString>

// App Store category ids ("HEALTH_AND_FITNESS") and the names shown for them.
namespace ASCCategory {

// "HEALTH_AND_FITNESS" → "Health & Fitness"; ids without a row are worded like state constants.
[[nodiscard]] QString name(const QString &categoryID);

// The id for a display name: upper-cased, " & " as "_AND_", every other blank as "_"; no table and
// no check. The inverse of name() for every table row and every id of upper-case letters and
// digits with single underscores.
[[nodiscard]] QString id(const QString &displayName);

} // namespace ASCCategory
