// Prices a subscription in all 175 territories on the loopback App Store Connect with every answer
// held back 50 ms: the concurrent run (three in flight, so about 175 × 50 ms ÷ 3), then the paced
// run over the same list with a recording sleeper (one request and one 0.25 s pause per territory).

#include "ASCClient.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Writer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <cstdio>

namespace {

constexpr int delayMs = 50;
const QString pricesPath = QStringLiteral("/v1/subscriptionPrices");

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    FakeAppStoreConnect peer;
    Bench::start(peer);
    FakeASCAppModel model;
    model.install(peer);
    const QStringList territories = model.addTerritories();
    model.addApp(QStringLiteral("app-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Squares")}});
    model.addSubscriptionGroup(QStringLiteral("app-1"), QStringLiteral("group-1"), QStringLiteral("Premium"));
    model.addSubscription(QStringLiteral("group-1"), QStringLiteral("sub-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Monthly")}});
    QList<TerritoryPrice> prices;
    for (const QString &territory : territories) {
        const QString point = QStringLiteral("pp-") + territory;
        model.addPricePoint(std::nullopt, {}, QStringLiteral("subscriptionPricePoints"), point, territory, QStringLiteral("4.99"));
        prices.append(TerritoryPrice{.territory = territory, .currency = QString(), .customerPrice = QStringLiteral("4.99"),
                                     .pricePointID = point});
    }
    model.setAnswerDelay(delayMs);

    Bench::PeerWriter rig(peer);
    Writer &writer = rig.writer;

    QElapsedTimer wall;
    wall.start();
    const QStringList failures = QCoro::waitFor(writer.setSubscriptionPrices(QStringLiteral("sub-1"), prices, false, {}));
    const qint64 concurrentMs = wall.elapsed();
    const int concurrentInFlight = model.maxInFlight(pricesPath);
    const qsizetype concurrentRequests = rig.client.requestLog().size();
    if (!failures.isEmpty()) {
        std::fprintf(stderr, "%lld territories failed, first: %s\n", static_cast<long long>(failures.size()),
                     qPrintable(failures.first()));
        return 1;
    }

    wall.restart();
    const QStringList pacedFailures = QCoro::waitFor(writer.setSubscriptionPricesPaced(QStringLiteral("sub-1"), prices, false, {}));
    const qint64 pacedMs = wall.elapsed();
    const qsizetype pacedRequests = rig.client.requestLog().size() - concurrentRequests;
    qsizetype pauses = 0;
    for (double wait : rig.sleeper.waits())
        pauses += wait == Writer::pacedPause ? 1 : 0;
    if (!pacedFailures.isEmpty()) {
        std::fprintf(stderr, "%lld territories failed in the paced run\n", static_cast<long long>(pacedFailures.size()));
        return 1;
    }

    std::printf("concurrent run over %lld territories at %d ms per answer: wall %lld ms (ideal %lld ms), %lld requests, "
                "at most %d in flight\n",
                static_cast<long long>(prices.size()), delayMs, static_cast<long long>(concurrentMs),
                static_cast<long long>(prices.size() * delayMs / Writer::maxStepsInFlight),
                static_cast<long long>(concurrentRequests), concurrentInFlight);
    std::printf("paced run over the same list with a recording sleeper: %lld requests, %lld pauses of %.2f s, "
                "wall %lld ms at %d ms per answer\n",
                static_cast<long long>(pacedRequests), static_cast<long long>(pauses), Writer::pacedPause,
                static_cast<long long>(pacedMs), delayMs);
    if (concurrentInFlight > Writer::maxStepsInFlight) {
        std::fprintf(stderr, "more than %d requests were in flight\n", Writer::maxStepsInFlight);
        return 1;
    }
    return 0;
}
