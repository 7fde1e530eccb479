#include "AnalyticsMerge.h"
#include "Clock.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

// A fetch merged into a project's stored analytics cache, saved, and read back from the file.
class TestAnalyticsMerge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void mergedFetchIsSavedAndReadBack();
    void unwritableMergeLeavesTheStoredCache();

private:
    [[nodiscard]] AnalyticsCache reread();

    ManualClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectStore> m_store;
    ProjectRecord *m_project = nullptr;
};

void TestAnalyticsMerge::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ProjectStore::Opened opened = ProjectStore::open(m_dir->filePath("store.sqlite"), m_clock);
    QVERIFY(opened);
    m_store = std::move(opened).value();
    m_project = m_store->context()->insert(new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "connected",
                                                             false, "© 2026 Tally", {}, m_clock.now()));
    // What an earlier refresh stored: one row and one usage day from both of their reports.
    AnalyticsCache cache;
    cache.days = {{.date = "2026-12-13", .source = TrafficSource::search, .impressions = 50, .pageViews = 9,
                   .downloads = 5, .redownloads = 1}};
    cache.usage.insert("2026-12-13", UsageDay{.sessions = 3, .sessionSeconds = 90, .activeDevices = 2, .installs = 2});
    cache.territories.insert("2026-12-13", {{"US", 5}});
    cache.seenInstances = {"old"};
    cache.requestIDs = {"req-on"};
    QVERIFY(m_project->setAnalyticsCache(cache));
    m_store->save();
}

void TestAnalyticsMerge::cleanup()
{
    m_project = nullptr;
    m_store.reset();
    m_dir.reset();
}

AnalyticsCache TestAnalyticsMerge::reread()
{
    m_project = nullptr;
    m_store.reset();
    ProjectStore::Opened opened = ProjectStore::open(m_dir->filePath("store.sqlite"), m_clock);
    if (!opened)
        return {};
    m_store = std::move(opened).value();
    m_project = m_store->projects().value(0);
    return m_project ? m_project->analyticsCache() : AnalyticsCache();
}

void TestAnalyticsMerge::mergedFetchIsSavedAndReadBack()
{
    AnalyticsFetch fetch;
    // The downloads report restates the stored day; its discovery numbers must stay.
    fetch.days = {{.day = {.date = "2026-12-13", .source = TrafficSource::search, .downloads = 7},
                   .fields = AnalyticsDayField::downloads},
                  {.day = {.date = "2026-12-14", .source = TrafficSource::appReferrer, .impressions = 4},
                   .fields = AnalyticsDayField::discovery}};
    fetch.usage = {{.date = "2026-12-13", .day = {.sessions = 9, .sessionSeconds = 300, .activeDevices = 4},
                    .fields = UsageField::sessions}};
    fetch.territories.insert("2026-12-13", {{"DE", 7}});
    fetch.instances = {"i1", "i2"};
    m_clock.advance(60);
    const qint64 revision = m_store->revision();

    QCOMPARE(mergeAnalyticsFetch(*m_store, *m_project, fetch), std::optional<qsizetype>(1));
    QCOMPARE(m_store->revision(), revision + 1);

    const AnalyticsCache cache = reread();
    QVERIFY(m_project);
    const QList<AnalyticsDay> days{{.date = "2026-12-13", .source = TrafficSource::search, .impressions = 50,
                                    .pageViews = 9, .downloads = 7, .redownloads = 0},
                                   {.date = "2026-12-14", .source = TrafficSource::appReferrer, .impressions = 4}};
    QCOMPARE(cache.days, days);
    QCOMPARE(cache.usage.value("2026-12-13"),
             (UsageDay{.sessions = 9, .sessionSeconds = 300, .activeDevices = 4, .installs = 2}));
    // A territory day is replaced whole.
    QCOMPARE(cache.territories, (QMap<QString, QMap<QString, qint64>>{{"2026-12-13", {{"DE", 7}}}}));
    QCOMPARE(cache.seenInstances, (QSet<QString>{"old", "i1", "i2"}));
    QCOMPARE(cache.refreshedAt, std::optional<QDateTime>(m_clock.now()));
    QCOMPARE(cache.requestIDs, QStringList{"req-on"});

    // The same fetch again brings no new day, and still counts as a refresh.
    m_clock.advance(60);
    QCOMPARE(mergeAnalyticsFetch(*m_store, *m_project, fetch), std::optional<qsizetype>(0));
    QCOMPARE(reread().refreshedAt, std::optional<QDateTime>(m_clock.now()));
}

void TestAnalyticsMerge::unwritableMergeLeavesTheStoredCache()
{
    const std::optional<QByteArray> stored = m_project->analyticsData();
    AnalyticsFetch fetch;
    fetch.usage = {{.date = "2026-12-14", .day = {.proceedsUSD = std::numeric_limits<double>::infinity()},
                    .fields = UsageField::purchases}};
    fetch.instances = {"i1"};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not finite"));
    QCOMPARE(mergeAnalyticsFetch(*m_store, *m_project, fetch), std::nullopt);
    QCOMPARE(m_project->analyticsData(), stored);
    QCOMPARE(reread().seenInstances, QSet<QString>{"old"});
}

QTEST_GUILESS_MAIN(TestAnalyticsMerge)
#include "tst_analyticsmerge.moc"
