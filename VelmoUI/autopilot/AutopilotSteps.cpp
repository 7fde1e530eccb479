#include "autopilot/AutopilotSteps.h"

#include "NobiError.h"
#include "text/Text.h"

namespace Autopilot {

Platform platform(int index)
{
    static const QList<Platform> table{{QStringLiteral("iPhone"), 1320, 2868},
                                       {QStringLiteral("iPad"), 2064, 2752},
                                       {QStringLiteral("Mac"), 2880, 1800},
                                       {QStringLiteral("Apple Watch"), 422, 514},
                                       {QStringLiteral("Apple TV"), 3840, 2160},
                                       {QStringLiteral("Apple Vision Pro"), 3840, 2160}};
    return index >= 0 && index < table.size() ? table.at(index) : table.first();
}

bool includesProducts(const AutopilotSettings &settings)
{
    return settings.monetization != QLatin1String("free") && settings.monetization != QLatin1String("paid") &&
           !settings.skipProducts;
}

QList<Step> buildSteps(const AutopilotSettings &settings, const TitleFacts &facts)
{
    QString plan;
    if (includesProducts(settings))
        plan = QStringLiteral("Plan in-app purchases and subscriptions");
    else if (settings.skipProducts && settings.monetization != QLatin1String("free"))
        plan = QStringLiteral("Products: decided later");
    else
        plan = QStringLiteral("No in-app purchases");
    const Platform shots = platform(facts.platformIndex);
    return {
        {.id = QStringLiteral("version"),
         .title = facts.lockedUntilNextVersion ? QStringLiteral("Start the next version on this computer")
                                               : QStringLiteral("Version to prepare")},
        {.id = QStringLiteral("session"), .title = QStringLiteral("Start Launch with Nobi")},
        {.id = QStringLiteral("listing"),
         .title = QStringLiteral("Write the listing: name, subtitle, keywords, description, promo text")},
        {.id = QStringLiteral("keywords"), .title = QStringLiteral("Research keywords and similar apps")},
        {.id = QStringLiteral("plan"), .title = plan},
        {.id = QStringLiteral("shots"),
         .title = settings.skipScreenshots
                      ? QStringLiteral("Screenshots: decided later")
                      : QStringLiteral("Design 3 %1 screenshots (%2×%3)").arg(shots.name).arg(shots.width).arg(shots.height)},
        {.id = QStringLiteral("audit"), .title = QStringLiteral("Full audit of the new listing")},
    };
}

QList<Step> pushSteps(const AutopilotSettings &settings, const TitleFacts &facts)
{
    QString products;
    if (includesProducts(settings) && (facts.planHasNewProducts || facts.hasStoredCommercePlan))
        products = QStringLiteral("Create products: price, countries, localization, review screenshot");
    else if (settings.skipProducts)
        products = QStringLiteral("Products: decided later");
    else
        products = QStringLiteral("No new products");
    return {
        {.id = QStringLiteral("version"),
         .title = facts.hasUnpushedVersion
                      ? QStringLiteral("Create ") + facts.workingVersion + QStringLiteral(" in App Store Connect")
                      : QStringLiteral("Version ") + facts.workingVersion},
        {.id = QStringLiteral("listing"), .title = QStringLiteral("Apply the listing and upload screenshots")},
        {.id = QStringLiteral("products"), .title = products},
        {.id = QStringLiteral("age"), .title = QStringLiteral("Age rating answers")},
        {.id = QStringLiteral("rights"), .title = QStringLiteral("Content rights")},
        {.id = QStringLiteral("countries"),
         .title = settings.allCountries ? QStringLiteral("Available in every country")
                                        : QStringLiteral("Countries: unchanged")},
        {.id = QStringLiteral("release"),
         .title = QStringLiteral("Release: ") + (settings.releaseType == QLatin1String("MANUAL")
                                                    ? QStringLiteral("I'll release manually")
                                                    : QStringLiteral("automatically after approval"))},
    };
}

QString scopeKind(const AutopilotSettings &settings)
{
    if (includesProducts(settings))
        return settings.skipScreenshots ? QStringLiteral("no_screenshots") : QStringLiteral("full");
    return settings.skipScreenshots ? QStringLiteral("core") : QStringLiteral("no_products");
}

QString coverText(const AutopilotSettings &settings)
{
    QStringList covered{QStringLiteral("the listing")};
    if (includesProducts(settings))
        covered.append(QStringLiteral("product plan"));
    if (!settings.skipScreenshots)
        covered << QStringLiteral("screenshot previews") << QStringLiteral("3 final screenshots");
    covered.append(QStringLiteral("the audit"));
    return QStringLiteral("Covers ") + covered.join(QStringLiteral(", ")) + QStringLiteral(" for 48 hours.");
}

QString nobiMessage(const NobiError &error)
{
    switch (error.kind) {
    case NobiError::Kind::signInRequired:
        return QStringLiteral("Sign in to ask Nobi.");
    case NobiError::Kind::duplicate:
        return QStringLiteral("That request was already sent.");
    case NobiError::Kind::offline:
        return QStringLiteral("Can't reach Velmo right now. Check your connection.");
    case NobiError::Kind::provider:
        return QStringLiteral("Nobi couldn't answer just now.");
    case NobiError::Kind::other:
        return error.text;
    }
    return error.text;
}

bool canBuild(bool byQuestions, const QString &whatAnswer, const QString &story)
{
    if (byQuestions)
        return !Text::trimmedWhitespace(whatAnswer).isEmpty();
    return Text::characterCount(Text::trimmed(story)) >= 20;
}

} // namespace Autopilot
