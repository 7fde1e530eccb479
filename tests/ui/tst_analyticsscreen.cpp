/*
 * Shows the analytics screen in a window through ScreenRig and checks it in two ways: pictures
 * compared with golden images, and behaviour read from the fake App Store Connect's request log or
 * from items found by name. readyCache() supplies filled analytics data, which a test stores on
 * the linked sample project and saves before the stage is shown. After a change or a key press a
 * test either lets the view settle or waits with a QTRY macro, because the QML side answers from
 * the event loop.
 */
#include "analytics/AnalyticsModel.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"

#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <ctime>

namespace {

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/AnalyticsStage.qml"));
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// FoodCal's numbers as a linked app's own, with usage, two weeks of sales, a vendor number, a
// reading of the assistant and one answered question.
AnalyticsCache readyCache(const QDateTime &now)
{
    AnalyticsCache cache = AnalyticsModel::makeSampleCache();
    cache.requestIDs = {"req"};
    // Day numbers are padded to two digits, so day 1 becomes 2026-09-01 and text order is date
    // order. Session time is a total, not an average: day 1 has 121 sessions of 185 seconds, 22385
    // in all, and day 30 has 150 sessions and 27750 seconds.
    for (int day = 1; day <= 30; ++day) {
        cache.usage.insert(QStringLiteral("2026-09-%1").arg(day, 2, 10, QLatin1Char('0')),
                           UsageDay{.sessions = 120 + day, .sessionSeconds = (120 + day) * 185, .activeDevices = 80,
                                    .installs = 40, .deletions = 6, .purchases = 3, .proceedsUSD = 14.5});
    }
    // Sales end at day 14 while usage runs to day 30, so the two series differ in length. The
    // country counts add up to the day's downloads: 31 + 9 + 8 + 7 + 5 = 60.
    for (int day = 1; day <= 14; ++day) {
        cache.sales.insert(QStringLiteral("2026-09-%1").arg(day, 2, 10, QLatin1Char('0')),
                           SalesDay{.downloads = 60, .redownloads = 9, .updates = 140, .iapUnits = 4,
                                    .countries = {{"US", 31}, {"GB", 9}, {"DE", 8}, {"JP", 7}, {"BR", 5}},
                                    .proceeds = {{"USD", 21.7}, {"EUR", 3.1}}});
    }
    cache.vendorNumber = "85012345";
    cache.salesRefreshedAt = now.addSecs(-3 * 3600);
    cache.insights = AnalyticsInsights{
        .headline = "Search carries the app, and the new screenshots convert better.",
        .items = {{.title = "Search conversion rose", .detail = "4.5% of searchers download since the screenshots changed.",
                   .kind = "win", .action = std::nullopt},
                  {.title = "Browse is flat", .detail = "Browse impressions did not move in four weeks.", .kind = "watch",
                   .action = QStringLiteral("Try a category that fits better")}},
        .basedOn = "2026-09-28",
        .createdAt = now};
    cache.questions = {AnalyticsQA::asked("Where do my downloads come from?",
                                          "Mostly App Store search: about three in four downloads.",
                                          {"Keep the keyword field focused on food logging."}, now)};
    return cache;
}

} // namespace

// The analytics screen drawn in its states, light and dark, full and compact.
class TestAnalyticsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Local times drawn on the page would otherwise shift with
    // the machine's time zone and no longer match the golden pictures; tzset() makes the C library
    // read the changed variable.
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
    }

    // A row fixes the project state, the colour scheme and the window width, and names its own
    // picture. The state is plain text that pageMatchesGolden() compares, so a new state needs a
    // branch there as well as a row here.
    void pageMatchesGolden_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("sample light full") << "sample" << false << 1100 << "analytics-sample-light-1100.png";
        QTest::newRow("sample dark full") << "sample" << true << 1100 << "analytics-sample-dark-1100.png";
        QTest::newRow("sample light compact") << "sample" << false << 700 << "analytics-sample-light-700.png";
        QTest::newRow("sample dark compact") << "sample" << true << 700 << "analytics-sample-dark-700.png";
        QTest::newRow("ready dark full") << "ready" << true << 1100 << "analytics-ready-dark-1100.png";
        QTest::newRow("ready light compact") << "ready" << false << 700 << "analytics-ready-light-700.png";
        QTest::newRow("not requested light full") << "notRequested" << false << 1100 << "analytics-off-light-1100.png";
    }

    void pageMatchesGolden()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::analytics);
        if (state == QLatin1String("sample")) {
            app.addSampleProject();
        } else {
            ProjectRecord *project = rig.openLinkedSample();
            QVERIFY(project);
            // The "notRequested" rows skip this step and show the linked project with the
            // analytics data openLinkedSample() left it with.
            if (state == QLatin1String("ready"))
                QVERIFY(project->setAnalyticsCache(readyCache(rig.clock().now())));
            rig.store().save();
        }
        auto view = rig.show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        ScreenRig::settle(*view);
        // The window starts 800 high and then grows or shrinks to the page's content, so the
        // picture holds the whole page. Rounding up keeps a last partial row: a content height of
        // 1830.4 gives 1831 pixels.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        // The resize lays the page out again, so it has to settle a second time before the picture
        // is taken.
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // The screen holds a sales card for each side of the first App Analytics day; only the one shown
    // loads the missing days, once.
    void salesLoadOnceWhenShown()
    {
        ScreenRig rig;
        QVERIFY(rig.startAppStoreConnect());
        // The fake server and the app read the same clock, so both agree on which days already
        // have a report.
        rig.appStoreConnect()->setClock(&rig.clock());
        ConnectionModel *connection = rig.connectAppStoreConnect();
        QVERIFY(connection);
        AppModel::Services services = rig.services();
        services.connection = connection;
        rig.makeApp(Screen::analytics, services);
        ProjectRecord *project = rig.openLinkedSample();
        AnalyticsCache cache = readyCache(rig.clock().now());
        // Usage stays in the cache while the sales and their refresh time are removed, so sales
        // are what is left to load. The fresh refreshedAt marks the rest of the analytics data as
        // just read.
        cache.sales.clear();
        cache.salesRefreshedAt.reset();
        cache.refreshedAt = rig.clock().now();
        QVERIFY(project->setAnalyticsCache(cache));
        rig.store().save();
        auto view = rig.show(stage(), {1100, 2600});
        QVERIFY(view);
        QTRY_COMPARE(rig.appStoreConnect()->requests("GET", "/v1/salesReports").size(), 35);
        QTRY_VERIFY(project->analyticsCache().salesRefreshedAt.has_value());
        // The count can pass through 35 while requests are still being made. Comparing it again
        // once the refresh time is set shows that the finished load stopped there and that a
        // second card did not repeat it.
        QCOMPARE(rig.appStoreConnect()->requests("GET", "/v1/salesReports").size(), 35);
    }

    // A question or a vendor number that fails stays in its field, with the sentence under it.
    void typedTextStaysWithItsError()
    {
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        rig.backend()->setAIResponder(QStringLiteral("analytics_question"), {}); // no answer: the ask fails
        rig.makeApp(Screen::analytics, rig.services());
        rig.app()->addSampleProject();
        auto view = rig.show(stage(), {1100, 2600});
        QVERIFY(view);
        ScreenRig::settle(*view);
        const QString question = QStringLiteral("Why so few downloads?");
        QVERIFY(ScreenRig::type(*view, "askField", question));
        // The Return key goes to the window, which passes it to the item with focus, so the field
        // typed into must still hold the focus.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(ScreenRig::find(*view, "askError"));
        QCOMPARE(ScreenRig::find(*view, "askField")->property("text").toString(), question);

        // The vendor number part needs a linked project instead of the sample, so it gets a rig
        // and a window of its own.
        ScreenRig linked;
        AppModel &app = linked.makeApp(Screen::analytics);
        linked.openLinkedSample();
        Q_UNUSED(app);
        auto sales = linked.show(stage(), {1100, 1200});
        QVERIFY(sales);
        ScreenRig::settle(*sales);
        QVERIFY(ScreenRig::type(*sales, "vendorField", "VN-abc"));
        QTest::keyClick(sales.get(), Qt::Key_Return);
        QTRY_VERIFY(ScreenRig::find(*sales, "vendorError"));
        QCOMPARE(ScreenRig::find(*sales, "vendorField")->property("text").toString(), "VN-abc");
        // The dash inside "8–9" is an en dash; a plain hyphen in the page's text would fail this
        // comparison.
        QCOMPARE(ScreenRig::find(*sales, "vendorError")->property("text").toString(),
                 "The vendor number is the 8–9 digit number at the top of Payments and Financial Reports.");
    }
};

// The test class is declared in a source file, so its generated moc code is included below;
// without it the private slots would not be found as tests.
QTEST_MAIN(TestAnalyticsScreen)
#include "tst_analyticsscreen.moc"
