#include "BenchSupport.h"
#include "FakePublicStore.h"
#include "LocaleRecord.h"
#include "Market.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "TestData.h"
#include "app/AppModel.h"
#include "market/MarketModel.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>

// The similar-app search of a listing with 10 seed terms against the loopback public store at
// 200 ms per answer: its wall time next to the critical path of its requests (the hints, then the
// searches, then the category chart's feed and its lookup, each a round of answers sent at once;
// Qt opens at most 6 connections to one host, so 10 searches take two rounds), and the longest
// stretch the main thread was kept from its event loop while 200 candidates were scored.
namespace {

constexpr int latencyMs = 200;
constexpr int runs = 5;
const QStringList seeds{"habit tracker", "daily habits", "streaks", "routine planner", "goal tracker",
                        "habit journal", "self care", "good habits", "reminders"};

// 50 apps per term out of a pool of 200, each with a real store description, so that every
// candidate is scored.
QByteArray termReply(int term, const QJsonArray &real)
{
    QJsonArray results;
    for (int i = 0; i < 50; ++i) {
        const int id = (term * 20 + i) % 200;
        QJsonObject element = real.at(id % real.size()).toObject();
        element.insert(QStringLiteral("trackId"), 2'000'000'000LL + id);
        element.insert(QStringLiteral("trackName"), QStringLiteral("Habit app %1").arg(id));
        element.insert(QStringLiteral("bundleId"), QStringLiteral("com.example.habit%1").arg(id));
        element.insert(QStringLiteral("primaryGenreName"), QStringLiteral("Health & Fitness"));
        results.append(element);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("resultCount"), 50}, {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Bench::requireTestData();
    const QJsonArray real = QJsonDocument::fromJson(TestData::read(QStringLiteral("appstore-public-api/mas/things.json")))
                                .object()
                                .value(QLatin1String("results"))
                                .toArray();
    if (real.isEmpty()) {
        std::fprintf(stderr, "The recorded search answer appstore-public-api/mas/things.json has no results.\n");
        return 1;
    }

    FakePublicStore store;
    Bench::start(store);
    store.setLatencyMs(latencyMs);
    QStringList terms = seeds;
    terms.append(QStringLiteral("build better habits"));
    for (int i = 0; i < terms.size(); ++i)
        store.setTermReply(terms[i], 200, termReply(i, real));
    // The chart lists 50 of the pool; its lookup answers from the catalog.
    QStringList chart;
    QList<FakePublicStore::App> catalog;
    for (int i = 0; i < 50; ++i) {
        chart.append(QString::number(2'000'000'000LL + i * 4));
        catalog.append(FakePublicStore::App{.id = 2'000'000'000LL + i * 4, .name = QStringLiteral("Habit app %1").arg(i * 4),
                                            .bundleID = QStringLiteral("com.example.habit%1").arg(i * 4), .ratingCount = 100 + i});
    }
    store.setChart(chart);
    store.addToCatalog(catalog);
    const QByteArray one = termReply(0, real);
    const double decodeMs = Bench::medianMs([&] { (void)Market::Page::decode(one); }, 21);

    ScreenRig rig;
    Market market(&rig.network, store.baseURL(), store.baseURL(), &rig.clock());
    AppModel::Services services = rig.services();
    services.publicStore = &market;
    AppModel &model = rig.makeApp(Screen::similar, services);
    auto *project = new ProjectRecord(QStringLiteral("Streaky"), "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "",
                                      {}, rig.manualClock.now());
    project->appendLocale(new LocaleRecord("en-US", true, {}));
    project = rig.store().context()->insert(project);
    project->setPrimaryCategory(QStringLiteral("Health & Fitness"));
    project->setBundleID(QStringLiteral("com.example.streaky"));
    rig.store().edit(QStringLiteral("Streaky"), ListingFieldKey::name, project, "en-US", "user");
    rig.store().edit(seeds.join(QLatin1Char(',')), ListingFieldKey::keywords, project, "en-US", "user");
    rig.store().edit(terms.last(), ListingFieldKey::subtitle, project, "en-US", "user");
    rig.store().edit(QStringLiteral("Build better habits one streak at a time. Track routines, set goals and get "
                                    "gentle reminders; see your progress on a calm calendar."),
                     ListingFieldKey::description, project, "en-US", "user");
    model.openProject(project);
    MarketModel &research = *model.market();
    if (research.seedTerms().size() != 10) {
        std::fprintf(stderr, "expected 10 seed terms, got %lld\n", qlonglong(research.seedTerms().size()));
        return 1;
    }

    QList<double> walls;
    QList<double> blocks;
    qsizetype candidates = 0;
    qsizetype requests = 0;
    for (int run = 0; run < runs; ++run) {
        // A 1 ms tick on the main thread: the longest gap between ticks is the longest block.
        QElapsedTimer gap;
        double longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        const qsizetype before = store.server().requests().size();
        QElapsedTimer wall;
        wall.start();
        gap.start();
        tick.start();
        QCoro::waitFor(research.findSimilar());
        tick.stop();
        walls.append(double(wall.nsecsElapsed()) / 1e6);
        blocks.append(longest);
        requests = store.server().requests().size() - before;
        candidates = research.state().similar ? research.state().similar->size() : 0;
        if (research.error()) {
            std::fprintf(stderr, "the search failed: %s\n", qPrintable(*research.error()));
            return 1;
        }
    }
    std::sort(walls.begin(), walls.end());
    std::sort(blocks.begin(), blocks.end());
    // Hints, two rounds of searches, the chart's feed and its lookup.
    std::printf("similar-app search, 10 seed terms, %d ms per answer: %lld requests, 200 candidates scored, %lld similar "
                "apps kept; wall median %.0f ms (critical path %d ms), main thread's longest block median %.1f ms, "
                "worst %.1f ms (%d runs); decoding one 50-app answer (%.2f MB) on the main thread: %.2f ms\n",
                latencyMs, qlonglong(requests), qlonglong(candidates), walls.at(walls.size() / 2), 5 * latencyMs,
                blocks.at(blocks.size() / 2), blocks.last(), runs, double(one.size()) / 1e6, decodeMs);
    return 0;
}
