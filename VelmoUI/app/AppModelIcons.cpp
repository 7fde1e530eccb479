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

QString storefront()
{
    return QStringLiteral("us");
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
    const QString country = storefront();
    const std::optional<qint64> appID = project->ascAppID() ? Text::parseInt64(*project->ascAppID()) : std::nullopt;
    const std::optional<QString> bundleID = project->bundleID();

    std::optional<StoreApp> found;
    if (appID) {
        auto looking = market->lookupIDs({*appID}, country);
        const Expected<QList<StoreApp>, MarketError> apps = co_await looking;
        if (apps && !apps->isEmpty())
            found = apps->first();
    }
    // An app the store does not know by its id yet may still be found by its bundle id.
    if (!found && bundleID && !bundleID->isEmpty()) {
        auto looking = market->lookupBundleID(*bundleID, country);
        const Expected<std::optional<StoreApp>, MarketError> app = co_await looking;
        if (app && *app)
            found = **app;
    }
    if (!self || !target || target->isDeleted() || !found || !found->iconURL)
        co_return;

    auto downloading = download(network, QUrl(*found->iconURL));
    const std::optional<QByteArray> bytes = co_await downloading;
    if (!self || !target || target->isDeleted() || !bytes || QImage::fromData(*bytes).isNull())
        co_return;
    target->setStoreIconData(*bytes);
    self->m_store->save();
}
