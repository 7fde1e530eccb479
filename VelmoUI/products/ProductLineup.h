#pragma once

#include "ProductPlan.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

// One product of a line-up planned before anything exists in App Store Connect.
struct PlannedProduct {
    enum class Kind { subscription, unlock, consumable };

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::unlock;
    QString period = QStringLiteral("ONE_MONTH"); // a subscription-period constant
    QString name;
    QString price;                                 // US dollars as typed, no "$"
    QString trial = QStringLiteral("none");        // "none" or a free-trial constant
    QString quantity;
    QString unit = QStringLiteral("credits");

    bool operator==(const PlannedProduct &) const = default;

    // The name of a product whose name is blank ("Monthly", "Lifetime", "100 Credits").
    [[nodiscard]] QString fallbackName() const;
    // One line for the assistant: kind, name, price and, for a subscription, its trial.
    [[nodiscard]] QString summary() const;
};

// The line-up's fixed choices and what it becomes: the assistant's plan answers, or a plan set
// up by hand with derived product identifiers. Pure functions.
namespace ProductLineup {

struct Choice {
    QString constant;
    QString label;
};
// Subscription periods and free trials, in their order.
[[nodiscard]] const QList<Choice> &periods();
[[nodiscard]] const QList<Choice> &trials();
// The base of every identifier when the app has no bundle identifier.
[[nodiscard]] inline QString placeholderBundleID() { return QStringLiteral("com.yourcompany.app"); }

// The products the add menu appends.
[[nodiscard]] PlannedProduct newSubscription(const Choice &period);
[[nodiscard]] PlannedProduct newUnlock();
[[nodiscard]] PlannedProduct newConsumable();

// The eight answers of the assistant's product-plan request.
[[nodiscard]] QMap<QString, QString> planAnswers(const QList<PlannedProduct> &lineup, const QString &paid,
                                                 const QString &free);
// One planned product as an App Store product; the identifier it takes joins `used`.
[[nodiscard]] PlanResult::Product planProduct(const PlannedProduct &product, const QString &bundleID,
                                              QSet<QString> &used);
// The plan of a line-up set up by hand. No product takes an identifier of `taken` (the products
// App Store Connect already has): a line-up product that would gets a number like a repeat.
[[nodiscard]] PlanResult planResult(const QList<PlannedProduct> &lineup, const QString &bundleID,
                                    const QStringList &excludedTerritories, const QSet<QString> &taken = {});
// The stored plan with a line-up's plan laid over it by product identifier: a stored product of
// the same identifier is replaced in its place, the others are appended after the stored ones,
// and every other stored product stays with the countries it was planned with. The countries
// of the line-up become the plan's.
[[nodiscard]] PlanResult mergedPlan(const std::optional<PlanResult> &stored, const PlanResult &lineup);
// The stored products that merging the line-up's plan would replace.
[[nodiscard]] QList<PlanResult::Product> replacedProducts(const std::optional<PlanResult> &stored,
                                                          const PlanResult &lineup);

} // namespace ProductLineup
