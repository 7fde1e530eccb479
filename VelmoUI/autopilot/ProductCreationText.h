#pragma once

#include "PricePoint.h"

#include <QList>
#include <QString>

#include <optional>

// How the launch's product creation reads the plan's suggested price and picks the price point
// nearest to it (the free trial is read by `NewProductText::trialDuration`). Pure functions; each
// gives nothing when the text does not say it plainly, so that nothing is set rather than the
// wrong thing.
namespace ProductCreationText {

// The price the plan suggests, read as the new-product sheet reads one ("$4.99 / month" → 4.99,
// "$1,299.00" → 1299); nothing for "Free", no number, or a number that reads two ways.
[[nodiscard]] std::optional<double> plannedPriceValue(const QString &suggestedPrice);

// The point whose customer price is nearest the target; ties keep the earlier point. A customer
// price that is not a number counts as 0.
[[nodiscard]] std::optional<PricePoint> nearestPricePoint(const QList<PricePoint> &points,
                                                          std::optional<double> target);

// A price the plan names in digits that does not read ("$4.999"): the product would go out
// without one, so the run says so. "Free" and an empty text name none.
[[nodiscard]] bool namesUnreadablePrice(const QString &suggestedPrice);

} // namespace ProductCreationText
