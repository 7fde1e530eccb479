#pragma once

#include "SubscriptionOffers.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// How offers read in the subscription offers editor and the new offer sheet. Constants are
// App Store Connect's, compared exactly.
namespace OfferWording {

// "ONE_MONTH" → "one month": split at "_", empty pieces dropped, lower-cased, one space between.
[[nodiscard]] QString offerDurationWords(const QString &duration);
// "one week free", "six months at a one-off price", "3 × one month at a discount".
[[nodiscard]] QString offerTermsText(const QString &mode, const QString &duration, qint64 periods);
// "new, returning subscribers"; constants outside the table are left out.
[[nodiscard]] QString offerEligibilityText(const QStringList &eligibilities);

// The grey line under an offer code's name; the count uses the locale's grouping.
[[nodiscard]] QString codeDetail(const OfferCode &code, const QLocale &locale = QLocale());
// The grey line under a win-back offer's name; dates as App Store Connect sent them.
[[nodiscard]] QString winBackDetail(const WinBackOffer &offer);

} // namespace OfferWording
