/*
 * Times the reading of a year of gzipped sales reports that initTestCase makes up and compresses
 * beforehand. m_files and m_dates run in parallel, one entry per day, and readAYear pairs them by
 * index. The first benchmark stops at the decoded text, the second goes on to parse it and sum the
 * days, so the difference shows the cost of parsing and totals. Both check their results against
 * numbers that follow from the generator's formulas, so the two must change together.
 */
#include "GzipFile.h"
#include "ReportFile.h"
#include "SalesDayReport.h"
#include "analytics/AnalyticsCache.h"

#include <QElapsedTimer>
#include <QtTest>

// A year of daily sales summaries: 175 country rows of the app and 25 in-app rows a day, about
// 9 MB of text, gunzipped, decoded and parsed, then summed over the 365 days.
class BenchSalesReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void gunzipAndSplit();
    void readAYear();

private:
    QList<QByteArray> m_files;
    QStringList m_dates;
    qsizetype m_textBytes = 0;
};

void BenchSalesReports::initTestCase()
{
    const QByteArray header =
        "Provider\tProvider Country\tSKU\tDeveloper\tTitle\tVersion\tProduct Type Identifier\tUnits\tDeveloper Proceeds\t"
        "Begin Date\tEnd Date\tCustomer Currency\tCountry Code\tCurrency of Proceeds\tApple Identifier\tCustomer Price\t"
        "Promo Code\tParent Identifier\tSubscription\tPeriod\tCategory\tCMB\tDevice\tSupported Platforms\tProceeds Reason\t"
        "Preserved Pricing\tClient\tOrder Type\n";
    const QDate first(2025, 10, 1);
    // Covers 2025-10-01 to 2026-09-30; each day needs its own date.
    for (int d = 0; d < 365; ++d) {
        const QByteArray date = first.addDays(d).toString(QStringLiteral("MM/dd/yyyy")).toLatin1();
        QByteArray text = header;
        for (int c = 0; c < 175; ++c) {
            // Counts in base 26 to give 175 different codes, from AA for c = 0 to GS for c = 174.
            const QByteArray country = QByteArray(1, char('A' + c / 26)) + char('A' + c % 26);
            text += "APPLE\tUS\tapp\t \tApp\t2.4\t" + QByteArray(c % 3 ? "1" : "3") + "\t"
                    + QByteArray::number(c % 17 + 1) + "\t0.00\t" + date + "\t" + date + "\tUSD\t" + country
                    + "\tUSD\t1234567890\t0.00\t \t \t \t \tGames\t\tiPhone\tiOS\t \t \t \t \n";
        }
        // Units run 1, 2, 3, 4 over and over: six full rounds of 10 and a last row of 1 make 61 a
        // day. The rows name the app's SKU, app, as their parent.
        for (int i = 0; i < 25; ++i)
            text += "APPLE\tUS\tgems" + QByteArray::number(i) + "\t \tGems\t \tIA1\t"
                    + QByteArray::number(i % 4 + 1) + "\t0.70\t" + date + "\t" + date + "\tEUR\tDE\tEUR\t98765432"
                    + QByteArray::number(i) + "\t0.99\t \tapp\t \t \tGames\t\tiPhone\tiOS\t \t \t \t \n";
        m_textBytes += text.size();
        m_files.append(GzipFile::member(text));
        // ISO form for the parser, while the rows themselves carry MM/dd/yyyy.
        m_dates.append(first.addDays(d).toString(Qt::ISODate));
    }
    qInfo() << "text" << m_textBytes << "bytes in" << m_files.size() << "files";
}

void BenchSalesReports::gunzipAndSplit()
{
    QBENCHMARK {
        qsizetype lines = 0;
        for (const QByteArray &file : std::as_const(m_files)) {
            const auto text = ReportFile::text(file);
            QVERIFY(text);
            // Each line ends in a newline, so a day counts 1 header + 175 + 25 = 201.
            lines += text.value().count(u'\n');
        }
        QCOMPARE(lines, 365 * 201);
    }
}

void BenchSalesReports::readAYear()
{
    // The cache is created inside the timed body, so each pass starts empty. The in-app total
    // expected at the end is 365 × 61 = 22,265, as 25 / 4 is the whole number 6.
    QBENCHMARK {
        AnalyticsCache cache;
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            const auto text = ReportFile::text(m_files.at(i));
            QVERIFY(text);
            // The identifier is the one the app rows carry in their Apple Identifier column.
            const SalesDayReport report = SalesDayReport::parse(text.value(), m_dates.at(i), u"1234567890", std::nullopt);
            cache.sales.insert(report.date, report.salesDay());
        }
        const SalesDay totals = cache.salesTotals(365);
        QVERIFY(totals.downloads > 0);
        QCOMPARE(totals.iapUnits, qint64(365 * (25 / 4 * 10 + 1)));
    }
}

QTEST_GUILESS_MAIN(BenchSalesReports)
#include "bench_salesreports.moc"
