#include "BenchSupport.h"
#include "Clock.h"
#include "FakePublicStore.h"
#include "Market.h"
#include "TestData.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <cstdio>
#include <cstdlib>

// Decoding a 200-app search answer built from a real reply's elements, and researching 20 keyword
// terms against the loopback public store with 20 ms per answer.
namespace {

QByteArray searchAnswer(int count)
{
    const QJsonArray real = QJsonDocument::fromJson(TestData::read(QStringLiteral("appstore-public-api/mas/slack.json")))
                                .object()
                                .value(QLatin1String("results"))
                                .toArray();
    if (real.isEmpty()) {
        std::fprintf(stderr, "The recorded search answer appstore-public-api/mas/slack.json has no results to copy.\n");
        std::exit(1);
    }
    QJsonArray results;
    for (int i = 0; i < count; ++i) {
        QJsonObject element = real.at(i % real.size()).toObject();
        element.insert(QStringLiteral("trackId"), 1'000'000'000LL + i);
        results.append(element);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("resultCount"), count}, {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Bench::requireTestData();

    const QByteArray answer = searchAnswer(200);
    qsizetype decoded = 0;
    const double decodeMs = Bench::medianMs([&] {
        const auto page = Market::Page::decode(answer);
        decoded = page ? page->results.size() : -1;
    }, 21);
    std::printf("decode a %lld-app search answer of %.2f MB: %.2f ms (median of 21)\n", qlonglong(decoded),
                double(answer.size()) / 1e6, decodeMs);

    FakePublicStore store;
    Bench::start(store);
    store.setLatencyMs(20);
    QStringList terms;
    for (int i = 0; i < 20; ++i)
        terms.append(QChar(u'a' + i) + QStringLiteral("habit tracker"));
    QList<FakePublicStore::App> results;
    for (int i = 0; i < 200; ++i)
        results.append(FakePublicStore::App{.id = 1000 + i, .name = QStringLiteral("App %1").arg(i),
                                            .bundleID = QStringLiteral("com.example.%1").arg(i), .ratingCount = 10 * i});
    // A third of the terms show up at their third prefix, a third at their eighth, the rest never.
    for (int i = 0; i < terms.size(); ++i) {
        store.setSearchResults(terms[i], results);
        if (i % 3 == 0)
            store.setHints(terms[i].left(3), {terms[i]});
        else if (i % 3 == 1)
            store.setHints(terms[i].left(8), {QStringLiteral("other"), terms[i]});
    }
    QNetworkAccessManager network;
    ManualClock clock(QDateTime::currentDateTimeUtc());
    const Market market(&network, store.baseURL(), store.baseURL(), &clock);
    QElapsedTimer timer;
    timer.start();
    int researched = 0;
    for (const QString &term : terms) {
        const auto signal = QCoro::waitFor(market.signal(term, QStringLiteral("com.example.150"), QStringLiteral("us")));
        researched += signal ? 1 : 0;
    }
    std::printf("research %d terms at 20 ms per answer: %lld requests (%lld search, %lld hints), %.0f ms\n", researched,
                qlonglong(store.server().requests().size()),
                qlonglong(store.requests(FakePublicStore::Route::search).size()),
                qlonglong(store.requests(FakePublicStore::Route::hints).size()), double(timer.elapsed()));
    return 0;
}
