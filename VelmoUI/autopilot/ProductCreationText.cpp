/*
 * Turns the plan's free-text price into a number and matches it to a price point on offer. The
 * result of plannedPriceValue serves as the target of nearestPricePoint, and namesUnreadablePrice
 * calls it to tell a misread price from one that was not given.
 */
#include "autopilot/ProductCreationText.h"

#include "products/NewProductText.h"
#include "text/Text.h"

#include <algorithm>
#include <cmath>

namespace ProductCreationText {

std::optional<double> plannedPriceValue(const QString &suggestedPrice)
{
    const std::optional<QString> price = NewProductText::priceFromText(suggestedPrice);
    if (!price)
        return std::nullopt;
    const std::optional<double> value = Text::parseDouble(*price);
    // Zero is accepted; negative and non-finite values are dropped because they would make the
    // distances below meaningless.
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
}

bool namesUnreadablePrice(const QString &suggestedPrice)
{
    const bool digits = std::any_of(suggestedPrice.cbegin(), suggestedPrice.cend(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && !plannedPriceValue(suggestedPrice);
}

std::optional<PricePoint> nearestPricePoint(const QList<PricePoint> &points, std::optional<double> target)
{
    if (!target || points.isEmpty())
        return std::nullopt;
    const auto distance = [&](const PricePoint &point) {
        return std::abs(Text::parseDouble(point.customerPrice).value_or(0.0) - *target);
    };
    const PricePoint *best = &points.first();
    double bestDistance = distance(*best);
    for (const PricePoint &point : points) {
        // The strict comparison decides ties: for a target of 5 and points 4 and 6, both lie 1
        // away and 4 stays chosen.
        if (const double d = distance(point); d < bestDistance) {
            best = &point;
            bestDistance = d;
        }
    }
    return *best;
}

} // namespace ProductCreationText
