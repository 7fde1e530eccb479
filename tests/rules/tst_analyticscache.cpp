#include "analytics/AnalyticsCache.h"

#include <QTest>

using Rows = QList<AnalyticsDay>;

namespace {

AnalyticsDay row(const QString &date, TrafficSource source, qint64 downloads, qint64 impressions = 0)
{
    return {.date = date, .source = source, .impressions = impressions, .pageViews = 0, .downloads = downloads, .redownloads = 0};
}

// "date/source=downloads" per row, in list order.
QStringList describe(const Rows &rows)
{
    QStringList out;
    for (const AnalyticsDay &day : rows)
        out.append(day.date + u'/' + rawValue(day.source) + u'=' + QString::number(day.downloads));
    return out;
}

} // namespace

class TestAnalyticsCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mergeDays_data();
    void mergeDays();
    void pruningDropsOldTerritories_data();
    void pruningDropsOldTerritories();
    void oneReportNeverZeroesAnother();
    void usageFromOneReportKeepsTheOthers();
    void usageTotals_data();
    void usageTotals();
    void salesTotalsAddByCode();
    void salesTotalsCoverCalendarDays_data();
    void salesTotalsCoverCalendarDays();
    void downloadTotalsFromTheBytes_data();
    void downloadTotalsFromTheBytes();
};

void TestAnalyticsCache::mergeDays_data()
{
    QTest::addColumn<Rows>("stored");
    QTest::addColumn<Rows>("fetched");
    QTest::addColumn<QStringList>("expected");
    const auto s = TrafficSource::search;
    const auto b = TrafficSource::browse;
    const auto w = TrafficSource::webReferrer;
    const auto a = TrafficSource::appReferrer;
    const auto o = TrafficSource::other;
    QTest::newRow("nothing into nothing") << Rows{} << Rows{} << QStringList{};
    QTest::newRow("a fetched row replaces, never adds") << Rows{row("2026-03-01", s, 10)} << Rows{row("2026-03-01", s, 4)}
                                                        << QStringList{"2026-03-01/search=4"};
    QTest::newRow("of two fetched rows the second wins") << Rows{} << Rows{row("2026-03-01", s, 1), row("2026-03-01", s, 2)}
                                                         << QStringList{"2026-03-01/search=2"};
    QTest::newRow("stored out of order with a duplicate")
        << Rows{row("2026-03-02", s, 1), row("2026-03-01", s, 5), row("2026-03-02", s, 3)} << Rows{}
        << QStringList{"2026-03-01/search=5", "2026-03-02/search=3"};
    QTest::newRow("a day lists its sources by raw text")
        << Rows{} << Rows{row("2026-03-01", w, 1), row("2026-03-01", s, 2), row("2026-03-01", o, 3), row("2026-03-01", b, 4), row("2026-03-01", a, 5)}
        << QStringList{"2026-03-01/appReferrer=5", "2026-03-01/browse=4", "2026-03-01/other=3", "2026-03-01/search=2",
                       "2026-03-01/webReferrer=1"};
    QTest::newRow("the cutoff is 366 days before the newest day")
        << Rows{row("2025-09-28", s, 1), row("2025-09-29", s, 2)} << Rows{row("2026-09-30", s, 3), row("2025-09-28", b, 4)}
        << QStringList{"2025-09-29/search=2", "2026-09-30/search=3"};
    QTest::newRow("a leap day inside does not move the cutoff")
        << Rows{row("2023-03-01", s, 1), row("2023-03-02", s, 2)} << Rows{row("2024-03-02", s, 3)}
        << QStringList{"2023-03-02/search=2", "2024-03-02/search=3"};
    QTest::newRow("an empty date sorts first and is pruned") << Rows{row("", s, 1)} << Rows{row("2026-03-01", s, 2)}
                                                             << QStringList{"2026-03-01/search=2"};
    QTest::newRow("no pruning when the newest date does not read")
        << Rows{row("", s, 1), row("2020-01-01", s, 2)} << Rows{row("2026-13-01", s, 3)}
        << QStringList{"/search=1", "2020-01-01/search=2", "2026-13-01/search=3"};
}

void TestAnalyticsCache::mergeDays()
{
    QFETCH(Rows, stored);
    QFETCH(Rows, fetched);
    QFETCH(QStringList, expected);
    AnalyticsCache cache;
    cache.days = stored;
    cache.usage[QStringLiteral("2000-01-01")].sessions = 1; // never pruned
    cache.mergeDays(fetched);
    QCOMPARE(describe(cache.days), expected);
    QCOMPARE(cache.usage.size(), 1);
}

void TestAnalyticsCache::pruningDropsOldTerritories_data()
{
    QTest::addColumn<Rows>("fetched");
    QTest::addColumn<QStringList>("kept");
    const QStringList all{"2000-01-01", "2025-09-28", "2025-09-29", "2026-09-30"};
    QTest::newRow("nothing fetched, nothing pruned") << Rows{} << all;
    QTest::newRow("newest 2026-09-30") << Rows{row("2026-09-30", TrafficSource::search, 1)}
                                       << QStringList{"2025-09-29", "2026-09-30"};
    QTest::newRow("newest date does not read") << Rows{row("2026-09-3x", TrafficSource::search, 1)} << all;
}

void TestAnalyticsCache::pruningDropsOldTerritories()
{
    QFETCH(Rows, fetched);
    QFETCH(QStringList, kept);
    AnalyticsCache cache;
    for (const char *day : {"2000-01-01", "2025-09-28", "2025-09-29", "2026-09-30"})
        cache.territories[QString::fromLatin1(day)][QStringLiteral("US")] = 1;
    cache.mergeDays(fetched);
    QCOMPARE(cache.territories.keys(), kept);
}

void TestAnalyticsCache::oneReportNeverZeroesAnother()
{
    AnalyticsCache cache;
    cache.mergeDays(Rows{{.date = QStringLiteral("2026-03-01"), .source = TrafficSource::search, .impressions = 100,
                          .pageViews = 40, .downloads = 10, .redownloads = 2}});
    // A later fetch restates the day from the downloads report only, and brings a new day from
    // the discovery report only.
    cache.mergeDays(QList<AnalyticsDayUpdate>{
        {.day = {.date = QStringLiteral("2026-03-01"), .source = TrafficSource::search, .impressions = 0, .pageViews = 0,
                 .downloads = 12, .redownloads = 3},
         .fields = AnalyticsDayField::downloads},
        {.day = {.date = QStringLiteral("2026-03-02"), .source = TrafficSource::search, .impressions = 50, .pageViews = 20,
                 .downloads = 99, .redownloads = 99},
         .fields = AnalyticsDayField::discovery},
    });
    QCOMPARE(cache.days, (Rows{{.date = QStringLiteral("2026-03-01"), .source = TrafficSource::search, .impressions = 100,
                                .pageViews = 40, .downloads = 12, .redownloads = 3},
                               {.date = QStringLiteral("2026-03-02"), .source = TrafficSource::search, .impressions = 50,
                                .pageViews = 20, .downloads = 0, .redownloads = 0}}));
}

void TestAnalyticsCache::usageFromOneReportKeepsTheOthers()
{
    AnalyticsCache cache;
    const UsageDay full{.sessions = 10, .sessionSeconds = 600, .activeDevices = 8, .installs = 3, .deletions = 1,
                        .purchases = 2, .proceedsUSD = 4.5};
    cache.mergeUsage({{.date = QStringLiteral("2026-03-01"), .day = full, .fields = UsageField::sessions | UsageField::installs | UsageField::purchases}});
    cache.mergeUsage({{.date = QStringLiteral("2026-03-01"),
                       .day = {.sessions = 0, .sessionSeconds = 0, .activeDevices = 0, .installs = 5, .deletions = 2,
                               .purchases = 0, .proceedsUSD = 0},
                       .fields = UsageField::installs},
                      {.date = QStringLiteral("2026-03-02"),
                       .day = {.sessions = 7, .sessionSeconds = 70, .activeDevices = 6, .installs = 9, .deletions = 9,
                               .purchases = 9, .proceedsUSD = 9},
                       .fields = UsageField::sessions}});
    QCOMPARE(cache.usage.value(QStringLiteral("2026-03-01")),
             (UsageDay{.sessions = 10, .sessionSeconds = 600, .activeDevices = 8, .installs = 5, .deletions = 2,
                       .purchases = 2, .proceedsUSD = 4.5}));
    QCOMPARE(cache.usage.value(QStringLiteral("2026-03-02")),
             (UsageDay{.sessions = 7, .sessionSeconds = 70, .activeDevices = 6, .installs = 0, .deletions = 0,
                       .purchases = 0, .proceedsUSD = 0}));
}

void TestAnalyticsCache::usageTotals_data()
{
    QTest::addColumn<int>("storedDays");
    QTest::addColumn<qint64>("perDay");
    QTest::addColumn<int>("asked");
    QTest::addColumn<qint64>("sessions");
    QTest::addColumn<double>("proceeds");
    const qint64 max = std::numeric_limits<qint64>::max();
    QTest::newRow("fewer days than asked") << 10 << qint64(1) << 28 << qint64(10) << 10.0;
    QTest::newRow("more days than asked") << 40 << qint64(1) << 28 << qint64(28) << 28.0;
    QTest::newRow("none asked") << 40 << qint64(1) << 0 << qint64(0) << 0.0;
    QTest::newRow("past the 64-bit top") << 3 << max / 2 << 28 << max << 3.0;
    QTest::newRow("past the 64-bit bottom") << 3 << -(max / 2) << 28 << std::numeric_limits<qint64>::min() << 3.0;
}

void TestAnalyticsCache::usageTotals()
{
    QFETCH(int, storedDays);
    QFETCH(qint64, perDay);
    QFETCH(int, asked);
    QFETCH(qint64, sessions);
    QFETCH(double, proceeds);
    AnalyticsCache cache;
    const QDate first(2026, 1, 1);
    for (int i = 0; i < storedDays; ++i)
        cache.usage.insert(first.addDays(i * 2).toString(Qt::ISODate), // every other day: days with data count
                           UsageDay{.sessions = perDay, .sessionSeconds = 0, .activeDevices = 0, .installs = 0,
                                    .deletions = 0, .purchases = 0, .proceedsUSD = 1.0});
    const UsageDay totals = cache.usageTotals(asked);
    QCOMPARE(totals.sessions, sessions);
    QCOMPARE(totals.proceedsUSD, proceeds);
}

void TestAnalyticsCache::salesTotalsAddByCode()
{
    AnalyticsCache cache;
    SalesDay first;
    first.downloads = 3;
    first.countries = {{QStringLiteral("US"), 2}, {QStringLiteral("DE"), 1}};
    first.proceeds = {{QStringLiteral("EUR"), 1.5}};
    SalesDay second;
    second.downloads = 4;
    second.updates = 1;
    second.countries = {{QStringLiteral("US"), 4}};
    second.proceeds = {{QStringLiteral("EUR"), 2.0}, {QStringLiteral("USD"), 0.5}};
    SalesDay old;
    old.downloads = 100;
    cache.sales = {{QStringLiteral("2026-02-01"), old}, {QStringLiteral("2026-03-04"), first}, {QStringLiteral("2026-03-05"), second}};
    const SalesDay totals = cache.salesTotals(2);
    QCOMPARE(totals.downloads, 7);
    QCOMPARE(totals.updates, 1);
    QCOMPARE(totals.countries, (QMap<QString, qint64>{{QStringLiteral("DE"), 1}, {QStringLiteral("US"), 6}}));
    QCOMPARE(totals.proceeds, (QMap<QString, double>{{QStringLiteral("EUR"), 3.5}, {QStringLiteral("USD"), 0.5}}));
    QCOMPARE(cache.salesTotals(0), SalesDay());
}

void TestAnalyticsCache::salesTotalsCoverCalendarDays_data()
{
    QTest::addColumn<QStringList>("stored"); // each day one download
    QTest::addColumn<int>("asked");
    QTest::addColumn<qint64>("downloads");
    QTest::newRow("contiguous") << QStringList{"2026-03-01", "2026-03-02", "2026-03-03"} << 2 << qint64(2);
    // A day missing inside the window counts nothing; it does not pull 1 March in.
    QTest::newRow("a hole") << QStringList{"2026-03-01", "2026-03-02", "2026-03-04"} << 3 << qint64(2);
    QTest::newRow("fewer stored than asked") << QStringList{"2026-03-01", "2026-03-02"} << 28 << qint64(2);
    QTest::newRow("across a month") << QStringList{"2026-02-27", "2026-02-28", "2026-03-01", "2026-03-07"} << 7
                                    << qint64(2);
    QTest::newRow("across a leap day") << QStringList{"2028-02-28", "2028-02-29", "2028-03-01"} << 2 << qint64(2);
    // Keys that are not dates are counted as the newest stored keys.
    QTest::newRow("newest key not a date") << QStringList{"2026-03-01", "2026-03-09", "zz"} << 2 << qint64(2);
}

void TestAnalyticsCache::salesTotalsCoverCalendarDays()
{
    QFETCH(QStringList, stored);
    QFETCH(int, asked);
    QFETCH(qint64, downloads);
    AnalyticsCache cache;
    for (const QString &key : stored)
        cache.sales.insert(key, SalesDay{.downloads = 1, .countries = {}, .proceeds = {}});
    QCOMPARE(cache.salesTotals(asked).downloads, downloads);
}

void TestAnalyticsCache::downloadTotalsFromTheBytes_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("told"); // the bytes tell without a whole read

    // A year of days, stored by the cache itself, with the rest of a document around them.
    AnalyticsCache year;
    QList<AnalyticsDay> rows;
    for (int d = 0; d < 366; ++d)
        rows.append(row(QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate), TrafficSource::search, d));
    year.mergeDays(rows);
    for (int d = 0; d < 366; ++d) {
        const QString day = QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate);
        year.territories[day] = {{QStringLiteral("US"), d}, {QStringLiteral("DE"), 2 * d + 1}};
    }
    year.vendorNumber = QStringLiteral("8");
    QTest::newRow("a year") << year.encode().value() << true;

    const QByteArray three = R"("2026-03-01":{"US":100},"2026-03-02":{"US":7,"MX":3},"2026-03-03":{"DE":5})";
    QTest::newRow("out of order, spaced")
        << QByteArray(R"( { "territories" : { "2026-03-03":{"DE":5}, "2026-03-01":{"US":100} , "2026-03-02":{"US":7,"MX":3} } } )")
        << true;
    QTest::newRow("damaged days are left out")
        << QByteArray(R"({"territories":{"2026-03-01":{"US":100},"2026-03-02":{"US":1.5},"2026-03-03":{"DE":5},"2026-03-04":null,"2026-03-05":[1]}})")
        << true;
    QTest::newRow("no territories") << QByteArray(R"({"days":[],"vendorNumber":"1"})") << true;
    QTest::newRow("null territories") << QByteArray(R"({"territories":null})") << true;
    QTest::newRow("territories of the wrong shape") << QByteArray(R"({"territories":[1],"vendorNumber":"1"})") << true;
    QTest::newRow("the rest damaged") << QByteArray("{\"territories\":{" + three + "},\"sales\":{\"x\":1},\"days\":7}")
                                      << true;
    QTest::newRow("a totals overflow") << QByteArray(R"({"territories":{"2026-03-01":{"US":9223372036854775807},"2026-03-02":{"US":5}}})")
                                       << true;

    QTest::newRow("not JSON") << QByteArray("{\"territories\":{" + three + "}") << false;
    QTest::newRow("an escaped top key") << QByteArray("{\"territori\\u0065s\":{" + three + "}}") << false;
    QTest::newRow("territories twice") << QByteArray("{\"territories\":{},\"territories\":{" + three + "}}") << false;
    QTest::newRow("a day twice") << QByteArray(R"({"territories":{"2026-03-01":{"US":1},"2026-03-01":{"US":2}}})") << false;
    QTest::newRow("a day key not ASCII") << QByteArray("{\"territories\":{\"2026-03-0\xc3\xa9\":{\"US\":1}}}") << false;
}

// The totals read from the bytes are the whole read's, or the bytes don't tell.
void TestAnalyticsCache::downloadTotalsFromTheBytes()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, told);
    const std::optional<AnalyticsCache::Salvaged> salvaged = AnalyticsCache::salvage(stored);
    for (const qsizetype dayCount : {qsizetype(0), qsizetype(2), qsizetype(28), qsizetype(400)}) {
        const std::optional<AnalyticsCache::DownloadTotals> fromBytes =
            AnalyticsCache::storedDownloadTotals(stored, dayCount);
        QCOMPARE(bool(fromBytes), told);
        if (!fromBytes)
            continue;
        QVERIFY(salvaged);
        const AnalyticsCache::DownloadTotals whole = salvaged->cache.downloadTotals(dayCount);
        QCOMPARE(fromBytes->total, whole.total);
        QCOMPARE(fromBytes->byTerritory, whole.byTerritory);
    }
}

QTEST_GUILESS_MAIN(TestAnalyticsCache)
#include "tst_analyticscache.moc"
