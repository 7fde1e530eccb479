// Product detail, territories, price points and equalizations.
#include "Writer.h"

#include <QDate>
#include <QTimeZone>

namespace {

// Page caps for `getAll`. With 200 entries a page they allow for 2000 territories, 1000 price
// points and 600 equalizations.
constexpr int territoryPages = 10;
constexpr int pricePointPages = 5;
constexpr int equalizationPages = 3;
// Subscription prices are read until the one in force is known; this only stops a peer whose next
// links never end.

const QString pageSize = QStringLiteral("200");

// The field key is built from the type, for example "fields[appPricePoints]", so one query serves
// the three kinds of price point. "territory" is listed as a field and as an include: the first
// keeps the link on the price point, the second brings the territory's currency along.
ASCClient::Query equalizationQuery(const QString &pricePointType)
{
    return {{QStringLiteral("include"), QStringLiteral("territory")},
            {QStringLiteral("fields[") + pricePointType + QLatin1Char(']'), QStringLiteral("customerPrice,proceeds,territory")},
            {QStringLiteral("fields[territories]"), QStringLiteral("currency")},
            {QStringLiteral("limit"), pageSize}};
}

// Reads an attribute of the first resource behind a relationship. The result is empty both when
// nothing is related and when the attribute is missing, so callers cannot tell the two apart.
std::optional<QString> relatedString(const Document &document, const Resource &resource, const QString &relationship,
                                     const QString &attribute)
{
    const QList<Resource> related = document.related(resource, relationship);
    return related.isEmpty() ? std::nullopt : related.first().string(attribute);
}

} // namespace

// The price record in force on `today`: the latest start date not after it. A record without a
// readable start date has been in force since always; equal dates keep the first.
const Resource *Writer::priceInForce(const QList<Resource> &prices, const QDate &today)
{
    // The result points into `prices`, so the caller must keep that list alive and unchanged while
    // using it. It stays null for an empty list and when each record starts after `today`.
    const Resource *chosen = nullptr;
    QDate chosenStart;
    // With records that are undated, started 30 days ago, started 5 days ago and start in 7 days,
    // the choice moves from the first to the second to the third, and the fourth is skipped. The
    // input order matters only between equal or undated records.
    for (const Resource &price : prices) {
        const QDate start = QDate::fromString(price.string(QStringLiteral("startDate")).value_or(QString()), Qt::ISODate);
        // A start equal to `today` passes, so a price counts from its first day on.
        if (start.isValid() && start > today)
            continue;
        // The first usable record is taken whatever its date. After that only a dated record can
        // replace it, either because the chosen one is undated or because the new start is
        // strictly later.
        if (!chosen || (start.isValid() && (!chosenStart.isValid() || start > chosenStart))) {
            chosen = &price;
            chosenStart = start;
        }
    }
    return chosen;
}

// Works in two steps: the product with its included parts, then its price from a second endpoint.
// Only the first step can return an error; once the product is read, the method returns a detail,
// with or without a price. The two kinds differ in path, field names and the way the price is
// picked.
QCoro::Task<ASCResult<CommerceDetail>> Writer::commerceDetail(QString productID, CommerceKind kind)
{
    const bool subscription = kind == CommerceKind::subscription;
    const QString path = subscription ? QStringLiteral("/v1/subscriptions/") + productID
                                      : QStringLiteral("/v2/inAppPurchases/") + productID;
    ASCClient::Query query;
    if (subscription) {
        // "prices" is named as a field but not included, since the price records are read
        // separately further down, with their own filter and paging.
        query = {{QStringLiteral("include"),
                  QStringLiteral("subscriptionLocalizations,appStoreReviewScreenshot,introductoryOffers,subscriptionAvailability")},
                 {QStringLiteral("fields[subscriptions]"),
                  QStringLiteral("reviewNote,subscriptionLocalizations,appStoreReviewScreenshot,introductoryOffers,"
                                 "subscriptionAvailability,prices")},
                 {QStringLiteral("fields[subscriptionLocalizations]"), QStringLiteral("name,locale,description,state")},
                 {QStringLiteral("fields[subscriptionAppStoreReviewScreenshots]"),
                  QStringLiteral("fileName,imageAsset,assetDeliveryState")},
                 {QStringLiteral("fields[subscriptionIntroductoryOffers]"), QStringLiteral("duration,offerMode,numberOfPeriods")},
                 {QStringLiteral("limit[subscriptionLocalizations]"), QStringLiteral("50")},
                 {QStringLiteral("limit[introductoryOffers]"), QStringLiteral("50")}};
    } else {
        query = {{QStringLiteral("include"),
                  QStringLiteral("inAppPurchaseLocalizations,appStoreReviewScreenshot,iapPriceSchedule,inAppPurchaseAvailability")},
                 {QStringLiteral("fields[inAppPurchases]"),
                  QStringLiteral("reviewNote,inAppPurchaseLocalizations,appStoreReviewScreenshot,iapPriceSchedule,"
                                 "inAppPurchaseAvailability")},
                 {QStringLiteral("fields[inAppPurchaseLocalizations]"), QStringLiteral("name,locale,description,state")},
                 {QStringLiteral("fields[inAppPurchaseAppStoreReviewScreenshots]"),
                  QStringLiteral("fileName,imageAsset,assetDeliveryState")},
                 {QStringLiteral("limit[inAppPurchaseLocalizations]"), QStringLiteral("50")}};
    }
    const auto answer = co_await get(path, query);
    if (!answer)
        co_return answer.error();
    // `data` is a list even for a request that names one product, so an empty answer has to be
    // caught before `first()` is called.
    if (answer->data.isEmpty())
        co_return ASCError::decoding(QStringLiteral("no product"));
    const Resource product = answer->data.first();

    CommerceDetail detail;
    const QString localizations =
        subscription ? QStringLiteral("subscriptionLocalizations") : QStringLiteral("inAppPurchaseLocalizations");
    // Missing texts become empty strings, but `state` stays optional, so an unknown state can be
    // told from a given one.
    for (const Resource &localization : answer->related(product, localizations)) {
        detail.localizations.append(CommerceDetail::Localization{
            .id = localization.id,
            .locale = localization.string(QStringLiteral("locale")).value_or(QString()),
            .name = localization.string(QStringLiteral("name")).value_or(QString()),
            .description = localization.string(QStringLiteral("description")).value_or(QString()),
            .state = localization.string(QStringLiteral("state"))});
    }
    const QList<Resource> screenshots = answer->related(product, QStringLiteral("appStoreReviewScreenshot"));
    if (!screenshots.isEmpty())
        detail.reviewScreenshot = CommerceDetail::ReviewScreenshot::fromResource(screenshots.first());
    // Only the link is looked at, not the included resource: whether an availability exists is all
    // that is kept here.
    detail.hasAvailability = !product
                                  .linkages(subscription ? QStringLiteral("subscriptionAvailability")
                                                         : QStringLiteral("inAppPurchaseAvailability"))
                                  .isEmpty();
    detail.reviewNote = product.string(QStringLiteral("reviewNote"));

    // An in-app purchase finishes inside this block; both the introductory offers and the dated
    // subscription prices below are skipped for it.
    if (!subscription) {
        const auto schedule = product.linkages(QStringLiteral("iapPriceSchedule"));
        // A first answer, taken from the link alone. It stands if the method returns early, so a
        // failed price read leaves it true, while a successful one replaces it further down.
        detail.hasPriceSchedule = !schedule.isEmpty();
        if (schedule.isEmpty())
            co_return detail;
        const ASCClient::Query priceQuery{{QStringLiteral("include"), QStringLiteral("inAppPurchasePricePoint,territory")},
                                          {QStringLiteral("fields[inAppPurchasePricePoints]"), QStringLiteral("customerPrice")},
                                          {QStringLiteral("fields[territories]"), QStringLiteral("currency")},
                                          {QStringLiteral("limit"), pageSize}};
        const QString pricesPath =
            QStringLiteral("/v1/inAppPurchasePriceSchedules/") + schedule.first().id + QStringLiteral("/manualPrices");
        const auto prices = co_await get(pricesPath, priceQuery);
        // The price only completes the detail: a failed read leaves it out.
        if (!prices)
            co_return detail;
        // Looks for the price in the USA by the territory's ID in the link, so no included
        // territory is needed for the comparison.
        const auto inUSA = std::find_if(prices->data.begin(), prices->data.end(), [](const Resource &price) {
            const auto territory = price.linkages(QStringLiteral("territory"));
            return !territory.isEmpty() && territory.first().id == QLatin1String("USA");
        });
        // The USA price if there is one, else the first of the page, else null. With prices for
        // DEU and USA the second is chosen, with DEU and FRA the first. The pointer goes into
        // `prices`, which stays in the coroutine frame until the method ends.
        const Resource *chosen = inUSA != prices->data.end() ? &*inUSA : prices->data.isEmpty() ? nullptr : &prices->data.first();
        if (chosen) {
            // The amount hangs on the price point and the currency on the territory, so two
            // relationships are followed. Either can be missing without affecting the other.
            detail.price = relatedString(*prices, *chosen, QStringLiteral("inAppPurchasePricePoint"),
                                         QStringLiteral("customerPrice"));
            detail.currency = relatedString(*prices, *chosen, QStringLiteral("territory"), QStringLiteral("currency"));
            const auto territory = chosen->linkages(QStringLiteral("territory"));
            if (!territory.isEmpty())
                detail.priceTerritory = territory.first().id;
        }
        // Now decided by the records themselves: a linked schedule whose answer holds no manual
        // prices counts as having none.
        detail.hasPriceSchedule = !prices->data.isEmpty();
        co_return detail;
    }

    // An offer without a number of periods counts as one period; mode and duration fall back to
    // empty strings.
    for (const Resource &offer : answer->related(product, QStringLiteral("introductoryOffers"))) {
        detail.introOffers.append(CommerceDetail::IntroOffer{
            .mode = offer.string(QStringLiteral("offerMode")).value_or(QString()),
            .duration = offer.string(QStringLiteral("duration")).value_or(QString()),
            .periods = offer.integer(QStringLiteral("numberOfPeriods")).value_or(1)});
    }
    // Scheduled price changes are listed too: every page is read to find the one in force today.
    const ASCClient::Query priceQuery{{QStringLiteral("filter[territory]"), QStringLiteral("USA")},
                                      {QStringLiteral("include"), QStringLiteral("subscriptionPricePoint,territory")},
                                      {QStringLiteral("fields[subscriptionPrices]"),
                                       QStringLiteral("startDate,territory,subscriptionPricePoint")},
                                      {QStringLiteral("fields[subscriptionPricePoints]"), QStringLiteral("customerPrice")},
                                      {QStringLiteral("fields[territories]"), QStringLiteral("currency")},
                                      {QStringLiteral("limit"), pageSize}};
    const QString pricesPath = path + QStringLiteral("/prices");
    const auto prices = co_await getAll(pricesPath, priceQuery, Writer::subscriptionPricePages);
    // The detail is returned without a price if the read failed. The client is checked as well,
    // because its clock is needed next.
    if (!prices || !m_client)
        co_return detail;
    // The day is taken in UTC from the client's clock, so the choice of price does not depend on
    // the time zone of the machine.
    const QDate today = m_client->clock().now().toTimeZone(QTimeZone::utc()).date();
    // With no record in force, for instance when the only one starts tomorrow, price, currency and
    // territory stay unset and `hasPriceSchedule` is not touched.
    if (const Resource *price = priceInForce(prices->data, today)) {
        detail.price = relatedString(*prices, *price, QStringLiteral("subscriptionPricePoint"), QStringLiteral("customerPrice"));
        detail.currency = relatedString(*prices, *price, QStringLiteral("territory"), QStringLiteral("currency"));
        const auto territory = price->linkages(QStringLiteral("territory"));
        // The query was filtered to the USA, so a record without a territory link is still
        // attributed to it. The in-app purchase branch has no such filter and leaves the territory
        // unset instead.
        detail.priceTerritory = territory.isEmpty() ? QStringLiteral("USA") : territory.first().id;
        detail.hasPriceSchedule = true;
    }
    co_return detail;
}

// Returns the territories in the order of `PriceOrder::sortByName`, not in that of the server. One
// without a currency is kept, with an empty string.
QCoro::Task<ASCResult<QList<Territory>>> Writer::territories()
{
    const ASCClient::Query query{{QStringLiteral("fields[territories]"), QStringLiteral("currency")},
                                 {QStringLiteral("limit"), pageSize}};
    const QString path = QStringLiteral("/v1/territories");
    const auto answer = co_await getAll(path, query, territoryPages);
    if (!answer)
        co_return answer.error();
    QList<Territory> territories;
    territories.reserve(answer->data.size());
    for (const Resource &resource : answer->data)
        territories.append(Territory{resource.id, resource.string(QStringLiteral("currency")).value_or(QString())});
    PriceOrder::sortByName(territories);
    co_return territories;
}

// Shared by the three public equalization methods, which supply only path and type.
// `pricePointType` must be the type that `path` answers with, because the field selection is keyed
// by it; with another type the selection would not apply to the price points returned.
QCoro::Task<ASCResult<QList<TerritoryPrice>>> Writer::equalizations(QString path, QString pricePointType)
{
    ASCClient::Query query = equalizationQuery(pricePointType);
    const auto answer = co_await getAll(path, std::move(query), equalizationPages);
    if (!answer)
        co_return answer.error();
    // The whole document is handed over, not just its `data`, since the currencies sit in the
    // included territories.
    co_return TerritoryPrice::parseAll(*answer);
}

// Lists the price points an app can use in one territory. The filter matters for the page cap:
// 1000 entries have to cover a single territory, not the whole world.
QCoro::Task<ASCResult<QList<PricePoint>>> Writer::appPricePoints(QString appID, QString territoryID)
{
    const ASCClient::Query query{{QStringLiteral("filter[territory]"), territoryID},
                                 {QStringLiteral("fields[appPricePoints]"), QStringLiteral("customerPrice,proceeds")},
                                 {QStringLiteral("limit"), pageSize}};
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/appPricePoints");
    const auto answer = co_await getAll(path, query, pricePointPages);
    if (!answer)
        co_return answer.error();
    co_return PricePoint::parseAll(*answer);
}

// Takes the ID of a price point, not of an app. This endpoint is under /v3, whereas the other two
// equalization paths are under /v1.
QCoro::Task<ASCResult<QList<TerritoryPrice>>> Writer::appPriceEqualizations(QString pricePointID)
{
    QString path = QStringLiteral("/v3/appPricePoints/") + pricePointID + QStringLiteral("/equalizations");
    QString pricePointType = QStringLiteral("appPricePoints");
    co_return co_await equalizations(std::move(path), std::move(pricePointType));
}

// Asks for the customer price alone, without proceeds, and so returns `PricePair` where the app
// and subscription versions return `PricePoint`.
QCoro::Task<ASCResult<QList<PricePair>>> Writer::inAppPurchasePricePoints(QString inAppPurchaseID, QString territoryID)
{
    const ASCClient::Query query{{QStringLiteral("filter[territory]"), territoryID},
                                 {QStringLiteral("fields[inAppPurchasePricePoints]"), QStringLiteral("customerPrice")},
                                 {QStringLiteral("limit"), pageSize}};
    const QString path = QStringLiteral("/v2/inAppPurchases/") + inAppPurchaseID + QStringLiteral("/pricePoints");
    const auto answer = co_await getAll(path, query, pricePointPages);
    if (!answer)
        co_return answer.error();
    co_return PricePair::parseAll(*answer);
}

// The price point is addressed under /v1 although the purchase it belongs to is under /v2, so the
// two prefixes must not be aligned.
QCoro::Task<ASCResult<QList<TerritoryPrice>>> Writer::inAppPurchasePriceEqualizations(QString pricePointID)
{
    QString path = QStringLiteral("/v1/inAppPurchasePricePoints/") + pricePointID + QStringLiteral("/equalizations");
    QString pricePointType = QStringLiteral("inAppPurchasePricePoints");
    co_return co_await equalizations(std::move(path), std::move(pricePointType));
}

// Same steps as `appPricePoints`, including the cap of five pages, but below a subscription and
// with its own type in the field key. `proceeds` has to stay in that selection for the answer to
// carry it.
QCoro::Task<ASCResult<QList<PricePoint>>> Writer::subscriptionPricePoints(QString subscriptionID, QString territoryID)
{
    const ASCClient::Query query{{QStringLiteral("filter[territory]"), territoryID},
                                 {QStringLiteral("fields[subscriptionPricePoints]"), QStringLiteral("customerPrice,proceeds")},
                                 {QStringLiteral("limit"), pageSize}};
    const QString path = QStringLiteral("/v1/subscriptions/") + subscriptionID + QStringLiteral("/pricePoints");
    const auto answer = co_await getAll(path, query, pricePointPages);
    if (!answer)
        co_return answer.error();
    co_return PricePoint::parseAll(*answer);
}

// Takes a subscription price point's ID, such as one picked from `subscriptionPricePoints`.
QCoro::Task<ASCResult<QList<TerritoryPrice>>> Writer::subscriptionPriceEqualizations(QString pricePointID)
{
    QString path = QStringLiteral("/v1/subscriptionPricePoints/") + pricePointID + QStringLiteral("/equalizations");
    QString pricePointType = QStringLiteral("subscriptionPricePoints");
    co_return co_await equalizations(std::move(path), std::move(pricePointType));
}
