#pragma once

#include "autopilot/AutopilotSettings.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct NobiError;
struct PlanResult;

// The stages, progress rows and fixed texts of a guided launch. Pure values and functions.
namespace Autopilot {

// Also the stage's place in the sheet's step indicator.
enum class Stage { intro = 0, interview = 1, building = 2, review = 3, pushing = 4, done = 5 };

enum class Status { waiting, running, done, skipped, failed };

struct Step {
    QString id;
    QString title;
    Status status = Status::waiting;
    std::optional<QString> detail{};
    QString failure{}; // the sentence of a failed step

    bool operator==(const Step &) const = default;
};

// A step body's own failure sentence.
struct Failure {
    QString message;
    bool operator==(const Failure &) const = default;
};

struct Platform {
    QString name;
    int width = 0;
    int height = 0;
};
// By device family index (iPhone, iPad, Mac, watch, TV, vision); iPhone for anything else.
[[nodiscard]] Platform platform(int index);

// What the step titles say of the project and the launch.
struct TitleFacts {
    bool lockedUntilNextVersion = false;
    bool hasUnpushedVersion = false;
    QString workingVersion{};
    int platformIndex = 0;
    bool planHasNewProducts = false;     // the assistant's plan holds a product not kept as it is
    bool hasStoredCommercePlan = false;
};

[[nodiscard]] bool includesProducts(const AutopilotSettings &settings);
[[nodiscard]] QList<Step> buildSteps(const AutopilotSettings &settings, const TitleFacts &facts);
[[nodiscard]] QList<Step> pushSteps(const AutopilotSettings &settings, const TitleFacts &facts);

// The session start's scope: "full", "no_screenshots", "no_products" or "core".
[[nodiscard]] QString scopeKind(const AutopilotSettings &settings);
// "Covers the listing, …, the audit for 48 hours."
[[nodiscard]] QString coverText(const AutopilotSettings &settings);

// The failed step's sentence for an assistant failure.
[[nodiscard]] QString nobiMessage(const NobiError &error);

// One sentence on how the app makes money, sent with the listing draft and the product plan.
[[nodiscard]] QString businessSummary(const AutopilotSettings &settings);
// The listing draft's answers: the interview's (question mode) or the trimmed story, with
// "business" always the business summary.
[[nodiscard]] QMap<QString, QString> fillAnswers(bool byQuestions, const QMap<QString, QString> &answers,
                                                 const QString &story, const AutopilotSettings &settings);
// The eight answers of the product plan request.
[[nodiscard]] QMap<QString, QString> planAnswers(const AutopilotSettings &settings,
                                                 const QMap<QString, QString> &answers);
// "Pro Monthly $4.99 · Pro Yearly $29.99": the plan's new products.
[[nodiscard]] QString planDetail(const PlanResult &plan);
// "“Loop” · 2 claims to confirm in review"
[[nodiscard]] QString listingDetail(const QString &name, qsizetype toConfirm);
// The display type the launch's screenshots are saved under, by device family index.
[[nodiscard]] QString shotDisplayType(int platformIndex);

// The interview holds enough to build: a "what" answer in question mode (spaces and tabs
// trimmed), or a story of at least 20 characters (line breaks trimmed too).
[[nodiscard]] bool canBuild(bool byQuestions, const QString &whatAnswer, const QString &story);

} // namespace Autopilot
