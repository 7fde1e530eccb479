// App Analytics report requests.
#include "Writer.h"

#include "RequestBody.h"

QCoro::Task<ASCResult<QList<Writer::AnalyticsRequestInfo>>> Writer::analyticsRequests(QString appID)
{
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/analyticsReportRequests");
    const auto document = co_await get(path, {});
    if (!document)
        co_return document.error();
    QList<AnalyticsRequestInfo> requests;
    for (const Resource &resource : document->data)
        requests.append({.id = resource.id,
                         .ongoing = resource.string(QStringLiteral("accessType")) == QStringLiteral("ONGOING"),
                         .stoppedDueToInactivity = resource.boolean(QStringLiteral("stoppedDueToInactivity")) == true});
    co_return requests;
}

QCoro::Task<ASCResult<QStringList>> Writer::requestAnalytics(QString appID)
{
    QStringList ids;
    const QString path = QStringLiteral("/v1/analyticsReportRequests");
    for (const QString &accessType : {QStringLiteral("ONGOING"), QStringLiteral("ONE_TIME_SNAPSHOT")}) {
        const QJsonObject body = RequestBody::document(
            QStringLiteral("analyticsReportRequests"), std::nullopt,
            QJsonObject{{QStringLiteral("accessType"), accessType}},
            QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
        const QByteArray method("POST");
        const auto created = co_await send(method, path, body);
        if (created) {
            if (created.value() && !created.value()->data.isEmpty())
                ids.append(created.value()->data.first().id);
            continue;
        }
        const ASCError &error = created.error();
        if (error.code() == ASCError::Code::forbidden)
            co_return ASCError::forbidden(
                QStringLiteral("Switching on App Analytics needs an App Store Connect key with the Admin role. ")
                + error.detail());
        // An app that already has the request answers with a conflict; the snapshot is optional.
        if (error.code() == ASCError::Code::conflict || accessType != QStringLiteral("ONGOING"))
            continue;
        co_return error;
    }
    const auto listed = co_await analyticsRequests(appID);
    if (!listed)
        co_return listed.error();
    for (const AnalyticsRequestInfo &request : listed.value()) {
        if (!request.stoppedDueToInactivity)
            ids.append(request.id);
    }
    ids.removeDuplicates();
    co_return ids;
}
