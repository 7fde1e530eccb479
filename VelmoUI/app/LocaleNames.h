#pragma once

#include <QDateTime>
#include <QString>

// Texts in the user's language that QLocale lacks; ICU gives them.
namespace LocaleNames {

// The name of a locale code ("de-DE") in the user's language; the code itself when there is none.
[[nodiscard]] QString displayName(const QString &code);
// A moment relative to now, named where the language has a word ("yesterday", "3 days ago").
[[nodiscard]] QString relativeDate(const QDateTime &date, const QDateTime &now);

} // namespace LocaleNames
