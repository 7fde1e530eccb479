#pragma once

// The project both listing benchmarks work on: linked, 40 locales of full texts, submission facts
// and a staged write, as a busy developer's project looks.

#include "Clock.h"
#include "ImportedListing.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StagedWrite.h"
#include "json/StoredJSON.h"

#include <QMap>
#include <QString>

namespace ListingBench {

constexpr int localeCount = 40;

inline QString localeCode(int i)
{
    return QStringLiteral("l%1-XX").arg(i, 2, 10, QLatin1Char('0'));
}

inline QMap<QString, QString> texts(int locale)
{
    const QString n = QString::number(locale);
    return {
        {"name", "Tally " + n},
        {"subtitle", "Count everything " + n},
        {"keywords", "count,tally,habit,tracker,daily,goal,streak,log"},
        {"promotionalText", "Spring update"},
        {"description", QStringLiteral("Tally counts what matters to you, every day. ").repeated(60) + n},
        {"whatsNew", "Bug fixes and a calmer week view."},
        {"supportURL", "https://tally.example/help"},
        {"privacyPolicyURL", "https://tally.example/privacy"},
        {"marketingURL", "https://tally.example"},
    };
}

inline ProjectRecord *build(ProjectStore &store, const ManualClock &clock)
{
    auto *project = store.context()->insert(new ProjectRecord("Tally", "iOS", "2.1", "#2F9BFF", localeCode(0),
                                                              "connected", false, "\u00A9 2026 Tally", {}, clock.now()));
    project->setAscAppID("app");
    project->setAscVersionEditable(true);
    project->setPrimaryCategory(QStringLiteral("Productivity"));
    for (int l = 0; l < localeCount; ++l)
        project->appendLocale(new LocaleRecord(localeCode(l), l == 0, texts(l)));
    ImportedListing::Submission facts(true, true);
    facts.buildNumber = "41";
    facts.buildState = "VALID";
    facts.reviewContactName = "Ada";
    facts.reviewContactEmail = "ada@tally.example";
    facts.ageRatingAnswered = 10;
    facts.ageRatingQuestions = 12;
    facts.basePrice = "0.99";
    facts.availableTerritories = 175;
    project->setSubmissionData(StoredJSON::encode(facts.toJson()));
    store.stage(StagedWrite{"age-rating", StagedWrite::Kind::ageRating, "Age rating", "-", "12+", {}, {}, {}, clock.now()},
                project);
    store.save();
    return project;
}

} // namespace ListingBench
