/*
 * Pushes planned products to App Store Connect one at a time: toCreate selects them, run reads the
 * territories and loops, and ProductRun makes the chain of calls for a single product. Each chain
 * starts by creating the product, because the localization, price, availability, trial and
 * screenshot calls all need its id. A call that returns an error ends that product at once, while
 * partial price or trial failures are collected and reported if the chain reaches its end. Nothing
 * is rolled back, so a product that stops midway remains created.
 */
#include "autopilot/ProductCreation.h"

#include "ASCError.h"
#include "PricePoint.h"
#include "Territory.h"
#include "Writer.h"
#include "autopilot/ProductCreationText.h"
#include "products/NewProductText.h"
#include "text/Text.h"

namespace ProductCreation {

namespace {

using Kind = Writer::CommerceKind;

// The list must not be empty, because first() is read. With "price" and a failed list of FRA and
// DEU the result is "price failed in 2 countries, e.g. FRA".
QString failures(const QString &what, const QStringList &failed)
{
    return what + QStringLiteral(" failed in ") + QString::number(failed.size()) +
           (failed.size() == 1 ? QStringLiteral(" country, ") : QStringLiteral(" countries, ")) + QStringLiteral("e.g. ") +
           failed.first();
}

// One product's road; its message, or the sentence that ended it.
class ProductRun
{
public:
    // Stores references only, so all four arguments must outlive every awaited create(). The group
    // id is written back through its reference, which is how one product passes it to the next.
    ProductRun(Writer &writer, const Input &input, const QList<Territory> &territories, std::optional<QString> &groupID)
        : m_writer(writer), m_input(input), m_territories(territories), m_groupID(groupID)
    {
    }

    // Nothing when the product went through; otherwise why not.
    QCoro::Task<std::optional<QString>> create(const PlanResult::Product &product)
    {
        // Every type other than AUTO_RENEWABLE takes the in-app purchase branch, which passes the
        // type on unchanged.
        const bool subscription = product.type == QLatin1String("AUTO_RENEWABLE");
        const Kind kind = subscription ? Kind::subscription : Kind::inAppPurchase;
        std::optional<QString> id;
        if (subscription) {
            // Only the first subscription pays for this lookup. An existing group is preferred,
            // the first one if there are several, and a new one is made only when the app has
            // none. If the lookup or creation fails the id stays empty, so the next subscription
            // tries again.
            if (!m_groupID) {
                const auto groups = co_await m_writer.subscriptionGroups(m_input.appID);
                if (!groups)
                    co_return groups.error().errorDescription();
                if (!groups.value().isEmpty()) {
                    m_groupID = groups.value().first().id;
                } else {
                    QString referenceName = m_input.projectName + QStringLiteral(" subscriptions");
                    const auto made = co_await m_writer.createSubscriptionGroup(m_input.appID, std::move(referenceName),
                                                                                m_input.projectName, m_input.primaryLocale);
                    if (!made)
                        co_return made.error().errorDescription();
                    m_groupID = made.value();
                }
            }
            // A subscription needs a billing period, so a plan that says "NONE" falls back to one
            // month; ONE_YEAR, for instance, passes through as it is.
            const QString period = product.duration == QLatin1String("NONE") ? QStringLiteral("ONE_MONTH") : product.duration;
            const auto made = co_await m_writer.createSubscription(*m_groupID, product.referenceName, product.productID,
                                                                   period, 1);
            if (!made)
                co_return made.error().errorDescription();
            id = made.value();
        } else {
            std::optional<QString> reviewNote;
            const auto made = co_await m_writer.createInAppPurchase(m_input.appID, product.referenceName, product.productID,
                                                                    product.type, std::move(reviewNote));
            if (!made)
                co_return made.error().errorDescription();
            id = made.value();
        }
        // A call can succeed without yielding an id, and everything below dereferences it.
        if (!id)
            co_return QStringLiteral("not created");

        // Localization: the plan's entry for the primary locale where it has one.
        QString name = product.displayName;
        QString description = product.description;
        // The first entry for the primary locale replaces name and description as a pair. Without
        // a match the product's own display texts are used; entries for other locales are not
        // sent.
        for (const PlanResult::Localization &localization : product.localizations) {
            if (localization.locale == m_input.primaryLocale) {
                name = localization.displayName;
                description = localization.description;
                break;
            }
        }
        {
            // Longer plan texts are shortened to 30 and 45 characters here rather than sent whole.
            QString shownName = Text::prefix(name, 30);
            QString shownDescription = Text::prefix(description, 45);
            const auto made = co_await m_writer.createProductLocalization(*id, kind, m_input.primaryLocale,
                                                                          std::move(shownName), std::move(shownDescription));
            if (!made)
                co_return made.error().errorDescription();
        }

        QStringList ids;
        for (const Territory &territory : m_territories)
            ids.append(territory.id);
        const QSet<QString> everywhere(ids.cbegin(), ids.cend());
        QStringList problems; // what did not take (a price, some countries): the product goes on, but is not ✓
        // An empty target makes nearestPricePoint choose nothing, so the price step is skipped
        // while availability is still set. "Free" passes silently, whereas "$4.999" also records a
        // problem.
        const std::optional<double> target = ProductCreationText::plannedPriceValue(product.suggestedPrice);
        if (ProductCreationText::namesUnreadablePrice(product.suggestedPrice))
            problems.append(QStringLiteral("no price set: “") + product.suggestedPrice +
                            QStringLiteral("” doesn’t read as a price"));
        if (subscription) {
            QString territory = QStringLiteral("USA");
            const auto points = co_await m_writer.subscriptionPricePoints(*id, std::move(territory));
            if (!points)
                co_return points.error().errorDescription();
            // The USA point nearest the plan's price is the anchor, and the equalizations of that
            // point supply the prices for other countries.
            if (const std::optional<PricePoint> chosen = ProductCreationText::nearestPricePoint(points.value(), target)) {
                const auto equalized = co_await m_writer.subscriptionPriceEqualizations(chosen->id);
                if (!equalized)
                    co_return equalized.error().errorDescription();
                // The chosen USA point opens the list itself, then the equalized prices follow, so
                // one call sets them all.
                QList<TerritoryPrice> prices{{QStringLiteral("USA"), QStringLiteral("USD"), chosen->customerPrice,
                                              chosen->proceeds, chosen->id}};
                prices.append(equalized.value());
                Writer::Progress ignored = [](int, int) {};
                // This call reports the countries that failed instead of one error, so a partial
                // failure is noted and the product goes on to availability.
                const QStringList failed = co_await m_writer.setSubscriptionPrices(*id, prices, false, std::move(ignored));
                if (!failed.isEmpty())
                    problems.append(failures(QStringLiteral("price"), failed));
            }
            {
                const auto made = co_await m_writer.setSubscriptionAvailability(*id, everywhere, true);
                if (!made)
                    co_return made.error().errorDescription();
            }
            // The product's own introductory offer wins over the launch-wide trial. If the offer
            // gives no duration, a launchTrial of ONE_WEEK is used, while "none" leaves the
            // subscription without a trial.
            std::optional<QString> trial = NewProductText::trialDuration(product.introOffer);
            if (!trial && m_input.launchTrial != QLatin1String("none"))
                trial = m_input.launchTrial;
            if (trial) {
                QString mode = QStringLiteral("FREE_TRIAL");
                // Stays empty because a free trial has no price to choose.
                QMap<QString, QString> pricePoints;
                Writer::Progress ignored = [](int, int) {};
                const QStringList failed = co_await m_writer.createIntroOffers(*id, std::move(mode), *trial, 1, ids,
                                                                               std::move(pricePoints), std::move(ignored));
                if (!failed.isEmpty())
                    problems.append(failures(QStringLiteral("free trial"), failed));
            }
        } else {
            // Unlike a subscription, only one price is set here: the chosen USA point, with USA as
            // the base territory and no equalization request.
            QString territory = QStringLiteral("USA");
            const auto pairs = co_await m_writer.inAppPurchasePricePoints(*id, std::move(territory));
            if (!pairs)
                co_return pairs.error().errorDescription();
            QList<PricePoint> points;
            // Reduces each pair to its price point so that both product kinds share the same
            // nearest-price search.
            for (const PricePair &pair : pairs.value())
                points.append(pair.pricePoint());
            if (const std::optional<PricePoint> chosen = ProductCreationText::nearestPricePoint(points, target)) {
                QString baseTerritory = QStringLiteral("USA");
                const auto made = co_await m_writer.setInAppPurchasePrice(*id, chosen->id, std::move(baseTerritory));
                if (!made)
                    co_return made.error().errorDescription();
            }
            const auto made = co_await m_writer.setInAppPurchaseAvailability(*id, everywhere, true);
            if (!made)
                co_return made.error().errorDescription();
        }

        // An empty image skips the upload. A failed upload ends the product as failed although
        // everything before it is already in place.
        if (!m_input.reviewScreenshot.isEmpty()) {
            QString fileName = QStringLiteral("purchase-screen.png");
            std::optional<QString> replacing;
            const auto sent = co_await m_writer.uploadReviewScreenshot(*id, kind, m_input.reviewScreenshot,
                                                                       std::move(fileName), std::move(replacing));
            if (!sent)
                co_return sent.error().error.errorDescription();
        }
        // The product exists at this point but still counts as failed. Two problems are joined as
        // "price failed in 2 countries, e.g. FRA; free trial failed in 1 country, e.g. JPN".
        if (!problems.isEmpty())
            co_return problems.join(QStringLiteral("; "));
        co_return std::nullopt;
    }

private:
    Writer &m_writer;
    const Input &m_input;
    const QList<Territory> &m_territories;
    std::optional<QString> &m_groupID;
};

} // namespace

// A missing plan and a launch without products both give an empty list, which leaves run's loop
// nothing to do.
QList<PlanResult::Product> toCreate(const std::optional<PlanResult> &plan, bool includesProducts)
{
    QList<PlanResult::Product> products;
    if (!plan || !includesProducts)
        return products;
    for (const PlanResult::Product &product : plan->products) {
        if (!product.keepExisting)
            products.append(product);
    }
    return products;
}

// The input is taken by value so that the coroutine owns it across suspensions. The writer is only
// referenced and must live until the task finishes.
QCoro::Task<Outcome> run(Writer &writer, Input input)
{
    Outcome outcome;
    const auto territories = co_await writer.territories();
    if (!territories) {
        outcome.failed = true;
        outcome.messages.append(QStringLiteral("Couldn't read the App Store countries: ") +
                                territories.error().errorDescription());
        co_return outcome;
    }
    std::optional<QString> groupID; // found or made once, then shared by every subscription
    ProductRun product(writer, input, territories.value(), groupID);
    for (const PlanResult::Product &planned : std::as_const(input.products)) {
        // Products already in the store are passed over without a message and do not affect the
        // failed flag.
        if (input.existing.contains(planned.productID))
            continue;
        // Awaiting each product before starting the next matters: the group id set by one
        // subscription must be visible to the following one, or several groups could be made.
        const std::optional<QString> failure = co_await product.create(planned);
        if (failure) {
            outcome.failed = true;
            outcome.messages.append(planned.productID + QStringLiteral(": ") + *failure);
        } else {
            outcome.messages.append(planned.displayName + QStringLiteral(" ✓"));
        }
    }
    co_return outcome;
}

} // namespace ProductCreation
