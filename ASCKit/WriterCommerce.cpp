// App availability and the age-rating declaration read.
#include "Writer.h"

#include "RequestBody.h"

#include <QJsonArray>
#include <QJsonDocument>

QCoro::Task<ASCResult<std::optional<Resource>>> Writer::getToOne(QString path, ASCClient::Query query)
{
    if (!m_client)
        co_return ASCError::offline();
    // Read as bytes: a document whose "data" is null is an answer here, not a decoding failure.
    const QByteArray accept("application/json");
    const auto bytes = co_await m_client->getData(path, query, accept);
    if (!bytes) {
        if (bytes.error().code() == ASCError::Code::notFound)
            co_return std::optional<Resource>();
        co_return bytes.error();
    }
    if (QJsonDocument::fromJson(bytes.value()).object().value(QStringLiteral("data")).isNull())
        co_return std::optional<Resource>();
    auto document = Document::decode(bytes.value());
    if (!document)
        co_return ASCError::decoding(document.error().left(160));
    if (document->data.isEmpty())
        co_return std::optional<Resource>();
    co_return std::optional<Resource>(document->data.first());
}

QCoro::Task<ASCResult<QMap<QString, std::pair<QString, bool>>>> Writer::territoryAvailabilities(QString availabilityID)
{
    if (!m_client)
        co_return ASCError::offline();
    const QString list = QStringLiteral("/v2/appAvailabilities/") + availabilityID + QStringLiteral("/territoryAvailabilities");
    // The territory's linkage comes only with the territory included.
    const ASCClient::Query query{{QStringLiteral("fields[territoryAvailabilities]"), QStringLiteral("available,territory")},
                                 {QStringLiteral("include"), QStringLiteral("territory")},
                                 {QStringLiteral("limit"), QStringLiteral("200")}};
    const auto reply = co_await m_client->getAll(list, query, 5);
    if (!reply)
        co_return reply.error();
    QMap<QString, std::pair<QString, bool>> territories;
    for (const Resource &resource : reply->data) {
        const auto territory = resource.linkages(QStringLiteral("territory"));
        if (territory.isEmpty())
            continue;
        territories.insert(territory.first().id, {resource.id, resource.boolean(QStringLiteral("available")) == true});
    }
    co_return territories;
}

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
    result.availableInNewTerritories = availability.value()->boolean(QStringLiteral("availableInNewTerritories")) == true;
    const QString availabilityID = availability.value()->id;
    const auto territories = co_await territoryAvailabilities(availabilityID);
    if (!territories)
        co_return territories.error();
    for (auto it = territories->begin(); it != territories->end(); ++it) {
        if (it->second)
            result.available.insert(it.key());
    }
    co_return result;
}

QCoro::Task<ASCResult<void>> Writer::setAppAvailability(QString appID, QList<Territory> territories,
                                                        QSet<QString> available, bool availableInNewTerritories)
{
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/appAvailabilityV2");
    const ASCClient::Query query{{QStringLiteral("fields[appAvailabilities]"), QStringLiteral("availableInNewTerritories")}};
    const auto existing = co_await getToOne(path, query);
    if (!existing)
        co_return existing.error();

    if (!existing.value()) {
        // The first availability of the app, every listed territory inline.
        QJsonArray linkages;
        QJsonArray included;
        for (const Territory &territory : std::as_const(territories)) {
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
        co_return co_await write("POST", target, body);
    }

    // App Store Connect creates an availability once: later changes go to each territory's own resource.
    const QString availabilityID = existing.value()->id;
    const bool currentNewTerritories = existing.value()->boolean(QStringLiteral("availableInNewTerritories")) == true;
    const auto current = co_await territoryAvailabilities(availabilityID);
    if (!current)
        co_return current.error();
    for (const Territory &territory : std::as_const(territories)) {
        const auto found = current->constFind(territory.id);
        const bool wanted = available.contains(territory.id);
        if (found == current->cend() || found->second == wanted)
            continue;
        const QString target = QStringLiteral("/v1/territoryAvailabilities/") + found->first;
        const QJsonObject body = RequestBody::document(QStringLiteral("territoryAvailabilities"), found->first,
                                                       QJsonObject{{QStringLiteral("available"), wanted}});
        const auto changed = co_await write("PATCH", target, body);
        if (!changed)
            co_return changed.error();
    }
    if (currentNewTerritories != availableInNewTerritories)
        co_return ASCError::conflict(QStringLiteral("App Store Connect keeps the choice for new territories that the "
                                                    "app's availability was created with; change it there."));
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
        AgeRatingDeclaration{declaration.value()->id, declaration.value()->attributes.value_or(QMap<QString, JSONValue>())});
}
