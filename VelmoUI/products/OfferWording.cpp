/*
 * Builds the short English lines that describe offers, with no state of its own. codeDetail() and
 * winBackDetail() both start from offerTermsText(), which gets its length from
 * offerDurationWords(), so a change of wording there shows in both lines.
 */
#include "products/OfferWording.h"

namespace OfferWording {

QString offerDurationWords(const QString &duration)
{
    QStringList pieces = duration.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString &piece : pieces)
        piece = piece.toLower();
    return pieces.join(QLatin1Char(' '));
}

QString offerTermsText(const QString &mode, const QString &duration, qint64 periods)
{
    const QString words = offerDurationWords(duration);
    if (mode == QLatin1String("FREE_TRIAL"))
        return words + QStringLiteral(" free");
    if (mode == QLatin1String("PAY_UP_FRONT"))
        return words + QStringLiteral(" at a one-off price");
    // The fallback for any other mode, not just pay as you go, and the one form that uses periods.
    return QString::number(periods) + QStringLiteral(" × ") + words + QStringLiteral(" at a discount");
}

QString offerEligibilityText(const QStringList &eligibilities)
{
    QStringList words;
    // The words keep the order of the input, and a repeated constant gives a repeated word.
    for (const QString &constant : eligibilities) {
        if (constant == QLatin1String("NEW"))
            words.append(QStringLiteral("new"));
        else if (constant == QLatin1String("EXPIRED"))
            words.append(QStringLiteral("returning"));
        else if (constant == QLatin1String("EXISTING"))
            words.append(QStringLiteral("current"));
    }
    return words.join(QStringLiteral(", ")) + QStringLiteral(" subscribers");
}

QString codeDetail(const OfferCode &code, const QLocale &locale)
{
    // An inactive free trial of one week for new subscribers with 500 codes reads "one week free ·
    // for new subscribers · 500 codes · off". A count of 0 leaves its part out.
    QString line = offerTermsText(code.mode, code.duration, code.periods) + QStringLiteral(" · for ")
                   + offerEligibilityText(code.eligibilities);
    // "1 codes" too: the count is a figure, not a phrase.
    if (code.totalCodes >= 1)
        line += QStringLiteral(" · ") + locale.toString(code.totalCodes) + QStringLiteral(" codes");
    if (!code.active)
        line += QStringLiteral(" · off");
    return line;
}

QString winBackDetail(const WinBackOffer &offer)
{
    // A missing start date shows as "?", while a missing end date simply drops the " to" part.
    QString line = offerTermsText(offer.mode, offer.duration, offer.periods) + QStringLiteral(" · from ")
                   + offer.startDate.value_or(QStringLiteral("?"));
    if (offer.endDate)
        line += QStringLiteral(" to ") + *offer.endDate;
    if (offer.promoted)
        line += QStringLiteral(" · shown on the App Store");
    return line;
}

} // namespace OfferWording
