/*
 * Derives from the launch settings what the user is shown and what Nobi is sent: the step lists
 * for building and pushing, the scope of a session, and the answers about the business and its
 * products. The functions keep no state between calls, so calling one again after a settings
 * change gives the up-to-date result. Two decisions are shared: includesProducts() steers the
 * product steps, the scope and its description, and businessSummary() supplies the business
 * wording for both sets of answers. Step ids are fixed while titles follow the settings, which
 * lets a list of rows recognise a step whose title has changed.
 */
#include "autopilot/AutopilotSteps.h"

#include "NobiError.h"
#include "ProductPlan.h"
#include "text/Text.h"
#include "text/Phrase.h"

namespace Autopilot {

// An index outside the table falls back to the first entry, so both -1 and 6 give the iPhone with
// 1320×2868. The order must match the table in shotDisplayType(), which is looked up with the same
// kind of index.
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

// Excludes two choices instead of listing those with products, so any other string counts as
// having them. The product list itself is not consulted: a subscription launch with no products
// drafted yet still gives true.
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
    // Looked up once so that name, width and height in the title come from the same entry.
    const Platform shots = platform(facts.platformIndex);
    // Only id and title are set here; the remaining fields of each step keep their defaults.
    // AutopilotRunRows matches rows by id and position, so renaming or reordering these steps
    // makes it reset its list.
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
    // Wanting products is not enough: there must also be new ones in the plan or a stored commerce
    // plan. A subscription launch with neither, and nothing skipped, shows "No new products".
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

// Combines two yes-or-no choices into four names. A subscription launch gives "full", or
// "no_screenshots" when screenshots are skipped; a free or paid one gives "no_products", or "core"
// when screenshots are skipped too.
QString scopeKind(const AutopilotSettings &settings)
{
    if (includesProducts(settings))
        return settings.skipScreenshots ? QStringLiteral("no_screenshots") : QStringLiteral("full");
    return settings.skipScreenshots ? QStringLiteral("core") : QStringLiteral("no_products");
}

// Tests the same two choices as scopeKind(), so the sentence and the scope name must change
// together. A free launch without screenshots reads "Covers the listing, the audit for 48 hours."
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

// Four kinds get fixed wording that hides the error's own text; only "other" passes that text on.
// The final return does the same for a value outside the enum.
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

QString businessSummary(const AutopilotSettings &settings)
{
    const QString &money = settings.monetization;
    // Listed products take precedence over the general phrases below, because they say exactly
    // what is sold. A paid app is the exception: products left in the list from an earlier choice
    // are ignored and its price is described instead.
    if (!settings.products.isEmpty() && money != QLatin1String("paid")) {
        QStringList summaries;
        for (const PlannedProduct &product : settings.products)
            summaries.append(product.summary());
        return QStringLiteral("Free to download. Products: ") + summaries.join(QStringLiteral("; "));
    }
    if (money == QLatin1String("paid"))
        return QStringLiteral("Paid app, ") +
               (settings.price.isEmpty() ? QStringLiteral("price to decide") : QLatin1Char('$') + settings.price);
    // The price is optional in the phrases below. A subscription without products, with price
    // "4.99" and trial "ONE_WEEK", gives "Free to download with a subscription around $4.99, with
    // a free trial"; without a price the "around" part disappears.
    const QString around = settings.price.isEmpty() ? QString() : QStringLiteral(" around $") + settings.price;
    if (money == QLatin1String("subscription"))
        return QStringLiteral("Free to download with a subscription") + around +
               (settings.trial == QLatin1String("none") ? QString() : QStringLiteral(", with a free trial"));
    if (money == QLatin1String("unlock"))
        return QStringLiteral("Free with a one-time unlock") + around;
    if (money == QLatin1String("consumables"))
        return QStringLiteral("Free with purchasable credits or packs");
    // Also the answer for a monetization string that none of the tests above recognise.
    return QStringLiteral("Free, no purchases");
}

QMap<QString, QString> fillAnswers(bool byQuestions, const QMap<QString, QString> &answers, const QString &story,
                                   const AutopilotSettings &settings)
{
    QMap<QString, QString> sent;
    if (byQuestions)
        sent = answers;
    else
        sent.insert(QStringLiteral("story"), Text::trimmed(story));
    // Inserted last on purpose of order: QMap::insert() replaces an existing entry, so a
    // "business" answer among the given ones gives way to the summary of the current settings.
    sent.insert(QStringLiteral("business"), businessSummary(settings));
    return sent;
}

QMap<QString, QString> planAnswers(const AutopilotSettings &settings, const QMap<QString, QString> &answers)
{
    using Kind = PlannedProduct::Kind;
    // Looks at the drafted products, not at the monetization choice, so an empty list answers "no"
    // for both recurring and consumables.
    const auto any = [&](Kind kind) {
        return std::any_of(settings.products.cbegin(), settings.products.cend(),
                           [kind](const PlannedProduct &product) { return product.kind == kind; });
    };
    QString free = settings.freeFeatures;
    // The user's own text comes first, then the "features" answer behind a short lead-in, and a
    // general phrase only when neither exists. An answer that is present but empty still takes the
    // second path.
    if (free.isEmpty()) {
        free = answers.contains(QStringLiteral("features"))
                   ? QStringLiteral("Free tier: core features. ") + answers.value(QStringLiteral("features"))
                   : QStringLiteral("Core features");
    }
    QStringList trials;
    QStringList lineup;
    for (const PlannedProduct &product : settings.products) {
        // The size is read before the append, so numbering starts at 1 and follows the order of
        // the product list.
        lineup.append(QString::number(lineup.size() + 1) + QStringLiteral(". ") + product.summary());
        // Only subscriptions with a trial go on to the trial list, but every product has already
        // joined the line-up above. The yearly starter product becomes "Yearly: one week"; without
        // a name its period would stand in front.
        if (product.kind != Kind::subscription || product.trial == QLatin1String("none"))
            continue;
        trials.append((product.name.isEmpty() ? product.period : product.name) + QStringLiteral(": ") +
                      product.trial.toLower().replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    // An exact line-up outranks the single price, which then goes unmentioned. With neither, the
    // answer is still sent, as an empty string.
    QString expectation;
    if (!lineup.isEmpty())
        expectation = QStringLiteral("The developer has chosen this exact line-up. Create exactly these products, no more "
                                     "and no fewer, at these prices: ") +
                      lineup.join(QStringLiteral("; "));
    else if (!settings.price.isEmpty())
        expectation = QStringLiteral("about $") + settings.price;
    return {
        {QStringLiteral("access_model"), businessSummary(settings)},
        {QStringLiteral("free"), free},
        {QStringLiteral("paid"), settings.paidFeatures.isEmpty() ? QStringLiteral("Everything, no limits") : settings.paidFeatures},
        {QStringLiteral("recurring"), any(Kind::subscription) ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("consumables"), any(Kind::consumable) ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("trial"), trials.isEmpty() ? QStringLiteral("no trial") : trials.join(QStringLiteral(", "))},
        {QStringLiteral("audience"), answers.value(QStringLiteral("audience"))},
        {QStringLiteral("price_expectation"), expectation},
    };
}

QString planDetail(const PlanResult &plan)
{
    QStringList items;
    // Products that already exist and are kept are left out, so a plan that only keeps existing
    // ones gives an empty detail.
    for (const PlanResult::Product &product : plan.products) {
        if (!product.keepExisting)
            items.append(product.displayName + QLatin1Char(' ') + product.suggestedPrice);
    }
    return items.join(QStringLiteral(" · "));
}

QString listingDetail(const QString &name, qsizetype toConfirm)
{
    return QStringLiteral("“") + name + QStringLiteral("” · ") + Phrase::counted(toConfirm, u"claim") + QStringLiteral(" to confirm in review");
}

// Uses the same positions and the same fallback as platform(): index 1 is the iPad in both tables.
// An entry added to one must be added at the same place in the other, or the size in the title and
// the display type would disagree.
QString shotDisplayType(int platformIndex)
{
    static const QStringList types{QStringLiteral("APP_IPHONE_67"), QStringLiteral("APP_IPAD_PRO_3GEN_129"),
                                   QStringLiteral("APP_DESKTOP"),   QStringLiteral("APP_WATCH_ULTRA"),
                                   QStringLiteral("APP_APPLE_TV"),  QStringLiteral("APP_APPLE_VISION_PRO")};
    return platformIndex >= 0 && platformIndex < types.size() ? types.at(platformIndex) : types.first();
}

bool canBuild(bool byQuestions, const QString &whatAnswer, const QString &story)
{
    if (byQuestions)
        return !Text::trimmedWhitespace(whatAnswer).isEmpty();
    // Counts the story after the same trimming that fillAnswers() applies, so the minimum of 20
    // holds for the text that is sent. Exactly 20 characters are enough, 19 are not.
    return Text::characterCount(Text::trimmed(story)) >= 20;
}

} // namespace Autopilot
