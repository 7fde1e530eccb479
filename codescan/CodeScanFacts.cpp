#include "CodeScan.h"

#include "text/Text.h"
#include "text/Phrase.h"

#include <QSet>

QString CodeScan::StoreKitProduct::periodText(const QString &period)
{
    static const QMap<QString, QString> words = {
        {QStringLiteral("P1W"), QStringLiteral("weekly")},
        {QStringLiteral("P1M"), QStringLiteral("monthly")},
        {QStringLiteral("P2M"), QStringLiteral("every 2 months")},
        {QStringLiteral("P3M"), QStringLiteral("quarterly")},
        {QStringLiteral("P6M"), QStringLiteral("every 6 months")},
        {QStringLiteral("P1Y"), QStringLiteral("yearly")},
    };
    return words.value(period, period);
}

namespace {

void appendOnce(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
}

} // namespace

QStringList CodeScan::facts() const
{
    QStringList out;

    QStringList families;
    for (const QString &family : deviceFamilies) {
        if (family != u"TV")
            families.append(family);
    }
    if (!families.isEmpty())
        out.append(QStringLiteral("Runs on ") + families.join(QStringLiteral(", ")));

    for (const QString &kind : extensions) {
        if (kind.startsWith(u"App extension"))
            continue;
        // The article follows the kind's sound ("an App Clip"); a plural kind takes none ("iMessage stickers").
        out.append(QStringLiteral("Includes ") + (kind.endsWith(u's') ? kind : Phrase::withArticle(kind)));
    }

    const QSet<QString> granted(entitlements.cbegin(), entitlements.cend());
    if (granted.contains(QStringLiteral("com.apple.developer.applesignin")))
        out.append(QStringLiteral("Sign in with Apple"));
    if (granted.contains(QStringLiteral("com.apple.developer.healthkit")))
        out.append(QStringLiteral("Works with Apple Health"));
    if (granted.contains(QStringLiteral("com.apple.developer.icloud-services"))
        || granted.contains(QStringLiteral("com.apple.developer.ubiquity-kvstore-identifier")))
        out.append(QStringLiteral("Syncs through iCloud"));
    if (granted.contains(QStringLiteral("aps-environment")))
        out.append(QStringLiteral("Sends push notifications"));
    if (granted.contains(QStringLiteral("com.apple.developer.family-controls")))
        out.append(QStringLiteral("Uses Screen Time controls"));

    static const QMap<QString, QString> usedPermissions = {
        {QStringLiteral("NSCameraUsageDescription"), QStringLiteral("Uses the camera")},
        {QStringLiteral("NSSpeechRecognitionUsageDescription"), QStringLiteral("Understands speech")},
        {QStringLiteral("NSMicrophoneUsageDescription"), QStringLiteral("Records audio")},
        {QStringLiteral("NSLocationWhenInUseUsageDescription"), QStringLiteral("Uses location")},
        {QStringLiteral("NSHealthShareUsageDescription"), QStringLiteral("Reads Health data")},
    };
    for (const Permission &permission : permissions) {
        if (permission.evidence.isEmpty())
            continue;
        if (const auto it = usedPermissions.constFind(permission.key); it != usedPermissions.constEnd())
            out.append(*it);
    }

    QStringList periods;
    bool anySubscription = false;
    bool freeTrial = false;
    bool oneTimePurchase = false;
    for (const StoreKitProduct &product : storeKit) {
        if (product.type == u"NonConsumable")
            oneTimePurchase = true;
        if (product.type != u"AutoRenewable")
            continue;
        anySubscription = true;
        if (product.period)
            appendOnce(periods, StoreKitProduct::periodText(*product.period));
        if (product.introOffer && Text::lowered(*product.introOffer).contains(u"free"))
            freeTrial = true;
    }
    if (anySubscription) {
        out.append(QStringLiteral("Subscription: ") + periods.join(QStringLiteral(", "))
                   + (freeTrial ? QStringLiteral(" with a free trial") : QString()));
    }
    if (oneTimePurchase)
        out.append(QStringLiteral("One-time purchase available"));

    if (languages.size() > 1)
        out.append(QStringLiteral("App is available in %1 languages").arg(languages.size()));

    QStringList unique;
    for (const QString &fact : out)
        appendOnce(unique, fact);
    return unique;
}
