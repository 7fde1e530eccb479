#pragma once

#include "ProductPlan.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Writer;

// The launch's push of its product plan: each planned product created in App Store Connect with
// its localization, price, countries, free trial and review screenshot, one after another.
namespace ProductCreation {

struct Input {
    QString appID;
    QString projectName;
    QString primaryLocale;
    QList<PlanResult::Product> products; // to create, in plan order
    QSet<QString> existing;              // product ids App Store Connect already has
    QString launchTrial;                 // the launch's free trial, "none" for none
    QByteArray reviewScreenshot;         // PNG of the purchase screen; empty for none
};

struct Outcome {
    QStringList messages; // one per product attempted: "Pro ✓" or "com.app.pro: <why>"
    bool failed = false;  // some product, or the whole run, did not go through
};

// The products of the plan the push creates: none when the launch leaves products out.
[[nodiscard]] QList<PlanResult::Product> toCreate(const std::optional<PlanResult> &plan, bool includesProducts);

// Never fails as a whole: a failing call ends the work on its product only. A failed territory
// read creates nothing, since every product would be sold nowhere.
[[nodiscard]] QCoro::Task<Outcome> run(Writer &writer, Input input);

} // namespace ProductCreation
