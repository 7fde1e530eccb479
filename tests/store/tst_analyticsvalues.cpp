#include "analytics/AnalyticsDay.h"

#include <QTest>
#include <QTimeZone>

class TestAnalyticsValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayKeyIsTheUTCDay_data();
    void dayKeyIsTheUTCDay();
    void countryLanguages();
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

QTEST_GUILESS_MAIN(TestAnalyticsValues)
#include "tst_analyticsvalues.moc"
