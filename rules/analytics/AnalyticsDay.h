#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The day key of analytics data: "yyyy-MM-dd" of the date in UTC on the Gregorian calendar.
[[nodiscard]] QString analyticsDayString(const QDateTime &date);

// Upper-case two-letter country code to the lower-case code of its main language, for the
// countries whose language matters to localization advice. Exact-case lookup.
[[nodiscard]] const QHash<QString, QString> &countryLanguages();
[[nodiscard]] std::optional<QString> countryLanguage(const QString &countryCode);
