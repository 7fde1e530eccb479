// In-app purchase and subscription updates.
#include "Writer.h"

#include "RequestBody.h"

namespace {

// Changes and creates in-app purchases and subscriptions, and deletes introductory offers. Both
// update methods get their attributes from one helper, which adds a key just for a value that was
// given: a name without a note yields {"name": ...}, and an empty string counts as given.
QJsonObject nameAndNote(const std::optional<QString> &name, const std::optional<QString> &reviewNote)
{
    QJsonObject attributes;
    if (name)
        attributes.insert(QStringLiteral("name"), *name);
    if (reviewNote)
        attributes.insert(QStringLiteral("reviewNote"), *reviewNote);
    return attributes;
}

} // namespace

QCoro::Task<ASCResult<void>> Writer::updateInAppPurchase(QString id, std::optional<QString> name,
                                                         std::optional<QString> reviewNote)
{
    // In-app purchases are addressed under /v2 here and in createInAppPurchase, while
    // subscriptions and their offers use /v1.
    const QString target = QStringLiteral("/v2/inAppPurchases/") + id;
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("inAppPurchases"), id, nameAndNote(name, reviewNote));
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::updateSubscription(QString id, std::optional<QString> name,
                                                        std::optional<QString> reviewNote)
{
    const QString target = QStringLiteral("/v1/subscriptions/") + id;
    // With neither value given, the PATCH still goes out, with an empty attributes object.
    std::optional<QJsonObject> body =
        RequestBody::document(QStringLiteral("subscriptions"), id, nameAndNote(name, reviewNote));
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<std::optional<QString>>> Writer::createInAppPurchase(QString appID, QString name, QString productID,
                                                                           QString type, std::optional<QString> reviewNote)
{
    // Name, product id and type are sent unconditionally; the review note joins them when present,
    // even if it is empty.
    QJsonObject attributes{{QStringLiteral("name"), name},
                           {QStringLiteral("productId"), productID},
                           {QStringLiteral("inAppPurchaseType"), type}};
    if (reviewNote)
        attributes.insert(QStringLiteral("reviewNote"), *reviewNote);
    const QString target = QStringLiteral("/v2/inAppPurchases");
    // std::nullopt stands for the id, which does not exist before the POST; the app is linked
    // through a relationship.
    const QJsonObject body = RequestBody::document(QStringLiteral("inAppPurchases"), std::nullopt, attributes,
                                                   QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
    co_return co_await createOptional(target, body);
}

QCoro::Task<ASCResult<void>> Writer::deleteIntroOffer(QString offerID)
{
    // Takes the id of the offer itself, not that of its subscription.
    const QString target = QStringLiteral("/v1/subscriptionIntroductoryOffers/") + offerID;
    QByteArray method("DELETE");
    co_return co_await write(std::move(method), target);
}
