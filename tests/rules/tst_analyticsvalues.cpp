#include "analytics/AnalyticsCache.h"
#include "analytics/AnalyticsDay.h"
#include "json/StoredJSON.h"

#include <QTest>
#include <QTimeZone>

class TestAnalyticsValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayKeyIsTheUTCDay_data();
    void dayKeyIsTheUTCDay();
    void countryLanguages();
    void cacheRoundTrips();
    void emptyCacheReadsFromAnEmptyObject();
    void cacheShapes_data();
    void cacheShapes();
    void cacheWithANonFiniteNumberCannotBeWritten();
    void downloadTotalsStopAtTheLimits_data();
    void downloadTotalsStopAtTheLimits();
};

void TestAnalyticsValues::dayKeyIsTheUTCDay_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utc") << QDateTime(QDate(2026, 1, 9), QTime(23, 59), Qt::UTC) << "2026-01-09";
    // 01:30 in Berlin on the 10th is still the 9th in UTC.
    QTest::newRow("east of utc") << QDateTime(QDate(2026, 1, 10), QTime(0, 30), QTimeZone("Europe/Berlin")) << "2026-01-09";
    QTest::newRow("west of utc") << QDateTime(QDate(2026, 1, 9), QTime(20, 0), QTimeZone("America/Los_Angeles")) << "2026-01-10";
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC) << "2024-02-29";
}

void TestAnalyticsValues::dayKeyIsTheUTCDay()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    QCOMPARE(analyticsDayString(date), expected);
}

void TestAnalyticsValues::countryLanguages()
{
    QCOMPARE(::countryLanguages().size(), 37);
    QCOMPARE(countryLanguage(QStringLiteral("MX")), std::optional<QString>(QStringLiteral("es")));
    QCOMPARE(countryLanguage(QStringLiteral("IL")), std::optional<QString>(QStringLiteral("he")));
    QCOMPARE(countryLanguage(QStringLiteral("mx")), std::nullopt);
    QCOMPARE(countryLanguage(QStringLiteral("US")), std::nullopt);
}

void TestAnalyticsValues::cacheRoundTrips()
{
    AnalyticsCache cache;
    cache.usage.insert(QStringLiteral("2026-01-09"), QJsonObject{{QStringLiteral("sessions"), 4}, {QStringLiteral("proceedsUSD"), 1.5}});
    cache.sales.insert(QStringLiteral("2026-01-08"), QJsonObject{{QStringLiteral("downloads"), 2}});
    cache.vendorNumber = QStringLiteral("8800");
    cache.salesRefreshedAt = QDateTime(QDate(2026, 1, 9), QTime(1, 2, 3, 456), Qt::UTC);
    cache.days.append(QJsonObject{{QStringLiteral("date"), QStringLiteral("2026-01-09")}, {QStringLiteral("source"), QStringLiteral("search")}});
    cache.territories[QStringLiteral("2026-01-09")][QStringLiteral("US")] = 9007199254740993LL;
    cache.seenInstances = {QStringLiteral("i1"), QStringLiteral("i2")};
    cache.requestIDs = {QStringLiteral("r2"), QStringLiteral("r1")};
    cache.requestedAt = QDateTime(QDate(2025, 12, 1), QTime(0, 0), Qt::UTC);
    cache.insights = QJsonObject{{QStringLiteral("headline"), QStringLiteral("Up")}};
    cache.questions.append(QJsonObject{{QStringLiteral("question"), QStringLiteral("Why?")}});
    const std::optional<QByteArray> bytes = cache.encode();
    QVERIFY(bytes);
    QCOMPARE(AnalyticsCache::decode(*bytes), std::optional<AnalyticsCache>(cache));
    const QJsonObject object = *StoredJSON::decodeObject(*bytes);
    QVERIFY(!object.contains(QStringLiteral("refreshedAt")));
}

void TestAnalyticsValues::emptyCacheReadsFromAnEmptyObject()
{
    QCOMPARE(AnalyticsCache::decode("{}"), std::optional<AnalyticsCache>(AnalyticsCache()));
    QCOMPARE(AnalyticsCache::decode(R"({"days":null,"unknown":1})"), std::optional<AnalyticsCache>(AnalyticsCache()));
    const QJsonObject empty = *StoredJSON::decodeObject(*AnalyticsCache().encode());
    QCOMPARE(empty.keys().size(), 7);
}

void TestAnalyticsValues::cacheShapes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("reads");
    QTest::newRow("territory downloads with a fraction") << QByteArray(R"({"territories":{"2026-01-01":{"US":1.5}}})") << false;
    QTest::newRow("territories as an array") << QByteArray(R"({"territories":[]})") << false;
    QTest::newRow("a day that is not an object") << QByteArray(R"({"days":[1]})") << false;
    QTest::newRow("request id that is a number") << QByteArray(R"({"requestIDs":[1]})") << false;
    QTest::newRow("date as text") << QByteArray(R"({"refreshedAt":"yesterday"})") << false;
    QTest::newRow("not json") << QByteArray("nope") << false;
    QTest::newRow("an array document") << QByteArray("[]") << false;
    QTest::newRow("dates as numbers") << QByteArray(R"({"refreshedAt":1.5,"salesRefreshedAt":0})") << true;
}

void TestAnalyticsValues::cacheShapes()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, reads);
    QCOMPARE(AnalyticsCache::decode(json).has_value(), reads);
}

void TestAnalyticsValues::cacheWithANonFiniteNumberCannotBeWritten()
{
    AnalyticsCache cache;
    cache.usage.insert(QStringLiteral("2026-01-09"), QJsonObject{{QStringLiteral("proceedsUSD"), std::numeric_limits<double>::quiet_NaN()}});
    QCOMPARE(cache.encode(), std::nullopt);
}

void TestAnalyticsValues::downloadTotalsStopAtTheLimits_data()
{
    // Stored territory counts as written in the cache; totals over the newest `days` day keys.
    QTest::addColumn<QByteArray>("territories");
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("de");
    QTest::addColumn<qint64>("total");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("plain counts") << QByteArray(R"({"2026-01-01":{"DE":10,"US":5},"2026-01-02":{"DE":1}})") << 28
                                  << qint64(11) << qint64(16);
    QTest::newRow("only the newest days") << QByteArray(R"({"2026-01-01":{"DE":100},"2026-01-02":{"DE":1},"2026-01-03":{"DE":2}})")
                                          << 2 << qint64(3) << qint64(3);
    QTest::newRow("one territory past the top") << QByteArray(R"({"2026-01-01":{"DE":9223372036854775807},"2026-01-02":{"DE":1}})")
                                                << 28 << max << max;
    QTest::newRow("the total past the top") << QByteArray(R"({"2026-01-01":{"DE":9223372036854775806,"US":5}})") << 28
                                            << qint64(9223372036854775806) << max;
    QTest::newRow("below the bottom") << QByteArray(R"({"2026-01-01":{"DE":-9223372036854775807},"2026-01-02":{"DE":-9}})")
                                      << 28 << min << min;
}

void TestAnalyticsValues::downloadTotalsStopAtTheLimits()
{
    QFETCH(QByteArray, territories);
    QFETCH(int, days);
    QFETCH(qint64, de);
    QFETCH(qint64, total);
    const std::optional<AnalyticsCache> cache =
        AnalyticsCache::decode(QByteArray(R"({"territories":)") + territories + QByteArray("}"));
    QVERIFY(cache);
    const AnalyticsCache::DownloadTotals totals = cache->downloadTotals(days);
    QCOMPARE(totals.byTerritory.value(QStringLiteral("DE")), de);
    QCOMPARE(totals.total, total);
}

QTEST_GUILESS_MAIN(TestAnalyticsValues)
#include "tst_analyticsvalues.moc"
