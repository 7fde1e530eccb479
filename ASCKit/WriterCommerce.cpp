// App availability, the age-rating declaration, where products sell and subscription groups.
#include "Writer.h"

#include "RequestBody.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// A schedule of one manual price that starts at once: the price is created inline as "${price0}".
QJsonObject priceSchedule(const QString &scheduleType, const QString &ownerRelationship, const QString &ownerType,
                          const QString &ownerID, const QString &baseTerritoryID, const QString &priceType,
                          const QJsonObject &priceRelationships)
{
    // A placeholder that ties two places together: the manualPrices linkage and the included price
    // must carry exactly the same id, or the schedule would point at nothing.
    const QString localID = QStringLiteral("${price0}");
    QJsonObject body = RequestBody::document(
        scheduleType, std::nullopt, std::nullopt,
        QJsonObject{{ownerRelationship, RequestBody::toOne(ownerType, ownerID)},
                    {QStringLiteral("baseTerritory"), RequestBody::toOne(QStringLiteral("territories"), baseTerritoryID)},
                    {QStringLiteral("manualPrices"), QJsonObject{{QStringLiteral("data"), QJsonArray{RequestBody::linkage(priceType, localID)}}}}});
    // `included` stands beside `data` at the top level of the document, so it is added to the
    // finished body. The relationships of the price come from the caller, because app prices and
    // purchase prices name theirs differently.
    body.insert(QStringLiteral("included"),
                QJsonArray{QJsonObject{{QStringLiteral("type"), priceType},
                                       {QStringLiteral("id"), localID},
                                       {QStringLiteral("attributes"), QJsonObject{{QStringLiteral("startDate"), QJsonValue::Null}}},
                                       {QStringLiteral("relationships"), priceRelationships}}});
    return body;
}

// Shared by in-app purchases and subscriptions, whose bodies differ only in the type and
// relationship names. An empty set is sent as an empty list, not left out.
QJsonObject productAvailabilityBody(const QString &type, const QString &productRelationship, const QString &productType,
                                    const QString &productID, const QSet<QString> &territories,
                                    bool availableInNewTerritories)
{
    // A QSet has no fixed order; sorting gives the same request body for the same territories each
    // time.
    QStringList sorted(territories.begin(), territories.end());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray linkages;
    for (const QString &territory : std::as_const(sorted))
        linkages.append(RequestBody::linkage(QStringLiteral("territories"), territory));
    return RequestBody::document(
        type, std::nullopt, QJsonObject{{QStringLiteral("availableInNewTerritories"), availableInNewTerritories}},
        QJsonObject{{productRelationship, RequestBody::toOne(productType, productID)},
                    {QStringLiteral("availableTerritories"), QJsonObject{{QStringLiteral("data"), linkages}}}});
}

// A resource's attributes as values, for a declaration whose fields are read by name.
QMap<QString, JSONValue> attributeValues(const Resource &resource)
{
    QMap<QString, JSONValue> values;
    // A resource without attributes gives an empty map, just like one whose attributes are empty.
    if (!resource.attributes)
        return values;
    for (auto it = resource.attributes->constBegin(); it != resource.attributes->constEnd(); ++it)
        values.insert(it.key(), JSONValue(it.value()));
    return values;
}

} // namespace

// Has three outcomes, so callers test twice: an error, a success without a resource, and a success
// with one. An empty reply is the second, not a failure.
QCoro::Task<ASCResult<std::optional<Resource>>> Writer::getToOne(QString path, ASCClient::Query query)
{
    if (!m_client)
        co_return ASCError::offline();
    const auto document = co_await m_client->getToOne(path, query);
    if (!document)
        co_return document.error();
    if (!document.value() || document.value()->data.isEmpty())
        co_return std::optional<Resource>();
    co_return std::optional<Resource>(document.value()->data.first());
}

QCoro::Task<ASCResult<Document>> Writer::getAll(QString path, ASCClient::Query query, int pageLimit)
{
    if (!m_client)
        co_return ASCError::offline();
    co_return co_await m_client->getAll(path, query, pageLimit);
}

// Maps each territory's id to a pair: the id of its availability resource, which a later change
// has to address, and whether the app is sold there.
QCoro::Task<ASCResult<QMap<QString, std::pair<QString, bool>>>> Writer::territoryAvailabilities(QString availabilityID)
{
    if (!m_client)
        co_return ASCError::offline();
    // The availability itself includes at most 50 of them: the list is read from its own pages.
    const QString list = QStringLiteral("/v2/appAvailabilities/") + availabilityID + QStringLiteral("/territoryAvailabilities");
    // The territory's linkage comes only with the territory included.
    const ASCClient::Query query{{QStringLiteral("fields[territoryAvailabilities]"), QStringLiteral("available,territory")},
                                 {QStringLiteral("include"), QStringLiteral("territory")},
                                 {QStringLiteral("limit"), QStringLiteral("200")}};
    auto page = co_await m_client->get(list, query);
    QList<Resource> resources;
    // `pages` counts pages already received, so it starts at 1 for the one fetched above. If the
    // limit were 3, a third page without a successor would be accepted, and a third page with one
    // would end in the error below.
    for (int pages = 1;; ++pages) {
        if (!page)
            co_return page.error();
        resources += page->data;
        if (!page->next)
            break;
        // A cut list would read the rest as "not available", and a save would then take the app
        // off sale there.
        if (pages >= maxAvailabilityPages)
            co_return ASCError::decoding(QStringLiteral("more territory availabilities than can be read"));
        // The client may have gone during the last await, so it is tested again before each
        // further page.
        if (!m_client)
            co_return ASCError::offline();
        // Started in a statement of its own: GCC 12 at -O2 mishandles a call's by-value arguments
        // awaited inside a loop.
        auto reading = m_client->getWithRetry(*page->next, 0);
        // A failed read is not handled here; the test at the top of the loop returns its error.
        page = co_await reading;
    }
    QMap<QString, std::pair<QString, bool>> territories;
    for (const Resource &resource : std::as_const(resources)) {
        const auto territory = resource.linkages(QStringLiteral("territory"));
        // An entry without a territory has no key and is skipped. If a territory comes twice, the
        // first entry counts.
        if (territory.isEmpty() || territories.contains(territory.first().id))
            continue;
        // An absent flag reads as not available.
        territories.insert(territory.first().id, {resource.id, resource.boolean(QStringLiteral("available")) == true});
    }
    co_return territories;
}

// Reads the availability first and its territories second. The result has no id if the app has
// never had an availability, and setAppAvailability decides by that between creating and changing.
QCoro::Task<ASCResult<Writer::AppAvailability>> Writer::appAvailability(QString appID)
{
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/appAvailabilityV2");
    const ASCClient::Query query{{QStringLiteral("fields[appAvailabilities]"), QStringLiteral("availableInNewTerritories")}};
    const auto availability = co_await getToOne(path, query);
    if (!availability)
        co_return availability.error();
    AppAvailability result;
    if (!availability.value())
        co_return result;
    result.id = availability.value()->id;
    result.availableInNewTerritories = availability.value()->boolean(QStringLiteral("availableInNewTerritories")) == true;
    // A failure here fails the whole call; a result without its territories would look like an app
    // that is sold nowhere.
    const auto territories = co_await territoryAvailabilities(*result.id);
    if (!territories)
        co_return territories.error();
    for (auto it = territories->begin(); it != territories->end(); ++it) {
        // Every territory gets its resource id, sold or not, since switching one on needs the id
        // too. Only those on sale go into `available`.
        result.territoryAvailabilityIDs.insert(it.key(), it->first);
        if (it->second)
            result.available.insert(it.key());
    }
    co_return result;
}

// Compares the wished state with one read at the start of the call, then either creates the
// availability in one request or changes single territories.
QCoro::Task<ASCResult<void>> Writer::setAppAvailability(QString appID, QList<Territory> territories,
                                                        QSet<QString> available, bool availableInNewTerritories)
{
    const auto existing = co_await appAvailability(appID);
    if (!existing)
        co_return existing.error();

    if (!existing->id) {
        // The first availability of the app, every listed territory inline.
        QJsonArray linkages;
        QJsonArray included;
        // Only the listed territories are sent. An id in `available` that has no entry in
        // `territories` has no effect, here or in the loop further down.
        for (const Territory &territory : std::as_const(territories)) {
            // Gives each inline resource its own placeholder, for example "${ta-USA}" for the id
            // "USA". The linkage and the included entry of a territory use the same one.
            const QString localID = QStringLiteral("${ta-") + territory.id + QLatin1Char('}');
            linkages.append(RequestBody::linkage(QStringLiteral("territoryAvailabilities"), localID));
            included.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("territoryAvailabilities")},
                {QStringLiteral("id"), localID},
                {QStringLiteral("attributes"), QJsonObject{{QStringLiteral("available"), available.contains(territory.id)}}},
                {QStringLiteral("relationships"),
                 QJsonObject{{QStringLiteral("territory"), RequestBody::toOne(QStringLiteral("territories"), territory.id)}}}});
        }
        QJsonObject body = RequestBody::document(
            QStringLiteral("appAvailabilities"), std::nullopt,
            QJsonObject{{QStringLiteral("availableInNewTerritories"), availableInNewTerritories}},
            QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)},
                        {QStringLiteral("territoryAvailabilities"), QJsonObject{{QStringLiteral("data"), linkages}}}});
        body.insert(QStringLiteral("included"), included);
        const QString target = QStringLiteral("/v2/appAvailabilities");
        std::optional<QJsonObject> payload = std::move(body);
        QByteArray method("POST");
        co_return co_await write(std::move(method), target, std::move(payload));
    }

    // App Store Connect creates an availability once: later changes go to each territory's own resource.
    if (existing->availableInNewTerritories != availableInNewTerritories)
        co_return ASCError::conflict(QStringLiteral("App Store Connect keeps the choice for new territories that the "
                                                    "app's availability was created with; change it there."));
    for (const Territory &territory : std::as_const(territories)) {
        const auto found = existing->territoryAvailabilityIDs.constFind(territory.id);
        // Only differences lead to a request. If the app is sold in USA and DEU, and USA and FRA
        // are wanted, DEU is set to false, FRA to true and USA is left alone. A territory without
        // an availability resource is skipped, as there is nothing to address.
        const bool wanted = available.contains(territory.id);
        if (found == existing->territoryAvailabilityIDs.cend() || existing->available.contains(territory.id) == wanted)
            continue;
        const QString target = QStringLiteral("/v1/territoryAvailabilities/") + *found;
        const QJsonObject body = RequestBody::document(QStringLiteral("territoryAvailabilities"), *found,
                                                       QJsonObject{{QStringLiteral("available"), wanted}});
        auto writing = write("PATCH", target, body);
        const auto changed = co_await writing;
        // Each territory is a request of its own, so changes made before an error stay in place. A
        // repeated call reads the state anew and sends only what still differs.
        if (!changed)
            co_return changed.error();
    }
    co_return {};
}

QCoro::Task<ASCResult<std::optional<Writer::AgeRatingDeclaration>>> Writer::ageRatingDeclaration(QString appInfoID)
{
    // An app info without a declaration answers {"data": null}: no declaration, not a failure.
    const QString path = QStringLiteral("/v1/appInfos/") + appInfoID + QStringLiteral("/ageRatingDeclaration");
    const ASCClient::Query none;
    const auto declaration = co_await getToOne(path, none);
    if (!declaration)
        co_return declaration.error();
    if (!declaration.value())
        co_return std::optional<AgeRatingDeclaration>();
    co_return std::optional<AgeRatingDeclaration>(
        AgeRatingDeclaration{declaration.value()->id, attributeValues(*declaration.value())});
}

// An empty result means that the product has no availability at all; one with an empty territory
// set means that it has one which names no territory.
QCoro::Task<ASCResult<std::optional<Writer::ProductAvailability>>> Writer::productAvailability(QString productID,
                                                                                                CommerceKind kind)
{
    const bool subscription = kind == CommerceKind::subscription;
    // The paths do not follow one pattern: a purchase is read under /v2, but the list of its
    // availability's territories under /v1, as for subscriptions.
    const QString path = subscription
                             ? QStringLiteral("/v1/subscriptions/") + productID + QStringLiteral("/subscriptionAvailability")
                             : QStringLiteral("/v2/inAppPurchases/") + productID + QStringLiteral("/inAppPurchaseAvailability");
    const ASCClient::Query none;
    const auto availability = co_await getToOne(path, none);
    if (!availability)
        co_return availability.error();
    if (!availability.value())
        co_return std::optional<ProductAvailability>();
    ProductAvailability result{
        .id = availability.value()->id,
        .territories = {},
        .availableInNewTerritories = availability.value()->boolean(QStringLiteral("availableInNewTerritories")) == true};
    const QString list = (subscription ? QStringLiteral("/v1/subscriptionAvailabilities/")
                                       : QStringLiteral("/v1/inAppPurchaseAvailabilities/"))
                         + result.id + QStringLiteral("/availableTerritories");
    // Only the ids of the territories are used; naming a single field keeps the other attributes
    // out of the reply.
    const ASCClient::Query query{{QStringLiteral("fields[territories]"), QStringLiteral("currency")},
                                 {QStringLiteral("limit"), QStringLiteral("200")}};
    // 10 pages of 200 leave room for 2000 territories.
    const auto territories = co_await getAll(list, query, 10);
    if (!territories)
        co_return territories.error();
    for (const Resource &territory : territories->data)
        result.territories.insert(territory.id);
    co_return std::optional<ProductAvailability>(std::move(result));
}

QCoro::Task<ASCResult<QList<Writer::SubscriptionGroup>>> Writer::subscriptionGroups(QString appID)
{
    const ASCClient::Query query{{QStringLiteral("fields[subscriptionGroups]"), QStringLiteral("referenceName")},
                                 {QStringLiteral("limit"), QStringLiteral("50")}};
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/subscriptionGroups");
    const auto groups = co_await getAll(path, query, 10);
    if (!groups)
        co_return groups.error();
    QList<SubscriptionGroup> result;
    // A group without a reference name is kept with an empty one, so its id is not lost to the
    // caller.
    for (const Resource &group : groups->data)
        result.append(SubscriptionGroup{group.id, group.string(QStringLiteral("referenceName")).value_or(QString())});
    co_return result;
}

// Returns the group's subscriptions by rising level, whatever order the server sends them in.
QCoro::Task<ASCResult<QList<Writer::GroupSubscription>>> Writer::subscriptionsInGroup(QString groupID)
{
    const ASCClient::Query query{{QStringLiteral("fields[subscriptions]"), QStringLiteral("name,groupLevel")},
                                 {QStringLiteral("limit"), QStringLiteral("50")}};
    const QString path = QStringLiteral("/v1/subscriptionGroups/") + groupID + QStringLiteral("/subscriptions");
    const auto subscriptions = co_await getAll(path, query, 10);
    if (!subscriptions)
        co_return subscriptions.error();
    QList<GroupSubscription> result;
    // A subscription without a level is given level 1 and so sorts among the first.
    for (const Resource &subscription : subscriptions->data)
        result.append(GroupSubscription{subscription.id, subscription.string(QStringLiteral("name")).value_or(QString()),
                                        subscription.integer(QStringLiteral("groupLevel")).value_or(1)});
    // Several subscriptions can share a level; the stable sort keeps those in the server's order.
    std::stable_sort(result.begin(), result.end(),
                     [](const GroupSubscription &a, const GroupSubscription &b) { return a.groupLevel < b.groupLevel; });
    co_return result;
}

// Replies with success or an error only. The price is chosen by its price point's id, not by an
// amount, and the base territory goes into the schedule itself.
QCoro::Task<ASCResult<void>> Writer::setAppPrice(QString appID, QString pricePointID, QString baseTerritoryID)
{
    // The app is named once, as the owner of the schedule; the inline price refers only to its
    // price point. A purchase's price, below, also names the purchase.
    std::optional<QJsonObject> body = priceSchedule(
        QStringLiteral("appPriceSchedules"), QStringLiteral("app"), QStringLiteral("apps"), appID, baseTerritoryID,
        QStringLiteral("appPrices"),
        QJsonObject{{QStringLiteral("appPricePoint"), RequestBody::toOne(QStringLiteral("appPricePoints"), pricePointID)}});
    const QString target = QStringLiteral("/v1/appPriceSchedules");
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<void>> Writer::setInAppPurchasePrice(QString inAppPurchaseID, QString pricePointID,
                                                           QString baseTerritoryID)
{
    // The schedule names the purchase "inAppPurchase", its price "inAppPurchaseV2".
    std::optional<QJsonObject> body = priceSchedule(
        QStringLiteral("inAppPurchasePriceSchedules"), QStringLiteral("inAppPurchase"), QStringLiteral("inAppPurchases"),
        inAppPurchaseID, baseTerritoryID, QStringLiteral("inAppPurchasePrices"),
        QJsonObject{{QStringLiteral("inAppPurchaseV2"), RequestBody::toOne(QStringLiteral("inAppPurchases"), inAppPurchaseID)},
                    {QStringLiteral("inAppPurchasePricePoint"),
                     RequestBody::toOne(QStringLiteral("inAppPurchasePricePoints"), pricePointID)}});
    const QString target = QStringLiteral("/v1/inAppPurchasePriceSchedules");
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Sends the complete set without reading the current one, unlike setAppAvailability. Callers
// therefore pass every territory the product is to be sold in, not just the changes.
QCoro::Task<ASCResult<void>> Writer::setInAppPurchaseAvailability(QString inAppPurchaseID, QSet<QString> territories,
                                                                  bool availableInNewTerritories)
{
    std::optional<QJsonObject> body = productAvailabilityBody(
        QStringLiteral("inAppPurchaseAvailabilities"), QStringLiteral("inAppPurchase"), QStringLiteral("inAppPurchases"),
        inAppPurchaseID, territories, availableInNewTerritories);
    const QString target = QStringLiteral("/v1/inAppPurchaseAvailabilities");
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Works as for in-app purchases, with the complete set in one POST; only the type, the
// relationship and the target differ.
QCoro::Task<ASCResult<void>> Writer::setSubscriptionAvailability(QString subscriptionID, QSet<QString> territories,
                                                                 bool availableInNewTerritories)
{
    std::optional<QJsonObject> body = productAvailabilityBody(
        QStringLiteral("subscriptionAvailabilities"), QStringLiteral("subscription"), QStringLiteral("subscriptions"),
        subscriptionID, territories, availableInNewTerritories);
    const QString target = QStringLiteral("/v1/subscriptionAvailabilities");
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Takes two requests in a fixed order: the localization refers to the group by an id that exists
// only once the first reply has come. The returned id stands for a group that has its localized
// name.
QCoro::Task<ASCResult<QString>> Writer::createSubscriptionGroup(QString appID, QString referenceName, QString localizedName,
                                                                QString locale)
{
    std::optional<QJsonObject> group = RequestBody::document(
        QStringLiteral("subscriptionGroups"), std::nullopt, QJsonObject{{QStringLiteral("referenceName"), referenceName}},
        QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
    const QString groupsPath = QStringLiteral("/v1/subscriptionGroups");
    QByteArray groupMethod("POST");
    // Uses send() because the reply is needed for the group's id; the localization's reply is not,
    // so write() is enough there.
    const auto created = co_await send(std::move(groupMethod), groupsPath, std::move(group));
    if (!created)
        co_return created.error();
    // A success without a resource is turned into an error, since the second request could not be
    // built without the id.
    if (!created.value() || created.value()->data.isEmpty())
        co_return ASCError::decoding(QStringLiteral("no group"));
    const QString groupID = created.value()->data.first().id;
    std::optional<QJsonObject> localization = RequestBody::document(
        QStringLiteral("subscriptionGroupLocalizations"), std::nullopt,
        QJsonObject{{QStringLiteral("name"), localizedName}, {QStringLiteral("locale"), locale}},
        QJsonObject{{QStringLiteral("subscriptionGroup"), RequestBody::toOne(QStringLiteral("subscriptionGroups"), groupID)}});
    const QString localizationsPath = QStringLiteral("/v1/subscriptionGroupLocalizations");
    QByteArray localizationMethod("POST");
    const auto localized = co_await write(std::move(localizationMethod), localizationsPath, std::move(localization));
    // The group has been created by now and is not removed here: the error tells of the
    // localization alone, and a repeated call would ask for another group.
    if (!localized)
        co_return localized.error();
    co_return groupID;
}

// Creates the subscription inside an existing group, which the body names through the relationship
// "group". The level is sent as given, and is the number that subscriptionsInGroup sorts by.
QCoro::Task<ASCResult<std::optional<QString>>> Writer::createSubscription(QString groupID, QString name, QString productID,
                                                                          QString period, qint64 groupLevel)
{
    const QJsonObject body = RequestBody::document(
        QStringLiteral("subscriptions"), std::nullopt,
        QJsonObject{{QStringLiteral("name"), name},
                    {QStringLiteral("productId"), productID},
                    {QStringLiteral("subscriptionPeriod"), period},
                    {QStringLiteral("groupLevel"), groupLevel}},
        QJsonObject{{QStringLiteral("group"), RequestBody::toOne(QStringLiteral("subscriptionGroups"), groupID)}});
    const QString target = QStringLiteral("/v1/subscriptions");
    // The id stays optional up to the caller, who has to allow for a success that brings none.
    // createSubscriptionGroup differs here and reports that case as an error.
    co_return co_await createOptional(target, body);
}
