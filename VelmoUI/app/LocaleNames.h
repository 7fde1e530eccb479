#pragma once

#include <QDateTime>
#include <QString>

// Texts in the user's language that QLocale lacks; ICU gives them. Every screen takes its locale
// names and dates from here, so one date reads the same everywhere.
namespace LocaleNames {

// The name of a locale code ("de-DE") in the user's language; the code itself when there is none.
[[nodiscard]] QString displayName(const QString &code);
// The same name in English ("German (Germany)"); the code itself when there is none.
[[nodiscard]] QString englishName(const QString &code);
// A moment relative to now, named where the language has a word ("yesterday", "3 days ago").
[[nodiscard]] QString relativeDate(const QDateTime &date, const QDateTime &now);
// Milliseconds from now until `relativeDate` may name the same date otherwise (at least 1).
[[nodiscard]] qint64 relativeDateChangesIn(const QDateTime &date, const QDateTime &now);
// The day of a moment in the user's time zone, as the language writes a medium date ("Dec 15, 2026").
[[nodiscard]] QString mediumDate(const QDateTime &date);
// A medium date and a short time, joined as the language joins them ("Dec 15, 2026, 3:04 PM").
[[nodiscard]] QString mediumDateTime(const QDateTime &date);

} // namespace LocaleNames
