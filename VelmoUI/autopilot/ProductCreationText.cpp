#include "autopilot/ProductCreationText.h"

#include "products/NewProductText.h"
#include "text/Text.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// The count words an offer text may use in front of its unit.
std::optional<int> countFromWord(const QString &word)
{
    static const QMap<QString, int> words{{QStringLiteral("a"), 1},      {QStringLiteral("an"), 1},
                                          {QStringLiteral("one"), 1},    {QStringLiteral("two"), 2},
                                          {QStringLiteral("three"), 3},  {QStringLiteral("four"), 4},
                                          {QStringLiteral("seven"), 7},  {QStringLiteral("fourteen"), 14},
                                          {QStringLiteral("thirty"), 30}};
    if (words.contains(word))
        return words.value(word);
    const std::optional<qint64> number = Text::parseInt64(word);
    if (!number || *number <= 0 || *number > 1000)
        return std::nullopt;
    return int(*number);
}

// A count of days, weeks or months as a trial duration, or nothing when there is none of that length.
std::optional<QString> durationOf(int count, const QString &unit)
{
    int days = 0;
    if (unit.startsWith(QLatin1String("day")))
        days = count;
    else if (unit.startsWith(QLatin1String("week")))
        days = count * 7;
    else if (count == 1)
        return QStringLiteral("ONE_MONTH");
    else
        return std::nullopt;
    switch (days) {
    case 3:
        return QStringLiteral("THREE_DAYS");
    case 7:
        return QStringLiteral("ONE_WEEK");
    case 14:
        return QStringLiteral("TWO_WEEKS");
    case 30:
    case 31:
        return QStringLiteral("ONE_MONTH");
    default:
        return std::nullopt;
    }
}

} // namespace

namespace ProductCreationText {

std::optional<double> plannedPriceValue(const QString &suggestedPrice)
{
    const std::optional<QString> price = NewProductText::priceFromText(suggestedPrice);
    if (!price)
        return std::nullopt;
    const std::optional<double> value = Text::parseDouble(*price);
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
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
        if (const double d = distance(point); d < bestDistance) {
            best = &point;
            bestDistance = d;
        }
    }
    return *best;
}

std::optional<QString> trialDuration(const QString &introOffer)
{
    // Words are runs of letters and digits, so "7-day" is "7" then "day" while "$4.99/month"
    // leaves "99" and "month" apart (a count counts only when blanks or one hyphen join it to
    // its unit).
    const QString lower = Text::lowered(introOffer);
    static const QRegularExpression wordPattern(QStringLiteral("[\\p{L}\\p{N}]+"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> words;
    for (auto it = wordPattern.globalMatch(lower); it.hasNext();)
        words.insert(it.next().captured());
    if (!words.contains(QStringLiteral("free")) && !words.contains(QStringLiteral("trial")))
        return std::nullopt;
    if (words.contains(QStringLiteral("no")) || words.contains(QStringLiteral("without")))
        return std::nullopt;

    static const QRegularExpression lengthPattern(
        QStringLiteral("(?<![\\p{L}\\p{N}.,])([\\p{L}\\p{N}]+)(?:[ \\t]+|[ \\t]*-[ \\t]*)(days?|weeks?|months?)(?![\\p{L}\\p{N}])"),
        QRegularExpression::UseUnicodePropertiesOption);
    std::optional<QString> found;
    for (auto it = lengthPattern.globalMatch(lower); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<int> count = countFromWord(match.captured(1));
        if (!count)
            continue;
        const std::optional<QString> duration = durationOf(*count, match.captured(2));
        if (!duration || (found && *found != *duration))
            return std::nullopt;
        found = duration;
    }
    return found;
}

} // namespace ProductCreationText
