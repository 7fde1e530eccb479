/*
 * Drives `AnalyticsModel` against a loopback App Store Connect and checks both the cache it stores
 * in the project and the texts it shows. `init` gives each test a new rig, connection, linked
 * project and model. The helpers at the top write report lines as tab-separated text, and
 * `addDiscovery` and `serveSales` publish them gzipped on the peer. Age limits are tested by
 * moving the rig's manual clock, not by waiting. Calls that return a task are either waited for at
 * once or held while the test opens another project, to show which project receives the result.
 */
#include "analytics/AnalyticsModel.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "app/LocaleNames.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "GzipFile.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// `engagement` and the default of `salesDay` repeat these digits, so the three have to change
// together.
const QString appID = QStringLiteral("6450000000");

// Eleven columns, in the order in which `engagement` writes its values; a column moved here must
// move there too.
const QByteArray engagementHeader = "Date\tApp Name\tApp Apple Identifier\tEvent\tPage Type\tSource Type\tDevice\t"
                                    "Platform Version\tTerritory\tCounts\tUnique Counts\n";

// Counts is written as twice Unique Counts, so a reader that takes the wrong column is found out:
// for `unique` 20 the line says 40 and 20, and the tests expect 20.
QByteArray engagement(const char *day, const char *event, const char *source, int unique)
{
    return QByteArray(day) + "\tFoodCal\t6450000000\t" + event + "\tProduct page\t" + source
        + "\tiPhone\tiOS 18.1\tUS\t" + QByteArray::number(unique * 2) + '\t' + QByteArray::number(unique) + '\n';
}

// Nine columns, matched by position with the lines in `salesDay` and in
// `dayWithoutItsSkuStaysMissing`.
const QByteArray salesHeader = "Provider\tSKU\tProduct Type Identifier\tUnits\tDeveloper Proceeds\tCountry Code\t"
                               "Currency of Proceeds\tApple Identifier\tParent Identifier\n";

// A day with first-time downloads in two countries and one in-app line that names the app by SKU.
QByteArray salesDay(int downloads, const QByteArray &app = "6450000000")
{
    // `salesDay(5)` gives 5 downloads in the US and 1 in Germany, 6 in all, plus 2 in-app units.
    // The in-app line has an identifier of its own, 777, and points to the app only through the
    // parent column, which holds a single space in the app's own lines.
    return salesHeader + "APPLE\tfoodcal.sku\t1\t" + QByteArray::number(downloads) + "\t0\tUS\tUSD\t" + app + "\t \n"
        + "APPLE\tfoodcal.sku\t1\t1\t0\tDE\tUSD\t" + app + "\t \n"
        + "APPLE\tfoodcal.sku.pro\tIA1\t2\t3.50\tUS\tUSD\t777\tfoodcal.sku\n";
}

// Builds a whole expected day, so that a comparison covers the four numbers together with date and
// source.
AnalyticsDay row(const QString &date, TrafficSource source, qint64 impressions, qint64 pageViews, qint64 downloads,
                 qint64 redownloads)
{
    return {.date = date, .source = source, .impressions = impressions, .pageViews = pageViews, .downloads = downloads,
            .redownloads = redownloads};
}

// Returns the first day that matches both date and source. With no match it returns a day with an
// empty date, which is unequal to any dated row, so a missing day fails the comparison.
AnalyticsDay find(const AnalyticsCache &cache, const QString &date, TrafficSource source)
{
    for (const AnalyticsDay &day : cache.days) {
        if (day.date == date && day.source == source)
            return day;
    }
    return {};
}

} // namespace

// Lets QCOMPARE print both days when they differ. It must stay outside the unnamed namespace,
// where argument-dependent lookup from Qt Test would not find it.
char *toString(const AnalyticsDay &day)
{
    // Qt Test frees the text with `delete[]`, which is why it is copied with `qstrdup`.
    return qstrdup(qPrintable(QStringLiteral("%1 %2: %3 impressions, %4 page views, %5 downloads, %6 redownloads")
                                  .arg(day.date, rawValue(day.source)).arg(day.impressions).arg(day.pageViews)
                                  .arg(day.downloads).arg(day.redownloads)));
}

// The analytics model against the loopback App Store Connect: its data states, the switch-on,
// refreshes, Sales and Trends days, the sample app's numbers and texts, and the assistant's
// questions kept with the project.
class TestAnalyticsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The sample's weekend days are those of the user's time zone.
        qputenv("TZ", "UTC");
        // Makes the C library read TZ again. This runs once before the first `init`, so no sample
        // is built in the machine's own zone.
        tzset();
    }

    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        // The peer has to run before it can be given the clock, and it needs the clock before the
        // connection sends its first signed request.
        QVERIFY(m_rig->startAppStoreConnect());
        // Tokens are signed at the rig's time, which the peer checks them against.
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        m_connection = m_rig->connectAppStoreConnect();
        QVERIFY(m_connection);
        AppModel::Services services = m_rig->services();
        services.connection = m_connection;
        // The application model is built with the connection already in its services; without one
        // the model would report that it is not connected.
        m_app = &m_rig->makeApp(Screen::analytics, services);
        m_project = m_rig->openLinkedSample();
        QVERIFY(m_project);
        m_asc = m_rig->ascApps();
        // Qt Test uses one object for all test functions, so this flag would otherwise survive
        // into a test whose peer is new and has no report yet.
        m_discovery = false;
        // The SKU matters for sales: the in-app line of `salesDay` names its app by SKU alone.
        m_asc->addApp(appID, QJsonObject{{"name", "FoodCal"}, {"bundleId", "com.example.foodcal"}, {"sku", "foodcal.sku"},
                                         {"primaryLocale", "en-US"}});
        m_model = std::make_unique<AnalyticsModel>();
        m_model->setApp(m_app);
    }

    void cleanup()
    {
        // The model points to an application model made by the rig, so it has to go before the rig
        // does.
        m_model.reset();
        m_rig.reset();
    }

    // A default `AnalyticsDay` means that the source is not checked for that row, and an empty
    // list means the same for the countries. The web numbers are checked in every row.
    void sampleNumbers_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<AnalyticsDay>("search");
        QTest::addColumn<AnalyticsDay>("browse");
        QTest::addColumn<AnalyticsDay>("web");
        QTest::addColumn<QList<qint64>>("territories"); // US GB DE CA AU IN FR NL
        // The three sources have 29 + 5 + 5 = 39 downloads, but the eight countries add up to 37.
        // The split is therefore compared country by country and not by its sum.
        QTest::newRow("first day, a Wednesday")
            << "2026-06-03" << row("2026-06-03", TrafficSource::search, 861, 180, 29, 3)
            << row("2026-06-03", TrafficSource::browse, 325, 39, 5, 1)
            << row("2026-06-03", TrafficSource::webReferrer, 63, 44, 5, 0) << QList<qint64>{18, 5, 4, 3, 2, 2, 2, 1};
        // Search rises from 861 impressions on Wednesday to 1008 and browse from 325 to 381, while
        // web goes from 63 to 62: the weekend factor leaves web referrers out.
        QTest::newRow("a Saturday gets the weekend factor")
            << "2026-06-06" << row("2026-06-06", TrafficSource::search, 1008, 211, 34, 4)
            << row("2026-06-06", TrafficSource::browse, 381, 45, 6, 1)
            << row("2026-06-06", TrafficSource::webReferrer, 62, 43, 5, 0) << QList<qint64>{};
        // Also a Saturday, but the jump to 952 impressions comes from the spike, as an ordinary
        // day has about 63.
        QTest::newRow("the web spike")
            << "2026-09-12" << AnalyticsDay() << AnalyticsDay()
            << row("2026-09-12", TrafficSource::webReferrer, 952, 666, 152, 0)
            << QList<qint64>{89, 25, 19, 15, 12, 10, 8, 6};
        // Search turns 234 page views into 50 downloads here, about 21%, against 29 of 180, about
        // 16%, on the first day.
        QTest::newRow("last day, after the screenshots")
            << "2026-09-30" << row("2026-09-30", TrafficSource::search, 1119, 234, 50, 4)
            << row("2026-09-30", TrafficSource::browse, 333, 39, 5, 1)
            << row("2026-09-30", TrafficSource::webReferrer, 64, 44, 5, 0) << QList<qint64>{28, 8, 6, 5, 4, 3, 2, 2};
    }

    void sampleNumbers()
    {
        QFETCH(QString, date);
        QFETCH(AnalyticsDay, search);
        QFETCH(AnalyticsDay, browse);
        QFETCH(AnalyticsDay, web);
        QFETCH(QList<qint64>, territories);
        const AnalyticsCache cache = AnalyticsModel::makeSampleCache();
        // 3 June to 30 September is 120 days, with one entry for each of three sources.
        QCOMPARE(cache.days.size(), 360);
        if (!search.date.isEmpty())
            QCOMPARE(find(cache, date, TrafficSource::search), search);
        if (!browse.date.isEmpty())
            QCOMPARE(find(cache, date, TrafficSource::browse), browse);
        QCOMPARE(find(cache, date, TrafficSource::webReferrer), web);
        if (!territories.isEmpty()) {
            const QMap<QString, qint64> day = cache.territories.value(date);
            QCOMPARE(day.size(), 8);
            QList<qint64> split;
            // QMap sorts by key and would put AU first, so the values are picked in the column
            // order of the data table.
            for (const char *code : {"US", "GB", "DE", "CA", "AU", "IN", "FR", "NL"})
                split.append(day.value(QString::fromLatin1(code)));
            QCOMPARE(split, territories);
        }
    }

    void sampleState()
    {
        // Without an App Store app ID the project counts as a local app, and the model shows
        // sample numbers even though a connection exists.
        m_project->setAscAppID(std::nullopt);
        m_rig->store().save();
        QCOMPARE(m_model->dataState(), AnalyticsModel::DataState::sample);
        const AnalyticsSummary summary = m_model->summary();
        // The other expectations follow from these totals: impressions, page views, downloads and
        // redownloads of the last 28 days and of the 28 before.
        QCOMPARE(summary.current, (AnalyticsTotals{42525, 9329, 1618, 142}));
        QCOMPARE(summary.previous, (AnalyticsTotals{37889, 7909, 1195, 125}));
        // Built once, then held.
        QVERIFY(m_model->sampleCache());
        QCOMPARE(m_model->cache(), *m_model->sampleCache());

        // Digit grouping depends on the system's locale, so the expected headline is made with the
        // same formatter the model uses.
        const AnalyticsLocaleFormat &locale = AnalyticsLocaleFormat::system();
        QCOMPARE(m_model->label(), "Analytics · sample data");
        // 1618 downloads against 1195 is 1.354 times as many, shown as 35%.
        QCOMPARE(m_model->headline(), locale.count(1618) + " downloads, up 35%.");
        QCOMPARE(m_model->statusLine(), QString());
        QVERIFY(!m_model->refreshShown());
        QVERIFY(!m_model->salesCardShown());
        QCOMPARE(m_model->sampleBadge(), "Sample data");
        QCOMPARE(m_model->footnote(), "Sample numbers for FoodCal. Connect an app to see its own App Store data.");
        const QList<AnalyticsMetricCard> cards = m_model->metricCards();
        QCOMPARE(cards.size(), 4);
        // 42525 impressions against 37889 is 1.122 times as many, shown as 12%.
        QCOMPARE(cards[0].comparison, "▲ 12% vs previous 28 days");
        // Downloads divided by impressions: 1618 / 42525 is 3.8%. The earlier period has 1195 /
        // 37889, about 3.15%, so the rate rose by 21%. The change is relative, not in percentage
        // points.
        QCOMPARE(cards[3].value, "3.8%");
        QCOMPARE(cards[3].comparison, "▲ 21% vs previous 28 days");
        const QStringList questions = m_model->suggestedQuestions();
        QCOMPARE(questions.first(), "What should I change first to get more downloads?");
        QVERIFY(questions.contains("Did my last listing change help?"));
        QCOMPARE(questions.size(), 4);
        // Both listing changes fall inside the window the trend draws.
        QCOMPARE(m_model->trend().rules.size(), 1);
        QCOMPARE(m_model->trend().rules.first().label, "Screenshots");

        // Another local app: the cards speak of it by name, so the footnote says whose numbers
        // these are not.
        m_project->setName("Snacky");
        m_rig->store().save();
        QCOMPARE(m_model->dataState(), AnalyticsModel::DataState::sample);
        QVERIFY(m_model->inShort().contains("Snacky"));
        QCOMPARE(m_model->footnote(), "Sample numbers, not Snacky's own. Connect an app to see its own App Store data.");
    }

    void statesAndTurningOn()
    {
        // Connected and linked, but no report request is stored yet.
        QCOMPARE(m_model->dataState(), AnalyticsModel::DataState::notRequested);
        QCOMPARE(m_model->headline(), "How your listing performs.");
        QCOMPARE(m_model->statusLine(), QString());

        // The last argument marks the request as stopped. Turning analytics on must not adopt such
        // a request, so its id may not appear among the stored ones below.
        m_asc->addAnalyticsReportRequest(appID, "old", "ONGOING", true);
        QSignalSpy changed(m_model.get(), &AnalyticsModel::changed);
        QCoro::waitFor(m_model->turnOnAnalytics());
        QVERIFY(!m_model->busy());
        QVERIFY2(!m_model->error(), qPrintable(m_model->error().value_or(QString())));
        QCOMPARE(m_model->message(), "Done. Apple prepares the first reports within a day or two; Velmo picks them up "
                                     "when you open this screen.");
        const AnalyticsCache stored = m_project->analyticsCache();
        QVERIFY(!stored.requestIDs.isEmpty());
        QVERIFY(!stored.requestIDs.contains("old"));
        // Exact equality works because the manual clock stands still unless a test advances it.
        QCOMPARE(stored.requestedAt, m_rig->clock().now());
        // A request is stored but no refresh has happened, which is what separates waiting from
        // ready.
        QCOMPARE(m_model->dataState(), AnalyticsModel::DataState::waiting);
        QCOMPARE(m_model->statusLine(), "Requested from Apple " + LocaleNames::relativeDate(m_rig->clock().now(), m_rig->clock().now())
                                            + ". The first reports usually arrive within 24–48 hours · not checked yet.");
        QVERIFY(!changed.isEmpty());

        // Not connected: the note that asks to connect, whatever is stored.
        m_connection->disconnect();
        // The stored request is still in the cache, so this shows that the connection is looked at
        // before the cache.
        QCOMPARE(m_model->dataState(), AnalyticsModel::DataState::notConnected);
        QCOMPARE(m_model->note(), "Connect App Store Connect and import the app to see its App Store numbers here.");
    }

    void loadingRequestsSkipsStoppedOnes()
    {
        m_asc->addAnalyticsReportRequest(appID, "r1", "ONGOING");
        m_asc->addAnalyticsReportRequest(appID, "r2", "ONE_TIME_SNAPSHOT", true);
        m_asc->addAnalyticsReportRequest(appID, "r3", "ONE_TIME_SNAPSHOT");
        QCoro::waitFor(m_model->loadRequests());
        // Both ongoing and one-time requests are kept, in the peer's order; only the stopped r2 is
        // left out.
        QCOMPARE(m_project->analyticsCache().requestIDs, (QStringList{"r1", "r3"}));

        // The same set in another order writes nothing.
        AnalyticsCache reordered = m_project->analyticsCache();
        reordered.requestIDs = {"r3", "r1"};
        QVERIFY(m_project->setAnalyticsCache(reordered));
        // Saved before the spy exists, so that the spy counts only what `loadRequests` itself
        // writes.
        m_rig->store().save();
        QSignalSpy saved(&m_rig->store(), &ProjectStore::revisionChanged);
        QCoro::waitFor(m_model->loadRequests());
        QCOMPARE(m_project->analyticsCache().requestIDs, (QStringList{"r3", "r1"}));
        // The ids are compared as a set. Comparing them as lists would write the project again
        // whenever the peer changed its order.
        QVERIFY(saved.isEmpty());
    }

    void refreshKeepsTheOtherReportsNumbers()
    {
        // A stored day with both reports' numbers; Apple restates its discovery report only.
        AnalyticsCache stored;
        // The same id that `addDiscovery` registers on the peer; a refresh asks for the reports of
        // the stored requests.
        stored.requestIDs = {"req"};
        stored.days = {row("2031-05-01", TrafficSource::search, 10, 4, 3, 1)};
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        // The report holds a single impression line, with no page views for that day and source.
        addDiscovery("i1", "2031-05-02", engagement("2031-05-01", "Impression", "App Store search", 20));

        QCoro::waitFor(m_model->refreshAnalytics(false, AnalyticsModel::screenMaxAge));
        QVERIFY2(!m_model->error(), qPrintable(m_model->error().value_or(QString())));
        // The restated day was already stored, so the number of days stays at one and nothing is
        // announced as new.
        QCOMPARE(m_model->message(), "Up to date. Apple hasn't published a newer day yet.");
        AnalyticsCache after = m_project->analyticsCache();
        QCOMPARE(after.days.size(), 1);
        // The discovery report restates impressions and page views; the downloads report's numbers stay.
        QCOMPARE(after.days.first(), row("2031-05-01", TrafficSource::search, 20, 0, 3, 1));
        // The processed report instance is recorded by its id, along with the time of the refresh.
        QCOMPARE(after.seenInstances, (QSet<QString>{"i1"}));
        QCOMPARE(after.refreshedAt, m_rig->clock().now());
        QCOMPARE(m_model->dataState(), AnalyticsModel::DataState::ready);
        QCOMPARE(m_model->sampleBadge(), QString());

        // A quiet refresh within the age makes no call; one at the age runs.
        addDiscovery("i2", "2031-05-03", engagement("2031-05-02", "Impression", "App Store browse", 7)
                                             + engagement("2031-05-03", "Impression", "app referrer", 5));
        // The new report i2 is already on the peer, so a cache that still has one day proves that
        // the refresh was skipped and not merely empty.
        m_rig->manualClock.advance(1799);
        QCoro::waitFor(m_model->refreshAnalytics(true, AnalyticsModel::screenMaxAge));
        QCOMPARE(m_project->analyticsCache().days.size(), 1);
        // 1799 + 1 = 1800 seconds since the last refresh. The limit is inclusive: a quiet refresh
        // runs as soon as the age reaches it.
        m_rig->manualClock.advance(1);
        QCoro::waitFor(m_model->refreshAnalytics(true, AnalyticsModel::screenMaxAge));
        after = m_project->analyticsCache();
        // The stored 1 May plus the two new days of i2.
        QCOMPARE(after.days.size(), 3);
        QCOMPARE(find(after, "2031-05-03", TrafficSource::appReferrer).impressions, 5);
        // Quiet: no message of its own.
        QCOMPARE(m_model->message(), "Up to date. Apple hasn't published a newer day yet.");

        addDiscovery("i3", "2031-05-04", engagement("2031-05-04", "Impression", "App Store search", 9));
        // No time has passed since the last refresh, yet this one runs: the age limit holds back
        // quiet refreshes only.
        QCoro::waitFor(m_model->refreshAnalytics(false, AnalyticsModel::screenMaxAge));
        QCOMPARE(m_model->message(), "Added 1 new day from Apple.");
    }

    void refreshEndingAfterAnotherProjectWasOpened()
    {
        AnalyticsCache stored;
        stored.requestIDs = {"req"};
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        addDiscovery("i1", "2031-05-02", engagement("2031-05-01", "Impression", "App Store search", 20));

        // The task runs up to its first wait before the call returns, so the refresh has already
        // settled on the first project when the next lines open another.
        QCoro::Task<> refreshing = m_model->refreshAnalytics(false, AnalyticsModel::screenMaxAge);
        ProjectRecord *first = m_project;
        m_app->createProject("Other", "iOS", "Food & Drink", "en-US");
        ProjectRecord *other = m_app->project();
        QVERIFY(other && other != first);
        // Gives the new project an app of its own, so it is a linked project that could wrongly
        // receive the numbers.
        other->setAscAppID(QStringLiteral("6450000001"));
        m_rig->store().save();
        // A QCoro task can be moved but not copied, so it is handed over to the wait.
        QCoro::waitFor(std::move(refreshing));

        // The result goes to the project the refresh began with, not to the one open when it ends.
        QCOMPARE(first->analyticsCache().days.size(), 1);
        QVERIFY(other->analyticsCache().days.isEmpty());
    }

    void startUpRefresh()
    {
        AnalyticsCache stored;
        stored.requestIDs = {"req"};
        // One second short of six hours, which is 21600 seconds.
        stored.refreshedAt = m_rig->clock().now().addSecs(-21599);
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        addDiscovery("i1", "2031-05-02", engagement("2031-05-01", "Impression", "App Store search", 20));
        // Static and tied to the application, not to a model: from here on the application's
        // signal alone starts a refresh.
        AnalyticsModel::refreshWhenDue(*m_app);

        // Younger than six hours: nothing asked.
        Q_EMIT m_app->analyticsRefreshDue(m_project);
        // Keeps the event loop running for a moment, so a refresh started by mistake has time to
        // store its day.
        QTest::qWait(50);
        QVERIFY(m_rig->appStoreConnect()->requests().isEmpty() || m_project->analyticsCache().days.isEmpty());
        QVERIFY(m_project->analyticsCache().days.isEmpty());

        // Now exactly six hours old, which already counts as due.
        m_rig->manualClock.advance(1);
        Q_EMIT m_app->analyticsRefreshDue(m_project);
        // Nothing returns a task here to wait for, since the signal started the refresh, so the
        // result is polled.
        QTRY_COMPARE(m_project->analyticsCache().days.size(), 1);
    }

    void assistantAnswersStayWithTheProject()
    {
        // Signing in comes before the services are taken again below; the application made in
        // `init` knew no session.
        QVERIFY(m_rig->signInToBackend());
        m_rig->backend()->setAIResult("analytics_question",
                                      QJsonObject{{"answer", "Mostly search."}, {"next_steps", QJsonArray{"Keep keywords"}}});
        m_rig->backend()->setAIResult(
            "analytics_insights",
            QJsonObject{{"headline", "Search carries it."},
                        {"items", QJsonArray{QJsonObject{{"title", "Up"}, {"detail", "More."}, {"kind", "win"}, {"action", ""}}}}});
        AppModel::Services services = m_rig->services();
        services.connection = m_connection;
        m_app = &m_rig->makeApp(Screen::analytics, services);
        m_project = m_rig->openLinkedSample();
        // The model still points to the application from `init` and has to be moved to the new
        // one, just as `m_project` was.
        m_model->setApp(m_app);

        // Too short after trimming: nothing starts.
        QCoro::waitFor(m_model->ask(" \n ok\t"));
        QVERIFY(!m_model->busy());
        QVERIFY(m_project->analyticsCache().questions.isEmpty());

        // An answer that arrives after another project was opened lands in the one it was asked for.
        QSignalSpy answered(m_model.get(), &AnalyticsModel::questionAnswered);
        QCoro::Task<> asking = m_model->ask("  Where do downloads come from?\n");
        // Busy is set before the call first waits, so the screen can show it at once.
        QCOMPARE(m_model->busy(), "ask");
        ProjectRecord *first = m_project;
        m_app->createProject("Other", "iOS", "Food & Drink", "en-US");
        ProjectRecord *other = m_app->project();
        other->setAscAppID(QStringLiteral("6450000001"));
        // From here the second project is the open one, while the question is still on its way.
        m_rig->store().save();
        QCoro::waitFor(std::move(asking));
        const QList<AnalyticsQA> questions = first->analyticsCache().questions;
        QCOMPARE(questions.size(), 1);
        // The question is stored trimmed, as it was sent, and not as it was typed.
        QCOMPARE(questions.first().question, "Where do downloads come from?");
        QCOMPARE(questions.first().answer, "Mostly search.");
        QCOMPARE(questions.first().steps, QStringList{"Keep keywords"});
        QVERIFY(other->analyticsCache().questions.isEmpty());
        QCOMPARE(answered.size(), 1);

        // Asked while the second project is open, so the insights belong there.
        QCoro::waitFor(m_model->requestInsights());
        QVERIFY(!m_model->busy());
        const std::optional<AnalyticsInsights> insights = other->analyticsCache().insights;
        QVERIFY(insights);
        QCOMPARE(insights->basedOn, QString());
        // The backend sends an empty action text, and the model stores that as no action at all.
        QCOMPARE(insights->items.first().action, std::nullopt);

        // The sample app's answers stay in the model.
        other->setAscAppID(std::nullopt);
        m_rig->store().save();
        QCoro::waitFor(m_model->ask("Which countries next?"));
        // An unlinked project shows the sample, so the answer joins the sample cache held by the
        // model and the project's own cache stays untouched.
        QCOMPARE(m_model->cache().questions.size(), 1);
        QVERIFY(other->analyticsCache().questions.isEmpty());
    }

    void failedRefreshKeepsTheCache()
    {
        AnalyticsCache stored;
        // The peer knows no request with this id, so asking for its reports fails.
        stored.requestIDs = {"missing-request"};
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        QCoro::waitFor(m_model->refreshAnalytics(true, AnalyticsModel::screenMaxAge));
        // Quiet suppresses the success message, not the error.
        QVERIFY(m_model->error());
        QVERIFY(!m_model->busy());
        // The whole cache is compared, including the time of the last refresh: a failure must not
        // count as one, or the age limit would hold back the next quiet attempt.
        QCOMPARE(m_project->analyticsCache(), stored);
    }

    void vendorNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("spaces fall away") << "85 012 345" << "85012345";
        QTest::newRow("dashes and letters fall away") << "VN-8501-2345" << "85012345";
        // `QChar::isDigit` is true for these Arabic-Indic digits, so a filter built on it would
        // keep them. Only 0 to 9 count.
        QTest::newRow("other scripts' digits are not a vendor number") << "٨٥٠١٢٣٤٥" << "";
        QTest::newRow("fractions neither") << "½" << "";
    }

    void vendorNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(AnalyticsModel::vendorDigits(typed), kept);
        // Takes the text as typed and cleans it itself, so the button and the save agree on what
        // counts as a number.
        QCOMPARE(m_model->canShowDownloads(typed), !kept.isEmpty());
        QCoro::waitFor(m_model->saveVendorNumber(typed));
        if (kept.isEmpty()) {
            QCOMPARE(m_model->error(), "The vendor number is the 8–9 digit number at the top of Payments and Financial "
                                       "Reports.");
            // A rejected entry leaves the stored number as it was, here unset.
            QCOMPARE(m_project->analyticsCache().vendorNumber, std::nullopt);
        } else {
            QCOMPARE(m_project->analyticsCache().vendorNumber, kept);
        }
    }

    void pacificDayKeys()
    {
        // 23:30 on 10 March in Los Angeles is already 11 March in UTC.
        const QDateTime now(QDate(2031, 3, 11), QTime(6, 30), Qt::UTC);
        // Keys run from yesterday in Los Angeles backwards, so today is left out: 9 days of March
        // and 26 of February make 35. Counting from the UTC date would start at 10 March.
        const QStringList keys = AnalyticsModel::salesDayKeys(now, 35);
        QCOMPARE(keys.size(), 35);
        QCOMPARE(keys.first(), "2031-03-09");
        QCOMPARE(keys.last(), "2031-02-03");
    }

    void salesLoad()
    {
        // Yesterday in Los Angeles is 3 May; the day before failed with a refusal; earlier days have none.
        QMap<QString, ScriptedAnswer> days;
        // Dates that are not in this map get a 404 from `serveSales`, which the model takes as no
        // report rather than as a failure.
        days.insert("2031-05-03", gzip(salesDay(5)));
        days.insert("2031-05-02", FakeAppStoreConnect::errorDocument(500, "UNEXPECTED_ERROR", "Unexpected", "Try later."));
        serveSales(days);

        AnalyticsCache stored = m_project->analyticsCache();
        stored.vendorNumber = "85012345";
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        QCoro::waitFor(m_model->loadSales(35, false));
        QVERIFY(!m_model->busy());
        const AnalyticsCache after = m_project->analyticsCache();
        // Of 35 days one is stored; neither the 500 nor the 33 days without a report leave an
        // entry, so they can be asked for again.
        QCOMPARE(after.sales.keys(), (QStringList{"2031-05-03"}));
        const SalesDay day = after.sales.value("2031-05-03");
        // 5 in the US and 1 in Germany. The 2 in-app units are counted apart and also stay out of
        // the countries, where the US has 5 and not 7.
        QCOMPARE(day.downloads, 6);
        QCOMPARE(day.iapUnits, 2);
        QCOMPARE(day.countries, (QMap<QString, qint64>{{"DE", 1}, {"US", 5}}));
        QCOMPARE(after.salesRefreshedAt, m_rig->clock().now());
        QCOMPARE(m_model->message(), "Added sales for 1 day.");
        // The failed day is said, not hidden behind the one that came.
        QVERIFY2(m_model->error() && m_model->error()->startsWith("Couldn't load sales for 1 day: "),
                 qPrintable(m_model->error().value_or("none")));
        // One request per day, and the day that failed is not tried a second time within the load.
        QCOMPARE(m_rig->appStoreConnect()->requests("GET", "/v1/salesReports").size(), 35);

        // A quiet load within six hours does nothing; later, only the missing days are asked for.
        QCoro::waitFor(m_model->loadSales(35, true));
        QCOMPARE(m_rig->appStoreConnect()->requests("GET", "/v1/salesReports").size(), 35);
        // Past the six-hour limit, yet still the same day in Los Angeles, so the window of 35
        // dates has not moved.
        m_rig->manualClock.advance(7 * 3600);
        days.insert("2031-05-02", FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No role."));
        // The handler holds a copy of the map, so a changed answer takes effect only when it is
        // served again.
        serveSales(days);
        QCoro::waitFor(m_model->loadSales(35, true));
        // The 35 days less the stored 3 May. The refusal for 2 May does not stop the requests for
        // the remaining days.
        QCOMPARE(m_rig->appStoreConnect()->requests("GET", "/v1/salesReports").size(), 35 + 34);
        QVERIFY2(m_model->error() && m_model->error()->startsWith("Apple refused the sales report. Check the vendor number, "
                                                                  "and that your key has the Sales, Finance or Admin role. ("),
                 qPrintable(m_model->error().value_or("none")));
    }

    // A day Apple answers with its "no sales" document is a published day of zeros; a day it has
    // not published yet is asked for again. The 7-day totals cover 7 calendar days, not 7 reports.
    void salesWindowCountsCalendarDays()
    {
        // Yesterday in Los Angeles (3 May) is not published yet; 1 May had no sales.
        m_asc->setSalesPublishedThrough("2031-05-02");
        // Seven reports, with 1 May left out on purpose, so that counting reports and counting
        // calendar days give different totals.
        for (const char *day : {"2031-04-25", "2031-04-26", "2031-04-27", "2031-04-28", "2031-04-29", "2031-04-30",
                                "2031-05-02"})
            m_asc->addSalesReport(QString::fromLatin1(day), salesDay(5));
        AnalyticsCache stored = m_project->analyticsCache();
        stored.vendorNumber = "85012345";
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        QCoro::waitFor(m_model->loadSales(35, false));
        // A day that is not published yet is no error, unlike the 500 in `salesLoad`.
        QCOMPARE(m_model->error(), std::nullopt);
        AnalyticsCache after = m_project->analyticsCache();
        QVERIFY(!after.sales.contains("2031-05-03"));
        // The fallback has -1 downloads and so differs from `SalesDay()`. The comparison passes
        // only if 1 May is really stored as a day of zeros.
        QCOMPARE(after.sales.value("2031-05-01", SalesDay{.downloads = -1, .countries = {}, .proceeds = {}}), SalesDay());
        // All 35 days except the unpublished 3 May; the earlier days without a report are stored
        // as zeros as well.
        QCOMPARE(after.sales.size(), 34);
        QCOMPARE(m_model->message(), "Added sales for 34 days.");
        // 26 April to 2 May: six days of 6 downloads and the day without sales; 25 April is out.
        QCOMPARE(m_model->salesDays(), 7);
        // Six days of 5 + 1 downloads make 36. The window ends at the newest stored day, 2 May,
        // and not at yesterday. Counting seven reports would take in 25 April and give 42.
        QCOMPARE(after.salesTotals(7).downloads, 36);
        QCOMPARE(after.salesTotals(7).countries, (QMap<QString, qint64>{{"DE", 6}, {"US", 30}}));
        QCOMPARE(m_model->salesTiles().first().value, "36");
        // The longer window takes in 25 April too: seven days of 6.
        QCOMPARE(after.salesTotals(28).downloads, 42);

        // Once 3 May is published, only it is asked for, and the window moves on by one day.
        m_rig->manualClock.advance(7 * 3600);
        m_asc->setSalesPublishedThrough("2031-05-03");
        m_asc->addSalesReport("2031-05-03", salesDay(1));
        const qsizetype asked = m_rig->appStoreConnect()->requests("GET", "/v1/salesReports").size();
        QCoro::waitFor(m_model->loadSales(35, false));
        // Stored days of zeros are not asked for again; without them each load would repeat the
        // requests for every day without sales.
        QCOMPARE(m_rig->appStoreConnect()->requests("GET", "/v1/salesReports").size(), asked + 1);
        QCOMPARE(m_model->message(), "Added sales for 1 day.");
        after = m_project->analyticsCache();
        // The window is now 27 April to 3 May: four April days of 6, nothing on 1 May, 6 on 2 May,
        // and 1 + 1 on 3 May, which makes 32.
        QCOMPARE(after.salesTotals(7).downloads, 4 * 6 + 6 + 2);
        QCOMPARE(m_model->salesTiles().first().value, "32");
    }

    void dayWithoutItsSkuStaysMissing()
    {
        // App Store Connect gives no SKU: the in-app line cannot be counted, so the day is not kept.
        m_asc->addApp("77", QJsonObject{{"name", "No SKU"}, {"bundleId", "com.example.nosku"}, {"primaryLocale", "en-US"}});
        // The reports are now read for app 77, which is why the second one below is written with
        // that identifier.
        m_project->setAscAppID(QStringLiteral("77"));
        // That day the app itself had no line to learn its SKU from, only an in-app purchase.
        serveSales({{"2031-05-03", gzip(salesHeader + "APPLE\tfoodcal.sku.pro\tIA1\t2\t3.50\tUS\tUSD\t777\tfoodcal.sku\n")},
                    {"2031-05-02", gzip(salesDay(4, "77"))}});
        AnalyticsCache stored = m_project->analyticsCache();
        stored.vendorNumber = "85012345";
        QVERIFY(m_project->setAnalyticsCache(stored));
        m_rig->store().save();
        QCoro::waitFor(m_model->loadSales(35, false));
        // The report of 2 May has lines of app 77 that carry its SKU, so its in-app line can be
        // matched. Storing 3 May with zeros instead would keep later loads from asking for it
        // again.
        QCOMPARE(m_project->analyticsCache().sales.keys(), (QStringList{"2031-05-02"}));
        QCOMPARE(m_model->message(), "Added sales for 1 day.");
    }

private:
    // Publishes one more instance of the discovery report. `processed` is the day of the instance;
    // the days the numbers belong to stand in `lines` and may be earlier.
    void addDiscovery(const QString &instance, const QString &processed, const QByteArray &lines)
    {
        // Request and report are registered once per test, and later calls only add instances to
        // them.
        if (!m_discovery) {
            m_asc->addAnalyticsReportRequest(appID, "req", "ONGOING");
            m_asc->addAnalyticsReport("req", "discovery", "App Store Discovery and Engagement Standard");
            m_discovery = true;
        }
        m_asc->addAnalyticsReportInstance("discovery", instance, processed);
        // Named after the instance, so that several instances in one test don't share a file.
        const QString name = instance + ".gz";
        // The file goes to the peer first, because the segment needs what `addReportFile` returns
        // to point to it.
        m_asc->addAnalyticsReportSegment(instance, instance + "-s",
                                         m_asc->addReportFile(name, GzipFile::member(engagementHeader + lines)));
    }

    static ScriptedAnswer gzip(const QByteArray &text)
    {
        // The body is itself a gzip file and no Content-Encoding is declared, so the network layer
        // leaves it packed and the model has to unpack it.
        return {.status = 200, .headers = {{"Content-Type", "application/a-gzip"}}, .body = GzipFile::member(text)};
    }

    void serveSales(const QMap<QString, ScriptedAnswer> &days)
    {
        // Captures the map by value, because the handler outlives this call and the caller's map.
        m_rig->appStoreConnect()->handle("GET", "/v1/salesReports", [days](const RecordedRequest &request) {
            // Each request asks for one date, and that date alone selects the answer.
            const QString date = request.queryValue("filter[reportDate]");
            if (days.contains(date))
                return days.value(date);
            return FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "Not found", "There are no reports.");
        });
    }

    // Declared before `m_model`, so it is destroyed after it even if `cleanup` has not run.
    std::unique_ptr<ScreenRig> m_rig;
    // Borrowed, like the pointers that follow: set by `init` and dangling once `cleanup` has
    // dropped the rig.
    ConnectionModel *m_connection = nullptr;
    AppModel *m_app = nullptr;
    ProjectRecord *m_project = nullptr;
    FakeASCAppModel *m_asc = nullptr;
    std::unique_ptr<AnalyticsModel> m_model;
    // Whether `addDiscovery` has already registered its request and report on the current peer.
    bool m_discovery = false;
};

QTEST_MAIN(TestAnalyticsModel)
#include "tst_analyticsmodel.moc"
