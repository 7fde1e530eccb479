/*
 * Reads prices, trial lengths and product kinds out of short texts. The functions work only on
 * their arguments; the static patterns and the word table are built once and then just read. A
 * trial passes from whole words to a count and unit, then to a duration code, while a price is cut
 * out as text and rewritten with a "." decimal point. typedPrice decides what a form accepts, and
 * typedPriceProblem asks it first, then explains a refusal.
 */
#include "products/NewProductText.h"

#include "text/Text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace NewProductText {

QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::subscription:
        return QStringLiteral("subscription");
    case Kind::consumable:
        return QStringLiteral("consumable");
    case Kind::nonConsumable:
        return QStringLiteral("nonConsumable");
    case Kind::nonRenewing:
        return QStringLiteral("nonRenewing");
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new kind lacks a case.
    return {};
}

Kind kindFromType(const QString &type)
{
    if (type == QLatin1String("AUTO_RENEWABLE"))
        return Kind::subscription;
    if (type == QLatin1String("CONSUMABLE"))
        return Kind::consumable;
    if (type == QLatin1String("NON_RENEWING") || type == QLatin1String("NON_RENEWING_SUBSCRIPTION"))
        return Kind::nonRenewing;
    return Kind::nonConsumable;
}

namespace {

// The count words an offer text may use in front of its unit.
std::optional<int> countFromWord(const QString &word)
{
    // Keys are lower case, so the caller has to lower the text first. A word missing here, such as
    // "five", goes on to the integer parse and normally yields nothing.
    static const QMap<QString, int> words{{QStringLiteral("a"), 1},      {QStringLiteral("an"), 1},
                                          {QStringLiteral("one"), 1},    {QStringLiteral("two"), 2},
                                          {QStringLiteral("three"), 3},  {QStringLiteral("four"), 4},
                                          {QStringLiteral("seven"), 7},  {QStringLiteral("fourteen"), 14},
                                          {QStringLiteral("thirty"), 30}};
    if (words.contains(word))
        return words.value(word);
    const std::optional<qint64> number = Text::parseInt64(word);
    // The upper bound keeps the narrowing to int exact and the later multiplication by 7 far from
    // overflow.
    if (!number || *number <= 0 || *number > 1000)
        return std::nullopt;
    return int(*number);
}

// A count of days, weeks or months as a trial duration, or nothing when there is none of that length.
std::optional<QString> durationOf(int count, const QString &unit)
{
    // Weeks become days so that "14 days" and "2 weeks" reach the same case. Months skip the
    // switch, since only a single month has a code.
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

// Groups after the first are of exactly three digits; the first of one to three.
bool thousandsGroups(const QStringList &groups)
{
    // Checks lengths, not characters: callers pass pieces of a token that holds only digits and
    // separators. "1,,000" fails because its middle group is empty.
    if (groups.isEmpty() || groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> priceFromText(const QString &text)
{
    // A run of digits and separators that holds a digit; a leading separator counts (".99").
    static const QRegularExpression number(QStringLiteral("[.,]?[0-9][0-9.,]*"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString token = match.captured();
    // Drops the punctuation of a sentence, so "4.99." reads as "4.99". The pattern demands a
    // digit, so the token never runs empty.
    while (token.endsWith(QLatin1Char('.')) || token.endsWith(QLatin1Char(',')))
        token.chop(1);
    // With the zero in front, ",99" splits into "0" and "99" below instead of leaving an empty
    // whole part.
    if (token.startsWith(QLatin1Char('.')) || token.startsWith(QLatin1Char(',')))
        token.prepend(QLatin1Char('0'));

    const qsizetype lastDot = token.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = token.lastIndexOf(QLatin1Char(','));
    QString whole;
    QString fraction;
    if (lastDot >= 0 && lastComma >= 0) {
        // Both: the later one is the decimal mark, the other separates thousands.
        const QChar decimal = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
        const QChar thousands = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        // For "1,299.00" the mark is at index 5: the fraction is "00", the head "1,299" splits
        // into "1" and "299", and the result is "1299.00".
        const qsizetype mark = std::max(lastDot, lastComma);
        fraction = token.mid(mark + 1);
        const QString head = token.left(mark);
        // A second decimal mark in the head, as in "1.2,3.45", makes the number unreadable, and so
        // do three or more decimals.
        if (head.contains(decimal) || fraction.isEmpty() || fraction.size() > 2)
            return std::nullopt;
        const QStringList groups = head.split(thousands);
        if (!thousandsGroups(groups))
            return std::nullopt;
        whole = groups.join(QString());
    } else if (lastDot >= 0 || lastComma >= 0) {
        const QChar separator = lastDot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        const QStringList parts = token.split(separator);
        // One separator with at most two digits after it is a decimal mark: "4,99" gives "4" and
        // "99". A repeated separator can only group thousands, so "1,299,000" becomes "1299000".
        if (parts.size() == 2 && parts.at(1).size() <= 2) {
            whole = parts.at(0);
            fraction = parts.at(1);
        } else if (parts.size() > 2 && thousandsGroups(parts)) {
            whole = parts.join(QString());
        } else {
            // "1,299" or "1.299": a thousand or a decimal; "4.999" or "1,2,3": no price at all.
            return std::nullopt;
        }
    } else {
        whole = token;
    }
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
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
    // The set holds whole words, so "freedom" does not count as "free".
    if (!words.contains(QStringLiteral("free")) && !words.contains(QStringLiteral("trial")))
        return std::nullopt;
    // Either word anywhere in the text cancels the offer, even beside a valid length, as in "no
    // 7-day free trial".
    if (words.contains(QStringLiteral("no")) || words.contains(QStringLiteral("without")))
        return std::nullopt;

    // The lookbehind stops a count from starting inside a longer number: in "4.99 month" the "99"
    // follows a dot and is refused. The lookahead keeps "day" from matching the start of a longer
    // word. Only blanks, tabs and one hyphen may join the two, so a line break separates them.
    static const QRegularExpression lengthPattern(
        QStringLiteral("(?<![\\p{L}\\p{N}.,])([\\p{L}\\p{N}]+)(?:[ \\t]+|[ \\t]*-[ \\t]*)(days?|weeks?|months?)(?![\\p{L}\\p{N}])"),
        QRegularExpression::UseUnicodePropertiesOption);
    std::optional<QString> found;
    for (auto it = lengthPattern.globalMatch(lower); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<int> count = countFromWord(match.captured(1));
        // A word before the unit that is no count, as in "free every month", is passed over and
        // the search goes on.
        if (!count)
            continue;
        const std::optional<QString> duration = durationOf(*count, match.captured(2));
        // One length without a code voids the whole text, and so does a disagreement. "7 days" and
        // "1 week" agree on ONE_WEEK, but "3 days" beside "1 month" gives nothing.
        if (!duration || (found && *found != *duration))
            return std::nullopt;
        found = duration;
    }
    return found;
}

QString trialCodeFromText(const QString &text)
{
    return trialDuration(text).value_or(QStringLiteral("none"));
}

std::optional<double> typedPrice(const QString &text, Kind kind)
{
    QString plain = text;
    plain.remove(QLatin1Char('$'));
    plain = Text::trimmedWhitespace(plain);
    // Digits may be missing on one side of the point but not on both, so "." alone is refused, as
    // are "-1", "1e3" and "4,99".
    static const QRegularExpression decimal(QStringLiteral("^(?:[0-9]+(?:\\.[0-9]{0,2})?|\\.[0-9]{1,2})$"));
    if (!decimal.match(plain).hasMatch())
        return std::nullopt;
    // ".99" and "10." are plain decimals too.
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    // Gives the parser digits on both sides of the point: "10." becomes "10.0".
    if (plain.endsWith(QLatin1Char('.')))
        plain.append(QLatin1Char('0'));
    const std::optional<double> value = Text::parseDouble(plain);
    // The pattern sets no limit on the number of digits, so a very long run can exceed what a
    // double holds.
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    // "0.00" is refused for a subscription but returns 0 for the other kinds.
    if (kind == Kind::subscription && *value <= 0)
        return std::nullopt;
    return value;
}

std::optional<QString> typedPriceProblem(const QString &text, Kind kind)
{
    // Repeats the cleaning in typedPrice so the message quotes the text that was judged. A lone
    // "$" cleans to nothing and raises no problem, although typedPrice returns no value for it.
    QString plain = text;
    plain.remove(QLatin1Char('$'));
    plain = Text::trimmedWhitespace(plain);
    if (plain.isEmpty() || typedPrice(text, kind))
        return std::nullopt;
    // typedPrice gives no reason for a refusal, so zero is recognised by parsing again. The
    // fallback of -1 sends unreadable text on to the general message.
    if (kind == Kind::subscription && Text::parseDouble(plain).value_or(-1.0) == 0.0)
        return QStringLiteral("A subscription needs a price above 0.");
    return QStringLiteral("“") + plain + QStringLiteral("” isn’t a price in US dollars: type dollars and cents, like 4.99.");
}

} // namespace NewProductText
