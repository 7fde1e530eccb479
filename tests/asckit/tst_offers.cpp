/*
 * Tests the writer's calls for subscription offers and the billing grace period against a fake
 * server that keeps its own model of the data. For each test, init() starts the rig and seeds an
 * app with one subscription, and cleanup() stops it again. A typical test puts records into the
 * model, waits for a writer coroutine, and then checks the result, the request that was sent and
 * what the model holds afterwards. The fromResource tests skip the network and compare decoded
 * structs directly. The last slot looks back over the requests of the whole run, so it needs the
 * other slots to have run before it.
 */
#include "LoopbackWriter.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Key = FakeASCAppModel::Key;

// Parses an object literal for fixtures and expected bodies. Text that doesn't parse gives an
// empty object without a warning, so a typo shows up later as a failed comparison.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Currency and price are the same for all callers. The request bodies expected below carry the
// territory and the price point id, so those are the two values that vary.
TerritoryPrice price(const char *territory, const char *pricePointID)
{
    return TerritoryPrice{.territory = territory, .currency = "USD", .customerPrice = "4.99", .pricePointID = pricePointID};
}

} // namespace

// QCOMPARE finds these overloads through the argument's type, which is why they stand outside the
// unnamed namespace. The returned array comes from QTest::toString and is freed by the test
// framework.
char *toString(const OfferCode &code)
{
    // The first call fills %1 to %4 together, and each later arg() fills the lowest number that is
    // left. The order of the calls must therefore follow the order of the places in the text.
    return QTest::toString(QStringLiteral("%1 '%2' %3 %4 %5 [%6] active %7 total %8")
                               .arg(code.id, code.name, code.mode, code.duration)
                               .arg(code.periods)
                               .arg(code.eligibilities.join(','))
                               .arg(code.active)
                               .arg(code.totalCodes));
}

char *toString(const WinBackOffer &offer)
{
    // Dates that aren't set are printed as "-", so a missing date can be told from an empty one in
    // a failure message.
    return QTest::toString(QStringLiteral("%1 '%2' %3 %4 %5 %6 %7 %8 promoted %9")
                               .arg(offer.id, offer.name, offer.offerID, offer.mode, offer.duration)
                               .arg(offer.periods)
                               .arg(offer.startDate.value_or("-"), offer.endDate.value_or("-"))
                               .arg(offer.promoted));
}

char *toString(const GracePeriod &period)
{
    return QTest::toString(QStringLiteral("%1 %2 %3 %4").arg(period.id).arg(period.optIn).arg(period.duration, period.renewalType));
}

// Offer codes, their code batches and custom codes, win-back offers and the billing grace period,
// against the loopback App Store Connect.
class TestOffers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and also around each data row,
    // so records added by one row aren't there for the next.
    void init();
    void cleanup() { m_rig.stop(); }

    void offerCodeReads_data();
    void offerCodeReads();
    void offerCodesAreOnePageOfFifty();
    void offerCodeBodies_data();
    void offerCodeBodies();
    void offerCodesAreTurnedOff();
    void createsWithoutResourceFail_data();
    void createsWithoutResourceFail();
    void codeBatches_data();
    void codeBatches();
    void codeValuesWhileGenerating();
    void codeValuesComeAsSent();
    void earlierBatchesCanBeFetched();
    void customCodeBodies();

    void winBackReads_data();
    void winBackReads();
    void winBackOffersAreOnePageOfFifty();
    void winBackBodies_data();
    void winBackBodies();
    void peerRefusesWhatAppStoreConnectRefuses();
    void winBackOffersAreDeleted();
    void gracePeriodReads_data();
    void gracePeriodReads();
    void gracePeriodOfAnAppWithoutOne();
    void gracePeriodWrite();

    // Must stay last: slots run in the order they are declared, and this one expects operations
    // that were sent by the slots above.
    void everyRequestSentFollowsTheDescription();

private:
    // Returns the body of the newest request, so it has to be read before the test makes another
    // call. At least one request must have been sent, because last() on an empty list is not
    // allowed. A body that isn't a JSON object reads as an empty object.
    [[nodiscard]] QJsonObject lastBody() const { return QJsonDocument::fromJson(m_rig.requests().last().body).object(); }

    // One rig serves the whole class and is started and stopped for each test. That is how the
    // last slot can ask it about requests from earlier tests.
    LoopbackWriter m_rig;
};

void TestOffers::init()
{
    // When this check fails, Qt Test skips the test function and doesn't run it against a server
    // that isn't there.
    QVERIFY(m_rig.start());
    m_rig.model->addTerritories();
    // The records are added from the top down, because each call names the id of a parent added
    // before it: app-1, then group-1, then sub-1.
    m_rig.model->addApp("app-1", QJsonObject{{"name", "Squares"}, {"bundleId", "com.example.squares"}});
    m_rig.model->addSubscriptionGroup("app-1", "group-1", "Premium");
    m_rig.model->addSubscription("group-1", "sub-1", QJsonObject{{"name", "Monthly"}});
    // Gives pp-USA, pp-FRA and pp-JPN. The price lists in the tests below refer to these ids, so
    // the names have to match.
    for (const char *territory : {"USA", "FRA", "JPN"})
        m_rig.model->addPricePoint(std::nullopt, {}, "subscriptionPricePoints", QStringLiteral("pp-%1").arg(territory),
                                   territory, "4.99");
}

// Covers how an offer code resource turns into the struct: complete, with parts missing, and with
// values of the wrong kind. No request is made.
void TestOffers::offerCodeReads_data()
{
    QTest::addColumn<QJsonObject>("given");
    QTest::addColumn<OfferCode>("expected");

    QTest::newRow("every attribute") << json(R"({"type": "subscriptionOfferCodes", "id": "oc-1", "attributes": {
        "name": "Spring", "offerMode": "PAY_AS_YOU_GO", "duration": "ONE_MONTH", "numberOfPeriods": 3,
        "customerEligibilities": ["NEW", "EXPIRED"], "active": false, "totalNumberOfCodes": 2500}})")
                                     << OfferCode{"oc-1", "Spring", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"NEW", "EXPIRED"}, false, 2500};
    // The defaults are spelled out here, while the next row relies on those of the struct itself.
    // Together they make sure that reading a bare resource and constructing an OfferCode agree on
    // one period, active, and no codes.
    QTest::newRow("missing attributes take their defaults")
        << json(R"({"type": "subscriptionOfferCodes", "id": "oc-2", "attributes": {"customerEligibilities": null}})")
        << OfferCode{.id = "oc-2", .periods = 1, .active = true, .totalCodes = 0};
    QTest::newRow("no attributes at all") << json(R"({"type": "subscriptionOfferCodes", "id": "oc-3"})")
                                          << OfferCode{.id = "oc-3"};
    // The number 5 is dropped from the list without failing the rest. "no" is not a boolean and
    // "2" is not a number, so both fall back to the defaults, true and 1.
    QTest::newRow("eligibilities keep only texts")
        << json(R"({"type": "subscriptionOfferCodes", "id": "oc-4", "attributes": {"customerEligibilities": ["NEW", 5, "EXISTING"],
            "active": "no", "numberOfPeriods": "2"}})")
        << OfferCode{.id = "oc-4", .eligibilities = {"NEW", "EXISTING"}};
}

void TestOffers::offerCodeReads()
{
    QFETCH(QJsonObject, given);
    QFETCH(OfferCode, expected);
    // value() needs a resource that decodes, so each row must have at least a type and an id.
    QCOMPARE(OfferCode::fromResource(Resource::fromJson(given).value()), expected);
}

void TestOffers::offerCodesAreOnePageOfFifty()
{
    // Padding the index to two digits keeps text order and number order the same, so oc-49 is the
    // fiftieth code however the ids are sorted.
    for (int index = 0; index < 60; ++index)
        m_rig.model->addOfferCode("sub-1", QStringLiteral("oc-%1").arg(index, 2, 10, QLatin1Char('0')),
                                  QJsonObject{{"name", QStringLiteral("Code %1").arg(index)}, {"active", true}});
    const auto codes = QCoro::waitFor(m_rig.writer->offerCodes("sub-1"));
    QVERIFY(codes);
    QCOMPARE(codes->size(), 50);
    // The expected value leaves out active because true is the struct's default, which is also
    // what the fixture set.
    QCOMPARE(codes->first(), (OfferCode{.id = "oc-00", .name = "Code 0"}));
    QCOMPARE(codes->last().id, "oc-49");
    // Sixty codes exist and fifty come back, so a single request means the writer stops after the
    // first page. Callers don't see the other ten.
    QCOMPARE(m_rig.requests().size(), 1);
    QCOMPARE(m_rig.requests().first().rawQuery, "limit=50");
}

// The rows differ in payment mode, in how the offer combines with introductory offers, and in
// prices. Name, eligibilities, duration and the two periods are fixed in the test and repeated in
// each expected body.
void TestOffers::offerCodeBodies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QList<TerritoryPrice>>("prices");
    QTest::addColumn<QJsonObject>("expected");

    const QList<TerritoryPrice> three{price("USA", "pp-USA"), price("FRA", "pp-FRA"), price("JPN", "pp-JPN")};
    // The new prices have no server ids yet. "${p0}" to "${p2}" are made up from the position in
    // the list and tie each linkage under prices to its resource in "included", so both lists must
    // number them alike.
    QTest::newRow("three paid prices") << "PAY_AS_YOU_GO" << true << three << json(R"({"data": {
        "type": "subscriptionOfferCodes",
        "attributes": {"name": "Spring", "customerEligibilities": ["NEW", "EXPIRED"], "offerEligibility": "REPLACE_INTRO_OFFERS",
                       "offerMode": "PAY_AS_YOU_GO", "duration": "ONE_MONTH", "numberOfPeriods": 2},
        "relationships": {"subscription": {"data": {"type": "subscriptions", "id": "sub-1"}},
                          "prices": {"data": [{"type": "subscriptionOfferCodePrices", "id": "${p0}"},
                                              {"type": "subscriptionOfferCodePrices", "id": "${p1}"},
                                              {"type": "subscriptionOfferCodePrices", "id": "${p2}"}]}}},
        "included": [
          {"type": "subscriptionOfferCodePrices", "id": "${p0}", "relationships": {
             "territory": {"data": {"type": "territories", "id": "USA"}},
             "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-USA"}}}},
          {"type": "subscriptionOfferCodePrices", "id": "${p1}", "relationships": {
             "territory": {"data": {"type": "territories", "id": "FRA"}},
             "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-FRA"}}}},
          {"type": "subscriptionOfferCodePrices", "id": "${p2}", "relationships": {
             "territory": {"data": {"type": "territories", "id": "JPN"}},
             "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-JPN"}}}}]})");
    // The input price still carries pp-USA, but the expected body names only the territory. For a
    // free trial the writer has to leave the price point out itself. This row also shows that
    // replace = false becomes STACK_WITH_INTRO_OFFERS.
    QTest::newRow("free trial names territories only") << "FREE_TRIAL" << false << three.mid(0, 1) << json(R"({"data": {
        "type": "subscriptionOfferCodes",
        "attributes": {"name": "Spring", "customerEligibilities": ["NEW", "EXPIRED"], "offerEligibility": "STACK_WITH_INTRO_OFFERS",
                       "offerMode": "FREE_TRIAL", "duration": "ONE_MONTH", "numberOfPeriods": 2},
        "relationships": {"subscription": {"data": {"type": "subscriptions", "id": "sub-1"}},
                          "prices": {"data": [{"type": "subscriptionOfferCodePrices", "id": "${p0}"}]}}},
        "included": [{"type": "subscriptionOfferCodePrices", "id": "${p0}", "relationships": {
             "territory": {"data": {"type": "territories", "id": "USA"}}}}]})");
    // Without prices the body still has an empty linkage list and an empty "included", and neither
    // key is dropped.
    QTest::newRow("no prices") << "PAY_UP_FRONT" << false << QList<TerritoryPrice>() << json(R"({"data": {
        "type": "subscriptionOfferCodes",
        "attributes": {"name": "Spring", "customerEligibilities": ["NEW", "EXPIRED"], "offerEligibility": "STACK_WITH_INTRO_OFFERS",
                       "offerMode": "PAY_UP_FRONT", "duration": "ONE_MONTH", "numberOfPeriods": 2},
        "relationships": {"subscription": {"data": {"type": "subscriptions", "id": "sub-1"}}, "prices": {"data": []}}},
        "included": []})");
}

void TestOffers::offerCodeBodies()
{
    QFETCH(QString, mode);
    QFETCH(bool, replace);
    QFETCH(QList<TerritoryPrice>, prices);
    QFETCH(QJsonObject, expected);
    const auto created = QCoro::waitFor(
        m_rig.writer->createOfferCode("sub-1", "Spring", {"NEW", "EXPIRED"}, replace, mode, "ONE_MONTH", 2, prices));
    QVERIFY2(created, qPrintable(created ? QString() : created.error().errorDescription()));
    // The whole body is compared. Key order doesn't matter in JSON objects, but the order of the
    // eligibilities and prices does.
    QCOMPARE(lastBody(), expected);
    // Read back from the peer as App Store Connect lists it.
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "offerCodes"), QStringList{created.value()});
    // Counts the prices stored for the new offer code, which shows that the peer could resolve the
    // temporary ids and didn't just accept the body.
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptionOfferCodes", created.value()}, "prices").size(), prices.size());
}

void TestOffers::offerCodesAreTurnedOff()
{
    m_rig.model->addOfferCode("sub-1", "oc-1", QJsonObject{{"name", "Spring"}, {"active", true}});
    QVERIFY(QCoro::waitFor(m_rig.writer->setOfferCodeActive("oc-1", false)));
    // The change names the one attribute that was set. Any other attribute in the body could
    // overwrite what the server holds.
    QCOMPARE(lastBody(), json(R"({"data": {"type": "subscriptionOfferCodes", "id": "oc-1", "attributes": {"active": false}}})"));
    QCOMPARE(m_rig.requests().last().method, QByteArray("PATCH"));
    // Reads the code back through the writer, so the request must have changed the stored record
    // and not merely been answered.
    const auto codes = QCoro::waitFor(m_rig.writer->offerCodes("sub-1"));
    QVERIFY(codes);
    QCOMPARE(codes->first().active, false);
}

void TestOffers::createsWithoutResourceFail_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QString>("detail");
    // Two kinds of answer times three operations make six rows. Each operation has its own detail
    // text, so an error from the wrong call is noticed.
    for (const bool withBody : {false, true}) {
        const char *how = withBody ? "empty data" : "no body";
        QTest::addRow("offer code, %s", how) << "offer code" << withBody << "no offer code";
        QTest::addRow("code batch, %s", how) << "code batch" << withBody << "no code batch";
        QTest::addRow("win-back offer, %s", how) << "win-back offer" << withBody << "no win-back offer";
    }
}

// A create call has to return the new id. When the server reports success but sends no resource,
// the writer must fail with a decoding error, because an empty id would only cause trouble later.
void TestOffers::createsWithoutResourceFail()
{
    QFETCH(QString, operation);
    QFETCH(bool, withBody);
    QFETCH(QString, detail);
    // The interceptor answers in place of the model. It gives either a 201 whose data is an empty
    // list or an answer without content, so in neither case is there an id to read.
    m_rig.model->setInterceptor([withBody](const RecordedRequest &) -> std::optional<ScriptedAnswer> {
        return withBody ? FakeAppStoreConnect::document(QJsonArray(), {}, 201) : FakeAppStoreConnect::noContent();
    });
    m_rig.model->addOfferCode("sub-1", "oc-1", QJsonObject{{"name", "Spring"}});
    // Starts as a success with an empty text, so a branch that failed to assign a result could not
    // pass the error check at the end.
    ASCResult<QString> created = QString();
    if (operation == "offer code")
        created = QCoro::waitFor(m_rig.writer->createOfferCode("sub-1", "Spring", {"NEW"}, false, "FREE_TRIAL", "ONE_WEEK", 1, {}));
    else if (operation == "code batch")
        created = QCoro::waitFor(m_rig.writer->createOneTimeUseCodes("oc-1", 100, "2027-03-01", false));
    else
        created = QCoro::waitFor(m_rig.writer->createWinBackOffer("sub-1", "Back", "back-1", "FREE_TRIAL", "ONE_WEEK", 1,
                                                                  {.paidMonths = 1, .maxMonthsSinceLastSubscribed = 6},
                                                                  "2027-01-01", std::nullopt, false, {}));
    QCOMPARE(created.error(), ASCError::decoding(detail));
}

// The caller passes a flag, and the request must carry the matching environment name.
void TestOffers::codeBatches_data()
{
    QTest::addColumn<bool>("sandbox");
    QTest::addColumn<QString>("environment");
    QTest::newRow("production") << false << "PRODUCTION";
    QTest::newRow("sandbox") << true << "SANDBOX";
}

void TestOffers::codeBatches()
{
    QFETCH(bool, sandbox);
    QFETCH(QString, environment);
    m_rig.model->addOfferCode("sub-1", "oc-1", QJsonObject{{"name", "Spring"}});
    // The batch asks for three codes so that the download below can be counted.
    const auto batch = QCoro::waitFor(m_rig.writer->createOneTimeUseCodes("oc-1", 3, "2027-03-01", sandbox));
    QVERIFY2(batch, qPrintable(batch ? QString() : batch.error().errorDescription()));
    const QJsonObject expected{
        {"data", QJsonObject{{"type", "subscriptionOfferCodeOneTimeUseCodes"},
                             {"attributes", QJsonObject{{"numberOfCodes", 3}, {"expirationDate", "2027-03-01"}, {"environment", environment}}},
                             {"relationships", QJsonObject{{"offerCode", QJsonObject{{"data", QJsonObject{{"type", "subscriptionOfferCodes"},
                                                                                                         {"id", "oc-1"}}}}}}}}}};
    QCOMPARE(lastBody(), expected);
    const auto values = QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues(batch.value()));
    QVERIFY(values);
    // The values come back as raw bytes and are compared with what the model generated for this
    // same batch id, which also proves that the returned id is the right one.
    QCOMPARE(values.value(), m_rig.model->codeValues(batch.value()));
    // One line break per code: three codes, three breaks. A heading line or a missing last break
    // would change the count.
    QCOMPARE(values->count('\n'), 3);
    // The codes are requested as CSV, unlike the JSON documents of the other calls.
    QCOMPARE(m_rig.requests().last().header("Accept"), QByteArray("text/csv"));
}

void TestOffers::codeValuesWhileGenerating()
{
    m_rig.model->addOfferCode("sub-1", "oc-1", QJsonObject{{"name", "Spring"}});
    // Still generating: first answered 404, then with an empty body, then the codes.
    m_rig.model->setCodeGeneration(1);
    // The generation setting is in place before the batch is created, so this batch starts out as
    // not ready.
    const auto first = QCoro::waitFor(m_rig.writer->createOneTimeUseCodes("oc-1", 2, "2027-03-01", false));
    QVERIFY(first);
    const auto notReady = QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues(first.value()));
    // A plain 404 here means "still generating", so the writer puts a message in the error that
    // tells the user to wait. The code stays notFound, which lets a caller recognise the case and
    // try again.
    QCOMPARE(notReady.error(), ASCError::notFound("Not ready yet. Large batches take a little while to generate."));
    // One unready answer was set up, so the second request for the same batch gets the codes.
    QCOMPARE(QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues(first.value())).value(), m_rig.model->codeValues(first.value()));

    // Sets up the other way of being unready, in which the request succeeds but the body is empty.
    m_rig.model->setCodeGeneration(1, true);
    const auto second = QCoro::waitFor(m_rig.writer->createOneTimeUseCodes("oc-1", 2, "2027-03-01", false));
    QVERIFY(second);
    const auto empty = QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues(second.value()));
    // An empty body is a success with no bytes and not an error. A caller that saves the codes
    // must check for emptiness itself.
    QVERIFY(empty);
    QCOMPARE(empty.value(), QByteArray());
    QCOMPARE(QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues(second.value())).value(), m_rig.model->codeValues(second.value()));
}

void TestOffers::codeValuesComeAsSent()
{
    // Not even UTF-8: handed on byte for byte.
    const QByteArray bytes("CODE\xff\xfe\r\nSECOND", 14);
    // Answers any request with these bytes, so "batch-1" needn't exist in the model. The lambda
    // keeps its own copy of the array.
    m_rig.model->setInterceptor([bytes](const RecordedRequest &) -> std::optional<ScriptedAnswer> {
        return ScriptedAnswer{200, {{"Content-Type", "text/csv"}}, bytes, 0};
    });
    const auto values = QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues("batch-1"));
    QVERIFY(values);
    // Compares all 14 bytes. Decoding to text on the way would replace 0xff and 0xfe, and changing
    // line endings would lose the carriage return.
    QCOMPARE(values.value(), bytes);
}

void TestOffers::earlierBatchesCanBeFetched()
{
    m_rig.model->addOfferCode("sub-1", "oc-1", QJsonObject{{"name", "Spring"}});
    // Goes straight into the model, standing for a batch made earlier. The writer learns of it
    // only through the list it fetches below.
    m_rig.model->addOneTimeUseCodeBatch("oc-1", "batch-old", QJsonObject{{"numberOfCodes", 500}, {"expirationDate", "2027-01-31"},
                                                                         {"environment", "PRODUCTION"}, {"active", true},
                                                                         {"createdDate", "2026-12-01T10:00:00-08:00"}});
    const auto created = QCoro::waitFor(m_rig.writer->createOneTimeUseCodes("oc-1", 4, "2027-03-01", true));
    QVERIFY(created);
    const auto batches = QCoro::waitFor(m_rig.writer->oneTimeUseCodeBatches("oc-1"));
    QVERIFY2(batches, qPrintable(batches ? QString() : batches.error().errorDescription()));
    QCOMPARE(batches->size(), 2);
    // The older batch comes first, with its creation time kept as the text that was sent,
    // including the offset. It isn't converted to another time zone.
    QCOMPARE(batches->first(), (OneTimeUseCodeBatch{.id = "batch-old",
                                                    .numberOfCodes = 500,
                                                    .createdDate = "2026-12-01T10:00:00-08:00",
                                                    .expirationDate = "2027-01-31",
                                                    .environment = "PRODUCTION"}));
    // The new batch is recognised by the id that the create call returned, which ties the list to
    // that result.
    QCOMPARE(batches->last().id, created.value());
    QCOMPARE(batches->last().environment, std::optional<QString>("SANDBOX"));
    // The earlier batch's codes are still there to download.
    const auto values = QCoro::waitFor(m_rig.writer->oneTimeUseCodeValues("batch-old"));
    QVERIFY(values);
    QCOMPARE(values->count('\n'), 500);
}

void TestOffers::customCodeBodies()
{
    m_rig.model->addOfferCode("sub-1", "oc-1", QJsonObject{{"name", "Spring"}});
    // Without an expiry date the key is left out of the attributes altogether, as the exact
    // comparison below shows. It isn't sent as null.
    QVERIFY(QCoro::waitFor(m_rig.writer->createCustomCode("oc-1", "SPRING25", 1000, std::nullopt)));
    const QJsonObject link{{"offerCode", QJsonObject{{"data", QJsonObject{{"type", "subscriptionOfferCodes"}, {"id", "oc-1"}}}}}};
    QCOMPARE(lastBody(), (QJsonObject{{"data", QJsonObject{{"type", "subscriptionOfferCodeCustomCodes"},
                                                           {"attributes", QJsonObject{{"customCode", "SPRING25"}, {"numberOfCodes", 1000}}},
                                                           {"relationships", link}}}}));
    // The second code is in lower case and has an expiry date. The writer must pass the text on as
    // typed, without changing it to capitals.
    QVERIFY(QCoro::waitFor(m_rig.writer->createCustomCode("oc-1", "summer", 5, QString("2027-06-30"))));
    QCOMPARE(lastBody()[QLatin1String("data")][QLatin1String("attributes")].toObject(),
             (QJsonObject{{"customCode", "summer"}, {"numberOfCodes", 5}, {"expirationDate", "2027-06-30"}}));
    // Both codes hang on the same offer code, so the second one was added beside the first and
    // didn't replace it.
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptionOfferCodes", "oc-1"}, "customCodes").size(), 2);
}

void TestOffers::winBackReads_data()
{
    QTest::addColumn<QJsonObject>("given");
    QTest::addColumn<WinBackOffer>("expected");

    QTest::newRow("every attribute") << json(R"({"type": "winBackOffers", "id": "wb-1", "attributes": {
        "referenceName": "Come back", "offerId": "back-1", "offerMode": "PAY_UP_FRONT", "duration": "THREE_MONTHS",
        "periodCount": 2, "startDate": "2027-01-01", "endDate": "2027-02-01", "promotionIntent": "USE_AUTO_GENERATED_ASSETS"}})")
                                     << WinBackOffer{"wb-1", "Come back", "back-1", "PAY_UP_FRONT", "THREE_MONTHS", 2,
                                                     QString("2027-01-01"), QString("2027-02-01"), true};
    // An explicit null endDate reads as no date, the same as a missing one, while startDate is
    // kept.
    QTest::newRow("missing attributes take their defaults")
        << json(R"({"type": "winBackOffers", "id": "wb-2", "attributes": {"startDate": "2027-01-01", "endDate": null}})")
        << WinBackOffer{.id = "wb-2", .periods = 1, .startDate = QString("2027-01-01"), .promoted = false};
    // "NOT_PROMOTED" gives false, so a promotion intent that is merely present doesn't count as
    // promotion. The text "3" and the number 7 are of the wrong kind and leave the defaults: one
    // period and an empty name.
    QTest::newRow("not promoted") << json(R"({"type": "winBackOffers", "id": "wb-3", "attributes": {"promotionIntent": "NOT_PROMOTED",
        "periodCount": "3", "referenceName": 7}})")
                                  << WinBackOffer{.id = "wb-3"};
}

void TestOffers::winBackReads()
{
    QFETCH(QJsonObject, given);
    QFETCH(WinBackOffer, expected);
    QCOMPARE(WinBackOffer::fromResource(Resource::fromJson(given).value()), expected);
}

void TestOffers::winBackOffersAreOnePageOfFifty()
{
    // With 55 offers, five lie beyond the first page. The single request checked below shows they
    // aren't fetched.
    for (int index = 0; index < 55; ++index)
        m_rig.model->addWinBackOffer("sub-1", QStringLiteral("wb-%1").arg(index, 2, 10, QLatin1Char('0')),
                                     QJsonObject{{"referenceName", "Back"}, {"periodCount", 1}, {"startDate", "2027-01-01"}});
    const auto offers = QCoro::waitFor(m_rig.writer->winBackOffers("sub-1"));
    QVERIFY(offers);
    QCOMPARE(offers->size(), 50);
    QCOMPARE(offers->first(), (WinBackOffer{.id = "wb-00", .name = "Back", .startDate = QString("2027-01-01")}));
    QCOMPARE(m_rig.requests().size(), 1);
    QCOMPARE(m_rig.requests().first().rawQuery, "limit=50");
}

// The rows vary what is optional in a win-back offer. An empty wait or endDate must leave its key
// out of the attributes, and the prices follow the same rule for free offers as those of offer
// codes.
void TestOffers::winBackBodies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<std::optional<qint64>>("wait");
    QTest::addColumn<std::optional<QString>>("endDate");
    QTest::addColumn<bool>("promoted");
    QTest::addColumn<QList<TerritoryPrice>>("prices");
    QTest::addColumn<QJsonObject>("attributes");
    QTest::addColumn<QJsonArray>("included");

    // Holds the eight attributes that the rows have in common. Assigning a QJsonObject copies it,
    // so the inserts below change the copies and leave base as it is for the next row.
    const QJsonObject base = json(R"({"referenceName": "Come back", "offerId": "back-1", "duration": "ONE_MONTH",
        "periodCount": 2, "customerEligibilityPaidSubscriptionDurationInMonths": 3,
        "customerEligibilityTimeSinceLastSubscribedInMonths": {"minimum": 1, "maximum": 12},
        "startDate": "2027-01-01", "priority": "NORMAL"})");
    // Mode and promotion intent bring the eight common attributes to ten.
    QJsonObject paid = base;
    paid.insert("offerMode", "PAY_AS_YOU_GO");
    paid.insert("promotionIntent", "NOT_PROMOTED");
    const QJsonArray paidIncluded = QJsonDocument::fromJson(R"([
        {"type": "winBackOfferPrices", "id": "${p0}", "relationships": {
           "territory": {"data": {"type": "territories", "id": "USA"}},
           "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-USA"}}}},
        {"type": "winBackOfferPrices", "id": "${p1}", "relationships": {
           "territory": {"data": {"type": "territories", "id": "FRA"}},
           "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-FRA"}}}}])")
                                        .array();
    const QList<TerritoryPrice> two{price("USA", "pp-USA"), price("FRA", "pp-FRA")};
    QTest::newRow("ten attributes, two paid prices") << "PAY_AS_YOU_GO" << std::optional<qint64>() << std::optional<QString>()
                                                     << false << two << paid << paidIncluded;

    // The wait and the end date come on top of the ten, which makes twelve. The wait goes in as
    // the number 6, not as text.
    QJsonObject twelve = base;
    twelve.insert("offerMode", "PAY_AS_YOU_GO");
    twelve.insert("promotionIntent", "USE_AUTO_GENERATED_ASSETS");
    twelve.insert("customerEligibilityWaitBetweenOffersInMonths", 6);
    twelve.insert("endDate", "2027-03-31");
    QTest::newRow("twelve with a wait and an end, promoted") << "PAY_AS_YOU_GO" << std::optional<qint64>(6)
                                                             << std::optional<QString>("2027-03-31") << true << two
                                                             << twelve << paidIncluded;

    // Uses the same two prices as the paid rows, although they have price point ids. The expected
    // "included" names territories only, so the writer has to drop those ids because of the mode.
    QJsonObject free = base;
    free.insert("offerMode", "FREE_TRIAL");
    free.insert("promotionIntent", "NOT_PROMOTED");
    QTest::newRow("free offer names territories only")
        << "FREE_TRIAL" << std::optional<qint64>() << std::optional<QString>() << false << two << free
        << QJsonDocument::fromJson(R"([
        {"type": "winBackOfferPrices", "id": "${p0}", "relationships": {"territory": {"data": {"type": "territories", "id": "USA"}}}},
        {"type": "winBackOfferPrices", "id": "${p1}", "relationships": {"territory": {"data": {"type": "territories", "id": "FRA"}}}}])")
               .array();
    QTest::newRow("no prices") << "PAY_AS_YOU_GO" << std::optional<qint64>() << std::optional<QString>() << false
                               << QList<TerritoryPrice>() << paid << QJsonArray();
}

void TestOffers::winBackBodies()
{
    QFETCH(QString, mode);
    QFETCH(std::optional<qint64>, wait);
    QFETCH(std::optional<QString>, endDate);
    QFETCH(bool, promoted);
    QFETCH(QList<TerritoryPrice>, prices);
    QFETCH(QJsonObject, attributes);
    QFETCH(QJsonArray, included);
    // These numbers match the ones in base: three paid months, and between 1 and 12 months since
    // the last subscription. If one side changes, the other must too.
    const Writer::WinBackEligibility eligibility{.paidMonths = 3,
                                                 .minMonthsSinceLastSubscribed = 1,
                                                 .maxMonthsSinceLastSubscribed = 12,
                                                 .waitBetweenOffersMonths = wait};
    const auto created = QCoro::waitFor(m_rig.writer->createWinBackOffer("sub-1", "Come back", "back-1", mode, "ONE_MONTH", 2,
                                                                         eligibility, "2027-01-01", endDate, promoted, prices));
    QVERIFY2(created, qPrintable(created ? QString() : created.error().errorDescription()));
    const QJsonObject body = lastBody();
    QCOMPARE(body[QLatin1String("data")][QLatin1String("attributes")].toObject(), attributes);
    // The linkages are rebuilt from the number of prices: two prices give "${p0}" and "${p1}".
    // They must equal the ids in "included", which is compared separately below.
    QJsonArray linkages;
    for (qsizetype index = 0; index < prices.size(); ++index)
        linkages.append(QJsonObject{{"type", "winBackOfferPrices"}, {"id", QStringLiteral("${p%1}").arg(index)}});
    QCOMPARE(body[QLatin1String("data")][QLatin1String("relationships")].toObject(),
             (QJsonObject{{"subscription", QJsonObject{{"data", QJsonObject{{"type", "subscriptions"}, {"id", "sub-1"}}}}},
                          {"prices", QJsonObject{{"data", linkages}}}}));
    // Also passes when the key is absent, since toArray() then gives an empty list.
    QCOMPARE(body[QLatin1String("included")].toArray(), included);
    QCOMPARE(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "winBackOffers"), QStringList{created.value()});
}

// Checks the fake server rather than the writer. The body tests above mean something only if the
// peer turns down malformed prices, so two bad bodies are sent by hand and both must fail.
void TestOffers::peerRefusesWhatAppStoreConnectRefuses()
{
    // A win-back price without its territory, as the bare price point list would send it.
    const QJsonObject bare = json(R"({"data": {"type": "winBackOffers", "attributes": {"referenceName": "Come back",
        "offerId": "back-1", "offerMode": "PAY_AS_YOU_GO", "duration": "ONE_MONTH", "periodCount": 1,
        "customerEligibilityPaidSubscriptionDurationInMonths": 1,
        "customerEligibilityTimeSinceLastSubscribedInMonths": {"minimum": 1, "maximum": 6},
        "startDate": "2027-01-01", "priority": "NORMAL", "promotionIntent": "NOT_PROMOTED"},
        "relationships": {"subscription": {"data": {"type": "subscriptions", "id": "sub-1"}},
                          "prices": {"data": [{"type": "winBackOfferPrices", "id": "${p0}"}]}}},
        "included": [{"type": "winBackOfferPrices", "id": "${p0}", "relationships": {
           "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-USA"}}}}]})");
    // Uses the client directly, because the body is written by hand and the writer has no part in
    // it.
    const auto withoutTerritory = QCoro::waitFor(m_rig.client->send("POST", "/v1/winBackOffers", bare));
    QVERIFY(!withoutTerritory);

    // A free offer with a price point in its prices.
    QJsonObject free = bare;
    // Nested QJsonObjects are copies. The attributes are taken out, changed and put back level by
    // level, and without the two inserts free would keep its paid mode.
    QJsonObject data = free[QLatin1String("data")].toObject();
    QJsonObject attributes = data[QLatin1String("attributes")].toObject();
    attributes.insert("offerMode", "FREE_TRIAL");
    data.insert("attributes", attributes);
    free.insert("data", data);
    free.insert("included", QJsonDocument::fromJson(R"([{"type": "winBackOfferPrices", "id": "${p0}", "relationships": {
        "territory": {"data": {"type": "territories", "id": "USA"}},
        "subscriptionPricePoint": {"data": {"type": "subscriptionPricePoints", "id": "pp-USA"}}}}])").array());
    const auto freeWithPoint = QCoro::waitFor(m_rig.client->send("POST", "/v1/winBackOffers", free));
    // The territory is present this time, so what remains wrong is the price point on a free
    // offer. The refusal comes as a conflict.
    QCOMPARE(freeWithPoint.error().code(), ASCError::Code::conflict);
    // Neither attempt may leave an offer behind, so a refusal has to happen before anything is
    // stored.
    QVERIFY(m_rig.model->relatedIDs(Key{"subscriptions", "sub-1"}, "winBackOffers").isEmpty());
    // Refused on purpose: kept out of the description check of the writer's requests.
    m_rig.peer->server().clearRequests();
}

void TestOffers::winBackOffersAreDeleted()
{
    m_rig.model->addWinBackOffer("sub-1", "wb-1", QJsonObject{{"referenceName", "Back"}});
    // A deletion names its target in the path, so the request body must be empty.
    QVERIFY(QCoro::waitFor(m_rig.writer->deleteWinBackOffer("wb-1")));
    QCOMPARE(m_rig.requests().last().method, QByteArray("DELETE"));
    QVERIFY(m_rig.requests().last().body.isEmpty());
    QVERIFY(!m_rig.model->contains(Key{"winBackOffers", "wb-1"}));
    // Deleting the same offer again gives notFound. The writer passes that on and doesn't treat an
    // offer that is already gone as a success.
    QCOMPARE(QCoro::waitFor(m_rig.writer->deleteWinBackOffer("wb-1")).error().code(), ASCError::Code::notFound);
}

// The defaults differ from plain empty values: opted out, sixteen days, all renewals. Missing
// attributes and attributes of the wrong kind must both lead to them.
void TestOffers::gracePeriodReads_data()
{
    QTest::addColumn<QJsonObject>("given");
    QTest::addColumn<GracePeriod>("expected");
    QTest::newRow("every attribute") << json(R"({"type": "subscriptionGracePeriods", "id": "gp-1", "attributes": {
        "optIn": true, "duration": "TWENTY_EIGHT_DAYS", "renewalType": "PAID_TO_PAID_ONLY"}})")
                                     << GracePeriod{"gp-1", true, "TWENTY_EIGHT_DAYS", "PAID_TO_PAID_ONLY"};
    QTest::newRow("no attributes") << json(R"({"type": "subscriptionGracePeriods", "id": "gp-2"})")
                                   << GracePeriod{"gp-2", false, "SIXTEEN_DAYS", "ALL_RENEWALS"};
    // The text "true" is not a boolean, so it does not switch the grace period on.
    QTest::newRow("other kinds") << json(R"({"type": "subscriptionGracePeriods", "id": "gp-3", "attributes": {
        "optIn": "true", "duration": 3, "renewalType": null}})")
                                 << GracePeriod{"gp-3", false, "SIXTEEN_DAYS", "ALL_RENEWALS"};
}

void TestOffers::gracePeriodReads()
{
    QFETCH(QJsonObject, given);
    QFETCH(GracePeriod, expected);
    QCOMPARE(GracePeriod::fromResource(Resource::fromJson(given).value()), expected);
}

void TestOffers::gracePeriodOfAnAppWithoutOne()
{
    const auto none = QCoro::waitFor(m_rig.writer->gracePeriod("app-1"));
    QVERIFY(none);
    // The call succeeds and holds no value. Having no grace period is a normal state for an app,
    // which a caller must tell apart from a failed request.
    QCOMPARE(none.value(), std::nullopt);
    // A single related resource is fetched, so no page limit is sent, unlike for the lists of
    // offers.
    QCOMPARE(m_rig.requests().first().rawQuery, QString());
}

void TestOffers::gracePeriodWrite()
{
    // Both switches start as false, so the write below has to change each of them to pass.
    m_rig.model->setGracePeriod("app-1", "gp-1", QJsonObject{{"optIn", false}, {"sandboxOptIn", false},
                                                             {"duration", "THREE_DAYS"}, {"renewalType", "PAID_TO_PAID_ONLY"}});
    const auto read = QCoro::waitFor(m_rig.writer->gracePeriod("app-1"));
    QVERIFY(read);
    QCOMPARE(read.value(), (GracePeriod{"gp-1", false, "THREE_DAYS", "PAID_TO_PAID_ONLY"}));

    // The renewal type is handed back as it was read. The call sends it together with the other
    // settings, so a caller who wants to keep it has to pass the current value.
    QVERIFY(QCoro::waitFor(m_rig.writer->setGracePeriod("gp-1", true, "TWENTY_EIGHT_DAYS", read.value()->renewalType)));
    // Switching the grace period on also sets sandboxOptIn, although the caller passes one flag.
    QCOMPARE(lastBody(), json(R"({"data": {"type": "subscriptionGracePeriods", "id": "gp-1", "attributes": {
        "optIn": true, "sandboxOptIn": true, "duration": "TWENTY_EIGHT_DAYS", "renewalType": "PAID_TO_PAID_ONLY"}}})"));
    QCOMPARE(m_rig.model->attributes(Key{"subscriptionGracePeriods", "gp-1"}).value("sandboxOptIn"), QJsonValue(true));
    // The second call changes all three values away from those just written, so the read below
    // can't succeed on leftovers.
    const auto again = QCoro::waitFor(m_rig.writer->updateGracePeriod("gp-1", false, "SIXTEEN_DAYS", "ALL_RENEWALS"));
    QVERIFY(again);
    QCOMPARE(QCoro::waitFor(m_rig.writer->gracePeriod("app-1")).value(),
             (GracePeriod{"gp-1", false, "SIXTEEN_DAYS", "ALL_RENEWALS"}));
}

// Sends no offer requests of its own. It fails when run alone, because the operations it looks for
// come from the other tests.
void TestOffers::everyRequestSentFollowsTheDescription()
{
    // The operations come back with {id} in place of real ids, so requests for different records
    // count as the same operation.
    const QSet<QString> operations = m_rig.checkSent();
    // These are the twelve operations the tests above use. A new writer call should be listed here
    // as well, or nothing shows that it was covered. The operation's name doubles as the failure
    // message.
    for (const char *expected :
         {"GET /v1/subscriptions/{id}/offerCodes", "POST /v1/subscriptionOfferCodes", "PATCH /v1/subscriptionOfferCodes/{id}",
          "POST /v1/subscriptionOfferCodeOneTimeUseCodes", "GET /v1/subscriptionOfferCodes/{id}/oneTimeUseCodes",
          "GET /v1/subscriptionOfferCodeOneTimeUseCodes/{id}/values", "POST /v1/subscriptionOfferCodeCustomCodes",
          "GET /v1/subscriptions/{id}/winBackOffers", "POST /v1/winBackOffers", "DELETE /v1/winBackOffers/{id}",
          "GET /v1/apps/{id}/subscriptionGracePeriod", "PATCH /v1/subscriptionGracePeriods/{id}"})
        QVERIFY2(operations.contains(expected), expected);
}

// A QCoreApplication is enough, since the tests need an event loop for the network and the
// coroutines but no windows.
QTEST_GUILESS_MAIN(TestOffers)
#include "tst_offers.moc"
