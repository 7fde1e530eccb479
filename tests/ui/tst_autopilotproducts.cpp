/*
 * Runs the launch's product creation against a faked App Store Connect and checks both the
 * requests it posts and the messages it returns. Before each test, init() seeds a new fixture and
 * hooks an interceptor into the fake. A test may then set m_refused or m_noGroups, hands planned
 * products to run(), which blocks until the coroutine ends, and reads the recorded bodies back
 * through sent(). The interceptor looks at those two members at request time, so they must be set
 * after init(), which clears them, and before run().
 */
#include "ProductsFixture.h"

#include "Writer.h"
#include "autopilot/ProductCreation.h"
#include "products/CommerceCall.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

// The launch's product creation against the loopback App Store Connect: what each product sends,
// and how a failure ends one product without stopping the others, and never reads as "✓".
class TestAutopilotProducts : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;
    QStringList m_refused; // "METHOD path" patterns answered with a refusal
    // While true, reading an app's groups gives an empty list, even after a group has been posted.
    bool m_noGroups = false;

    // The status, title and detail come back in the sentence the "price points" row expects: "App
    // Store Connect error 409. The request entity is not valid: Not now." Changing one of these
    // texts here breaks that row.
    static ScriptedAnswer refusal()
    {
        const QJsonObject error{{"status", "409"}, {"code", "ENTITY_ERROR"}, {"title", "The request entity is not valid"},
                                {"detail", "Not now."}};
        return ScriptedAnswer::json(409, QJsonDocument(QJsonObject{{"errors", QJsonArray{error}}}).toJson());
    }

    // Gives the "data" object of each recorded request. A body that is not JSON or has no "data"
    // still adds an empty object, so the size of the list is the number of requests.
    QList<QJsonObject> sent(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : m_fixture->peer->requests(method, path))
            bodies.append(QJsonDocument::fromJson(request.body).object().value("data").toObject());
        return bodies;
    }

    // Plays one launch for the project "Loop" and waits for its outcome. "pro.monthly" is passed
    // as already existing in each run, so a test that wants a product created has to use another
    // id.
    ProductCreation::Outcome run(const QList<PlanResult::Product> &products, const QString &launchTrial = QStringLiteral("none"),
                                 const QByteArray &screenshot = {})
    {
        std::optional<CommerceCall> call = CommerceCalls::call(m_fixture->app);
        // Without a call the outcome is a default one with no messages, which the tests' message
        // checks then report as a failure.
        if (!call)
            return {};
        // The writer is given the call's client and sleeper, so the call is declared first and
        // outlives it.
        Writer writer(*call->client, call->sleeper);
        ProductCreation::Input input{.appID = *m_fixture->project->ascAppID(),
                                     .projectName = QStringLiteral("Loop"),
                                     .primaryLocale = QStringLiteral("en-US"),
                                     .products = products,
                                     .existing = {QStringLiteral("pro.monthly")},
                                     .launchTrial = launchTrial,
                                     .reviewScreenshot = screenshot};
        // Blocking here keeps the writer, the call and the input on the stack until the coroutine
        // has finished.
        return QCoro::waitFor(ProductCreation::run(writer, input));
    }

    // The id fills the first two fields and the name is "Pro " plus the id. That makes the two
    // kinds of message easy to tell apart: success reads "Pro pro.a ✓", while a failure starts
    // with "pro.a: ".
    static PlanResult::Product subscription(const QString &id, const QString &price, const QString &offer,
                                            const QString &duration = QStringLiteral("ONE_MONTH"))
    {
        return {id, id, "AUTO_RENEWABLE", "Pro " + id, "Everything unlocked", duration, price, offer, false, {}, {}};
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs on a
        // half-seeded fixture.
        QVERIFY(m_fixture->seed());
        m_refused.clear();
        m_noGroups = false;
        FakeASCAppModel *apps = m_fixture->apps;
        for (const auto &[id, price] : {std::pair{"ipp-099", "0.99"}, std::pair{"ipp-199", "1.99"}})
            apps->addPricePoint(FakeASCAppModel::Key{"inAppPurchases", "iap-1"}, "pricePoints", "inAppPurchasePricePoints",
                                id, "USA", price);
        // New products get the price points of the seeded product of their family.
        apps->setInterceptor([this, apps](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            const QString line = QString::fromUtf8(request.method) + QLatin1Char(' ') + request.path;
            // Refusals are tried first, so they also win over the empty group list and the price
            // point redirect below. The patterns are searched for anywhere in the line; the rows
            // anchor them with ^ to pin the method.
            for (const QString &pattern : std::as_const(m_refused)) {
                if (QRegularExpression(pattern).match(line).hasMatch())
                    return refusal();
            }
            static const QRegularExpression groups(QStringLiteral("^/v1/apps/[^/]+/subscriptionGroups$"));
            if (m_noGroups && request.method == "GET" && groups.match(request.path).hasMatch())
                return ScriptedAnswer::json(200, QJsonDocument(QJsonObject{{"data", QJsonArray()}}).toJson());
            // Matches the price point path of a product made during the run, whose id ends in
            // "-new-" and a number. The first capture is the family, without its leading slash.
            static const QRegularExpression newProduct(QStringLiteral("^/(v1/subscriptions|v2/inAppPurchases)/[^/]+-new-\\d+/pricePoints$"));
            const QRegularExpressionMatch match = newProduct.match(request.path);
            if (request.method != "GET" || !match.hasMatch())
                return std::nullopt;
            // The request is const, so a copy gets the new path. For example
            // /v1/subscriptions/x-new-2/pricePoints becomes /v1/subscriptions/sub-1/pricePoints,
            // and a v2/inAppPurchases path goes to iap-1. The new path no longer matches the
            // pattern above.
            RecordedRequest seeded = request;
            seeded.path = QLatin1Char('/') + match.captured(1) +
                          (match.captured(1).startsWith(QLatin1String("v1")) ? QStringLiteral("/sub-1") : QStringLiteral("/iap-1")) +
                          QStringLiteral("/pricePoints");
            return apps->answer(seeded);
        });
    }
    void cleanup() { m_fixture.reset(); }

    // Both subscriptions go into the app's first group at level 1, priced at the nearest point,
    // sold everywhere with the trial the offer names; a product App Store Connect has is skipped.
    void createsSubscriptionsAndPurchases()
    {
        // The primary locale, en-US, is deliberately second in the list, and its texts are over
        // the length limits checked below.
        PlanResult::Product yearly = subscription("pro.yearly", "$4.99 / month", "1 month free", "NONE");
        yearly.localizations = {{"de-DE", "Pro Jahr", "Alles"},
                                {"en-US", "A name that is much longer than thirty characters", QString(60, QLatin1Char('d'))}};
        const PlanResult::Product weekly = subscription("pro.weekly", "Free", "no trial");
        // "$1.25" lies between the two points added in init(): 0.26 from 0.99 and 0.74 from 1.99,
        // so ipp-099 is expected.
        const PlanResult::Product gems{"Gems", "gems.big", "CONSUMABLE", "Gem Heap", "Gems", "NONE", "$1.25", "", false, {}, {}};
        const PlanResult::Product existing = subscription("pro.monthly", "$4.99", "");
        const ProductCreation::Outcome outcome = run({yearly, existing, weekly, gems}, QStringLiteral("ONE_WEEK"), "png");

        // Messages follow the order of the plan. The skipped product leaves no message at all, so
        // four planned products give three.
        QCOMPARE(outcome.messages, QStringList({"Pro pro.yearly ✓", "Pro pro.weekly ✓", "Gem Heap ✓"}));
        QVERIFY(!outcome.failed);
        const QList<QJsonObject> subscriptions = sent("POST", "/v1/subscriptions");
        QCOMPARE(subscriptions.size(), 2);
        for (const QJsonObject &made : subscriptions) {
            QCOMPARE(made["relationships"]["group"]["data"]["id"].toString(), QStringLiteral("group-1"));
            QCOMPARE(made["attributes"]["groupLevel"].toInt(), 1);
        }
        // The plan's duration is "NONE", and the subscription is still sent with a period of one
        // month; the word "yearly" in the id plays no part.
        QCOMPARE(subscriptions.at(0)["attributes"]["subscriptionPeriod"].toString(), QStringLiteral("ONE_MONTH"));
        QCOMPARE(sent("POST", "/v1/subscriptionGroups").size(), 0);
        const QList<QJsonObject> names = sent("POST", "/v1/subscriptionLocalizations");
        // The en-US text is posted first and replaces the product's own name. The name is cut to
        // 30 characters, which ends inside "than", and the 60-letter description to 45.
        QCOMPARE(names.at(0)["attributes"]["name"].toString(), QStringLiteral("A name that is much longer tha"));
        QCOMPARE(names.at(0)["attributes"]["description"].toString(), QString(45, QLatin1Char('d')));
        // "$4.99 / month" is 4.99, not 499; "Free" sets no price.
        QStringList priced;
        for (const QJsonObject &price : sent("POST", "/v1/subscriptionPrices"))
            priced.append(price["relationships"]["territory"]["data"]["id"].toString() + QLatin1Char(' ') +
                          price["relationships"]["subscriptionPricePoint"]["data"]["id"].toString());
        QCOMPARE(priced.first(), QStringLiteral("USA spp-499"));
        // The weekly product is free, so these three prices, one per country, belong to the yearly
        // one.
        QCOMPARE(priced.size(), 3);
        const QList<QJsonObject> availability = sent("POST", "/v1/subscriptionAvailabilities");
        QCOMPARE(availability.size(), 2);
        QCOMPARE(availability.first()["relationships"]["availableTerritories"]["data"].toArray().size(),
                 m_fixture->territories.size());
        // "1 month free" gives a month; "no trial" falls back to the launch's trial.
        QSet<QString> durations;
        for (const QJsonObject &offer : sent("POST", "/v1/subscriptionIntroductoryOffers"))
            durations.insert(offer["attributes"]["duration"].toString());
        QCOMPARE(durations, QSet<QString>({"ONE_MONTH", "ONE_WEEK"}));
        // An introductory offer is posted per subscription and country, hence two times the number
        // of territories.
        QCOMPARE(sent("POST", "/v1/subscriptionIntroductoryOffers").size(), 2 * m_fixture->territories.size());
        QCOMPARE(sent("POST", "/v2/inAppPurchases").size(), 1);
        const QList<RecordedRequest> schedules = m_fixture->peer->requests("POST", "/v1/inAppPurchasePriceSchedules");
        QCOMPARE(schedules.size(), 1);
        // The raw body is searched because sent() would drop whatever stands outside "data".
        QVERIFY(schedules.first().body.contains("ipp-099"));
        QCOMPARE(sent("POST", "/v1/inAppPurchaseAvailabilities").size(), 1);
        QCOMPARE(sent("POST", "/v1/subscriptionAppStoreReviewScreenshots").size(), 2);
        QCOMPARE(sent("POST", "/v1/inAppPurchaseAppStoreReviewScreenshots").size(), 1);
    }

    // An app without groups gets one, named after the project, shared by every subscription.
    void makesOneGroupForAnAppWithout()
    {
        m_noGroups = true;
        // An empty price is not an error: the second product sets none and still gets its check
        // mark.
        const ProductCreation::Outcome outcome = run({subscription("a.month", "$2.99", ""), subscription("a.year", "", "")});
        QCOMPARE(outcome.messages, QStringList({"Pro a.month ✓", "Pro a.year ✓"}));
        const QList<QJsonObject> groups = sent("POST", "/v1/subscriptionGroups");
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first()["attributes"]["referenceName"].toString(), QStringLiteral("Loop subscriptions"));
        const QList<QJsonObject> names = sent("POST", "/v1/subscriptionGroupLocalizations");
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.first()["attributes"]["name"].toString(), QStringLiteral("Loop"));
        QCOMPARE(names.first()["attributes"]["locale"].toString(), QStringLiteral("en-US"));
        const QList<QJsonObject> subscriptions = sent("POST", "/v1/subscriptions");
        QCOMPARE(subscriptions.size(), 2);
        QVERIFY(subscriptions.at(0)["relationships"]["group"]["data"]["id"].toString() != QStringLiteral("group-1"));
        // The faked group list stays empty after the post, so one shared group shows that the run
        // remembers the group it made instead of reading the list again.
        QCOMPARE(subscriptions.at(1)["relationships"]["group"], subscriptions.at(0)["relationships"]["group"]);
    }

    // A failure ends its own product with the error sentence and the next product still goes
    // through; failures in some countries show instead of the check mark.
    void failureEndsOnlyItsProduct_data()
    {
        // The patterns hit subscription requests and leave those of the one-time purchase alone,
        // which is why the second product can succeed in each row.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("group read") << "^GET /v1/apps/[^/]+/subscriptionGroups" << "pro.a: ";
        QTest::newRow("price points") << "^GET /v1/subscriptions/[^/]+/pricePoints"
                                      << "pro.a: App Store Connect error 409. The request entity is not valid: Not now.";
        QTest::newRow("free trial in every country") << "^POST /v1/subscriptionIntroductoryOffers$"
                                                     << "pro.a: free trial failed in ";
        // Each price post is refused, and the countries are counted into one message instead of
        // giving three.
        QTest::newRow("price in some countries") << "^POST /v1/subscriptionPrices$" << "pro.a: price failed in 3 countries";
    }
    void failureEndsOnlyItsProduct()
    {
        QFETCH(QString, refused);
        QFETCH(QString, message);
        m_refused = {refused};
        const PlanResult::Product gems{"Gems", "gems.big", "CONSUMABLE", "Gem Heap", "Gems", "NONE", "$0.99", "", false, {}, {}};
        const ProductCreation::Outcome outcome = run({subscription("pro.a", "$4.99", "7-day free trial"), gems});
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.messages.size(), 2);
        // The rows hold only the start of the message, so the full text is printed when the check
        // fails.
        QVERIFY2(outcome.messages.at(0).startsWith(message), qPrintable(outcome.messages.at(0)));
        QCOMPARE(outcome.messages.at(1), QStringLiteral("Gem Heap ✓"));
    }

    // A price the plan names that does not read is not skipped in silence; the offer's trial is the
    // week it names, not the "14" of the price after it.
    void anUnreadablePriceIsNamed()
    {
        const ProductCreation::Outcome outcome =
            run({subscription("pro.a", "$4.999", "1 week free trial, then $14.99/month")});
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.messages, QStringList({"pro.a: no price set: “$4.999” doesn’t read as a price"}));
        // The unreadable price stops the price posts but not the product: the trial offers are
        // still sent, as the durations below show.
        QCOMPARE(sent("POST", "/v1/subscriptionPrices").size(), 0);
        QSet<QString> durations;
        for (const QJsonObject &offer : sent("POST", "/v1/subscriptionIntroductoryOffers"))
            durations.insert(offer["attributes"]["duration"].toString());
        QCOMPARE(durations, QSet<QString>({"ONE_WEEK"}));
    }

    // Without the countries nothing is made: every product would be sold nowhere.
    void failedTerritoryReadCreatesNothing()
    {
        m_refused = {QStringLiteral("^GET /v1/territories")};
        const ProductCreation::Outcome outcome = run({subscription("pro.a", "$4.99", "")});
        QVERIFY(outcome.failed);
        // The one message has no product id in front, because the failure belongs to the whole
        // run.
        QCOMPARE(outcome.messages.size(), 1);
        QVERIFY2(outcome.messages.first().startsWith(QStringLiteral("Couldn't read the App Store countries: ")),
                 qPrintable(outcome.messages.first()));
        QCOMPARE(sent("POST", "/v1/subscriptions").size(), 0);
        QCOMPARE(sent("POST", "/v1/subscriptionAvailabilities").size(), 0);
    }
};

// This also creates the application object that QCoro::waitFor needs for its event loop in run().
QTEST_MAIN(TestAutopilotProducts)
#include "tst_autopilotproducts.moc"
