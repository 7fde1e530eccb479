#include "ASCClient.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "GzipFile.h"
#include "SalesDayReport.h"
#include "TestData.h"
#include "Writer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

const QString salesFile = QStringLiteral("asc-reports/appstore-sdk-go/reports/sales/sales.tsv");

using Proceeds = QMap<QString, double>;

// The in-app lines of the real file all belong to the SKU "foo.bar.baz".
const Proceeds fileProceeds{{"RUB", 44218.3}, {"USD", 3.15}, {"SAR", 13.99}, {"KZT", 6118.0}, {"MXN", 71.81}};

ScriptedAnswer gzipAnswer(const QByteArray &body)
{
    ScriptedAnswer answer{.status = 200, .headers = {{"Content-Type", "application/a-gzip"}}, .body = body};
    return answer;
}

} // namespace

class TestSalesReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void productGroups_data();
    void productGroups();
    void realFile_data();
    void realFile();
    void otherReportFilesLackTheColumns();
    void parseRules();

    void appSKU();
    void reportBodies_data();
    void reportBodies();
    void statuses();

private:
    [[nodiscard]] QString outcome(const ASCResult<std::optional<SalesDayReport>> &result) const;

    std::unique_ptr<FakeAppStoreConnect> m_peer;
    std::unique_ptr<FakeASCAppModel> m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ASCClient> m_client;
    ManualClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc())};
    RecordingSleeper m_sleeper;
    std::unique_ptr<Writer> m_writer;
    QMap<QString, ScriptedAnswer> m_days; // report date → answer
};

void TestSalesReports::init()
{
    m_peer = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_peer->start());
    m_peer->setClock(&m_clock);
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_peer);
    m_model->addApp("1234567893", QJsonObject{{"name", "FooBarTitle"}, {"bundleId", "foo.bar.baz"},
                                              {"sku", "foo.bar.baz"}, {"primaryLocale", "en-US"}});
    m_model->addApp("77", QJsonObject{{"name", "No SKU"}, {"bundleId", "com.example.nosku"}, {"primaryLocale", "en-US"}});
    m_days.clear();
    m_peer->handle("GET", "/v1/salesReports", [this](const RecordedRequest &request) {
        if (request.header("Accept") != "application/a-gzip")
            return FakeAppStoreConnect::errorDocument(406, "NOT_ACCEPTABLE", "Not acceptable", "Ask for application/a-gzip.");
        const QString date = request.queryValue("filter[reportDate]");
        if (m_days.contains(date))
            return m_days.value(date);
        // The days a test did not script are the app model's.
        return m_model->answer(request);
    });
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    QVERIFY(credentials);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<ASCClient>(credentials.value(), m_network.get(), m_peer->baseURL());
    m_client->setClock(&m_clock);
    m_client->setSleeper(&m_sleeper);
    m_writer = std::make_unique<Writer>(*m_client, &m_sleeper);
}

void TestSalesReports::cleanup()
{
    m_writer.reset();
    m_client.reset();
    m_network.reset();
    m_model.reset();
    m_peer.reset();
}

QString TestSalesReports::outcome(const ASCResult<std::optional<SalesDayReport>> &result) const
{
    if (!result) {
        const ASCError &error = result.error();
        return error.code() == ASCError::Code::decoding ? QStringLiteral("decoding: ") + error.detail()
                                                         : error.errorDescription();
    }
    if (!result.value())
        return QStringLiteral("none");
    const SalesDayReport &report = *result.value();
    return QStringLiteral("%1 dl %2 re %3 up %4 iap %5").arg(report.date).arg(report.downloads).arg(report.redownloads)
        .arg(report.updates).arg(report.iapUnits);
}

void TestSalesReports::productGroups_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<SalesDayReport::ProductGroup>("group");
    using G = SalesDayReport::ProductGroup;
    for (const char *type : {"1", "1F", "1T", "F1", "1E", "1EP", "1EU"})
        QTest::newRow(type) << QString::fromLatin1(type) << G::firstTimeDownload;
    for (const char *type : {"3", "3F", "3T", "F3"})
        QTest::newRow(type) << QString::fromLatin1(type) << G::redownload;
    for (const char *type : {"7", "7F", "7T", "F7"})
        QTest::newRow(type) << QString::fromLatin1(type) << G::update;
    for (const char *type : {"IA1", "IAY", "FI1", "IA9"})
        QTest::newRow(type) << QString::fromLatin1(type) << G::inAppPurchase;
    for (const char *type : {"", "2", "1A", "3E", "F", "11"})
        QTest::newRow(qPrintable(QStringLiteral("other '%1'").arg(QString::fromLatin1(type)))) << QString::fromLatin1(type)
                                                                                               << G::other;
}

void TestSalesReports::productGroups()
{
    QFETCH(QString, type);
    QFETCH(SalesDayReport::ProductGroup, group);
    QCOMPARE(SalesDayReport::group(type), group);
}

void TestSalesReports::realFile_data()
{
    QTest::addColumn<QString>("appID");
    QTest::addColumn<std::optional<QString>>("sku");
    QTest::addColumn<SalesDayReport>("expected");

    QTest::newRow("download line, SKU given")
        << "1234567893" << std::optional<QString>("foo.bar.baz")
        << SalesDayReport{.date = "2020-10-05", .downloads = 1, .iapUnits = 142, .countries = {{"AM", 1}}, .proceeds = fileProceeds};
    QTest::newRow("download line, SKU learned")
        << "1234567893" << std::optional<QString>()
        << SalesDayReport{.date = "2020-10-05", .downloads = 1, .iapUnits = 142, .countries = {{"AM", 1}}, .proceeds = fileProceeds};
    QTest::newRow("redownload adds no country")
        << "1234567891" << std::optional<QString>()
        << SalesDayReport{.date = "2020-10-05", .redownloads = 1, .iapUnits = 142, .proceeds = fileProceeds};
    QTest::newRow("update of another SKU") << "1234567894" << std::optional<QString>("other.sku")
                                           << SalesDayReport{.date = "2020-10-05", .updates = 2};
    QTest::newRow("app not in the file: in-app lines left uncounted")
        << "999" << std::optional<QString>() << SalesDayReport{.date = "2020-10-05", .uncountedInAppLines = 16};
}

void TestSalesReports::realFile()
{
    QFETCH(QString, appID);
    QFETCH(std::optional<QString>, sku);
    QFETCH(SalesDayReport, expected);
    const QString text = QString::fromUtf8(TestData::read(salesFile));
    QCOMPARE(SalesDayReport::parse(text, "2020-10-05", appID, sku), expected);
}

void TestSalesReports::otherReportFilesLackTheColumns()
{
    for (const char *file : {"sales/subscriptions.tsv", "sales/subscribers.tsv", "sales/subscriptions-events.tsv",
                             "sales/preorders.tsv", "finances/financial.tsv"}) {
        const QString text =
            QString::fromUtf8(TestData::read(QStringLiteral("asc-reports/appstore-sdk-go/reports/") + QLatin1String(file)));
        QCOMPARE(SalesDayReport::parse(text, "2020-10-05", u"1234567890", std::nullopt),
                 SalesDayReport{.date = "2020-10-05"});
    }
}

void TestSalesReports::parseRules()
{
    // In-app lines before the app's own line; a "1e" type, spaced header names, CRLF, a short line,
    // fractional and unreadable units, proceeds per unit in two currencies, another app's line.
    const QString text = QStringLiteral(
        "Product Type Identifier\tUNITS  \tApple Identifier\tParent Identifier\tSKU\tCountry Code\tDeveloper Proceeds\tCurrency of Proceeds\r\n"
        "IA1\t3\t500\tapp.sku\t\tDE\t0.7\tEUR\r\n"
        "1e\t2.9\t42\t\tapp.sku\tDE\t0\tEUR\r\n"
        "1F\tnan\t42\t\tapp.sku\tFR\t0\tEUR\r\n"
        "1\t4\t42\t\tapp.sku\t\t0\tUSD\r\n"
        "1\t5\t43\t\tother.sku\tDE\t1.5\tUSD\r\n"
        "IAY\t2\t501\tother.sku\t\tUS\t1.0\tUSD\r\n"
        "3\t1\t42\tapp.sku\n"
        "\r\n"
        "FI1\t1\t502\tapp.sku\t\tUS\t0.5\tUSD\r\n");
    const SalesDayReport report = SalesDayReport::parse(text, "2026-12-15", u"42", std::nullopt);
    QCOMPARE(report, (SalesDayReport{.date = "2026-12-15",
                                     .downloads = 6,
                                     .iapUnits = 4,
                                     .countries = {{"DE", 2}, {"FR", 0}},
                                     .proceeds = {{"EUR", 0.7 * 3}, {"USD", 0.5}}}));
    // Without a units column: the date and zeros.
    QCOMPARE(SalesDayReport::parse(u"Product Type Identifier\tUnit\n1\t4\n", "d", u"42", std::nullopt),
             SalesDayReport{.date = "d"});
}

void TestSalesReports::appSKU()
{
    const auto sku = QCoro::waitFor(m_writer->appSKU("1234567893"));
    QVERIFY(sku);
    QCOMPARE(sku.value(), std::optional<QString>("foo.bar.baz"));
    QCOMPARE(m_peer->requests("GET", "/v1/apps/1234567893").last().queryValue("fields[apps]"), "sku");
    const auto none = QCoro::waitFor(m_writer->appSKU("77"));
    QVERIFY(none);
    QCOMPARE(none.value(), std::optional<QString>());
    const auto missing = QCoro::waitFor(m_writer->appSKU("nope"));
    QVERIFY(!missing);
    QCOMPARE(missing.error().code(), ASCError::Code::notFound);
}

void TestSalesReports::reportBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    const QByteArray file = TestData::read(salesFile);
    const QString read = QStringLiteral("2020-10-05 dl 1 re 0 up 0 iap 142");
    const QByteArray gz = GzipFile::member(file);
    QTest::newRow("one member") << gz << read;
    QTest::newRow("name, comment and extra field")
        << GzipFile::member(file, {.extra = "AP\x02\0ok", .name = "S_D_8_20201005.txt", .comment = "sales"}) << read;
    const qsizetype half = file.indexOf('\n', file.size() / 2) + 1;
    QTest::newRow("two members") << GzipFile::member(file.left(half)) + GzipFile::member(file.mid(half)) << read;
    QTest::newRow("plain text") << file << read;
    QTest::newRow("empty member") << GzipFile::member({}) << QStringLiteral("2020-10-05 dl 0 re 0 up 0 iap 0");
    QTest::newRow("cut short") << gz.left(gz.size() / 2) << QStringLiteral("decoding: report file could not be read");
    QTest::newRow("second member cut short") << gz + GzipFile::member(file).left(200)
                                             << QStringLiteral("decoding: report file could not be read");
    QTest::newRow("not UTF-8") << GzipFile::member("Product Type Identifier\tUnits\n1\t\xFF\n") << QStringLiteral("none");
}

void TestSalesReports::reportBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    m_days.insert("2020-10-05", gzipAnswer(body));
    const auto result = QCoro::waitFor(m_writer->salesDayReport("85012345", "2020-10-05", "1234567893", "foo.bar.baz"));
    QCOMPARE(outcome(result), expected);

    const RecordedRequest request = m_peer->requests("GET", "/v1/salesReports").last();
    QCOMPARE(request.queryValue("filter[frequency]"), "DAILY");
    QCOMPARE(request.queryValue("filter[reportDate]"), "2020-10-05");
    QCOMPARE(request.queryValue("filter[reportSubType]"), "SUMMARY");
    QCOMPARE(request.queryValue("filter[reportType]"), "SALES");
    QCOMPARE(request.queryValue("filter[vendorNumber]"), "85012345");
    QCOMPARE(request.queryValue("filter[version]"), "1_1");
    QVERIFY(m_peer->violations().isEmpty());
}

void TestSalesReports::statuses()
{
    // A published day without sales (Apple's 404 "no sales" document) is a day of zeros; a day not
    // published yet (its other 404) is none, no error.
    m_model->setSalesPublishedThrough("2020-10-06");
    QCOMPARE(outcome(QCoro::waitFor(m_writer->salesDayReport("85012345", "2020-10-06", "1234567893", std::nullopt))),
             "2020-10-06 dl 0 re 0 up 0 iap 0");
    QCOMPARE(outcome(QCoro::waitFor(m_writer->salesDayReport("85012345", "2020-10-08", "1234567893", std::nullopt))),
             "none");
    // A day with one: the gzipped file, as App Store Connect sends it.
    m_model->addSalesReport("2020-10-05", TestData::read(salesFile));
    QCOMPARE(outcome(QCoro::waitFor(m_writer->salesDayReport("85012345", "2020-10-05", "1234567893", "foo.bar.baz"))),
             QStringLiteral("2020-10-05 dl 1 re 0 up 0 iap 142"));
    QCOMPARE(m_peer->violations(), QStringList());
    m_days.insert("2020-10-07", FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "This request is forbidden for security reasons",
                                                                   "You do not have access to sales reports."));
    const auto forbidden = QCoro::waitFor(m_writer->salesDayReport("85012345", "2020-10-07", "1234567893", std::nullopt));
    QVERIFY(!forbidden);
    QCOMPARE(forbidden.error().code(), ASCError::Code::forbidden);
    QVERIFY2(forbidden.error().detail().contains("You do not have access to sales reports."),
             qPrintable(forbidden.error().detail()));
    // A vendor number the description requires but the caller left empty is refused by the peer, not read as "no report".
    const auto refused = QCoro::waitFor(m_writer->salesDayReport("", "2020-10-05", "1234567893", std::nullopt));
    QVERIFY(!refused);
    QCOMPARE(refused.error().status(), 400);
}

QTEST_GUILESS_MAIN(TestSalesReports)
#include "tst_salesreports.moc"
