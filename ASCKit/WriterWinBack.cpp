// Win-back offers of a subscription and the app's billing grace period.
#include "Writer.h"

#include "RequestBody.h"

// Lists, creates and deletes a subscription's win-back offers, and reads and updates an app's
// billing grace period. Replies are mapped by the fromResource functions of WinBackOffer and
// GracePeriod, and errors are handed on as they came. The ids that the deleting and updating calls
// need come from the listing, creating or reading calls, as nothing is remembered here in between.
QCoro::Task<ASCResult<QList<WinBackOffer>>> Writer::winBackOffers(QString subscriptionID)
{
    const ASCClient::Query query{{QStringLiteral("limit"), QString::number(winBackOfferPageSize)}};
    const QString path = QStringLiteral("/v1/subscriptions/") + subscriptionID + QStringLiteral("/winBackOffers");
    const auto answer = co_await get(path, query);
    if (!answer)
        co_return answer.error();
    QList<WinBackOffer> offers;
    for (const Resource &resource : answer->data)
        offers.append(WinBackOffer::fromResource(resource));
    co_return offers;
}

// Gathers the offer's attributes, lets offerCreateBody join them with the subscription and the
// territory prices, and posts the result, so offer and prices go out in one request. Mode and
// duration are passed on as given, with no check here.
QCoro::Task<ASCResult<QString>> Writer::createWinBackOffer(QString subscriptionID, QString referenceName, QString offerID,
                                                           QString mode, QString duration, qint64 periods,
                                                           WinBackEligibility eligibility, QString startDate,
                                                           std::optional<QString> endDate, bool promoted,
                                                           QList<TerritoryPrice> prices)
{
    // The priority is fixed at NORMAL and no parameter changes it. The months since the last
    // subscription go as one nested object, so its minimum and maximum are always sent together.
    QJsonObject attributes{
        {QStringLiteral("referenceName"), referenceName},
        {QStringLiteral("offerId"), offerID},
        {QStringLiteral("offerMode"), mode},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("periodCount"), periods},
        {QStringLiteral("customerEligibilityPaidSubscriptionDurationInMonths"), eligibility.paidMonths},
        {QStringLiteral("customerEligibilityTimeSinceLastSubscribedInMonths"),
         QJsonObject{{QStringLiteral("minimum"), eligibility.minMonthsSinceLastSubscribed},
                     {QStringLiteral("maximum"), eligibility.maxMonthsSinceLastSubscribed}}},
        {QStringLiteral("startDate"), startDate},
        {QStringLiteral("priority"), QStringLiteral("NORMAL")},
        {QStringLiteral("promotionIntent"), promoted ? QStringLiteral("USE_AUTO_GENERATED_ASSETS") : QStringLiteral("NOT_PROMOTED")}};
    // The optional values are left out when absent, not sent as null: without an end date the body
    // has no endDate key at all.
    if (eligibility.waitBetweenOffersMonths)
        attributes.insert(QStringLiteral("customerEligibilityWaitBetweenOffersInMonths"), *eligibility.waitBetweenOffersMonths);
    if (endDate)
        attributes.insert(QStringLiteral("endDate"), *endDate);
    // The last argument is true only for a mode spelled exactly FREE_TRIAL; any other spelling or
    // case counts as an offer that is not free.
    const QJsonObject body = offerCreateBody(QStringLiteral("winBackOffers"), QStringLiteral("winBackOfferPrices"),
                                             subscriptionID, attributes, prices, mode == QStringLiteral("FREE_TRIAL"));
    const QString target = QStringLiteral("/v1/winBackOffers");
    const QString missing = QStringLiteral("no win-back offer");
    co_return co_await createResource(target, body, missing);
}

QCoro::Task<ASCResult<void>> Writer::deleteWinBackOffer(QString winBackOfferID)
{
    const QString target = QStringLiteral("/v1/winBackOffers/") + winBackOfferID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}

// Has three outcomes to tell apart: an error, a success holding nothing when the app has no grace
// period resource, and a success holding one.
QCoro::Task<ASCResult<std::optional<GracePeriod>>> Writer::gracePeriod(QString appID)
{
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/subscriptionGracePeriod");
    ASCClient::Query none;
    const auto resource = co_await getToOne(path, std::move(none));
    if (!resource)
        co_return resource.error();
    // This tests the inner optional, after the request itself is known to have succeeded. It must
    // come before the dereference below.
    if (!resource.value())
        co_return std::optional<GracePeriod>();
    co_return std::optional<GracePeriod>(GracePeriod::fromResource(*resource.value()));
}

// Updates an existing grace period, so it needs the id that gracePeriod read. All the settings are
// sent each time; to change only the duration, pass the others' current values.
QCoro::Task<ASCResult<void>> Writer::setGracePeriod(QString gracePeriodID, bool optIn, QString duration, QString renewalType)
{
    // One flag drives both switches, so the sandbox always follows production: optIn false turns
    // both off.
    const QJsonObject attributes{{QStringLiteral("optIn"), optIn},
                                 {QStringLiteral("sandboxOptIn"), optIn},
                                 {QStringLiteral("duration"), duration},
                                 {QStringLiteral("renewalType"), renewalType}};
    const QString target = QStringLiteral("/v1/subscriptionGracePeriods/") + gracePeriodID;
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("subscriptionGracePeriods"), gracePeriodID, attributes);
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}
