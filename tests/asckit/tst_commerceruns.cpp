/*
 * Drives a Writer through subscription price and introductory offer calls and compares the
 * requests, failures, progress and waits with exact values. init() starts a loopback rig and gives
 * the Writer a sleeper tied to the rig's manual clock, so long waits pass without real delay. A
 * test seeds the rig's model, may script refusals or delays, blocks on a coroutine with
 * QCoro::waitFor, then inspects both the result and what the model received. The last slot sends
 * nothing itself and checks the traffic of the slots before it, so the order of declaration
 * matters.
 */
#include "LoopbackWriter.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Key = FakeASCAppModel::Key;
using Progress = QList<std::pair<int, int>>;

// The paths are used for scripting answers and counting requests in flight, so they must match
// what the Writer sends exactly.
const QString pricesPath = QStringLiteral("/v1/subscriptionPrices");
const QString introOffersPath = QStringLiteral("/v1/subscriptionIntroductoryOffers");
// Expected failure text for a run that gives up on rate limiting, taken from ASCError itself so
// that a change of wording does not break the tests.
const QString slowDown = ASCError::rateLimited().errorDescription();

// Unwraps the "data" object of a request body. An empty or malformed body gives an empty object
// rather than an error, so a wrong body shows up in the comparison that follows.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("data")).toObject();
}

// Follows relationships / name / data / id. Indexing a missing key in Qt's JSON classes yields an
// undefined value, so an absent relationship ends as an empty string.
QString related(const QJsonObject &data, const char *relationship)
{
    return data[QStringLiteral("relationships")][QLatin1String(relationship)][QStringLiteral("data")][QStringLiteral("id")].toString();
}

// Only the territory and the price point vary; currency and customer price are fixed because the
// request bodies checked here carry neither.
TerritoryPrice price(const char *territory, const char *pricePointID)
{
    return TerritoryPrice{.territory = territory, .currency = "USD", .customerPrice = "9.99", .pricePointID = pricePointID};
}

} // namespace

// The concurrent and paced runs, subscription prices and introductory offers against the loopback
// App Store Connect; waits go through a recording sleeper on a manual clock.
class TestCommerceRuns : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test function, and once per data row,
    // so state seeded in one test does not have to be undone by hand.
    void init();
    void cleanup()
    {
        // The Writer was built on the rig's client, so it goes before the rig is stopped.
        m_writer.reset();
        m_rig.stop();
    }

    void emptyRunsSendNothing();
    void pacedRunReportsAndPausesAfterEveryTerritory();
    void pacedRunWaitsOutRateLimits();
    void concurrentRunWaitsOutRateLimits();
    void concurrentRunKeepsThreeInFlight();
    void failuresComeInCompletionOrder();
    void priceBodies();
    void introOfferBodies_data();
    void introOfferBodies();
    void introOffersRead();
    void introOffersStopAfterThreePages();
    void priceInForceToday();
    void deletingIntroOffers();

    // Must stay last: Qt Test runs slots in declaration order, and the operations checked here
    // were sent by the tests above.
    void everyRequestSentFollowsTheDescription();

private:
    LoopbackWriter m_rig;
    // A writer of each test's own, so that its waits start empty; they advance the rig's clock.
    std::unique_ptr<RecordingSleeper> m_sleeper;
    std::unique_ptr<Writer> m_writer;
    // The (completed, total) pairs in the order reported. Cleared in init(), since one object
    // serves all the tests.
    Progress m_progress;
    // Builds the callback handed to the Writer. It captures this, so several runs within one test
    // append to the same list.
    Writer::Progress record()
    {
        return [this](int completed, int total) { m_progress.append({completed, total}); };
    }
};

void TestCommerceRuns::init()
{
    // On failure QVERIFY returns from init() at once, before m_rig.client is dereferenced, and Qt
    // Test skips the test function.
    QVERIFY(m_rig.start());
    m_sleeper = std::make_unique<RecordingSleeper>(&m_rig.clock);
    m_writer = std::make_unique<Writer>(*m_rig.client, m_sleeper.get());
    m_progress.clear();
    m_rig.model->addTerritories();
    m_rig.model->addApp("app-1", QJsonObject{{"name", "Squares"}, {"bundleId", "com.example.squares"}});
    m_rig.model->addSubscriptionGroup("app-1", "group-1", "Premium");
    m_rig.model->addSubscription("group-1", "sub-1", QJsonObject{{"name", "Monthly"}});
    // Gives each of the five territories a point named after it, such as "pp-USA", which the tests
    // then refer to by name.
    for (const char *territory : {"USA", "FRA", "DEU", "JPN", "GBR"})
        m_rig.model->addPricePoint(std::nullopt, {}, "subscriptionPricePoints", QStringLiteral("pp-%1").arg(territory),
                                   territory, "9.99");
}

// An empty input gives an empty failure list from all five runs, and no progress call either: not
// even a (0, 0) report.
void TestCommerceRuns::emptyRunsSendNothing()
{
    Writer &writer = *m_writer;
    QCOMPARE(QCoro::waitFor(writer.setSubscriptionPrices("sub-1", {}, false, record())), QStringList());
    QCOMPARE(QCoro::waitFor(writer.setSubscriptionPricesPaced("sub-1", {}, false, record())), QStringList());
    QCOMPARE(QCoro::waitFor(writer.createIntroOffers("sub-1", "FREE_TRIAL", "ONE_WEEK", 1, {}, {}, record())), QStringList());
    QCOMPARE(QCoro::waitFor(writer.createFreeTrialsPaced("sub-1", "ONE_WEEK", {}, record())), QStringList());
    QCOMPARE(QCoro::waitFor(writer.deleteIntroOffers({}, record())), QStringList());
    QVERIFY(m_rig.requests().isEmpty());
    QVERIFY(m_progress.isEmpty());
    QVERIFY(m_sleeper->waits().isEmpty());
}

void TestCommerceRuns::pacedRunReportsAndPausesAfterEveryTerritory()
{
    QList<QDateTime> sentAt;
    // Notes the manual clock at the arrival of each request, which makes the gaps exact instead of
    // dependent on machine speed.
    m_rig.peer->server().connect(&m_rig.peer->server(), &LoopbackServer::requestReceived, &m_rig.peer->server(),
                                 [&](const RecordedRequest &) { sentAt.append(m_rig.clock.now()); });
    const auto failures = QCoro::waitFor(m_writer->setSubscriptionPricesPaced(
        "sub-1", {price("USA", "pp-USA"), price("FRA", "pp-FRA"), price("DEU", "pp-DEU")}, true, record()));
    QCOMPARE(failures, QStringList());
    QCOMPARE(m_progress, (Progress{{1, 3}, {2, 3}, {3, 3}}));
    // Three waits for three territories: the pause also follows the last one. At 0.25 seconds
    // each, they are the 250 ms gaps checked below.
    QCOMPARE(m_sleeper->waits(), (QList<double>{0.25, 0.25, 0.25}));
    // Each request starts a pause after the one before it ended.
    QCOMPARE(sentAt.size(), 3);
    QCOMPARE(sentAt.at(0).msecsTo(sentAt.at(1)), 250);
    QCOMPARE(sentAt.at(1).msecsTo(sentAt.at(2)), 250);
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "prices").size(), 3);
}

void TestCommerceRuns::pacedRunWaitsOutRateLimits()
{
    // USA is refused seven times in a row; France twice, then goes through.
    for (int refusal = 0; refusal < 7; ++refusal)
        m_rig.peer->enqueue("POST", pricesPath, FakeAppStoreConnect::rateLimited());
    for (int refusal = 0; refusal < 2; ++refusal)
        m_rig.peer->enqueue("POST", pricesPath, FakeAppStoreConnect::rateLimited());
    const auto failures = QCoro::waitFor(m_writer->setSubscriptionPricesPaced(
        "sub-1", {price("USA", "pp-USA"), price("FRA", "pp-FRA")}, false, record()));
    // The paced run prefixes a failure with its territory; the concurrent run below reports the
    // bare description.
    QCOMPARE(failures, QStringList{"USA: " + slowDown});
    // USA waits 15 to 90 seconds after its first six refusals and gives up on the seventh, without
    // another long wait. The 0.25 pause follows even a failed territory. France then starts again
    // at 15, waits 30, succeeds and pauses.
    QCOMPARE(m_sleeper->waits(), (QList<double>{15, 30, 45, 60, 75, 90, 0.25, 15, 30, 0.25}));
    QCOMPARE(m_progress, (Progress{{1, 2}, {2, 2}}));
    // Seven attempts for USA plus three for France. Progress counts the failed territory as
    // completed, while only France's price is stored.
    QCOMPARE(m_rig.requests().size(), 10);
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "prices").size(), 1);
}

void TestCommerceRuns::concurrentRunWaitsOutRateLimits()
{
    // Japan is refused six times; Britain five times, and then succeeds.
    QHash<QString, int> refusals{{"JPN", 6}, {"GBR", 5}};
    m_rig.model->setInterceptor([&](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        const QString territory = related(bodyOf(request), "territory");
        // value() gives 0 for a territory not listed, so USA goes straight to the model, as does
        // Britain once its five refusals are used up.
        if (refusals.value(territory) == 0)
            return std::nullopt;
        --refusals[territory];
        return FakeAppStoreConnect::rateLimited();
    });
    const auto failures = QCoro::waitFor(m_writer->createIntroOffers("sub-1", "FREE_TRIAL", "ONE_WEEK", 1,
                                                                         {"JPN", "USA", "GBR"}, {}, record()));
    // The concurrent run allows one attempt fewer than the paced one: Japan's sixth refusal is
    // final, whereas Britain's sixth attempt succeeds.
    QCOMPARE(failures, QStringList{slowDown});
    // The two territories' waits interleave unpredictably, hence the sort. Each contributes 15,
    // 30, 45, 60 and 75, and there are no 0.25 pauses between territories.
    QList<double> waits = m_sleeper->waits();
    std::sort(waits.begin(), waits.end());
    QCOMPARE(waits, (QList<double>{15, 15, 30, 30, 45, 45, 60, 60, 75, 75}));
    // Only the number of reports and the last one are checked here.
    QCOMPARE(m_progress.size(), 3);
    QCOMPARE(m_progress.last(), (std::pair<int, int>{3, 3}));
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "introductoryOffers").size(), 2);
}

void TestCommerceRuns::concurrentRunKeepsThreeInFlight()
{
    // Holding every answer for 30 ms makes requests overlap; with instant answers the peak could
    // stay below the limit.
    m_rig.model->setAnswerDelay(30);
    QList<TerritoryPrice> prices;
    // Ten entries are well above the limit of three, so the run has to refill its slots as answers
    // come in.
    QStringList territories = m_rig.model->addTerritories().mid(0, 10);
    for (const QString &territory : std::as_const(territories)) {
        m_rig.model->addPricePoint(std::nullopt, {}, "subscriptionPricePoints", "pp-" + territory, territory, "9.99");
        prices.append(price(qPrintable(territory), qPrintable("pp-" + territory)));
    }
    const auto failures = QCoro::waitFor(m_writer->setSubscriptionPrices("sub-1", prices, false, record()));
    QCOMPARE(failures, QStringList());
    // The peak must be exactly three: more would break the limit, fewer would mean the run is not
    // using it.
    QCOMPARE(m_rig.model->maxInFlight(pricesPath), 3);
    Progress expected;
    for (int completed = 1; completed <= 10; ++completed)
        expected.append({completed, 10});
    // The count rises by one per completion, whichever territory finished, so the sequence is
    // fixed even though the finishing order is not.
    QCOMPARE(m_progress, expected);
    // Each entry sends its own price point.
    QStringList points;
    for (const RecordedRequest &request : m_rig.requests())
        points.append(related(bodyOf(request), "subscriptionPricePoint"));
    // Both lists are sorted since arrival order is not guaranteed; the comparison still catches a
    // point sent twice or left out.
    std::sort(points.begin(), points.end());
    QStringList wanted;
    for (const TerritoryPrice &sent : std::as_const(prices))
        wanted.append(sent.pricePointID);
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(points, wanted);
}

void TestCommerceRuns::failuresComeInCompletionOrder()
{
    // The first record's refusal is slow, the third's quick: the quick one is listed first.
    m_rig.model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        // A delete names its record only in the path, so the id is the last path segment.
        const QString id = request.path.section('/', -1);
        ScriptedAnswer answer = FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Refused", "record " + id);
        if (id == "slow")
            answer.delayMs = 1500; // far apart, so that a busy machine keeps the order
        else if (id == "quick")
            answer.delayMs = 10;
        else
            return std::nullopt;
        return answer;
    });
    // "fine" must exist, because its delete is passed on to the model instead of being answered by
    // the script.
    m_rig.model->addIntroductoryOffer("sub-1", "fine", QJsonObject{{"offerMode", "FREE_TRIAL"}});
    // "slow" is first in the input, so listing failures in input order would fail the test.
    // "quick" can come first only if it is sent while "slow" is still unanswered.
    const auto failures = QCoro::waitFor(m_writer->deleteIntroOffers({"slow", "fine", "quick"}, record()));
    QCOMPARE(failures, (QStringList{"App Store Connect refused this: Refused: record quick",
                                    "App Store Connect refused this: Refused: record slow"}));
    QCOMPARE(m_progress, (Progress{{1, 3}, {2, 3}, {3, 3}}));
    QVERIFY(!m_rig.model->contains(Key{"subscriptionIntroductoryOffers", "fine"}));
}

void TestCommerceRuns::priceBodies()
{
    // The same territory twice with different points, which shows how each run looks up the point
    // for an entry.
    const QList<TerritoryPrice> twice{price("USA", "pp-USA"), price("USA", "pp-FRA")};
    // Both runs get an empty progress callback here and must cope with it. waitFor ends the paced
    // run before the concurrent one starts, so requests 0 and 1 are paced, 2 and 3 concurrent.
    QCOMPARE(QCoro::waitFor(m_writer->setSubscriptionPricesPaced("sub-1", twice, true, {})), QStringList());
    QCOMPARE(QCoro::waitFor(m_writer->setSubscriptionPrices("sub-1", twice, false, {})), QStringList());
    const QList<RecordedRequest> sent = m_rig.requests();
    QCOMPARE(sent.size(), 4);
    // The paced run sends the first entry's point for both; the concurrent one each entry's own.
    QCOMPARE(related(bodyOf(sent.at(0)), "subscriptionPricePoint"), "pp-USA");
    QCOMPARE(related(bodyOf(sent.at(1)), "subscriptionPricePoint"), "pp-USA");
    QStringList concurrent{related(bodyOf(sent.at(2)), "subscriptionPricePoint"),
                           related(bodyOf(sent.at(3)), "subscriptionPricePoint")};
    concurrent.sort();
    QCOMPARE(concurrent, (QStringList{"pp-FRA", "pp-USA"}));

    // QJsonObject comparison ignores key order but not missing keys, so startDate has to be sent
    // as an explicit null.
    const QJsonObject expected = QJsonDocument::fromJson(R"({"type": "subscriptionPrices",
        "attributes": {"preserveCurrentPrice": true, "startDate": null},
        "relationships": {"subscription": {"data": {"type": "subscriptions", "id": "sub-1"}},
                          "territory": {"data": {"type": "territories", "id": "USA"}},
                          "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-USA"}}}})")
                                     .object();
    QCOMPARE(bodyOf(sent.at(0)), expected);
    // Either concurrent request may be at index 2; both carry false, so the check does not depend
    // on their order.
    QCOMPARE(bodyOf(sent.at(2)).value("attributes").toObject().value("preserveCurrentPrice"), QJsonValue(false));
}

void TestCommerceRuns::introOfferBodies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("paced");
    // QTest matches the column type exactly, hence the qint64 casts in the rows and qint64 in
    // QFETCH.
    QTest::addColumn<qint64>("periods");
    QTest::addColumn<QString>("pricePoint"); // sent for USA; empty: none

    // The map does hold a point for USA in this row; the free trial mode alone keeps it out of the
    // body.
    QTest::newRow("free trial never sends a point") << "FREE_TRIAL" << false << qint64(1) << "";
    QTest::newRow("pay as you go with the territory's point") << "PAY_AS_YOU_GO" << false << qint64(3) << "pp-USA";
    QTest::newRow("pay up front with the territory's point") << "PAY_UP_FRONT" << false << qint64(1) << "pp-USA";
    QTest::newRow("paid without a point in the map") << "PAY_AS_YOU_GO" << false << qint64(2) << "";
    // createFreeTrialsPaced takes neither a mode nor a period count, so here those columns only
    // describe the expected body.
    QTest::newRow("paced free trials") << "FREE_TRIAL" << true << qint64(1) << "";
}

void TestCommerceRuns::introOfferBodies()
{
    QFETCH(QString, mode);
    QFETCH(bool, paced);
    QFETCH(qint64, periods);
    QFETCH(QString, pricePoint);
    const QString row = QTest::currentDataTag();
    // The map holds USA except for the paid row that shows a missing point.
    QMap<QString, QString> points;
    // Compares against the row's tag: renaming the row without changing this string would put USA
    // in the map and make that row fail.
    if (row != "paid without a point in the map")
        points.insert("USA", "pp-USA");
    const auto failures =
        paced ? QCoro::waitFor(m_writer->createFreeTrialsPaced("sub-1", "ONE_WEEK", {"USA"}, {}))
              : QCoro::waitFor(m_writer->createIntroOffers("sub-1", mode, "ONE_WEEK", periods, {"USA"}, points, {}));
    QCOMPARE(failures, QStringList());
    QCOMPARE(m_rig.requests().size(), 1);
    QJsonObject relationships{{"subscription", QJsonObject{{"data", QJsonObject{{"type", "subscriptions"}, {"id", "sub-1"}}}}},
                              {"territory", QJsonObject{{"data", QJsonObject{{"type", "territories"}, {"id", "USA"}}}}}};
    // When no point is expected the key must be absent altogether, not null or empty.
    if (!pricePoint.isEmpty())
        relationships.insert("subscriptionPricePoint",
                             QJsonObject{{"data", QJsonObject{{"type", "subscriptionPricePoints"}, {"id", pricePoint}}}});
    const QJsonObject expected{{"type", "subscriptionIntroductoryOffers"},
                               {"attributes", QJsonObject{{"offerMode", mode}, {"duration", "ONE_WEEK"}, {"numberOfPeriods", periods}}},
                               {"relationships", relationships}};
    QCOMPARE(bodyOf(m_rig.requests().first()), expected);
}

void TestCommerceRuns::introOffersRead()
{
    m_rig.model->addIntroductoryOffer("sub-1", "io-1", QJsonObject{{"offerMode", "PAY_AS_YOU_GO"}, {"duration", "ONE_MONTH"},
                                                                     {"numberOfPeriods", 3}});
    m_rig.model->relateOne(Key{"subscriptionIntroductoryOffers", "io-1"}, "territory", Key{"territories", "FRA"});
    // An offer without attributes or territory shows the defaults: empty mode and duration, one
    // period, no territory.
    m_rig.model->addIntroductoryOffer("sub-1", "io-bare", QJsonObject{});
    const auto offers = QCoro::waitFor(m_writer->introOffers("sub-1"));
    // The conditional keeps error() from being called on a successful result.
    QVERIFY2(offers, qPrintable(offers ? QString() : offers.error().errorDescription()));
    const QList<IntroOffer> expected{{"io-1", "PAY_AS_YOU_GO", "ONE_MONTH", 3, QString("FRA")}, {"io-bare", "", "", 1, std::nullopt}};
    QCOMPARE(offers.value(), expected);
    // The key joins mode, duration and periods with "|". The territory is not part of it, so
    // offers that differ only by territory share a key.
    QCOMPARE(offers->at(0).groupKey(), "PAY_AS_YOU_GO|ONE_MONTH|3");
    QCOMPARE(offers->at(1).groupKey(), "||1");
    const RecordedRequest request = m_rig.requests().first();
    QCOMPARE(request.queryValue("fields[subscriptionIntroductoryOffers]"), "duration,offerMode,numberOfPeriods,territory");
    QCOMPARE(request.queryValue("limit"), "200");
}

void TestCommerceRuns::introOffersStopAfterThreePages()
{
    // At 200 per page, 650 offers would need four pages. The read stops after three, giving io-0
    // to io-599 and silently leaving out the last 50.
    for (int index = 0; index < 650; ++index)
        m_rig.model->addIntroductoryOffer("sub-1", QStringLiteral("io-%1").arg(index), QJsonObject{{"offerMode", "FREE_TRIAL"}});
    const auto offers = QCoro::waitFor(m_writer->introOffers("sub-1"));
    QVERIFY(offers);
    QCOMPARE(offers->size(), 600);
    QCOMPARE(offers->last().id, "io-599");
    QCOMPARE(m_rig.requests().size(), 3);

    // A failing page fails the whole read.
    m_rig.model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        // The first page has no cursor and succeeds; the second is refused. The result is then an
        // error, not the 200 offers already read.
        if (request.hasQueryItem("cursor"))
            return FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "No", "Not allowed");
        return std::nullopt;
    });
    const auto failed = QCoro::waitFor(m_writer->introOffers("sub-1"));
    QCOMPARE(failed.error().code(), ASCError::Code::forbidden);
}

void TestCommerceRuns::priceInForceToday()
{
    // Today is 2026-12-16 on the rig's clock: a later record is scheduled, an undated one is the oldest.
    m_rig.model->addSubscriptionPrice("sub-1", "sp-future", "USA", "12.99", "2027-01-01");
    m_rig.model->addSubscriptionPrice("sub-1", "sp-undated", "USA", "7.99", QJsonValue::Null);
    m_rig.model->addSubscriptionPrice("sub-1", "sp-now", "USA", "10.99", "2026-12-01");
    m_rig.model->addSubscriptionPrice("sub-1", "sp-old", "USA", "9.99", "2025-01-01");
    m_rig.model->addSubscriptionPrice("sub-1", "sp-fr", "FRA", "8.99", "2025-01-01");
    // Page one holds sp-future and sp-undated, page two sp-now and sp-old. Reading only the first
    // page would leave the undated record as the sole candidate.
    m_rig.model->setPageSizeCap(2); // the record in force is on the second page
    const auto usa = QCoro::waitFor(m_writer->subscriptionPrices("sub-1", "USA"));
    QVERIFY(usa);
    // The result is the id of the price point related to sp-now, the latest start not after today,
    // rather than the record's own id or its amount.
    QCOMPARE(usa.value(), std::optional<QString>("sp-now-point"));
    const RecordedRequest request = m_rig.requests().first();
    QCOMPARE(request.queryValue("filter[territory]"), "USA");
    QCOMPARE(request.queryValue("include"), "subscriptionPricePoint");

    const auto japan = QCoro::waitFor(m_writer->subscriptionPrices("sub-1", "JPN"));
    QVERIFY(japan);
    // A territory without prices is a success holding no value, unlike the unknown subscription
    // below, which is an error.
    QCOMPARE(japan.value(), std::nullopt);

    const auto missing = QCoro::waitFor(m_writer->subscriptionPrices("sub-unknown", "USA"));
    QCOMPARE(missing.error().code(), ASCError::Code::notFound);
}

void TestCommerceRuns::deletingIntroOffers()
{
    m_rig.model->addIntroductoryOffer("sub-1", "io-1", QJsonObject{{"offerMode", "FREE_TRIAL"}});
    m_rig.model->addIntroductoryOffer("sub-1", "io-2", QJsonObject{{"offerMode", "FREE_TRIAL"}});
    // The unknown id sits in the middle to show that one failure does not stop the run: io-2 is
    // still deleted.
    const auto failures = QCoro::waitFor(m_writer->deleteIntroOffers({"io-1", "io-gone", "io-2"}, record()));
    QCOMPARE(failures.size(), 1);
    // Only the start is compared, because the failure may carry further detail after the general
    // description.
    QVERIFY(failures.first().startsWith(ASCError::notFound({}).errorDescription()));
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "introductoryOffers"), QStringList());
    QCOMPARE(m_rig.requests().first().method, QByteArray("DELETE"));
    QCOMPARE(m_rig.requests().first().body, QByteArray());
}

void TestCommerceRuns::everyRequestSentFollowsTheDescription()
{
    // No Writer call is made here, so the operations listed below have to come from the earlier
    // tests. Running this slot alone leaves it nothing to find.
    const QSet<QString> operations = m_rig.checkSent();
    for (const char *expected : {"POST /v1/subscriptionPrices", "POST /v1/subscriptionIntroductoryOffers",
                                 "DELETE /v1/subscriptionIntroductoryOffers/{id}", "GET /v1/subscriptions/{id}/prices",
                                 "GET /v1/subscriptions/{id}/introductoryOffers"})
        QVERIFY2(operations.contains(expected), expected);
}

QTEST_GUILESS_MAIN(TestCommerceRuns)
#include "tst_commerceruns.moc"
