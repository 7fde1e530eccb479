// Decodes and sorts the commerce lists of their largest reads: 2,000 price points from 10 pages,
// and 600 equalizations from 3 pages whose included territories (175) are spread over them. Then
// reads 600 equalizations from the loopback App Store Connect, every answer held back 20 ms.

#include "ASCClient.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cstdio>

namespace {

QJsonObject territoryLink(const QString &territory)
{
    return QJsonObject{{QStringLiteral("territory"),
                        QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), QStringLiteral("territories")},
                                                                         {QStringLiteral("id"), territory}}}}}};
}

// Pages of `perPage` price points; with territories, each page includes those of its own rows.
QList<QByteArray> pages(int count, int perPage, const QStringList &territories)
{
    QList<QByteArray> bodies;
    for (int page = 0; page < count; ++page) {
        QJsonArray data;
        QJsonArray included;
        QStringList seen;
        for (int row = 0; row < perPage; ++row) {
            const int index = page * perPage + row;
            QJsonObject resource{{QStringLiteral("type"), QStringLiteral("appPricePoints")},
                                 {QStringLiteral("id"), QStringLiteral("eyJzIjoiNjQ1MDAwMDAwMSIsInQiOiJVU0EiLCJwIjoiMTAwMDAifQ%1").arg(index)},
                                 {QStringLiteral("attributes"),
                                  QJsonObject{{QStringLiteral("customerPrice"), QString::number((index * 7919) % 2000 + 0.99, 'f', 2)},
                                              {QStringLiteral("proceeds"), QString::number((index * 7919) % 2000 * 0.7, 'f', 2)}}}};
            if (!territories.isEmpty()) {
                const QString territory = territories.at(index % territories.size());
                resource.insert(QStringLiteral("relationships"), territoryLink(territory));
                if (!seen.contains(territory)) {
                    seen.append(territory);
                    included.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("territories")},
                                                {QStringLiteral("id"), territory},
                                                {QStringLiteral("attributes"), QJsonObject{{QStringLiteral("currency"), QStringLiteral("EUR")}}}});
                }
            }
            data.append(resource);
        }
        QJsonObject body{{QStringLiteral("data"), data},
                         {QStringLiteral("links"), QJsonObject{{QStringLiteral("self"), QStringLiteral("https://api.appstoreconnect.apple.com/v1/x")}}}};
        if (!included.isEmpty())
            body.insert(QStringLiteral("included"), included);
        bodies.append(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    return bodies;
}

// The pages joined as the client joins them.
Document joined(const QList<QByteArray> &bodies)
{
    Document all;
    for (const QByteArray &body : bodies) {
        auto page = Document::decode(body);
        all.data += page->data;
        all.included += page->included;
    }
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    constexpr int delayMs = 20;

    FakeAppStoreConnect peer;
    Bench::start(peer);
    FakeASCAppModel model;
    model.install(peer);
    const QStringList territories = model.addTerritories();

    QElapsedTimer namesTimer;
    namesTimer.start();
    const qsizetype named = Territory::englishNames().size();
    const double namesMs = double(namesTimer.nsecsElapsed()) / 1e6;

    const QList<QByteArray> pointPages = pages(10, 200, {});
    const QList<QByteArray> equalizationPages = pages(3, 200, territories);
    qsizetype points = 0;
    qsizetype rows = 0;
    const double pointsMs = Bench::medianMs([&] { points = PricePoint::parseAll(joined(pointPages)).size(); });
    const double equalizationsMs = Bench::medianMs([&] { rows = TerritoryPrice::parseAll(joined(equalizationPages)).size(); });

    // 600 equalizations of one app price point, over the wire.
    model.addApp(QStringLiteral("app-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Squares")}});
    const auto point = model.addPricePoint(FakeASCAppModel::Key{QStringLiteral("apps"), QStringLiteral("app-1")},
                                           QStringLiteral("appPricePoints"), QStringLiteral("appPricePoints"),
                                           QStringLiteral("base"), QStringLiteral("USA"), QStringLiteral("9.99"));
    for (int i = 0; i < 600; ++i)
        model.addPricePoint(point, QStringLiteral("equalizations"), QStringLiteral("appPricePoints"), QStringLiteral("eq-%1").arg(i),
                            territories.at(i % territories.size()), QStringLiteral("%1.99").arg(i % 50), QStringLiteral("1.00"));
    model.setAnswerDelay(delayMs);
    Bench::PeerWriter rig(peer);
    Writer &writer = rig.writer;
    QElapsedTimer wall;
    wall.start();
    const auto read = QCoro::waitFor(writer.appPriceEqualizations(QStringLiteral("base")));
    const qint64 readMs = wall.elapsed();
    if (!read) {
        std::fprintf(stderr, "equalization read failed: %s\n", qPrintable(read.error().errorDescription()));
        return 1;
    }

    std::printf("english names: %lld built in %.2f ms (once per process)\n", static_cast<long long>(named), namesMs);
    std::printf("price points: %lld from 10 pages decoded and sorted in %.2f ms (median of 7)\n",
                static_cast<long long>(points), pointsMs);
    std::printf("equalizations: %lld with %lld territories decoded and sorted in %.2f ms (median of 7)\n",
                static_cast<long long>(rows), static_cast<long long>(territories.size()), equalizationsMs);
    std::printf("both: %.2f ms (limit 25 ms)\n", pointsMs + equalizationsMs);
    std::printf("equalization read from the loopback peer: %lld rows, %lld requests, wall %lld ms at %d ms per answer\n",
                static_cast<long long>(read->size()), static_cast<long long>(rig.client.requestLog().size()),
                static_cast<long long>(readMs), delayMs);
    if (pointsMs + equalizationsMs > 25.0) {
        std::fprintf(stderr, "decoding and sorting took more than 25 ms\n");
        return 1;
    }
    return 0;
}
