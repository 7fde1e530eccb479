#include "BundleInfo.h"
#include "Clock.h"
#include "FakePublicStore.h"
#include "Market.h"
#include "TestData.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(MarketError)

namespace {

using App = FakePublicStore::App;

const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

QList<App> appsWithRatings(const QList<qint64> &counts)
{
    QList<App> apps;
    for (const qint64 count : counts)
        apps.append(App{.id = 100 + apps.size(), .name = QStringLiteral("Rival %1").arg(apps.size() + 1),
                        .bundleID = QStringLiteral("com.rival.%1").arg(apps.size() + 1), .ratingCount = count});
    return apps;
}

QList<qint64> idsOf(const QList<StoreApp> &apps)
{
    QList<qint64> ids;
    for (const StoreApp &app : apps)
        ids.append(app.id);
    return ids;
}

} // namespace

class TestMarket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<FakePublicStore>();
        QVERIFY(m_store->start());
        m_clock = std::make_unique<ManualClock>(start);
        m_market = std::make_unique<Market>(&m_network, m_store->baseURL(), m_store->baseURL(), m_clock.get());
    }

    void pageDecoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: fails
        QTest::newRow("only a track id") << QByteArray(R"({"results":[{"trackId":42}]})") << 1;
        QTest::newRow("one element without track id")
            << QByteArray(R"({"results":[{"trackId":42},{"trackName":"x"}]})") << -1;
        QTest::newRow("track id as text") << QByteArray(R"({"results":[{"trackId":"42"}]})") << -1;
        QTest::newRow("element not an object") << QByteArray(R"({"results":[7]})") << -1;
        QTest::newRow("no results") << QByteArray(R"({"resultCount":0})") << -1;
        QTest::newRow("results not a list") << QByteArray(R"({"results":{}})") << -1;
        QTest::newRow("not json") << QByteArray("<html>Busy</html>") << -1;
        QTest::newRow("a list") << QByteArray("[]") << -1;
        QTest::newRow("real search, mixed kinds") << TestData::read("appstore-public-api/mas/slack.json") << 39;
        QTest::newRow("real search") << TestData::read("appstore-public-api/mas/things.json") << 12;
        QTest::newRow("real lookup by id")
            << TestData::read("appstore-public-api/fastlane_core/itunesLookup-284882215.json") << 1;
        QTest::newRow("real lookup, nothing found")
            << TestData::read("appstore-public-api/fastlane_core/itunesLookup-0.json") << 0;
        QTest::newRow("real error body")
            << TestData::read("appstore-public-api/fastlane_core/itunesLookup-invalid.json") << -1;
        QTest::newRow("real bare object") << TestData::read("appstore-public-api/mas/things-lookup.json") << -1;
    }
    void pageDecoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        const std::optional<Market::Page> page = Market::Page::decode(body);
        QCOMPARE(page ? int(page->results.size()) : -1, count);
    }

    void realRepliesInTheirRoles()
    {
        m_store->setSearchReply(TestData::read("appstore-public-api/mas/things.json"));
        const auto found = QCoro::waitFor(m_market->search(QStringLiteral("things"), QStringLiteral("us"), 50, true));
        QVERIFY(found);
        QCOMPARE(found->size(), 12);
        QVERIFY(!found->first().name.isEmpty());

        m_store->setLookupReply(TestData::read("appstore-public-api/fastlane_core/itunesLookup-com.facebook.Facebook.json"));
        const auto facebook = QCoro::waitFor(
            m_market->lookupBundleID(QStringLiteral("com.facebook.Facebook"), QStringLiteral("us")));
        QVERIFY(facebook && *facebook);
        QCOMPARE((*facebook)->bundleID, QStringLiteral("com.facebook.Facebook"));

        m_store->setLookupReply(TestData::read("appstore-public-api/fastlane_core/itunesLookup-net.sunapps.invalid.json"));
        const auto unknown = QCoro::waitFor(m_market->lookupBundleID(QStringLiteral("net.sunapps.invalid"), QStringLiteral("us")));
        QVERIFY(unknown);
        QVERIFY(!*unknown);

        m_store->setLookupReply(TestData::read("appstore-public-api/mas/things-lookup.json"));
        const auto bare = QCoro::waitFor(m_market->lookupIDs({904280696}, QStringLiteral("us")));
        QCOMPARE(bare.error(), MarketError::badResponse);

        // The newer feed generator has no "entry": no chart, and no lookup is made.
        m_store->setChartReply(TestData::read("appstore-public-api/node-itunes-feed/test-feed.json"));
        m_store->server().clearRequests();
        QVERIFY(QCoro::waitFor(m_market->topFree(6013, QStringLiteral("us"), 50, false)).isEmpty());
        QCOMPARE(m_store->requests(FakePublicStore::Route::chart).size(), 1);
        QVERIFY(m_store->requests(FakePublicStore::Route::lookup).isEmpty());
    }

    // The store groups a developer's apps by "artistId"; the name beside it is "artistName", which
    // often differs from the seller's legal name.
    void developerIsTheArtist()
    {
        m_store->setSearchReply(TestData::read("appstore-public-api/mas/slack.json"));
        const auto real = QCoro::waitFor(m_market->search(QStringLiteral("slack"), QStringLiteral("us"), 50, true));
        QVERIFY(real);
        const auto lists = std::find_if(real->begin(), real->end(), [](const StoreApp &app) { return app.id == 940239558; });
        QVERIFY(lists != real->end());
        QCOMPARE(lists->seller, QStringLiteral("SDWR")); // sold by "Alexey Linkov"
        QCOMPARE(lists->artistID, std::optional<qint64>(560094566));

        FakePublicStore store;
        QVERIFY(store.start());
        const Market market(&m_network, store.baseURL(), store.baseURL(), m_clock.get());
        store.setSearchResults(QStringLiteral("habit"),
                               {App{.id = 1, .name = QStringLiteral("Stride"), .bundleID = QStringLiteral("com.stride"),
                                    .ratingCount = 10, .developer = QStringLiteral("Stride Labs"),
                                    .seller = QStringLiteral("Stride Labs Holdings LLC"), .artistID = 42},
                                App{.id = 2, .name = QStringLiteral("Pace"), .bundleID = QStringLiteral("com.pace"),
                                    .ratingCount = 10, .developer = {}, .seller = QStringLiteral("Pace GmbH"),
                                    .artistID = std::nullopt}});
        const auto found = QCoro::waitFor(market.search(QStringLiteral("habit"), QStringLiteral("us"), 10, false));
        QVERIFY(found);
        QCOMPARE(found->size(), 2);
        QCOMPARE(found->at(0).seller, QStringLiteral("Stride Labs"));
        QCOMPARE(found->at(0).artistID, std::optional<qint64>(42));
        QCOMPARE(found->at(1).seller, QStringLiteral("Developer of Pace"));
    }

    void requestShapes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("storefront");
        QTest::newRow("search, limit capped") << "search c++ & co/us/500/iphone" << "/search"
                                              << "term=c%2B%2B%20%26%20co&country=us&entity=software&limit=200" << QByteArray();
        QTest::newRow("search for mac") << "search habit/de/50/mac" << "/search"
                                        << "term=habit&country=de&entity=macSoftware&limit=50" << QByteArray();
        QTest::newRow("lookup ids") << "lookupIDs 42,7/us" << "/lookup" << "id=42,7&country=us" << QByteArray();
        QTest::newRow("lookup bundle id") << "lookupBundleID com.example.a+b/gb" << "/lookup"
                                          << "bundleId=com.example.a%2Bb&country=gb" << QByteArray();
        QTest::newRow("hints, GB") << "hints habit tr/GB" << "/WebObjects/MZSearchHints.woa/wa/hints"
                                   << "clientApplication=Software&term=habit%20tr" << QByteArray("143444-1,29");
        QTest::newRow("hints, in") << "hints x/in" << "/WebObjects/MZSearchHints.woa/wa/hints"
                                   << "clientApplication=Software&term=x" << QByteArray("143467-1,29");
        QTest::newRow("hints, New Zealand") << "hints x/NZ" << "/WebObjects/MZSearchHints.woa/wa/hints"
                                            << "clientApplication=Software&term=x" << QByteArray("143461-1,29");
        QTest::newRow("hints, Kosovo") << "hints x/xk" << "/WebObjects/MZSearchHints.woa/wa/hints"
                                       << "clientApplication=Software&term=x" << QByteArray("143624-1,29");
        QTest::newRow("hints, a country outside the territories") << "hints x/AQ" << "/WebObjects/MZSearchHints.woa/wa/hints"
                                                                  << "clientApplication=Software&term=x" << QByteArray("143441-1,29");
        QTest::newRow("chart, limit capped") << "chart 6013/us/200/iphone"
                                             << "/us/rss/topfreeapplications/limit=100/genre=6013/json" << "" << QByteArray();
        QTest::newRow("chart for mac") << "chart 6000/fr/25/mac" << "/fr/rss/topfreemacapps/limit=25/genre=6000/json"
                                       << "" << QByteArray();
    }
    void requestShapes()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, storefront);
        const QString verb = operation.section(QLatin1Char(' '), 0, 0);
        const QStringList args = operation.section(QLatin1Char(' '), 1).split(QLatin1Char('/'));
        if (verb == u"search") {
            (void)QCoro::waitFor(m_market->search(args[0], args[1], args[2].toLongLong(), args[3] == u"mac"));
        } else if (verb == u"lookupIDs") {
            QList<qint64> ids;
            for (const QString &id : args[0].split(QLatin1Char(',')))
                ids.append(id.toLongLong());
            (void)QCoro::waitFor(m_market->lookupIDs(ids, args[1]));
        } else if (verb == u"lookupBundleID") {
            (void)QCoro::waitFor(m_market->lookupBundleID(args[0], args[1]));
        } else if (verb == u"hints") {
            (void)QCoro::waitFor(m_market->searchHints(args[0], args[1]));
        } else {
            (void)QCoro::waitFor(m_market->topFree(args[0].toLongLong(), args[1], args[2].toLongLong(), args[3] == u"mac"));
        }
        const QList<RecordedRequest> requests = m_store->server().requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].path, path);
        QCOMPARE(requests[0].rawQuery, query);
        QCOMPARE(requests[0].header("X-Apple-Store-Front"), storefront);
    }

    void emptyLookupSendsNothing()
    {
        const auto found = QCoro::waitFor(m_market->lookupIDs({}, QStringLiteral("us")));
        QVERIFY(found && found->isEmpty());
        QVERIFY(m_store->server().requests().isEmpty());
    }

    void errorMappings_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<MarketError>("error");
        QTest::newRow("status 404") << 404 << FakePublicStore::resultsJson({}) << MarketError::badResponse;
        QTest::newRow("status 201") << 201 << FakePublicStore::resultsJson({}) << MarketError::badResponse;
        QTest::newRow("status 503") << 503 << QByteArray("busy") << MarketError::badResponse;
        QTest::newRow("element without track id") << 200 << QByteArray(R"({"results":[{"trackName":"x"}]})")
                                                   << MarketError::badResponse;
        QTest::newRow("not json") << 200 << QByteArray("<html/>") << MarketError::badResponse;
        QTest::newRow("no results") << 200 << QByteArray(R"({"errorMessage":"Invalid"})") << MarketError::badResponse;
        QTest::newRow("bare object") << 200 << QByteArray(R"({"trackId":1})") << MarketError::badResponse;
    }
    void errorMappings()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(MarketError, error);
        m_store->setStatus(FakePublicStore::Route::search, status);
        m_store->setSearchReply(body);
        m_store->setStatus(FakePublicStore::Route::lookup, status);
        m_store->setLookupReply(body);
        QCOMPARE(QCoro::waitFor(m_market->search(QStringLiteral("x"), QStringLiteral("us"), 10, false)).error(), error);
        QCOMPARE(QCoro::waitFor(m_market->lookupIDs({1}, QStringLiteral("us"))).error(), error);
        QCOMPARE(QCoro::waitFor(m_market->lookupBundleID(QStringLiteral("x"), QStringLiteral("us"))).error(), error);
    }

    void closedPortIsOffline()
    {
        const QUrl closed = FakePublicStore::closedPortURL();
        const Market market(&m_network, closed, closed, m_clock.get());
        QCOMPARE(QCoro::waitFor(market.search(QStringLiteral("x"), QStringLiteral("us"), 10, false)).error(),
                 MarketError::offline);
        QCOMPARE(QCoro::waitFor(market.lookupIDs({1}, QStringLiteral("us"))).error(), MarketError::offline);
        QVERIFY(QCoro::waitFor(market.topFree(6013, QStringLiteral("us"), 10, false)).isEmpty());
        QVERIFY(QCoro::waitFor(market.searchHints(QStringLiteral("x"), QStringLiteral("us"))).isEmpty());
    }

    void silentServerTimesOut()
    {
        const QUrl silent = m_store->silentURL();
        const Market market(&m_network, silent, silent, m_clock.get(), Market::Timeouts{300, 300, 300});
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QCoro::waitFor(market.search(QStringLiteral("x"), QStringLiteral("us"), 10, false)).error(),
                 MarketError::offline);
        QCOMPARE(QCoro::waitFor(market.lookupBundleID(QStringLiteral("x"), QStringLiteral("us"))).error(),
                 MarketError::offline);
        QVERIFY(QCoro::waitFor(market.topFree(6013, QStringLiteral("us"), 10, false)).isEmpty());
        QVERIFY(QCoro::waitFor(market.searchHints(QStringLiteral("x"), QStringLiteral("us"))).isEmpty());
        QVERIFY(timer.elapsed() < 10'000);
    }

    void oversizedRepliesRefused()
    {
        QByteArray huge = FakePublicStore::resultsJson({App{.id = 1, .name = QStringLiteral("A"), .bundleID = {}, .ratingCount = 0}});
        huge.append(QByteArray(Market::maxResultsBytes, ' '));
        m_store->setSearchReply(huge);
        QCOMPARE(QCoro::waitFor(m_market->search(QStringLiteral("x"), QStringLiteral("us"), 10, false)).error(),
                 MarketError::badResponse);

        QByteArray hints = FakePublicStore::hintsPlist({QStringLiteral("habit")});
        m_store->setHintsReply(hints + QByteArray(Market::maxHintsBytes, ' '));
        QVERIFY(QCoro::waitFor(m_market->searchHints(QStringLiteral("h"), QStringLiteral("us"))).isEmpty());
        m_store->setHintsReply(hints + QByteArray(1000, ' '));
        QCOMPARE(QCoro::waitFor(m_market->searchHints(QStringLiteral("h"), QStringLiteral("us"))),
                 QStringList{QStringLiteral("habit")});
    }

    void chart()
    {
        m_store->addToCatalog({App{.id = 1, .name = QStringLiteral("One"), .bundleID = {}, .ratingCount = 0}, App{.id = 2, .name = QStringLiteral("Two"), .bundleID = {}, .ratingCount = 0},
                               App{.id = 3, .name = QStringLiteral("Three"), .bundleID = {}, .ratingCount = 0}});
        m_store->setLookupReversed(true);
        m_store->setChartReply(R"({"feed":{"entry":[)"
                               R"({"id":{"attributes":{"im:id":"3"}}},)"
                               R"({"id":{"attributes":{}}},)"
                               R"({"id":{"attributes":{"im:id":"abc"}}},)"
                               R"({"id":{"attributes":{"im:id":" 2"}}},)"
                               R"({"id":"https://apps.apple.com/id2"},)"
                               R"({"id":{"attributes":{"im:id":9}}},)"
                               R"({"id":{"attributes":{"im:id":"+1"}}},)"
                               R"({"id":{"attributes":{"im:id":"99"}}},)"
                               R"({"id":{"attributes":{"im:id":"2"}}})"
                               R"(]}})");
        const QList<StoreApp> chart = QCoro::waitFor(m_market->topFree(6013, QStringLiteral("us"), 10, false));
        QCOMPARE(idsOf(chart), (QList<qint64>{3, 1, 2}));
        const QList<RecordedRequest> lookups = m_store->requests(FakePublicStore::Route::lookup);
        QCOMPARE(lookups.size(), 1);
        QCOMPARE(lookups[0].queryValue(QStringLiteral("id")), QStringLiteral("3,1,99,2"));

        // One entry that is no object spoils the feed.
        m_store->setChartReply(R"({"feed":{"entry":[{"id":{"attributes":{"im:id":"3"}}}, 5]}})");
        QVERIFY(QCoro::waitFor(m_market->topFree(6013, QStringLiteral("us"), 10, false)).isEmpty());
        // A failed lookup empties the chart; the feed's status is not looked at.
        m_store->setChart({QStringLiteral("1")});
        m_store->setChartReply(FakePublicStore::chartFeed({QStringLiteral("1")}));
        m_store->setStatus(FakePublicStore::Route::chart, 500);
        QCOMPARE(idsOf(QCoro::waitFor(m_market->topFree(6013, QStringLiteral("us"), 10, false))), QList<qint64>{1});
        m_store->setStatus(FakePublicStore::Route::lookup, 500);
        QVERIFY(QCoro::waitFor(m_market->topFree(6013, QStringLiteral("us"), 10, false)).isEmpty());
        // A country that makes no address sends nothing.
        m_store->server().clearRequests();
        QVERIFY(QCoro::waitFor(m_market->topFree(6013, QStringLiteral("u s"), 10, false)).isEmpty());
        QVERIFY(m_store->server().requests().isEmpty());
    }

    void firstOfTwiceLookedUpWins()
    {
        m_store->setChart({QStringLiteral("5")});
        m_store->setLookupReply(R"({"results":[{"trackId":5,"trackName":"First"},{"trackId":5,"trackName":"Second"}]})");
        const QList<StoreApp> chart = QCoro::waitFor(m_market->topFree(1, QStringLiteral("us"), 10, false));
        QCOMPARE(chart.size(), 1);
        QCOMPARE(chart[0].name, QStringLiteral("First"));
    }

    void hints_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        const QByteArray head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
        QTest::newRow("terms in order, entries without text term skipped")
            << head + R"(<dict><key>hints</key><array><dict><key>term</key><string>habit tracker</string></dict>)"
                      R"(<dict><key>priority</key><integer>1</integer></dict><dict><key>term</key><integer>5</integer></dict>)"
                      R"(<dict><key>term</key><string>habit &amp; goals</string></dict></array></dict></plist>)"
            << QStringList{"habit tracker", "habit & goals"};
        QTest::newRow("an entry that is no dictionary")
            << head + R"(<dict><key>hints</key><array><dict><key>term</key><string>a</string></dict><string>b</string></array></dict></plist>)"
            << QStringList();
        QTest::newRow("no hints") << head + R"(<dict><key>title</key><string>x</string></dict></plist>)" << QStringList();
        QTest::newRow("not a dictionary") << head + R"(<array/></plist>)" << QStringList();
        QTest::newRow("malformed") << head + R"(<dict><key>hints</key><array>)" << QStringList();
        QTest::newRow("json") << QByteArray(R"({"hints":[{"term":"a"}]})") << QStringList();
    }
    void hints()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        m_store->setHintsReply(body);
        QCOMPARE(QCoro::waitFor(m_market->searchHints(QStringLiteral("ha"), QStringLiteral("us"))), expected);
    }

    void hostsAreHttpsSettings()
    {
        BundleInfo info;
        QCOMPARE(Market::searchHost(info), QUrl(QStringLiteral("https://itunes.apple.com")));
        QCOMPARE(Market::hintsHost(info), QUrl(QStringLiteral("https://search.itunes.apple.com")));
        info.setValue(BundleInfo::appStoreSearchURLKey, QStringLiteral("https://store.example.com"));
        info.setValue(BundleInfo::appStoreHintsURLKey, QStringLiteral("http://hints.example.com"));
        QCOMPARE(Market::searchHost(info), QUrl(QStringLiteral("https://store.example.com")));
        QCOMPARE(Market::hintsHost(info), QUrl(QStringLiteral("https://search.itunes.apple.com")));
        QCOMPARE(Market::storefrontIDs().size(), 175);
    }

    void signal_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("hintPrefix"); // where the term shows up
        QTest::addColumn<int>("position");
        QTest::addColumn<std::optional<qint64>>("demand");
        QTest::addColumn<int>("hintRequests");
        QTest::newRow("third prefix, first place") << "  Habit Tracker " << "hab" << 0 << std::optional<qint64>(91) << 2;
        QTest::newRow("eighth prefix, third place") << "habit tracker" << "habit tr" << 2 << std::optional<qint64>(60) << 7;
        QTest::newRow("two letters") << "AI" << "ai" << 3 << std::optional<qint64>(58) << 1;
        QTest::newRow("a half rounds up") << "calories" << "calories" << 0 << std::optional<qint64>(48) << 7;
        QTest::newRow("floor of 5") << "calories" << "calories" << 15 << std::optional<qint64>(5) << 7;
        QTest::newRow("first prefix of a ten-letter term") << "meditation" << "me" << 0 << std::optional<qint64>(94) << 1;
        QTest::newRow("long term never hinted") << "habit tracker" << "" << 0 << std::optional<qint64>() << 7;
        QTest::newRow("one character") << "x" << "" << 0 << std::optional<qint64>() << 1;
        QTest::newRow("empty term") << " \t" << "" << 0 << std::optional<qint64>() << 1;
        QTest::newRow("short term not hinted") << "abc" << "" << 0 << std::optional<qint64>() << 2;
    }
    void signal()
    {
        QFETCH(QString, term);
        QFETCH(QString, hintPrefix);
        QFETCH(int, position);
        QFETCH(std::optional<qint64>, demand);
        QFETCH(int, hintRequests);
        const QString t = term.trimmed().toLower();
        if (!hintPrefix.isEmpty()) {
            QStringList hints;
            for (int i = 0; i < position; ++i)
                hints.append(QStringLiteral("other %1").arg(i));
            hints.append(t.toUpper());
            m_store->setHints(hintPrefix, hints);
        }
        const auto result = QCoro::waitFor(m_market->signal(term, std::nullopt, QStringLiteral("us")));
        QVERIFY(result);
        QCOMPARE(result->term, t);
        QCOMPARE(result->storefront, QStringLiteral("US"));
        QCOMPARE(result->demand, demand);
        QCOMPARE(result->observedAt, start);
        QCOMPARE(m_store->requests(FakePublicStore::Route::hints).size(), hintRequests);
        QCOMPARE(m_store->requests(FakePublicStore::Route::search).size(), 1);
        QCOMPARE(m_store->requests(FakePublicStore::Route::search)[0].rawQuery,
                 QStringLiteral("term=%1&country=us&entity=software&limit=200")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(t))));
    }

    void competitionRankAndTopApps()
    {
        QList<App> apps = appsWithRatings({250000, 120000, 9000, 5000, 3000, 800, 40, 1, 0, 12, 7});
        apps[6].bundleID = QStringLiteral("com.example.stride");
        apps[8].bundleID.clear();
        m_store->setSearchResults(QStringLiteral("habit"), apps);
        const auto withRank = QCoro::waitFor(
            m_market->signal(QStringLiteral("habit"), QStringLiteral("com.example.stride"), QStringLiteral("us")));
        QVERIFY(withRank);
        QCOMPARE(withRank->competition, qint64(45));
        QCOMPARE(withRank->yourRank, std::optional<qint64>(7));
        QCOMPARE(withRank->topApps, (QStringList{"Rival 1", "Rival 2", "Rival 3", "Rival 4", "Rival 5"}));

        const auto caseMatters = QCoro::waitFor(
            m_market->signal(QStringLiteral("habit"), QStringLiteral("com.Example.Stride"), QStringLiteral("us")));
        QCOMPARE(caseMatters->yourRank, std::nullopt);
        QCOMPARE(QCoro::waitFor(m_market->signal(QStringLiteral("habit"), std::nullopt, QStringLiteral("us")))->yourRank,
                 std::nullopt);
        // An empty own identifier matches no result that came without one.
        QCOMPARE(QCoro::waitFor(m_market->signal(QStringLiteral("habit"), QString(), QStringLiteral("us")))->yourRank,
                 std::nullopt);

        m_store->setSearchResults(QStringLiteral("huge"), appsWithRatings(QList<qint64>(10, 2'000'000)));
        QCOMPARE(QCoro::waitFor(m_market->signal(QStringLiteral("huge"), std::nullopt, QStringLiteral("us")))->competition,
                 qint64(100));
    }

    void noResults()
    {
        m_store->setHints(QStringLiteral("zq"), {QStringLiteral("zq")});
        const auto result = QCoro::waitFor(m_market->signal(QStringLiteral("zq"), QStringLiteral("com.x"), QStringLiteral("gb")));
        QVERIFY(result);
        QCOMPARE(result->competition, qint64(0));
        QCOMPARE(result->yourRank, std::nullopt);
        QVERIFY(result->topApps.isEmpty());
        QCOMPARE(result->demand, std::optional<qint64>(70)); // 100 − 60 × 1 ÷ 2
        QCOMPARE(m_store->requests(FakePublicStore::Route::hints)[0].header("X-Apple-Store-Front"),
                 QByteArray("143444-1,29"));
    }

    void failedSearchSendsNoHints()
    {
        const Market offline(&m_network, FakePublicStore::closedPortURL(), m_store->baseURL(), m_clock.get());
        QCOMPARE(QCoro::waitFor(offline.signal(QStringLiteral("habit"), std::nullopt, QStringLiteral("us"))).error(),
                 MarketError::offline);
        m_store->setStatus(FakePublicStore::Route::search, 503);
        QCOMPARE(QCoro::waitFor(m_market->signal(QStringLiteral("habit"), std::nullopt, QStringLiteral("us"))).error(),
                 MarketError::badResponse);
        QVERIFY(m_store->requests(FakePublicStore::Route::hints).isEmpty());
    }

    void mergedSignals_data()
    {
        QTest::addColumn<QStringList>("stored");     // "term:competition"
        QTest::addColumn<QStringList>("researched");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing researched keeps all") << QStringList{"a:1", "b:2"} << QStringList() << QStringList{"a:1", "b:2"};
        QTest::newRow("a new signal replaces in place")
            << QStringList{"a:1", "b:2", "c:3"} << QStringList{"b:20"} << QStringList{"a:1", "b:20", "c:3"};
        QTest::newRow("new terms follow") << QStringList{"a:1"} << QStringList{"d:4", "a:10"}
                                          << QStringList{"a:10", "d:4"};
        QTest::newRow("the later of two new signals wins")
            << QStringList{"a:1"} << QStringList{"a:5", "a:6", "e:1", "e:2"} << QStringList{"a:6", "e:2"};
        QTest::newRow("stored twice, replaced once") << QStringList{"a:1", "a:2", "b:3"} << QStringList{"a:9"}
                                                     << QStringList{"a:9", "b:3"};
        QTest::newRow("empty store") << QStringList() << QStringList{"x:1"} << QStringList{"x:1"};
    }
    void mergedSignals()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, researched);
        QFETCH(QStringList, expected);
        const auto signalsOf = [](const QStringList &texts) {
            QList<KeywordSignal> out;
            for (const QString &text : texts)
                out.append(KeywordSignal{.term = text.section(QLatin1Char(':'), 0, 0),
                                         .storefront = QStringLiteral("US"),
                                         .observedAt = start,
                                         .demand = std::nullopt,
                                         .competition = text.section(QLatin1Char(':'), 1).toLongLong(),
                                         .yourRank = std::nullopt,
                                         .topApps = {}});
            return out;
        };
        QCOMPARE(::mergedSignals(signalsOf(stored), signalsOf(researched)), signalsOf(expected));
    }

private:
    QNetworkAccessManager m_network;
    std::unique_ptr<FakePublicStore> m_store;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<Market> m_market;
};

QTEST_GUILESS_MAIN(TestMarket)
#include "tst_market.moc"
