// Review-alert webhooks and bundle identifiers.
#include "Writer.h"

#include "RequestBody.h"

#include <QJsonArray>

namespace {

RegisteredBundleID bundleID(const Resource &resource, const RegisteredBundleID &fallback)
{
    return RegisteredBundleID{
        .id = resource.id,
        .identifier = resource.string(QStringLiteral("identifier")).value_or(fallback.identifier),
        .name = resource.string(QStringLiteral("name")).value_or(fallback.name),
        .platform = resource.string(QStringLiteral("platform")).value_or(fallback.platform),
    };
}

} // namespace

const QStringList &Writer::webhookEventTypes()
{
    static const QStringList types{QStringLiteral("APP_STORE_VERSION_APP_VERSION_STATE_UPDATED"),
                                   QStringLiteral("BUILD_UPLOAD_STATE_UPDATED")};
    return types;
}

QCoro::Task<ASCResult<QString>> Writer::createWebhook(QString appID, QString url, QString secret, QString name)
{
    const QString target = QStringLiteral("/v1/webhooks");
    std::optional<QJsonObject> body = RequestBody::document(
        QStringLiteral("webhooks"), std::nullopt,
        QJsonObject{{QStringLiteral("enabled"), true},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("url"), url},
                    {QStringLiteral("secret"), secret},
                    {QStringLiteral("eventTypes"), QJsonArray::fromStringList(webhookEventTypes())}},
        QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
    QByteArray method("POST");
    const auto created = co_await send(std::move(method), target, std::move(body));
    if (!created) {
        if (created.error().code() == ASCError::Code::forbidden)
            co_return ASCError::forbidden(
                QStringLiteral("Review alerts need an App Store Connect key with the Admin or App Manager role. ")
                + created.error().detail());
        co_return created.error();
    }
    if (!created.value() || created.value()->data.isEmpty())
        co_return ASCError::decoding(QStringLiteral("no webhook"));
    co_return created.value()->data.first().id;
}

QCoro::Task<ASCResult<void>> Writer::deleteWebhook(QString webhookID)
{
    const QString target = QStringLiteral("/v1/webhooks/") + webhookID;
    QByteArray method("DELETE");
    const auto deleted = co_await write(std::move(method), target);
    if (!deleted && deleted.error().code() != ASCError::Code::notFound)
        co_return deleted.error();
    co_return {};
}

QCoro::Task<ASCResult<void>> Writer::pingWebhook(QString webhookID)
{
    const QString target = QStringLiteral("/v1/webhookPings");
    std::optional<QJsonObject> body = RequestBody::document(
        QStringLiteral("webhookPings"), std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("webhook"), RequestBody::toOne(QStringLiteral("webhooks"), webhookID)}});
    QByteArray method("POST");
    co_return co_await write(std::move(method), target, std::move(body));
}

QCoro::Task<ASCResult<QList<RegisteredBundleID>>> Writer::findBundleID(QString identifier)
{
    const QString list = QStringLiteral("/v1/bundleIds");
    const ASCClient::Query query{{QStringLiteral("filter[identifier]"), identifier},
                                 {QStringLiteral("fields[bundleIds]"), QStringLiteral("identifier,name,platform")},
                                 {QStringLiteral("limit"), QStringLiteral("20")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    // App Store Connect's filter also matches longer identifiers that begin with the one asked for.
    QList<RegisteredBundleID> found;
    for (const Resource &resource : reply->data) {
        const RegisteredBundleID registered = bundleID(resource, {});
        if (registered.identifier.compare(identifier, Qt::CaseInsensitive) == 0)
            found.append(registered);
    }
    co_return found;
}

QCoro::Task<ASCResult<RegisteredBundleID>> Writer::registerBundleID(QString identifier, QString name, QString platform)
{
    const QString target = QStringLiteral("/v1/bundleIds");
    std::optional<QJsonObject> body = RequestBody::document(QStringLiteral("bundleIds"), std::nullopt,
                                                            QJsonObject{{QStringLiteral("identifier"), identifier},
                                                                        {QStringLiteral("name"), name},
                                                                        {QStringLiteral("platform"), platform}});
    QByteArray method("POST");
    const auto created = co_await send(std::move(method), target, std::move(body));
    if (!created)
        co_return created.error();
    const RegisteredBundleID sent{.id = QString(), .identifier = identifier, .name = name, .platform = platform};
    if (!created.value() || created.value()->data.isEmpty())
        co_return sent;
    co_return bundleID(created.value()->data.first(), sent);
}
