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

// Groups after the first are of exactly three digits; the first of one to three.
bool thousandsGroups(const QStringList &groups)
{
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
    while (token.endsWith(QLatin1Char('.')) || token.endsWith(QLatin1Char(',')))
        token.chop(1);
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
        const qsizetype mark = std::max(lastDot, lastComma);
        fraction = token.mid(mark + 1);
        const QString head = token.left(mark);
        if (head.contains(decimal) || fraction.isEmpty() || fraction.size() > 2)
            return std::nullopt;
        const QStringList groups = head.split(thousands);
        if (!thousandsGroups(groups))
            return std::nullopt;
        whole = groups.join(QString());
    } else if (lastDot >= 0 || lastComma >= 0) {
        const QChar separator = lastDot >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        const QStringList parts = token.split(separator);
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

QString trialCodeFromText(const QString &text)
{
    const QString lower = text.toLower();
    const auto any = [&](std::initializer_list<const char *> needles) {
        for (const char *needle : needles) {
            if (lower.contains(QLatin1String(needle)))
                return true;
        }
        return false;
    };
    if (!any({"free", "trial"}))
        return QStringLiteral("none");
    if (any({"3 day", "3-day", "three day"}))
        return QStringLiteral("THREE_DAYS");
    if (any({"2 week", "2-week", "two week", "14"}))
        return QStringLiteral("TWO_WEEKS");
    if (any({"week", "7 day", "7-day"}))
        return QStringLiteral("ONE_WEEK");
    if (any({"month", "30"}))
        return QStringLiteral("ONE_MONTH");
    return QStringLiteral("none");
}

std::optional<double> typedPrice(const QString &text, Kind kind)
{
    QString plain = text;
    plain.remove(QLatin1Char('$'));
    plain = Text::trimmedWhitespace(plain);
    static const QRegularExpression decimal(QStringLiteral("^(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!decimal.match(plain).hasMatch())
        return std::nullopt;
    // ".99" and "10." are plain decimals too.
    if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    if (plain.endsWith(QLatin1Char('.')))
        plain.append(QLatin1Char('0'));
    const std::optional<double> value = Text::parseDouble(plain);
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    if (kind == Kind::subscription && *value <= 0)
        return std::nullopt;
    return value;
}

} // namespace NewProductText
