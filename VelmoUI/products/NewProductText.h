#pragma once

#include <QString>

#include <optional>

// The texts the new-product sheet reads: a draft's suggested price and introductory offer, its
// product type, and the price the developer types. Pure functions.
namespace NewProductText {

enum class Kind { subscription, consumable, nonConsumable, nonRenewing };
[[nodiscard]] QString rawValue(Kind kind);
// The kind of a draft's App Store Connect type, compared exactly; anything unnamed is a
// non-consumable.
[[nodiscard]] Kind kindFromType(const QString &type);

// The first price in the text, as digits with a "." decimal point ("$4.99" → "4.99", "4,99 €" →
// "4.99", ".99" → "0.99", "1,299.00" → "1299.00"). None when there is no number, and when the
// number could be read two ways ("1,299", "1.299"): a price of the wrong magnitude is worse than
// an empty field.
[[nodiscard]] std::optional<QString> priceFromText(const QString &text);

// The free-trial code an offer text names ("1 week free" → "ONE_WEEK"), "none" when it names none.
[[nodiscard]] QString trialCodeFromText(const QString &text);

// The typed price as the form checks it and the creation run sends it: "$" removed, spaces and
// tabs trimmed, then a plain decimal with "." (no sign, exponent, "nan" or "inf"). None when it
// is not one, when it is negative, or when it is 0 for a subscription, which must cost something.
[[nodiscard]] std::optional<double> typedPrice(const QString &text, Kind kind);

} // namespace NewProductText
