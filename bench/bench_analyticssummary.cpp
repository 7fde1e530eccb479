#include "analytics/AnalyticsFacts.h"
#include "analytics/AnalyticsSummary.h"
#include "analytics/AnalyticsTip.h"

#include <QtTest>

// What the analytics screen computes each time it needs the summary: a 28-day summary with its
// signals, the tips, the in-short paragraph and the assistant's facts, from a full cache
// (367 days × 5 sources, 175 territories a day) and 6 store changes.
class BenchAnalyticsSummary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void buildEverything();

private:
    AnalyticsCache m_cache;
    QList<StoreChange> m_changes;
    AnalyticsLocaleFormat m_locale;
};

void BenchAnalyticsSummary::initTestCase()
{
    const QDate newest(2026, 9, 30);
    QStringList territories;
    for (int i = 0; i < 175; ++i)
        territories.append(QString(QChar(u'A' + i / 26)) + QChar(u'A' + i % 26));
    QList<AnalyticsDay> rows;
    for (int d = 366; d >= 0; --d) {
        const QString key = newest.addDays(-d).toString(Qt::ISODate);
        qint64 s = 0;
        for (const TrafficSource source : allCases<TrafficSource>())
            rows.append({.date = key, .source = source, .impressions = 1000 + (d * 7 + ++s * 13) % 300,
                         .pageViews = 300 + d % 50, .downloads = 40 + (d * 3 + s) % 25, .redownloads = 5});
        QMap<QString, qint64> &perTerritory = m_cache.territories[key];
        for (int t = 0; t < territories.size(); ++t)
            perTerritory.insert(territories.at(t), (t * 7 + d) % 90);
    }
    m_cache.mergeDays(rows);
    for (int i = 0; i < 6; ++i)
        m_changes.append({.date = QDateTime(newest.addDays(-20 - 25 * i), QTime(14, 0), Qt::UTC),
                          .label = QStringLiteral("Screenshots")});
    m_locale = AnalyticsLocaleFormat::forLocale(QStringLiteral("en_US"), "America/Los_Angeles");
    const AnalyticsSummary summary = AnalyticsSummary::build(m_cache, m_changes, 28, m_locale);
    QCOMPARE(summary.impacts.size(), 6);
    QCOMPARE(summary.series.size(), 90);
}

void BenchAnalyticsSummary::buildEverything()
{
    qsizetype size = 0;
    QBENCHMARK {
        const AnalyticsSummary summary = AnalyticsSummary::build(m_cache, m_changes, 28, m_locale);
        size += AnalyticsTip::tips(summary, {QStringLiteral("en-US")}, m_locale).size();
        size += AnalyticsMath::inShortText(summary, QStringLiteral("Habit Garden"), m_locale).size();
        size += AnalyticsMath::factsText(summary).size();
    }
    QVERIFY(size > 0);
}

QTEST_GUILESS_MAIN(BenchAnalyticsSummary)
#include "bench_analyticssummary.moc"
