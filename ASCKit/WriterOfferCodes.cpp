// Offer codes of a subscription, their single-use code batches and custom codes.
#include "Writer.h"

#include "RequestBody.h"

#include <QJsonArray>

namespace {

// The "included" prices of a new offer under "${p0}", "${p1}"…: each names its territory and,
// unless the offer is free, its price point (App Store Connect refuses a point on a free offer).
struct InlinePrices {
    // Relationship entries for the body's "prices" data. Entry i here and entry i of `included`
    // carry the same type and local ID, and that match is what ties a price to its offer.
    QJsonArray linkages;
    QJsonArray included;
};

// Keeps the order of `prices`. An empty list gives two empty arrays. `pricePointID` is read only
// when `free` is false, so for a free offer its content does not matter.
InlinePrices inlinePrices(const QString &priceType, const QList<TerritoryPrice> &prices, bool free)
{
    InlinePrices out;
    for (qsizetype index = 0; index < prices.size(); ++index) {
        // The index keeps the ID unique within one request: two prices give "${p0}" and "${p1}".
        // Linkage and included object must use this same string, or the linkage would name an
        // object the request does not hold.
        const QString localID = QStringLiteral("${p") + QString::number(index) + QLatin1Char('}');
        QJsonObject relationships{
            {QStringLiteral("territory"), RequestBody::toOne(QStringLiteral("territories"), prices.at(index).territory)}};
        if (!free)
            relationships.insert(QStringLiteral("subscriptionPricePoint"),
                                 RequestBody::toOne(QStringLiteral("subscriptionPricePoints"), prices.at(index).pricePointID));
        out.linkages.append(RequestBody::linkage(priceType, localID));
        out.included.append(QJsonObject{{QStringLiteral("type"), priceType},
                                        {QStringLiteral("id"), localID},
                                        {QStringLiteral("relationships"), relationships}});
    }
    return out;
}

} // namespace

// Builds the whole JSON:API document for a new offer whose prices are created in the same request.
// `type` names the offer and `priceType` its prices, so the two must belong together, as in
// `createOfferCode`. No ID is passed, because the server gives one to the new resource.
QJsonObject Writer::offerCreateBody(const QString &type, const QString &priceType, const QString &subscriptionID,
                                    const QJsonObject &attributes, const QList<TerritoryPrice> &prices, bool free)
{
    const InlinePrices inline_ = inlinePrices(priceType, prices, free);
    QJsonObject body = RequestBody::document(
        type, std::nullopt, attributes,
        QJsonObject{{QStringLiteral("subscription"), RequestBody::toOne(QStringLiteral("subscriptions"), subscriptionID)},
                    {QStringLiteral("prices"), QJsonObject{{QStringLiteral("data"), inline_.linkages}}}});
    // "included" stands beside "data" at the top level of a JSON:API document, not inside it, so
    // it is added once the document is built.
    body.insert(QStringLiteral("included"), inline_.included);
    return body;
}

// Reads through `get` with a limit of `offerCodePageSize`, unlike `oneTimeUseCodeBatches`, which
// goes through `getAll`. A failed read returns its error; a subscription without offer codes gives
// an empty list.
QCoro::Task<ASCResult<QList<OfferCode>>> Writer::offerCodes(QString subscriptionID)
{
    const ASCClient::Query query{{QStringLiteral("limit"), QString::number(offerCodePageSize)}};
    const QString path = QStringLiteral("/v1/subscriptions/") + subscriptionID + QStringLiteral("/offerCodes");
    const auto answer = co_await get(path, query);
    if (!answer)
        co_return answer.error();
    QList<OfferCode> codes;
    for (const Resource &resource : answer->data)
        codes.append(OfferCode::fromResource(resource));
    co_return codes;
}

// Parameters are taken by value because this is a coroutine: its frame keeps its own copies across
// each suspension, whereas a reference could outlive the caller's object.
QCoro::Task<ASCResult<QString>> Writer::createOfferCode(QString subscriptionID, QString name, QStringList eligibilities,
                                                        bool replaceIntroOffers, QString mode, QString duration,
                                                        qint64 periods, QList<TerritoryPrice> prices)
{
    // `mode`, `duration` and `eligibilities` go out exactly as given, with no check here. Only
    // `replaceIntroOffers` is turned into one of two fixed words.
    const QJsonObject attributes{
        {QStringLiteral("name"), name},
        {QStringLiteral("customerEligibilities"), QJsonArray::fromStringList(eligibilities)},
        {QStringLiteral("offerEligibility"),
         replaceIntroOffers ? QStringLiteral("REPLACE_INTRO_OFFERS") : QStringLiteral("STACK_WITH_INTRO_OFFERS")},
        {QStringLiteral("offerMode"), mode},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("numberOfPeriods"), periods}};
    // Whether the offer is free follows from `mode` alone. Only the exact, case-sensitive
    // "FREE_TRIAL" leaves the price points out; with another mode each entry of `prices` needs a
    // `pricePointID`.
    const QJsonObject body = offerCreateBody(QStringLiteral("subscriptionOfferCodes"), QStringLiteral("subscriptionOfferCodePrices"),
                                             subscriptionID, attributes, prices, mode == QStringLiteral("FREE_TRIAL"));
    const QString target = QStringLiteral("/v1/subscriptionOfferCodes");
    const QString missing = QStringLiteral("no offer code");
    co_return co_await createResource(target, body, missing);
}

// Sends "active" as the one attribute. In a JSON:API PATCH, attributes that are left out keep
// their value, so name, prices and eligibilities stay as they were.
QCoro::Task<ASCResult<void>> Writer::setOfferCodeActive(QString offerCodeID, bool active)
{
    const QString target = QStringLiteral("/v1/subscriptionOfferCodes/") + offerCodeID;
    std::optional<QJsonObject> body = RequestBody::document(QStringLiteral("subscriptionOfferCodes"), offerCodeID,
                                                            QJsonObject{{QStringLiteral("active"), active}});
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Creates a batch below an existing offer code. The request holds the amount and terms, not the
// codes themselves; those are fetched by batch ID with `oneTimeUseCodeValues`.
QCoro::Task<ASCResult<QString>> Writer::createOneTimeUseCodes(QString offerCodeID, qint64 numberOfCodes,
                                                              QString expirationDate, bool sandbox)
{
    // `expirationDate` is required here and is passed on as text without being parsed, while
    // `createCustomCode` can go without one.
    const QJsonObject attributes{{QStringLiteral("numberOfCodes"), numberOfCodes},
                                 {QStringLiteral("expirationDate"), expirationDate},
                                 {QStringLiteral("environment"), sandbox ? QStringLiteral("SANDBOX") : QStringLiteral("PRODUCTION")}};
    const QJsonObject relationships{
        {QStringLiteral("offerCode"), RequestBody::toOne(QStringLiteral("subscriptionOfferCodes"), offerCodeID)}};
    const QJsonObject body =
        RequestBody::document(QStringLiteral("subscriptionOfferCodeOneTimeUseCodes"), std::nullopt, attributes, relationships);
    const QString target = QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes");
    const QString missing = QStringLiteral("no code batch");
    co_return co_await createResource(target, body, missing);
}

// Follows pages of 200 up to `maxCodeBatchPages`, so that constant times 200 is the most batches
// asked for. If the read reports an error, no partial list is returned.
QCoro::Task<ASCResult<QList<OneTimeUseCodeBatch>>> Writer::oneTimeUseCodeBatches(QString offerCodeID)
{
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("200")}};
    const QString path = QStringLiteral("/v1/subscriptionOfferCodes/") + offerCodeID + QStringLiteral("/oneTimeUseCodes");
    const auto answer = co_await getAll(path, query, maxCodeBatchPages);
    if (!answer)
        co_return answer.error();
    QList<OneTimeUseCodeBatch> batches;
    for (const Resource &resource : answer->data)
        batches.append(OneTimeUseCodeBatch::fromResource(resource));
    co_return batches;
}

// The codes come as CSV rather than a JSON document, so this goes straight to the client's
// `download` instead of through `get`. The bytes are returned unparsed.
QCoro::Task<ASCResult<QByteArray>> Writer::oneTimeUseCodeValues(QString batchID)
{
    // `m_client` is dereferenced directly below, so a missing client has to be turned into an
    // offline error here.
    if (!m_client)
        co_return ASCError::offline();
    const QString path = QStringLiteral("/v1/subscriptionOfferCodeOneTimeUseCodes/") + batchID + QStringLiteral("/values");
    QByteArray accept("text/csv");
    co_return co_await m_client->download(path, std::move(accept));
}

// Uses `write` rather than `createResource`, so the caller learns only whether it worked and gets
// no ID for the new code.
QCoro::Task<ASCResult<void>> Writer::createCustomCode(QString offerCodeID, QString customCode, qint64 numberOfCodes,
                                                      std::optional<QString> expirationDate)
{
    QJsonObject attributes{{QStringLiteral("customCode"), customCode}, {QStringLiteral("numberOfCodes"), numberOfCodes}};
    // Without a date the key is left out altogether; it is not sent as null or as an empty string.
    if (expirationDate)
        attributes.insert(QStringLiteral("expirationDate"), *expirationDate);
    const QJsonObject relationships{
        {QStringLiteral("offerCode"), RequestBody::toOne(QStringLiteral("subscriptionOfferCodes"), offerCodeID)}};
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("subscriptionOfferCodeCustomCodes"), std::nullopt, attributes, relationships);
    const QString target = QStringLiteral("/v1/subscriptionOfferCodeCustomCodes");
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}
