#include "UpdateCheck.h"

#include "BundleInfo.h"
#include "CloudConfig.h"
#include "DeleteLater.h"
#include "text/Text.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

QList<qint64> versionPieces(const QString &version)
{
    QList<qint64> pieces;
    for (const QString &piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        pieces.append(Text::parseInt64(piece).value_or(0));
    return pieces;
}

std::optional<QUrl> httpsAddress(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<AvailableUpdate> AvailableUpdate::fromJson(const QJsonObject &json)
{
    const QJsonValue version = json.value(QLatin1String("version"));
    const QJsonValue build = json.value(QLatin1String("build"));
    if (!version.isString() || !build.isDouble())
        return std::nullopt;
    const qint64 buildNumber = build.toInteger(-1);
    if (double(buildNumber) != build.toDouble())
        return std::nullopt;
    AvailableUpdate update;
    update.version = version.toString();
    update.build = buildNumber;
    const auto url = httpsAddress(json.value(QLatin1String("url")));
    if (!url)
        return std::nullopt;
    update.url = *url;
    const QJsonValue notes = json.value(QLatin1String("notes"));
    if (!notes.isUndefined() && !notes.isNull()) {
        update.notes = httpsAddress(notes);
        if (!update.notes)
            return std::nullopt;
    }
    return update;
}

namespace UpdateCheck {

QUrl manifestURL()
{
    static const QUrl url(QStringLiteral(VELMO_UPDATE_MANIFEST_URL));
    return url;
}

bool isNewer(const AvailableUpdate &manifest, const QString &runningVersion, qint64 runningBuild)
{
    const QList<qint64> offered = versionPieces(manifest.version);
    const QList<qint64> running = versionPieces(runningVersion);
    for (qsizetype i = 0; i < std::max(offered.size(), running.size()); ++i) {
        const qint64 a = i < offered.size() ? offered[i] : 0;
        const qint64 b = i < running.size() ? running[i] : 0;
        if (a != b)
            return a > b;
    }
    return runningBuild < manifest.build;
}

QCoro::Task<std::optional<AvailableUpdate>> fetch(BundleInfo bundle, QNetworkAccessManager &network,
                                                  QUrl manifest)
{
    if (!StoreChannel::isWeb(bundle))
        co_return std::nullopt;
    const QString runningVersion = bundle.value(BundleInfo::shortVersionKey).value_or(QStringLiteral("0"));
    const qint64 runningBuild =
        Text::parseInt64(bundle.value(BundleInfo::bundleVersionKey).value_or(QString())).value_or(0);

    QNetworkRequest request(manifest);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply, DeleteLater> reply(network.get(request));
    co_await qCoro(reply.get()).waitForFinished();

    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200
        || reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    const auto update = AvailableUpdate::fromJson(document.object());
    if (!update || !isNewer(*update, runningVersion, runningBuild))
        co_return std::nullopt;
    co_return update;
}

} // namespace UpdateCheck
