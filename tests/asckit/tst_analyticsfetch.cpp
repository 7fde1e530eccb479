#include "GzipFile.h"
#include "LoopbackWriter.h"

#include <QCoroTask>
#include <QTest>

#include <algorithm>

namespace {

// Apple's documented columns of each report; the readers look columns up by name.
const QByteArray engagementHeader = "Date\tApp Name\tApp Apple Identifier\tEvent\tPage Type\tSource Type\tDevice\t"
                                    "Platform Version\tTerritory\tCounts\tUnique Counts\n";
const QByteArray downloadsHeader = "Date\tApp Name\tApp Apple Identifier\tDownload Type\tApp Version\tDevice\t"
                                   "Platform Version\tSource Type\tSource Info\tCampaign\tPage Type\tPage Title\t"
                                   "Pre-Order\tTerritory\tCounts\n";
const QByteArray sessionsHeader = "Date\tApp Name\tApp Apple Identifier\tApp Version\tDevice\tPlatform Version\t"
                                  "Source Type\tSource Info\tCampaign\tPage Type\tPage Title\tApp Download Date\t"
                                  "Territory\tSessions\tTotal Session Duration\tUnique Devices\n";
const QByteArray installsHeader = "Date\tApp Name\tApp Apple Identifier\tEvent\tDownload Type\tApp Version\tDevice\t"
                                  "Platform Version\tTerritory\tSource Type\tSource Info\tCampaign\tPage Type\t"
                                  "Page Title\tApp Download Date\tCounts\tUnique Devices\n";

// Discovery line: day, event, source type, territory, unique counts.
QByteArray engagement(const char *day, const char *event, const char *source, const char *territory, int unique)
{
    return QByteArray(day) + "\tVelmo\t1234567890\t" + event + "\tProduct page\t" + source + "\tiPhone\tiOS 18.1\t"
           + territory + '\t' + QByteArray::number(unique * 2) + '\t' + QByteArray::number(unique) + '\n';
}

QByteArray download(const char *day, const char *type, const char *source, const char *territory, int counts)
{
    return QByteArray(day) + "\tVelmo\t1234567890\t" + type + "\t2.1\tiPhone\tiOS 18.1\t" + source
           + "\t\t\tProduct page\t\tNo\t" + territory + '\t' + QByteArray::number(counts) + '\n';
}

QByteArray sessions(const char *day, int count, int seconds, int devices)
{
    return QByteArray(day) + "\tVelmo\t1234567890\t2.1\tiPhone\tiOS 18.1\tApp Store search\t\t\t\t\t2026-01-01\tUS\t"
           + QByteArray::number(count) + '\t' + QByteArray::number(seconds) + '\t' + QByteArray::number(devices) + '\n';
}

QByteArray installation(const char *day, const char *event, int counts)
{
    return QByteArray(day) + "\tVelmo\t1234567890\t" + event + "\tFirst-time download\t2.1\tiPhone\tiOS 18.1\tUS\t"
           + "App Store search\t\t\t\t\t2026-01-01\t" + QByteArray::number(counts) + "\t1\n";
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

AnalyticsDayUpdate update(const AnalyticsDay &day, AnalyticsDayFields fields)
{
    return {.day = day, .fields = fields};
}

} // namespace

// Reading the unseen App Analytics report instances of an app's requests.
class TestAnalyticsFetch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_rig.stop(); }

    void trafficSourceFromText_data();
    void trafficSourceFromText();
    void nothingToRead();
    void newestInstanceFillsEachReportDay();
    void usageReportsAndTheirCutOff();
    void sourceTextsOfOneTrafficSourceAddUp();
    void limitCountsUnseenInstancesOnly_data();
    void limitCountsUnseenInstancesOnly();
    void badSegmentLeavesItsInstanceUnread_data();
    void badSegmentLeavesItsInstanceUnread();
    void downloadFailingTwiceFailsTheFetch();
    void switchingOn();
    void everyRequestSentFollowsTheDescription();

private:
    // An instance of the report with one segment per file, each file on the report host.
    void addInstance(const QString &reportID, const QString &id, const QJsonValue &processingDate,
                     const QList<QByteArray> &files, int failures = 0);
    [[nodiscard]] ASCResult<AnalyticsFetch> fetch(const QStringList &requests, const QSet<QString> &seen = {},
                                                  int limit = 500);
    // The instances whose segment lists were read, in order.
    [[nodiscard]] QStringList instancesRead() const;

    LoopbackWriter m_rig;
};

void TestAnalyticsFetch::init()
{
    QVERIFY(m_rig.start());
    FakeASCAppModel &model = *m_rig.model;
    model.addApp("app-1", {});
    model.addAnalyticsReportRequest("app-1", "req-on", "ONGOING");
    model.addAnalyticsReportRequest("app-1", "req-snap", "ONE_TIME_SNAPSHOT");
    model.addAnalyticsReport("req-on", "on-discovery", "App Store Discovery and Engagement Standard");
    model.addAnalyticsReport("req-on", "on-downloads", "App Downloads Standard", "COMMERCE");
    model.addAnalyticsReport("req-on", "on-sessions-detailed", "App Sessions Detailed", "APP_USAGE");
    model.addAnalyticsReport("req-on", "on-sessions", "App Sessions Standard", "APP_USAGE");
    model.addAnalyticsReport("req-on", "on-installs", "App Store Installation and Deletion Standard", "APP_USAGE");
    model.addAnalyticsReport("req-snap", "snap-discovery", "App Store Discovery and Engagement Standard");
    model.addAnalyticsReport("req-snap", "snap-downloads", "App Downloads Standard", "COMMERCE");
}

void TestAnalyticsFetch::addInstance(const QString &reportID, const QString &id, const QJsonValue &processingDate,
                                     const QList<QByteArray> &files, int failures)
{
    FakeASCAppModel &model = *m_rig.model;
    model.addAnalyticsReportInstance(reportID, id, processingDate);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = id + '-' + QString::number(i) + ".gz";
        model.addAnalyticsReportSegment(id, name, model.addReportFile(name, files[i], failures));
    }
}

ASCResult<AnalyticsFetch> TestAnalyticsFetch::fetch(const QStringList &requests, const QSet<QString> &seen, int limit)
{
    return QCoro::waitFor(m_rig.writer->fetchAnalytics(requests, seen, limit));
}

QStringList TestAnalyticsFetch::instancesRead() const
{
    QStringList read;
    for (const RecordedRequest &request : m_rig.requests()) {
        if (request.path.endsWith("/segments"))
            read.append(request.path.section('/', 3, 3));
    }
    return read;
}

void TestAnalyticsFetch::trafficSourceFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<TrafficSource>>("source");
    const auto row = [](const char *name, const char *text, std::optional<TrafficSource> source) {
        QTest::newRow(name) << QString::fromUtf8(text) << source;
    };
    row("Apple's search", "App Store search", TrafficSource::search);
    row("short search", "search", TrafficSource::search);
    row("capitals", "APP STORE SEARCH", TrafficSource::search);
    row("Apple's browse", "App Store browse", TrafficSource::browse);
    row("short browse", "Browse", TrafficSource::browse);
    row("web referrer", "Web referrer", TrafficSource::webReferrer);
    row("web referer", "web referer", TrafficSource::webReferrer);
    row("app referrer", "App referrer", TrafficSource::appReferrer);
    row("app referer", "App Referer", TrafficSource::appReferrer);
    row("institutional purchase", "Institutional purchase", TrafficSource::other);
    row("unavailable", "Unavailable", TrafficSource::other);
    row("compared whole", " App Store search", TrafficSource::other);
    row("empty", "", std::nullopt);
}

void TestAnalyticsFetch::trafficSourceFromText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<TrafficSource>, source);
    QCOMPARE(trafficSource(text), source);
}

void TestAnalyticsFetch::nothingToRead()
{
    addInstance("on-discovery", "d1", "2026-12-15", {GzipFile::member(engagementHeader)});

    const auto none = fetch({});
    QVERIFY(none);
    QCOMPARE(none.value(), AnalyticsFetch());
    QVERIFY(m_rig.requests().isEmpty());

    // Limit 0 still lists, but reads nothing.
    const auto zero = fetch({"req-on"}, {}, 0);
    QVERIFY(zero);
    QCOMPARE(zero.value(), AnalyticsFetch());
    QVERIFY(!m_rig.requests().isEmpty());
    QVERIFY(instancesRead().isEmpty());

    const qsizetype sent = m_rig.peer->requests().size();
    const auto negative = fetch({"req-on"}, {}, -1);
    QVERIFY(!negative);
    QCOMPARE(negative.error().code(), ASCError::Code::decoding);
    QCOMPARE(m_rig.peer->requests().size(), sent);
}

void TestAnalyticsFetch::newestInstanceFillsEachReportDay()
{
    // The ongoing request's newer discovery instance has 14 Dec; the snapshot's older one restates it.
    addInstance("on-discovery", "on-d-15", "2026-12-15",
                {GzipFile::member(engagementHeader + engagement("2026-12-14", "Impression", "App Store search", "US", 10)
                                  + engagement("2026-12-14", "Page view", "App Store search", "US", 4))});
    addInstance("snap-discovery", "snap-d-01", "2026-12-01",
                {GzipFile::member(engagementHeader + engagement("2026-12-14", "Impression", "App Store search", "US", 99)
                                  + engagement("2026-11-30", "Impression", "App Store browse", "GB", 7))});
    // Two members in one file, and a plain tab-separated file read as it is.
    addInstance("on-downloads", "on-dl-15", "2026-12-15",
                {GzipFile::member(downloadsHeader + download("2026-12-14", "First-time download", "App Store search", "US", 3))
                     + GzipFile::member(download("2026-12-14", "Redownload", "App Store search", "US", 1)),
                 downloadsHeader + download("2026-12-14", "First-time download", "Web referrer", "DE", 2)});
    addInstance("snap-downloads", "snap-dl-01", "2026-12-01",
                {GzipFile::member(downloadsHeader + download("2026-12-14", "First-time download", "App Store search", "US", 50)
                                  + download("2026-12-14", "First-time download", "App Store search", "GB", 5))});
    // A weekly instance is never listed.
    m_rig.model->addAnalyticsReportInstance("on-discovery", "on-weekly", "2026-12-16", "WEEKLY");

    const auto result = fetch({"req-on", "req-snap"});
    QVERIFY2(result, result ? "" : qPrintable(result.error().errorDescription()));
    const AnalyticsFetch &fetched = result.value();
    QCOMPARE(sorted(fetched.instances), (QStringList{"on-d-15", "on-dl-15", "snap-d-01", "snap-dl-01"}));
    QCOMPARE(instancesRead(), (QStringList{"on-d-15", "on-dl-15", "snap-d-01", "snap-dl-01"}));

    // By day and traffic source, each with the reports that filled it: the other report's zeros
    // must not overwrite the cache.
    const QList<AnalyticsDayUpdate> days{
        update({.date = "2026-11-30", .source = TrafficSource::browse, .impressions = 7}, AnalyticsDayField::discovery),
        update({.date = "2026-12-14", .source = TrafficSource::search, .impressions = 10, .pageViews = 4, .downloads = 3,
                .redownloads = 1},
               AnalyticsDayField::discovery | AnalyticsDayField::downloads),
        update({.date = "2026-12-14", .source = TrafficSource::webReferrer, .downloads = 2}, AnalyticsDayField::downloads)};
    QCOMPARE(fetched.days, days);
    // The older instance's territories replace nothing: the day's map is the newest instance's.
    QCOMPARE(fetched.territories, (TerritoryDownloads{{"2026-12-14", {{"US", 3}, {"DE", 2}}}}));
    QVERIFY(fetched.unreadInstances.isEmpty());

    // The pre-signed addresses went out without a token (the host refuses one) and were logged by host only.
    const QStringList log = m_rig.client->requestLog();
    QCOMPARE(log.filter("GET download 127.0.0.1").size(), 5);
    QVERIFY(log.filter("Signature").isEmpty());
    QVERIFY(log.filter("/reports/").isEmpty());
}

void TestAnalyticsFetch::usageReportsAndTheirCutOff()
{
    // Now is 2026-12-16 23:30 UTC: the cut-off is 2026-08-18.
    addInstance("on-sessions", "s-new", "2026-12-15",
                {GzipFile::member(sessionsHeader + sessions("2026-12-14", 5, 300, 2) + sessions("2026-12-14", 1, 60, 1))});
    addInstance("on-sessions", "s-old", "2026-12-10",
                {GzipFile::member(sessionsHeader + sessions("2026-12-14", 90, 9000, 9) + sessions("2026-12-09", 2, 20, 1))});
    addInstance("on-sessions", "s-cut-off", "2026-08-18", {GzipFile::member(sessionsHeader)});
    addInstance("on-sessions", "s-too-old", "2026-08-17", {GzipFile::member(sessionsHeader)});
    addInstance("on-sessions", "s-undated", QJsonValue::Null, {GzipFile::member(sessionsHeader)});
    addInstance("on-sessions-detailed", "detailed", "2026-12-15",
                {GzipFile::member(sessionsHeader + sessions("2026-12-14", 1000, 1, 1))});
    addInstance("on-installs", "i-new", "2026-12-15",
                {GzipFile::member(installsHeader + installation("2026-12-14", "Install", 4)
                                  + installation("2026-12-14", "Delete", 1) + installation("2026-12-13", "Install", 2))});

    const auto result = fetch({"req-on"});
    QVERIFY2(result, result ? "" : qPrintable(result.error().errorDescription()));
    const AnalyticsFetch &fetched = result.value();
    QCOMPARE(sorted(fetched.instances), (QStringList{"i-new", "s-cut-off", "s-new", "s-old"}));
    // Each day with the usage reports that filled it.
    const QList<UsageDayUpdate> usage{
        {.date = "2026-12-09", .day = {.sessions = 2, .sessionSeconds = 20, .activeDevices = 1}, .fields = UsageField::sessions},
        {.date = "2026-12-13", .day = {.installs = 2}, .fields = UsageField::installs},
        {.date = "2026-12-14",
         .day = {.sessions = 6, .sessionSeconds = 360, .activeDevices = 3, .installs = 4, .deletions = 1},
         .fields = UsageField::sessions | UsageField::installs}};
    QCOMPARE(fetched.usage, usage);
    QVERIFY(fetched.days.isEmpty());
    for (const RecordedRequest &request : m_rig.requests()) {
        if (request.path.endsWith("/instances")) {
            QCOMPARE(request.queryValue("filter[granularity]"), "DAILY");
            QCOMPARE(request.queryValue("limit"), "200");
        }
    }
}

void TestAnalyticsFetch::sourceTextsOfOneTrafficSourceAddUp()
{
    addInstance("on-discovery", "d", "2026-12-15",
                {GzipFile::member(engagementHeader + engagement("2026-12-14", "Impression", "Institutional purchase", "US", 3)
                                  + engagement("2026-12-14", "Impression", "Unavailable", "US", 2)
                                  + engagement("2026-12-14", "Impression", "", "US", 9)
                                  + engagement("14/12/2026", "Impression", "App Store search", "US", 5))});
    addInstance("on-downloads", "dl", "2026-12-15",
                {GzipFile::member(downloadsHeader + download("2026-12-14", "First-time download", "App referrer", "US", 4)
                                  + download("2026-12-14", "First-time download", "App Referer", "GB", 1)
                                  + download("2026-12-14", "Redownload", "Unavailable", "US", 6))});

    const auto result = fetch({"req-on"});
    QVERIFY2(result, result ? "" : qPrintable(result.error().errorDescription()));
    // A row without a source type, and one whose date is no day key, are left out.
    const QList<AnalyticsDayUpdate> days{
        update({.date = "2026-12-14", .source = TrafficSource::appReferrer, .downloads = 5}, AnalyticsDayField::downloads),
        update({.date = "2026-12-14", .source = TrafficSource::other, .impressions = 5, .redownloads = 6},
               AnalyticsDayField::discovery | AnalyticsDayField::downloads)};
    QCOMPARE(result->days, days);
    QCOMPARE(result->territories, (TerritoryDownloads{{"2026-12-14", {{"US", 4}, {"GB", 1}}}}));
}

void TestAnalyticsFetch::limitCountsUnseenInstancesOnly_data()
{
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("newest first") << QStringList{} << 2 << QStringList{"n4", "n3"};
    QTest::newRow("seen ones cost nothing") << QStringList{"n4", "n3"} << 2 << QStringList{"n2", "n1"};
    QTest::newRow("seen ones between") << QStringList{"n3"} << 2 << QStringList{"n4", "n2"};
    QTest::newRow("everything seen") << QStringList{"n1", "n2", "n3", "n4"} << 500 << QStringList{};
    QTest::newRow("more than is listed") << QStringList{"n2"} << 500 << QStringList{"n4", "n3", "n1"};
}

void TestAnalyticsFetch::limitCountsUnseenInstancesOnly()
{
    QFETCH(QStringList, seen);
    QFETCH(int, limit);
    QFETCH(QStringList, read);
    // Listed oldest first on purpose; n4 is processed last.
    for (int day = 1; day <= 4; ++day)
        addInstance("on-discovery", "n" + QString::number(day), "2026-12-0" + QString::number(day),
                    {GzipFile::member(engagementHeader)});
    const auto result = fetch({"req-on"}, QSet<QString>(seen.begin(), seen.end()), limit);
    QVERIFY(result);
    QCOMPARE(instancesRead(), read);
    read.sort();
    QCOMPARE(sorted(result->instances), read);
}

void TestAnalyticsFetch::badSegmentLeavesItsInstanceUnread_data()
{
    QTest::addColumn<QJsonValue>("url"); // null: the good file's address
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray good = GzipFile::member(engagementHeader + engagement("2026-12-10", "Impression", "App referrer", "US", 1));
    const QString noAddress = "A report file has no usable download address.";
    QTest::newRow("no url") << QJsonValue(QJsonValue::Undefined) << good << noAddress;
    QTest::newRow("relative url") << QJsonValue("reports/x.gz") << good << noAddress;
    QTest::newRow("cut short") << QJsonValue() << good.left(good.size() - 12)
                               << "A report file is damaged and could not be unpacked.";
    QTest::newRow("not UTF-8") << QJsonValue() << GzipFile::member(engagementHeader + "2026-12-10\t\xE9t\xE9\n")
                               << "A report file is not UTF-8 text.";
    QTest::newRow("too large to unpack") << QJsonValue() << GzipFile::member(QByteArray(5 << 20, '\0'))
                                         << "A report file is too large to unpack.";
}

void TestAnalyticsFetch::badSegmentLeavesItsInstanceUnread()
{
    QFETCH(QJsonValue, url);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    FakeASCAppModel &model = *m_rig.model;
    // The bad instance is the newest: its first segment is good and must add nothing.
    model.addAnalyticsReportInstance("on-discovery", "bad", "2026-12-15");
    model.addAnalyticsReportSegment("bad", "bad-0", model.addReportFile("bad-0", GzipFile::member(
        engagementHeader + engagement("2026-12-14", "Impression", "App Store search", "US", 8))));
    model.addAnalyticsReportSegment("bad", "bad-1", url.isNull() ? QJsonValue(model.addReportFile("bad-1", file))
                                                                 : url.isUndefined() ? QJsonValue() : url);
    addInstance("on-discovery", "older", "2026-12-11",
                {GzipFile::member(engagementHeader + engagement("2026-12-14", "Impression", "App Store search", "US", 2))});

    const auto result = fetch({"req-on"});
    QVERIFY2(result, result ? "" : qPrintable(result.error().errorDescription()));
    QCOMPARE(sorted(result->instances), QStringList{"older"});
    QCOMPARE(result->unreadInstances, (QMap<QString, QString>{{"bad", reason}}));
    QCOMPARE(result->days, (QList<AnalyticsDayUpdate>{update({.date = "2026-12-14", .source = TrafficSource::search, .impressions = 2},
                                                             AnalyticsDayField::discovery)}));
}

void TestAnalyticsFetch::downloadFailingTwiceFailsTheFetch()
{
    addInstance("on-discovery", "flaky", "2026-12-15",
                {GzipFile::member(engagementHeader + engagement("2026-12-14", "Impression", "App Store search", "US", 3))}, 1);
    const auto once = fetch({"req-on"});
    QVERIFY2(once, once ? "" : qPrintable(once.error().errorDescription()));
    QCOMPARE(sorted(once->instances), QStringList{"flaky"});
    QCOMPARE(once->days.size(), 1);

    addInstance("on-discovery", "down", "2026-12-16", {GzipFile::member(engagementHeader)}, 2);
    const auto twice = fetch({"req-on"});
    QVERIFY(!twice);
    QCOMPARE(twice.error(), ASCError::server(500, "Report download failed"));
}

void TestAnalyticsFetch::switchingOn()
{
    const auto ids = QCoro::waitFor(m_rig.writer->requestAnalytics("app-1"));
    QVERIFY2(ids, ids ? "" : qPrintable(ids.error().errorDescription()));
    QVERIFY(ids->contains("req-on"));
    QVERIFY(ids->contains("req-snap"));
}

void TestAnalyticsFetch::everyRequestSentFollowsTheDescription()
{
    const QSet<QString> operations = m_rig.checkSent();
    for (const char *expected :
         {"GET /v1/analyticsReportRequests/{id}/reports", "GET /v1/analyticsReports/{id}/instances",
          "GET /v1/analyticsReportInstances/{id}/segments", "POST /v1/analyticsReportRequests",
          "GET /v1/apps/{id}/analyticsReportRequests"})
        QVERIFY2(operations.contains(QLatin1String(expected)), expected);
}

QTEST_GUILESS_MAIN(TestAnalyticsFetch)
#include "tst_analyticsfetch.moc"
