/*
 * Turns planned products into one-line summaries, answers for the assistant, and a plan with
 * derived identifiers that can be laid over a stored one. Two fixed tables supply the period and
 * trial labels from which names, identifiers and wording are built. planResult() sends the line-up
 * through planProduct() in order and hands one growing set of identifiers along, so an earlier
 * product gets the plain identifier and a later repeat gets a number. mergedPlan() and
 * replacedProducts() match stored products by that identifier.
 */
#include "products/ProductLineup.h"

#include "text/Text.h"
#include "text/Phrase.h"

#include <algorithm>

namespace {

// The row of a constant, or none.
const ProductLineup::Choice *find(const QList<ProductLineup::Choice> &choices, const QString &constant)
{
    // The pointer returned leads into the list passed in and is valid only as long as that list.
    // The callers here pass the static tables, which last until the program ends.
    for (const ProductLineup::Choice &choice : choices) {
        if (choice.constant == constant)
            return &choice;
    }
    return nullptr;
}

// A trial's words when it is one of the choices other than none ("1-week free trial").
QString trialText(const QString &trial)
{
    const ProductLineup::Choice *choice = find(ProductLineup::trials(), trial);
    // "none" is an ordinary row of the table, so it is ruled out by hand; otherwise its label
    // would come out as "No free trial".
    if (!choice || choice->constant == QLatin1String("none"))
        return {};
    return QString(choice->label).replace(QStringLiteral("trial"), QStringLiteral("free trial"));
}

// Each word's first letter upper-cased, the rest lower-cased.
QString capitalized(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        // Two spaces in a row give an empty word, which is kept so that the join restores the same
        // spacing.
        if (word.isEmpty())
            continue;
        const QString first = Text::prefix(word, 1);
        // The rest is cut at first.size() rather than at 1, because one character can take two
        // UTF-16 units. "gem PACKS" becomes "Gem Packs".
        word = Text::uppered(first) + Text::lowered(QStringView(word).mid(first.size()));
    }
    return words.join(QLatin1Char(' '));
}

// Lower case, with every run of characters that are neither letters nor numbers as one dot.
QString slug(const QString &name)
{
    QStringList pieces;
    QString piece;
    // Goes through whole code points, since half of a surrogate pair would not count as a letter.
    // "Pro  Plan (v2)!" becomes "pro.plan.v2".
    for (const char32_t c : Text::lowered(name).toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            piece += QString::fromUcs4(&c, 1);
        } else if (!piece.isEmpty()) {
            // Pushed only when a piece has been collected, so a leading separator or a run of them
            // adds no empty piece and no extra dot.
            pieces.append(piece);
            piece.clear();
        }
    }
    // A name that ends in a letter or number has no separator to push its last piece. A name
    // without either leaves the list empty and gives an empty slug.
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces.join(QLatin1Char('.'));
}

} // namespace

QString PlannedProduct::fallbackName() const
{
    switch (kind) {
    case Kind::subscription:
        // A period that is not in the table falls through to the general word below.
        if (const ProductLineup::Choice *choice = find(ProductLineup::periods(), period))
            return choice->label;
        return QStringLiteral("Subscription");
    case Kind::unlock:
        return QStringLiteral("Lifetime");
    case Kind::consumable:
        // Quantity "100" with unit "credits" gives "100 Credits"; without a quantity the unit
        // stands alone.
        return (quantity.isEmpty() ? QString() : quantity + QLatin1Char(' ')) +
               (unit.isEmpty() ? QStringLiteral("Credits") : capitalized(unit));
    }
    return {};
}

QString PlannedProduct::summary() const
{
    QString text;
    switch (kind) {
    case Kind::subscription: {
        const ProductLineup::Choice *choice = find(ProductLineup::periods(), period);
        // The constant is written beside its label, as in "Auto-renewable subscription
        // (ONE_MONTH), monthly", and takes the label's place when the table lacks it.
        text = QStringLiteral("Auto-renewable subscription (") + period + QStringLiteral("), ") +
               (choice ? Text::lowered(choice->label) : period);
        break;
    }
    case Kind::unlock:
        text = QStringLiteral("Non-consumable one-time purchase");
        break;
    case Kind::consumable:
        text = QStringLiteral("Consumable pack of ") + (quantity.isEmpty() ? QStringLiteral("?") : quantity) +
               QLatin1Char(' ') + unit;
        break;
    }
    if (!name.isEmpty())
        text += QStringLiteral(" \"") + name + QLatin1Char('"');
    text += QStringLiteral(", ") +
            (Text::trimmedWhitespace(price).isEmpty() ? QStringLiteral("price to suggest") : QLatin1Char('$') + price);
    // Other kinds may carry a trial value too, but it has no meaning for them and is left out.
    if (kind == Kind::subscription) {
        const QString trialWords = trialText(trial);
        if (!trialWords.isEmpty())
            text += QStringLiteral(", ") + trialWords;
    }
    return text;
}

namespace ProductLineup {

const QList<Choice> &periods()
{
    // Built on the first call and shared from then on, which keeps pointers from find() valid. The
    // editor model addresses rows by their position here, so a new order changes what each index
    // means.
    static const QList<Choice> rows{{QStringLiteral("ONE_WEEK"), QStringLiteral("Weekly")},
                                    {QStringLiteral("ONE_MONTH"), QStringLiteral("Monthly")},
                                    {QStringLiteral("THREE_MONTHS"), QStringLiteral("Every 3 months")},
                                    {QStringLiteral("SIX_MONTHS"), QStringLiteral("Every 6 months")},
                                    {QStringLiteral("ONE_YEAR"), QStringLiteral("Yearly")}};
    return rows;
}

const QList<Choice> &trials()
{
    // The first constant equals the default trial of PlannedProduct, so a new product starts at
    // index 0.
    static const QList<Choice> rows{{QStringLiteral("none"), QStringLiteral("No trial")},
                                    {QStringLiteral("THREE_DAYS"), QStringLiteral("3-day trial")},
                                    {QStringLiteral("ONE_WEEK"), QStringLiteral("1-week trial")},
                                    {QStringLiteral("TWO_WEEKS"), QStringLiteral("2-week trial")},
                                    {QStringLiteral("ONE_MONTH"), QStringLiteral("1-month trial")}};
    return rows;
}

PlannedProduct newSubscription(const Choice &period)
{
    PlannedProduct product;
    product.kind = PlannedProduct::Kind::subscription;
    product.period = period.constant;
    product.name = period.label;
    return product;
}

PlannedProduct newUnlock()
{
    PlannedProduct product;
    product.kind = PlannedProduct::Kind::unlock;
    product.name = QStringLiteral("Lifetime");
    return product;
}

PlannedProduct newConsumable()
{
    PlannedProduct product;
    product.kind = PlannedProduct::Kind::consumable;
    // The name stays empty on purpose of the fallback: fallbackName() then gives "100 Credits" and
    // follows later edits of quantity and unit.
    product.quantity = QStringLiteral("100");
    return product;
}

QMap<QString, QString> planAnswers(const QList<PlannedProduct> &lineup, const QString &paid, const QString &free)
{
    QStringList summaries;
    QStringList numbered;
    QStringList trialLines;
    bool recurring = false;
    bool consumables = false;
    for (qsizetype i = 0; i < lineup.size(); ++i) {
        const PlannedProduct &product = lineup.at(i);
        summaries.append(product.summary());
        numbered.append(QString::number(i + 1) + QStringLiteral(". ") + product.summary());
        recurring = recurring || product.kind == PlannedProduct::Kind::subscription;
        consumables = consumables || product.kind == PlannedProduct::Kind::consumable;
        // A subscription named "Pro" with THREE_DAYS adds "Pro: three days"; without a name, its
        // period constant leads the line.
        if (product.kind == PlannedProduct::Kind::subscription && product.trial != QLatin1String("none"))
            trialLines.append((product.name.isEmpty() ? product.period : product.name) + QStringLiteral(": ") +
                              Text::lowered(product.trial).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    // An empty line-up is a valid input: it answers "Free, no purchases", "no" to both flags and
    // "no trial".
    return {
        {QStringLiteral("access_model"), lineup.isEmpty() ? QStringLiteral("Free, no purchases")
                                                          : QStringLiteral("Free to download. Products: ") +
                                                                summaries.join(QStringLiteral("; "))},
        {QStringLiteral("free"), free},
        {QStringLiteral("paid"), paid},
        {QStringLiteral("recurring"), recurring ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("consumables"), consumables ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("trial"), trialLines.isEmpty() ? QStringLiteral("no trial") : trialLines.join(QStringLiteral(", "))},
        {QStringLiteral("audience"), QString()},
        {QStringLiteral("price_expectation"),
         lineup.isEmpty() ? QString()
                          : QStringLiteral("The developer has chosen this exact line-up. Create exactly these products, no "
                                           "more and no fewer, at these prices: ") +
                                numbered.join(QStringLiteral("; "))},
    };
}

PlanResult::Product planProduct(const PlannedProduct &product, const QString &bundleID, QSet<QString> &used)
{
    const bool subscription = product.kind == PlannedProduct::Kind::subscription;
    QString name = Text::trimmedWhitespace(product.name);
    // The fallback is applied before anything is derived, so the identifier, the reference name
    // and the shown name all start from the same text.
    if (name.isEmpty())
        name = product.fallbackName();
    const Choice *period = find(periods(), product.period);
    const QString periodLabel = period ? period->label : QString();
    const QString periodSlug = Text::lowered(periodLabel).remove(QLatin1Char(' '));

    QString identifierSlug = slug(name);
    // Happens when the name consists of symbols alone; without a word here the identifier would
    // end in a bare dot.
    if (identifierSlug.isEmpty())
        identifierSlug = product.kind == PlannedProduct::Kind::consumable ? QStringLiteral("credits") : QStringLiteral("unlock");
    // A period outside the table adds nothing to the identifier or the reference name.
    if (subscription && !periodSlug.isEmpty() && !identifierSlug.contains(periodSlug))
        identifierSlug += QLatin1Char('.') + periodSlug;
    // A monthly subscription "Pro" under com.yourcompany.app becomes
    // com.yourcompany.app.pro.monthly. One named "Pro Monthly" has the slug "pro.monthly", which
    // already contains the period, and gets the same identifier.
    QString identifier = bundleID + QLatin1Char('.') + identifierSlug;
    // Counting starts at 2, so repeats of "pro.monthly" become "pro.monthly2" and "pro.monthly3".
    // The set is finite, so a free number is found.
    for (int n = 2; used.contains(identifier); ++n)
        identifier = bundleID + QLatin1Char('.') + identifierSlug + QString::number(n);
    // Has to be recorded before the next product is planned, or a repeat would receive the same
    // identifier.
    used.insert(identifier);

    QString reference = name;
    // Four letters are enough to recognise the period in another form: "Pro Month" contains "mont"
    // and stays as it is, while "Pro" becomes "Pro Monthly".
    if (subscription && !periodSlug.isEmpty() && !Text::lowered(name).contains(Text::prefix(periodSlug, 4)))
        reference = name + QLatin1Char(' ') + periodLabel;

    // The reference name goes in whole, the shown name cut to 30. Period and trial are passed on
    // for subscriptions only, because an unlock or a consumable also holds the default period
    // ONE_MONTH.
    PlanResult::Product planned(
        reference, identifier,
        subscription ? QStringLiteral("AUTO_RENEWABLE")
                     : product.kind == PlannedProduct::Kind::unlock ? QStringLiteral("NON_CONSUMABLE") : QStringLiteral("CONSUMABLE"),
        Text::prefix(name, 30), QString(), subscription ? product.period : QStringLiteral("NONE"),
        product.price.isEmpty() ? QString() : QLatin1Char('$') + product.price, subscription ? trialText(product.trial) : QString(),
        false, {}, {QStringLiteral("Write a description (up to 45 characters) when you set it up.")});
    return planned;
}

PlanResult planResult(const QList<PlannedProduct> &lineup, const QString &bundleID, const QStringList &excludedTerritories,
                      const QSet<QString> &taken)
{
    const QString base = bundleID.isEmpty() ? placeholderBundleID() : bundleID;
    // A copy, so the caller's set stays unchanged while this one grows with each product. If it
    // already holds the base followed by ".lifetime", a product named "Lifetime" gets
    // ".lifetime2".
    QSet<QString> used = taken;
    PlanResult plan;
    for (const PlannedProduct &product : lineup)
        plan.products.append(planProduct(product, base, used));
    plan.summary = QStringLiteral("Your line-up: ") + Phrase::counted(lineup.size(), u"product") + QStringLiteral(", set up by hand.");
    plan.excludedTerritories = excludedTerritories;
    return plan;
}

PlanResult mergedPlan(const std::optional<PlanResult> &stored, const PlanResult &lineup)
{
    if (!stored || stored->products.isEmpty())
        return lineup;
    // Starting from the stored plan keeps its summary and the order of its products.
    PlanResult merged = *stored;
    // A kept product that followed the plan's countries keeps them as its own.
    for (PlanResult::Product &kept : merged.products) {
        // An absent plan-wide list is stored as an empty one, not left absent, so the product
        // won't start to follow the new list set at the end.
        if (!kept.excludedTerritories)
            kept.excludedTerritories = stored->excludedTerritories.value_or(QStringList());
    }
    for (const PlanResult::Product &product : lineup.products) {
        // Searched afresh in each round because append() may move the elements. The search also
        // covers products appended earlier, so an identifier repeated within the line-up replaces
        // its predecessor.
        const auto same = std::find_if(merged.products.begin(), merged.products.end(),
                                       [&](const PlanResult::Product &kept) { return kept.productID == product.productID; });
        if (same != merged.products.end())
            *same = product;
        else
            merged.products.append(product);
    }
    // Must come after the loop over the kept products, which copies the old list from the stored
    // plan into them.
    merged.excludedTerritories = lineup.excludedTerritories;
    return merged;
}

QList<PlanResult::Product> replacedProducts(const std::optional<PlanResult> &stored, const PlanResult &lineup)
{
    QList<PlanResult::Product> replaced;
    if (!stored)
        return replaced;
    // Going through the stored side returns the old versions, in stored order, rather than the
    // line-up's new ones.
    for (const PlanResult::Product &kept : stored->products) {
        if (std::any_of(lineup.products.cbegin(), lineup.products.cend(),
                        [&](const PlanResult::Product &product) { return product.productID == kept.productID; }))
            replaced.append(kept);
    }
    return replaced;
}

} // namespace ProductLineup
