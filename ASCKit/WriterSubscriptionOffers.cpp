// Subscription prices territory by territory, and introductory offers.
#include "Writer.h"

#include "RequestBody.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// Reads go on until the price in force is known; this only stops a peer whose next links never end.

const QString freeTrial = QStringLiteral("FREE_TRIAL");

} // namespace

QCoro::Task<ASCResult<void>> Writer::setSubscriptionPrice(QString subscriptionID, QString territoryID,
                                                          QString pricePointID, bool preserveCurrentPrice)
{
    const QJsonObject attributes{{QStringLiteral("preserveCurrentPrice"), preserveCurrentPrice},
                                 {QStringLiteral("startDate"), QJsonValue::Null}};
    const QJsonObject relationships{
        {QStringLiteral("subscription"), RequestBody::toOne(QStringLiteral("subscriptions"), subscriptionID)},
        {QStringLiteral("territory"), RequestBody::toOne(QStringLiteral("territories"), territoryID)},
        {QStringLiteral("subscriptionPricePoint"), RequestBody::toOne(QStringLiteral("subscriptionPricePoints"), pricePointID)}};
    const QString target = QStringLiteral("/v1/subscriptionPrices");
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("subscriptionPrices"), std::nullopt, attributes, relationships);
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<QStringList> Writer::setSubscriptionPrices(QString subscriptionID, QList<TerritoryPrice> prices,
                                                       bool preserveCurrentPrice, Progress progress)
{
    Step<TerritoryPrice> step = [this, subscriptionID, preserveCurrentPrice](const TerritoryPrice &price) {
        return setSubscriptionPrice(subscriptionID, price.territory, price.pricePointID, preserveCurrentPrice);
    };
    co_return co_await runConcurrently<TerritoryPrice>(std::move(prices), std::move(progress), std::move(step));
}

QCoro::Task<QStringList> Writer::setSubscriptionPricesPaced(QString subscriptionID, QList<TerritoryPrice> prices,
                                                            bool preserveCurrentPrice, Progress progress)
{
    QStringList territories;
    for (const TerritoryPrice &price : std::as_const(prices))
        territories.append(price.territory);
    Step<QString> step = [this, subscriptionID, prices, preserveCurrentPrice](const QString &territory) {
        const auto first = std::find_if(prices.begin(), prices.end(),
                                        [&territory](const TerritoryPrice &price) { return price.territory == territory; });
        return setSubscriptionPrice(subscriptionID, territory, first->pricePointID, preserveCurrentPrice);
    };
    co_return co_await runPaced(std::move(territories), std::move(progress), std::move(step));
}

QCoro::Task<ASCResult<std::optional<QString>>> Writer::subscriptionPrices(QString subscriptionID, QString territoryID)
{
    // Scheduled changes are listed beside the price in force, so every page is read.
    const ASCClient::Query query{{QStringLiteral("filter[territory]"), territoryID},
                                 {QStringLiteral("include"), QStringLiteral("subscriptionPricePoint")},
                                 {QStringLiteral("limit"), QStringLiteral("200")}};
    const QString path = QStringLiteral("/v1/subscriptions/") + subscriptionID + QStringLiteral("/prices");
    const auto answer = co_await getAll(path, query, Writer::subscriptionPricePages);
    if (!answer)
        co_return answer.error();
    if (!m_client)
        co_return ASCError::offline();
    QList<Resource> priced;
    for (const Resource &price : answer->data) {
        if (!price.linkages(QStringLiteral("subscriptionPricePoint")).isEmpty())
            priced.append(price);
    }
    const QDate today = m_client->clock().now().toTimeZone(QTimeZone::utc()).date();
    const Resource *price = priceInForce(priced, today);
    if (!price)
        co_return std::optional<QString>();
    co_return std::optional<QString>(price->linkages(QStringLiteral("subscriptionPricePoint")).first().id);
}

QCoro::Task<ASCResult<QList<IntroOffer>>> Writer::introOffers(QString subscriptionID)
{
    const ASCClient::Query query{
        {QStringLiteral("fields[subscriptionIntroductoryOffers]"), QStringLiteral("duration,offerMode,numberOfPeriods,territory")},
        {QStringLiteral("limit"), QStringLiteral("200")}};
    const QString path = QStringLiteral("/v1/subscriptions/") + subscriptionID + QStringLiteral("/introductoryOffers");
    const auto answer = co_await getAll(path, query, maxIntroOfferPages);
    if (!answer)
        co_return answer.error();
    QList<IntroOffer> offers;
    offers.reserve(answer->data.size());
    for (const Resource &resource : answer->data)
        offers.append(IntroOffer::fromResource(resource));
    co_return offers;
}

QCoro::Task<ASCResult<void>> Writer::createIntroOffer(QString subscriptionID, QString mode, QString duration, qint64 periods,
                                                      QString territoryID, std::optional<QString> pricePointID)
{
    const QJsonObject attributes{{QStringLiteral("offerMode"), mode},
                                 {QStringLiteral("duration"), duration},
                                 {QStringLiteral("numberOfPeriods"), periods}};
    QJsonObject relationships{
        {QStringLiteral("subscription"), RequestBody::toOne(QStringLiteral("subscriptions"), subscriptionID)},
        {QStringLiteral("territory"), RequestBody::toOne(QStringLiteral("territories"), territoryID)}};
    if (pricePointID && mode != freeTrial)
        relationships.insert(QStringLiteral("subscriptionPricePoint"),
                             RequestBody::toOne(QStringLiteral("subscriptionPricePoints"), *pricePointID));
    const QString target = QStringLiteral("/v1/subscriptionIntroductoryOffers");
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("subscriptionIntroductoryOffers"), std::nullopt, attributes, relationships);
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<QStringList> Writer::createIntroOffers(QString subscriptionID, QString mode, QString duration, qint64 periods,
                                                   QStringList territories, QMap<QString, QString> pricePoints,
                                                   Progress progress)
{
    Step<QString> step = [this, subscriptionID, mode, duration, periods, pricePoints](const QString &territory) {
        const auto point = pricePoints.constFind(territory);
        return createIntroOffer(subscriptionID, mode, duration, periods, territory,
                                point == pricePoints.cend() ? std::nullopt : std::optional<QString>(*point));
    };
    co_return co_await runConcurrently<QString>(std::move(territories), std::move(progress), std::move(step));
}

QCoro::Task<QStringList> Writer::createFreeTrialsPaced(QString subscriptionID, QString duration, QStringList territories,
                                                       Progress progress)
{
    Step<QString> step = [this, subscriptionID, duration](const QString &territory) {
        return createIntroOffer(subscriptionID, freeTrial, duration, 1, territory, std::nullopt);
    };
    co_return co_await runPaced(std::move(territories), std::move(progress), std::move(step));
}

QCoro::Task<QStringList> Writer::deleteIntroOffers(QStringList offerIDs, Progress progress)
{
    Step<QString> step = [this](const QString &offerID) { return deleteIntroOffer(offerID); };
    co_return co_await runConcurrently<QString>(std::move(offerIDs), std::move(progress), std::move(step));
}
