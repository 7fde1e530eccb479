#include "analytics/AnalyticsCache.h"

#include <QtTest>

// A full cache: 367 days × 5 sources, 175 territories a day, 365 usage days, 365 sales days with
// 175 countries each and 3,000 seen instances.
class BenchAnalyticsCache : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decode();
    void downloadTotalsFromTheBytes();
    void encode();
    void mergeAThirtyDayFetch();

private:
    AnalyticsCache m_cache;
    QByteArray m_bytes;
    QList<AnalyticsDay> m_fetch;
};

void BenchAnalyticsCache::initTestCase()
{
    const QDate newest(2026, 9, 30);
    QStringList territories;
    for (int i = 0; i < 175; ++i)
        territories.append(QString(QChar(u'A' + i / 26)) + QChar(u'A' + i % 26));
    QList<AnalyticsDay> rows;
    for (int d = 366; d >= 0; --d) {
        const QString key = newest.addDays(-d).toString(Qt::ISODate);
        for (const TrafficSource source : allCases<TrafficSource>())
            rows.append({.date = key, .source = source, .impressions = 1000 + d, .pageViews = 300 + d, .downloads = 40 + d,
                         .redownloads = 5});
        QMap<QString, qint64> &perTerritory = m_cache.territories[key];
        for (int t = 0; t < territories.size(); ++t)
            perTerritory.insert(territories.at(t), t + d);
        if (d < 365) {
            m_cache.usage.insert(key, {.sessions = 5000, .sessionSeconds = 900000, .activeDevices = 1200, .installs = 80,
                                       .deletions = 12, .purchases = 9, .proceedsUSD = 41.37 + d});
            SalesDay sales;
            sales.downloads = 200;
            sales.redownloads = 20;
            sales.updates = 300;
            sales.iapUnits = 9;
            for (int t = 0; t < territories.size(); ++t)
                sales.countries.insert(territories.at(t), t);
            sales.proceeds = {{QStringLiteral("USD"), 12.5 + d}, {QStringLiteral("EUR"), 3.25}};
            m_cache.sales.insert(key, sales);
        }
    }
    m_cache.mergeDays(rows);
    for (int i = 0; i < 3000; ++i)
        m_cache.seenInstances.insert(QStringLiteral("0f8fad5b-d9cb-469f-a165-%1").arg(i, 12, 10, QLatin1Char('0')));
    m_cache.requestIDs = {QStringLiteral("r-ongoing"), QStringLiteral("r-snapshot")};
    m_bytes = *m_cache.encode();
    qInfo() << "document size" << m_bytes.size() << "bytes";
    const StoredJSON::Decoded<AnalyticsCache> read = AnalyticsCache::decode(m_bytes);
    QVERIFY(read);
    QCOMPARE(*read, m_cache);

    for (int d = 29; d >= 0; --d)
        for (const TrafficSource source : allCases<TrafficSource>())
            m_fetch.append({.date = newest.addDays(1 - d).toString(Qt::ISODate), .source = source, .impressions = 7,
                            .pageViews = 3, .downloads = 2, .redownloads = 1});
}

void BenchAnalyticsCache::decode()
{
    QBENCHMARK {
        const StoredJSON::Decoded<AnalyticsCache> cache = AnalyticsCache::decode(m_bytes);
        QVERIFY(cache);
    }
}

// What a start reads before its first frame while the decode above runs: 28 days of territories.
void BenchAnalyticsCache::downloadTotalsFromTheBytes()
{
    const AnalyticsCache::DownloadTotals whole = m_cache.downloadTotals(28);
    QBENCHMARK {
        const std::optional<AnalyticsCache::DownloadTotals> totals = AnalyticsCache::storedDownloadTotals(m_bytes, 28);
        QVERIFY(totals);
        QCOMPARE(totals->total, whole.total);
    }
}

void BenchAnalyticsCache::encode()
{
    QBENCHMARK {
        const std::optional<QByteArray> bytes = m_cache.encode();
        QVERIFY(bytes);
    }
}

void BenchAnalyticsCache::mergeAThirtyDayFetch()
{
    QBENCHMARK {
        AnalyticsCache cache = m_cache;
        cache.mergeDays(m_fetch);
        QCOMPARE(cache.days.size(), 367 * 5);
    }
}

QTEST_GUILESS_MAIN(BenchAnalyticsCache)
#include "bench_analyticscache.moc"
