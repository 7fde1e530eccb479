#pragma once

#include "PricePoint.h"

#include <QList>
#include <QString>

#include <optional>

// How the launch's product creation reads the plan's free texts: the suggested price, the price
// point nearest to it and the free trial an offer text names. Pure functions; each gives nothing
// when the text does not say it plainly, so that nothing is set rather than the wrong thing.
namespace ProductCreationText {

// The price the plan suggests, read as the new-product sheet reads one ("$4.99 / month" → 4.99,
// "$1,299.00" → 1299); nothing for "Free", no number, or a number that reads two ways.
[[nodiscard]] std::optional<double> plannedPriceValue(const QString &suggestedPrice);

// The point whose customer price is nearest the target; ties keep the earlier point. A customer
// price that is not a number counts as 0.
[[nodiscard]] std::optional<PricePoint> nearestPricePoint(const QList<PricePoint> &points,
                                                          std::optional<double> target);

// The free-trial duration an offer text names in whole words, a count and a unit ("7-day free
// trial", "free for two weeks", "1 month free"): "THREE_DAYS", "ONE_WEEK", "TWO_WEEKS" or
// "ONE_MONTH". Nothing when the text offers nothing free, says "no", names a length that has no
// trial duration, or names two different lengths.
[[nodiscard]] std::optional<QString> trialDuration(const QString &introOffer);

} // namespace ProductCreationText
