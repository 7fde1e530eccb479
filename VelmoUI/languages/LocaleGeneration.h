#pragma once

#include "listing/ListingFieldKey.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class AppModel;

// The one assistant write of a locale's listing: asks "locale_adapt" or "locale_interview" for
// the texts of `locale`, writes them into that locale as edits by "nobi" (keeping the user's own
// non-empty texts unless `only` names the fields), copies the missing links from the primary
// locale, stamps the generation base and marks the locale for review.
//
// The project is the one open when the run starts; the reply is written there even when another
// project is open by then, and dropped when that project is gone. None on success, otherwise the
// sentence to show.
[[nodiscard]] QCoro::Task<std::optional<QString>>
runLocaleGeneration(QPointer<AppModel> app, QString locale, QString task, QString mode, QMap<QString, QString> brief,
                    std::optional<QSet<ListingFieldKey>> only);

namespace LocaleGeneration {

inline const QString adaptTask = QStringLiteral("locale_adapt");
inline const QString interviewTask = QStringLiteral("locale_interview");
inline const QString adaptMode = QStringLiteral("adapt");
inline const QString interviewMode = QStringLiteral("interview");
inline const QString signInFirst = QStringLiteral("Sign in first.");
inline const QString noProject = QStringLiteral("No project.");

// The change note of a written field: "Adapted from en-US", "Market interview" or, for a drift
// update, "Updated from en-US changes".
[[nodiscard]] QString note(const QString &mode, const QString &primaryLocale, bool driftUpdate);

} // namespace LocaleGeneration
