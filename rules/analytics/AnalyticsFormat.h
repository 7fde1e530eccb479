#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// How analytics texts for the user write counts, regions and dates in the user's locale. One
// value is handed to the texts, so tests can pin a locale; system() follows the user's.
struct AnalyticsLocaleFormat
{
    // An integer with the locale's grouping ("1,234").
    std::function<QString(qint64)> count;
    // The region's name in the user's language; the code itself when there is none.
    std::function<QString(const QString &code)> regionName;
    // Abbreviated month and day ("Mar 5") of an instant in the user's time zone.
    std::function<QString(const QDateTime &)> monthDay;
    // The same for a day key read as a date (midnight UTC): the day in UTC, whatever the time zone.
    std::function<QString(const QDateTime &)> dayKeyMonthDay;

    [[nodiscard]] static const AnalyticsLocaleFormat &system();
    // A fixed locale ("en_US") and time zone ("America/Los_Angeles").
    [[nodiscard]] static AnalyticsLocaleFormat forLocale(const QString &locale, const QByteArray &timeZoneID);
};

// Number texts that read the same in every locale.
namespace AnalyticsFormat {

// One double through a printf-style format in the C locale ("%.1f%%"): exact binary halves
// round as C does, which QString::asprintf does not.
[[nodiscard]] QString printf(const char *format, double value);
// ratio × 100 rounded half away from zero; 0 for a value that is not finite.
[[nodiscard]] qint64 wholePercent(double ratio);
// ratio × 100 with "%.1f%%" below 0.1 and "%.0f%%" otherwise.
[[nodiscard]] QString percent(double ratio);
// The locale's count text below 10,000, otherwise thousands with one decimal ("12.3k").
[[nodiscard]] QString shortCount(qint64 value, const AnalyticsLocaleFormat &locale);

} // namespace AnalyticsFormat
