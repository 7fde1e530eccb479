#include "analytics/AnalyticsSummary.h"

#include <QTest>

using Points = QList<AnalyticsSummary::Point>;
using Shares = QList<AnalyticsSummary::SourceShare>;

namespace {

const QDate start(2026, 1, 1);

QString dayKey(int day)
{
    return start.addDays(day).toString(Qt::ISODate);
}

AnalyticsDay row(int day, TrafficSource source, qint64 impressions, qint64 downloads, qint64 pageViews = 0)
{
    return {.date = dayKey(day), .source = source, .impressions = impressions, .pageViews = pageViews, .downloads = downloads,
            .redownloads = 0};
}

// One search row on each of the given days.
AnalyticsCache searchOnDays(const QList<int> &days, qint64 impressions = 100, qint64 downloads = 1)
{
    AnalyticsCache cache;
    for (int day : days)
        cache.days.append(row(day, TrafficSource::search, impressions, downloads));
    return cache;
}

QList<int> range(int first, int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out.append(first + i);
    return out;
}

StoreChange changeOn(int day, const QString &label = QStringLiteral("Screenshots"))
{
    return {.date = QDateTime(start.addDays(day), QTime(15, 0), Qt::UTC), .label = label};
}

const AnalyticsLocaleFormat &english()
{
    static const AnalyticsLocaleFormat format = AnalyticsLocaleFormat::forLocale(QStringLiteral("en_US"), "UTC");
    return format;
}

AnalyticsSummary summarize(const AnalyticsCache &cache, qint64 window = 28, const QList<StoreChange> &changes = {})
{
    return AnalyticsSummary::build(cache, changes, window, english());
}

Points downloadsSeries(const QList<qint64> &downloads)
{
    Points out;
    for (qsizetype i = 0; i < downloads.size(); ++i)
        out.append({.date = QDateTime(start.addDays(i), QTime(0, 0), Qt::UTC), .impressions = 0, .pageViews = 0,
                    .downloads = downloads.at(i)});
    return out;
}

AnalyticsSummary::SourceShare share(TrafficSource source, double value)
{
    return {.source = source, .downloads = 0, .share = value, .conversion = std::nullopt, .change = std::nullopt};
}

} // namespace

class TestAnalyticsSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyCache();
    void windowsCountDaysWithData_data();
    void windowsCountDaysWithData();
    void sources();
    void topTerritories();
    void impacts_data();
    void impacts();
    void onlyTheSixNewestChangesAreMeasured();
    void thresholdSignals_data();
    void thresholdSignals();
    void spikeDateIsTheDayOfTheKeyWestOfUTC();
    void ratiosWithoutDivisor();
};

void TestAnalyticsSummary::emptyCache()
{
    const AnalyticsSummary summary = summarize(AnalyticsCache(), 28, {changeOn(3)});
    QCOMPARE(summary.current, AnalyticsTotals());
    QCOMPARE(summary.previous, AnalyticsTotals());
    QVERIFY(summary.series.isEmpty() && summary.sources.isEmpty() && summary.topTerritories.isEmpty());
    QVERIFY(summary.impacts.isEmpty() && summary.signalList.isEmpty());
    QCOMPARE(summary.lastDate, std::nullopt);
    QCOMPARE(summary.window, 28);
}

void TestAnalyticsSummary::windowsCountDaysWithData_data()
{
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<qint64>("window");
    QTest::addColumn<qint64>("current");  // days in the current window (one download a day)
    QTest::addColumn<qint64>("previous");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("lastDate");
    QTest::newRow("10 days, window 28") << range(0, 10) << qint64(28) << qint64(10) << qint64(0) << 10 << dayKey(9);
    QTest::newRow("40 days, window 28") << range(0, 40) << qint64(28) << qint64(28) << qint64(12) << 40 << dayKey(39);
    QTest::newRow("two days far apart") << QList<int>{59, 78} << qint64(28) << qint64(2) << qint64(0) << 2 << dayKey(78);
    QTest::newRow("window 0") << range(0, 100) << qint64(0) << qint64(0) << qint64(0) << 90 << dayKey(99);
    QTest::newRow("window 40 keeps 120 points") << range(0, 130) << qint64(40) << qint64(40) << qint64(40) << 120 << dayKey(129);
    QTest::newRow("a negative window is none") << range(0, 5) << qint64(-3) << qint64(0) << qint64(0) << 5 << dayKey(4);
}

void TestAnalyticsSummary::windowsCountDaysWithData()
{
    QFETCH(QList<int>, days);
    QFETCH(qint64, window);
    QFETCH(qint64, current);
    QFETCH(qint64, previous);
    QFETCH(int, points);
    QFETCH(QString, lastDate);
    AnalyticsCache cache = searchOnDays(days);
    std::reverse(cache.days.begin(), cache.days.end()); // stored order plays no part
    const AnalyticsSummary summary = summarize(cache, window);
    QCOMPARE(summary.current.downloads, current);
    QCOMPARE(summary.previous.downloads, previous);
    QCOMPARE(summary.series.size(), points);
    QCOMPARE(summary.series.last().date, QDateTime(QDate::fromString(lastDate, Qt::ISODate), QTime(0, 0), Qt::UTC));
    QCOMPARE(summary.lastDate, std::optional<QString>(lastDate));
    QCOMPARE(summary.sources.isEmpty(), current == 0);
}

void TestAnalyticsSummary::sources()
{
    AnalyticsCache cache;
    for (int day = 0; day < 56; ++day) {
        const bool now = day >= 28;
        cache.days.append(row(day, TrafficSource::browse, 10, 1));                   // 28 now
        cache.days.append(row(day, TrafficSource::search, 20, 1));                   // 28 now, equal to browse
        cache.days.append(row(day, TrafficSource::webReferrer, 5, 0));               // impressions, no downloads
        cache.days.append(row(day, TrafficSource::other, 0, 0));                     // nothing at all
        if (now)
            cache.days.append(row(day, TrafficSource::appReferrer, 0, 2));           // downloads, no impressions, new
    }
    cache.days.append(row(10, TrafficSource::search, 0, 14)); // previous search: 42 downloads
    const AnalyticsSummary summary = summarize(cache);
    QCOMPARE(summary.current.downloads, 112);
    const Shares expected{
        {.source = TrafficSource::appReferrer, .downloads = 56, .share = 0.5, .conversion = std::nullopt, .change = std::nullopt},
        {.source = TrafficSource::search, .downloads = 28, .share = 0.25, .conversion = 0.05, .change = (28.0 - 42.0) / 42.0},
        {.source = TrafficSource::browse, .downloads = 28, .share = 0.25, .conversion = 0.1, .change = 0.0},
        {.source = TrafficSource::webReferrer, .downloads = 0, .share = 0.0, .conversion = 0.0, .change = std::nullopt},
    };
    QCOMPARE(summary.sources, expected);

    // No downloads at all: every share is 0.
    const AnalyticsSummary none = summarize(searchOnDays(range(0, 3), 10, 0));
    QCOMPARE(none.sources.size(), 1);
    QCOMPARE(none.sources.first().share, 0.0);
}

void TestAnalyticsSummary::topTerritories()
{
    AnalyticsCache cache = searchOnDays(range(0, 40));
    cache.territories[dayKey(5)][QStringLiteral("CN")] = 1000; // previous window: not counted
    const QStringList codes{"US", "DE", "FR", "JP", "GB", "BR", "IT", "ES", "NL", "AT"};
    for (qsizetype i = 0; i < codes.size(); ++i) {
        cache.territories[dayKey(30)][codes.at(i)] = 10 - i;
        cache.territories[dayKey(39)][codes.at(i)] = 10 - i;
    }
    cache.territories[dayKey(39)][QStringLiteral("CA")] = 4; // ties with FR at 16: code order decides
    cache.territories[dayKey(35)][QStringLiteral("CA")] = 12;
    cache.territories[dayKey(100)][QStringLiteral("MX")] = 500; // a day without rows
    const AnalyticsSummary summary = summarize(cache);
    QList<AnalyticsSummary::Territory> expected{{"US", 20}, {"DE", 18}, {"CA", 16}, {"FR", 16}, {"JP", 14},
                                                {"GB", 12}, {"BR", 10}, {"IT", 8}};
    QCOMPARE(summary.topTerritories, expected);
}

void TestAnalyticsSummary::impacts_data()
{
    // Days with data 0..`days`-1 (day 20 left out when `gap`); one search row a day.
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("changeDay");
    QTest::addColumn<qint64>("impressions"); // per day
    QTest::addColumn<qint64>("downloads");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<qint64>("beforeDays"); // days counted on each side (impressions ÷ per day)
    QTest::addColumn<qint64>("afterDays");
    QTest::addColumn<bool>("confident");
    QTest::newRow("7 before, 7 after") << 15 << 7 << qint64(100) << qint64(5) << true << qint64(7) << qint64(7) << true;
    QTest::newRow("6 after") << 14 << 7 << qint64(100) << qint64(5) << false << qint64(0) << qint64(0) << false;
    QTest::newRow("6 before") << 14 << 6 << qint64(100) << qint64(5) << false << qint64(0) << qint64(0) << false;
    QTest::newRow("14 of each of many") << 60 << 30 << qint64(100) << qint64(5) << true << qint64(14) << qint64(14) << true;
    QTest::newRow("change on a day without rows") << 40 << 20 << qint64(100) << qint64(5) << true << qint64(14) << qint64(14)
                                                  << true;
    // 8 days a side: 400 impressions and 20 downloads at exactly 50 and 2.5 a day.
    QTest::newRow("exactly 400 and 20") << 17 << 8 << qint64(50) << qint64(3) << true << qint64(8) << qint64(8) << true;
    QTest::newRow("399 impressions") << 15 << 7 << qint64(57) << qint64(3) << true << qint64(7) << qint64(7) << false;
    QTest::newRow("14 downloads") << 15 << 7 << qint64(100) << qint64(2) << true << qint64(7) << qint64(7) << false;
}

void TestAnalyticsSummary::impacts()
{
    QFETCH(int, days);
    QFETCH(int, changeDay);
    QFETCH(qint64, impressions);
    QFETCH(qint64, downloads);
    QFETCH(bool, measured);
    QFETCH(qint64, beforeDays);
    QFETCH(qint64, afterDays);
    QFETCH(bool, confident);
    QList<int> withData = range(0, days);
    if (QByteArray(QTest::currentDataTag()) == "change on a day without rows")
        withData.removeOne(changeDay);
    AnalyticsCache cache = searchOnDays(withData, impressions, downloads);
    if (QByteArray(QTest::currentDataTag()) == "exactly 400 and 20") {
        for (int day : {0, 2, 4, 6, 9, 11, 13, 15}) // 4 of 8 days a side drop to 2: 20 downloads each side
            cache.days[day].downloads = 2;
    }
    const AnalyticsSummary summary = summarize(cache, 28, {changeOn(changeDay)});
    QCOMPARE(summary.impacts.size(), measured ? 1 : 0);
    if (!measured)
        return;
    const AnalyticsSummary::Impact &impact = summary.impacts.first();
    QCOMPARE(impact.change, changeOn(changeDay));
    QCOMPARE(impact.before.impressions, beforeDays * impressions);
    QCOMPARE(impact.after.impressions, afterDays * impressions);
    QCOMPARE(impact.confident, confident);
    QCOMPARE(impact.conversionChange, std::optional<double>(0.0));
}

void TestAnalyticsSummary::onlyTheSixNewestChangesAreMeasured()
{
    AnalyticsCache cache = searchOnDays(range(0, 100));
    // The change's own day is in neither side: a huge day there moves nothing.
    cache.days[50].downloads = 1000;
    QList<StoreChange> changes;
    for (int day : {20, 50, 30, 96, 60, 40, 70, 80}) // 96 has too few days after it
        changes.append(changeOn(day, QStringLiteral("Change %1").arg(day)));
    const AnalyticsSummary summary = summarize(cache, 28, changes);
    QStringList labels;
    for (const AnalyticsSummary::Impact &impact : summary.impacts)
        labels.append(impact.change.label);
    QCOMPARE(labels, (QStringList{"Change 80", "Change 70", "Change 60", "Change 50", "Change 40"}));
    QCOMPARE(summary.impacts.at(3).before.downloads, 14);
    QCOMPARE(summary.impacts.at(3).after.downloads, 14);

    // A before side without downloads has no conversion change, whatever the after side did.
    AnalyticsCache quiet = searchOnDays(range(0, 7), 100, 0);
    quiet.days.append(searchOnDays(range(8, 7), 100, 9).days);
    QCOMPARE(summarize(quiet, 28, {changeOn(7)}).impacts.first().conversionChange, std::nullopt);
}

void TestAnalyticsSummary::thresholdSignals_data()
{
    QTest::addColumn<AnalyticsTotals>("current");
    QTest::addColumn<AnalyticsTotals>("previous");
    QTest::addColumn<Shares>("sources");
    QTest::addColumn<QList<qint64>>("series"); // downloads per day
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstDetail");
    const auto totals = [](qint64 impressions, qint64 pageViews, qint64 downloads) {
        return AnalyticsTotals{.impressions = impressions, .pageViews = pageViews, .downloads = downloads, .redownloads = 0};
    };
    const QList<qint64> flat(28, 5);
    QList<qint64> spike(27, 5);
    spike.append(40);

    QTest::newRow("nothing") << AnalyticsTotals() << AnalyticsTotals() << Shares{} << QList<qint64>{} << QStringList{} << "";
    QTest::newRow("199 page views") << totals(0, 199, 0) << AnalyticsTotals() << Shares{} << flat << QStringList{} << "";
    QTest::newRow("200 page views, 49 downloads")
        << totals(0, 200, 49) << AnalyticsTotals() << Shares{} << flat << QStringList{"People look, then leave"}
        << "Only 25% of product page views end in a download. Screenshots and the first lines of the description are where "
           "to look.";
    QTest::newRow("200 page views, 50 downloads") << totals(0, 200, 50) << AnalyticsTotals() << Shares{} << flat
                                                  << QStringList{} << "";
    QTest::newRow("conversion up 20%") << totals(1000, 0, 60) << totals(2000, 0, 100) << Shares{} << flat
                                       << QStringList{"Conversion is up 20%"}
                                       << "5.0% → 6.0% of people who saw the app downloaded it, compared with the previous period.";
    QTest::newRow("conversion down 25%") << totals(1000, 0, 150) << totals(1000, 0, 200) << Shares{} << flat
                                         << QStringList{"Conversion is down 25%"}
                                         << "20% → 15% of people who saw the app downloaded it, compared with the previous period.";
    QTest::newRow("conversion up 10%") << totals(1000, 0, 110) << totals(1000, 0, 100) << Shares{} << flat << QStringList{}
                                       << "";
    QTest::newRow("499 impressions") << totals(499, 0, 100) << totals(1000, 0, 10) << Shares{} << flat << QStringList{} << "";
    QTest::newRow("no earlier downloads") << totals(1000, 0, 100) << totals(1000, 0, 0) << Shares{} << flat << QStringList{}
                                          << "";
    QTest::newRow("search 34%") << totals(0, 0, 50) << AnalyticsTotals()
                                << Shares{share(TrafficSource::browse, 0.66), share(TrafficSource::search, 0.34)} << flat
                                << QStringList{"Search brings few downloads"}
                                << "App Store search is 34% of downloads. Most apps get half or more from search; your "
                                   "keywords are the lever.";
    QTest::newRow("search exactly 35%") << totals(0, 0, 50) << AnalyticsTotals() << Shares{share(TrafficSource::search, 0.35)}
                                        << flat << QStringList{} << "";
    QTest::newRow("49 downloads") << totals(0, 0, 49) << AnalyticsTotals() << Shares{share(TrafficSource::search, 0.1)} << flat
                                  << QStringList{} << "";
    QTest::newRow("no search entry") << totals(0, 0, 500) << AnalyticsTotals() << Shares{share(TrafficSource::browse, 1.0)}
                                     << flat << QStringList{} << "";
    QTest::newRow("spike") << AnalyticsTotals() << AnalyticsTotals() << Shares{} << spike << QStringList{"Spike on Jan 28"}
                           << "40 downloads, about 6× a normal day. Worth finding out why.";
    QTest::newRow("spike only in the last 28 points")
        << AnalyticsTotals() << AnalyticsTotals() << Shares{} << (QList<qint64>{900} + flat + flat) << QStringList{} << "";
    QTest::newRow("13 points") << AnalyticsTotals() << AnalyticsTotals() << Shares{}
                               << (QList<qint64>(12, 0) + QList<qint64>{100}) << QStringList{} << "";
    QTest::newRow("14 points") << AnalyticsTotals() << AnalyticsTotals() << Shares{}
                               << (QList<qint64>(13, 0) + QList<qint64>{100}) << QStringList{"Spike on Jan 14"}
                               << "100 downloads, about 14× a normal day. Worth finding out why.";
    QTest::newRow("flat") << AnalyticsTotals() << AnalyticsTotals() << Shares{} << flat << QStringList{} << "";
    QTest::newRow("peak of 19") << AnalyticsTotals() << AnalyticsTotals() << Shares{} << (QList<qint64>(27, 0) + QList<qint64>{19})
                                << QStringList{} << "";
    QTest::newRow("mean below 1") << AnalyticsTotals() << AnalyticsTotals() << Shares{}
                                  << (QList<qint64>(27, 0) + QList<qint64>{25}) << QStringList{"Spike on Jan 28"}
                                  << "25 downloads, about 25× a normal day. Worth finding out why.";
    QTest::newRow("two equal peaks name the earlier")
        << AnalyticsTotals() << AnalyticsTotals() << Shares{}
        << (QList<qint64>(20, 0) + QList<qint64>{60} + QList<qint64>(5, 0) + QList<qint64>{60, 0})
        << QStringList{"Spike on Jan 21"} << "60 downloads, about 14× a normal day. Worth finding out why.";
    QTest::newRow("all four, in order") << totals(1000, 1000, 60) << totals(1000, 0, 100)
                                        << Shares{share(TrafficSource::search, 0.2)} << spike
                                        << QStringList{"People look, then leave", "Conversion is down 40%",
                                                       "Search brings few downloads", "Spike on Jan 28"}
                                        << "Only 6% of product page views end in a download. Screenshots and the first lines "
                                           "of the description are where to look.";
}

void TestAnalyticsSummary::thresholdSignals()
{
    QFETCH(AnalyticsTotals, current);
    QFETCH(AnalyticsTotals, previous);
    QFETCH(Shares, sources);
    QFETCH(QList<qint64>, series);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstDetail);
    const QList<AnalyticsSummary::Signal> found =
        AnalyticsSummary::makeSignals(downloadsSeries(series), current, previous, sources, english());
    QStringList foundTitles;
    for (const AnalyticsSummary::Signal &signal : found)
        foundTitles.append(signal.title);
    QCOMPARE(foundTitles, titles);
    if (!found.isEmpty())
        QCOMPARE(found.first().detail, firstDetail);
}

void TestAnalyticsSummary::spikeDateIsTheDayOfTheKeyWestOfUTC()
{
    QList<qint64> downloads(27, 5);
    downloads.append(40);
    const AnalyticsLocaleFormat losAngeles = AnalyticsLocaleFormat::forLocale(QStringLiteral("en_US"), "America/Los_Angeles");
    const QList<AnalyticsSummary::Signal> found =
        AnalyticsSummary::makeSignals(downloadsSeries(downloads), {}, {}, {}, losAngeles);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().title, QStringLiteral("Spike on Jan 28")); // 2026-01-28 at 00:00 UTC, the 27th in Los Angeles
    QCOMPARE(losAngeles.monthDay(QDateTime(QDate(2026, 1, 28), QTime(0, 0), Qt::UTC)), QStringLiteral("Jan 27"));
}

void TestAnalyticsSummary::ratiosWithoutDivisor()
{
    QCOMPARE(AnalyticsMath::ratio(5, 0), std::nullopt);
    QCOMPARE(AnalyticsMath::ratio(5, -1), std::nullopt);
    QCOMPARE(AnalyticsMath::ratio(1, 4), std::optional<double>(0.25));
    QCOMPARE(AnalyticsMath::change(150, 200), std::optional<double>(-0.25));
    QCOMPARE(AnalyticsMath::change(10, 0), std::nullopt);
    const AnalyticsTotals totals{.impressions = 0, .pageViews = 8, .downloads = 2, .redownloads = 0};
    QCOMPARE(totals.conversion(), std::nullopt);
    QCOMPARE(totals.pageConversion(), std::optional<double>(0.25));
    const qint64 max = std::numeric_limits<qint64>::max();
    QCOMPARE(AnalyticsTotals::sum({row(0, TrafficSource::search, max, 1), row(0, TrafficSource::browse, 5, 1)}).impressions, max);
}

QTEST_GUILESS_MAIN(TestAnalyticsSummary)
#include "tst_analyticssummary.moc"
