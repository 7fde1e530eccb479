#include "app/AppModel.h"

#include "Market.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Text.h"

#include <QCoroNetworkReply>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

// Every awaited call is started in a statement of its own first, and texts are made outside the
// coroutines: GCC 12 mishandles temporaries and QStringLiteral data held across a suspension.

namespace {

constexpr int iconTimeoutMs = 30'000;

// "us", then the region of the primary locale ("de-DE" gives "de", "fr" gives "fr"), once each.
QStringList storefronts(const QString &primaryLocale)
{
    const QStringList parts = primaryLocale.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    const QString region = parts.isEmpty() ? QStringLiteral("us") : parts.last().toLower();
    QStringList countries{QStringLiteral("us")};
    if (!countries.contains(region))
        countries.append(region);
    return countries;
}

// The store's artwork addresses name their rendition; the 512-pixel one of the same picture.
QUrl largeArtwork(const QString &iconURL)
{
    QString address = iconURL;
    address.replace(QStringLiteral("100x100bb"), QStringLiteral("512x512bb"));
    return QUrl(address, QUrl::StrictMode);
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// The body of a 200 answer that is no larger than the cap; none otherwise.
QCoro::Task<std::optional<QByteArray>> download(QNetworkAccessManager *network, QUrl url)
{
    if (url.scheme() != u"https" && url.scheme() != u"http")
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(iconTimeoutMs);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network->get(request));
    QNetworkReply *raw = reply.get();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > AppModel::maxIconBytes || total > AppModel::maxIconBytes)
            raw->abort();
    });
    co_await qCoro(raw).waitForFinished();
    if (raw->error() != QNetworkReply::NoError
        || raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    QByteArray body = raw->readAll();
    if (body.size() > AppModel::maxIconBytes)
        co_return std::nullopt;
    co_return body;
}

} // namespace

QCoro::Task<> AppModel::fetchAppIcon(ProjectRecord *project)
{
    const Market *market = m_services.publicStore;
    QNetworkAccessManager *network = m_services.network;
    if (!project || !m_store || !market || !network)
        co_return;
    const QPointer<AppModel> self(this);
    const QPointer<ProjectRecord> target(project);
    const QStringList countries = storefronts(project->primaryLocale());
    const QString us = countries.first();
    const std::optional<qint64> appID = project->ascAppID() ? Text::parseInt64(*project->ascAppID()) : std::nullopt;
    const std::optional<QString> bundleID = project->bundleID();

    std::optional<StoreApp> found;
    if (appID) {
        // An app sold only outside the US is found in its own storefront.
        for (const QString &country : countries) {
            auto looking = market->lookupIDs({*appID}, country);
            const Expected<QList<StoreApp>, MarketError> apps = co_await looking;
            if (apps && !apps->isEmpty()) {
                found = apps->first();
                break;
            }
            if (!self)
                co_return;
        }
    }
    // An app the store does not know by its id yet may still be found by its bundle id.
    if (!found && bundleID && !bundleID->isEmpty()) {
        auto looking = market->lookupBundleID(*bundleID, us);
        const Expected<std::optional<StoreApp>, MarketError> app = co_await looking;
        if (app && *app)
            found = **app;
    }
    if (!self || !target || target->isDeleted() || !found || !found->iconURL)
        co_return;

    const QUrl artwork = largeArtwork(*found->iconURL);
    if (!artwork.isValid())
        co_return;
    auto downloading = download(network, artwork);
    const std::optional<QByteArray> bytes = co_await downloading;
    if (!self || !target || target->isDeleted() || !bytes || QImage::fromData(*bytes).isNull())
        co_return;
    target->setStoreIconData(*bytes);
    self->m_store->save();
}
