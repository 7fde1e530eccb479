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

// The free-trial duration an offer text names in whole words, a count and a unit ("7-day free
// trial", "free for two weeks", "1 month free"): "THREE_DAYS", "ONE_WEEK", "TWO_WEEKS" or
// "ONE_MONTH". Nothing when the text offers nothing free, says "no", names a length that has no
// trial duration, or names two different lengths. The one reader of trials: the new-product sheet
// and the launch's product creation both read offers with it.
[[nodiscard]] std::optional<QString> trialDuration(const QString &introOffer);
// The same as a free-trial code, "none" when the text names none.
[[nodiscard]] QString trialCodeFromText(const QString &text);

// The typed price as every form checks it and every creation run sends it: "$" removed, spaces
// and tabs trimmed, then a plain decimal with "." and at most two decimals (no sign, exponent,
// "nan" or "inf"), so that `priceFromText` reads back whatever it accepts. None when it is not
// one, or when it is 0 for a subscription, which must cost something.
[[nodiscard]] std::optional<double> typedPrice(const QString &text, Kind kind);
// Why a typed price is refused, as a sentence beside the field; nothing when it reads or is empty.
[[nodiscard]] std::optional<QString> typedPriceProblem(const QString &text, Kind kind);

} // namespace NewProductText
