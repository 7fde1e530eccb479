#include "AnalyticsSegment.h"
#include "GzipFile.h"
#include "ReportFile.h"
#include "text/Text.h"

#include <QFile>
#include <QTest>

namespace {

using GzipFile::Header;
using ReportFile::GunzipError;

QString gunzipOutcome(const QByteArray &data)
{
    const auto out = ReportFile::gunzip(data);
    if (out)
        return QStringLiteral("text: ") + QString::fromLatin1(out.value());
    switch (out.error()) {
    case GunzipError::notGzip:
        return QStringLiteral("not gzip");
    case GunzipError::undecodable:
        return QStringLiteral("undecodable");
    case GunzipError::tooLarge:
        return QStringLiteral("too large");
    }
    return {};
}

// The growth of the process's peak resident memory while `work` runs, in bytes; -1 when the
// system cannot tell.
template<typename Work>
qint64 peakMemoryGrowth(Work work)
{
    const auto kilobytes = [](const char *field) -> qint64 {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
        }
        return -1;
    };
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    const qint64 before = kilobytes("VmRSS:");
    work();
    const qint64 peak = kilobytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : (peak - before) * 1024;
}

QByteArray repeated(char c, qsizetype n)
{
    return QByteArray(n, c);
}

} // namespace

class tst_ReportFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gunzipTable_data();
    void gunzipTable();
    void gunzipBound_data();
    void gunzipBound();
    void forgedTrailerIsNotTrusted();
    void reportText();
    void parseDouble_data();
    void parseDouble();
    void usageSegment_data();
    void usageSegment();
    void analyticsSegment();
    void analyticsColumns();
};

void tst_ReportFiles::gunzipTable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    const QByteArray text("Date\tCounts\n2026-01-01\t5\n");
    const QByteArray plain = GzipFile::member(text);
    QTest::newRow("one member") << plain << QStringLiteral("text: ") + QString::fromLatin1(text);
    QTest::newRow("name and comment")
        << GzipFile::member(text, {.name = "report.txt", .comment = "daily"}) << QStringLiteral("text: ") + QString::fromLatin1(text);
    QTest::newRow("extra field") << GzipFile::member(text, {.extra = "AB\x04\0wxyz"}) << QStringLiteral("text: ") + QString::fromLatin1(text);
    QTest::newRow("header crc") << GzipFile::member(text, {.headerCRC = true}) << QStringLiteral("text: ") + QString::fromLatin1(text);
    QTest::newRow("two members") << GzipFile::member("abc") + GzipFile::member("def", {.name = "b"})
                                 << QStringLiteral("text: abcdef");
    QTest::newRow("zero padding after the last member") << plain + QByteArray(16, '\0')
                                                        << QStringLiteral("text: ") + QString::fromLatin1(text);
    QTest::newRow("empty member") << GzipFile::member({}) << QStringLiteral("text: ");
    QTest::newRow("wrong trailer size still decodes") << GzipFile::member(text, {.size = 0})
                                                      << QStringLiteral("text: ") + QString::fromLatin1(text);

    QTest::newRow("fewer than 19 bytes") << plain.left(18) << QStringLiteral("not gzip");
    QTest::newRow("no magic") << QByteArray("Date\tCounts\n2026-01-01\t5\n") << QStringLiteral("not gzip");
    QTest::newRow("name running into the trailer")
        << QByteArray("\x1F\x8B\x08\x08\0\0\0\0\0\x03", 10) + repeated('n', 20) << QStringLiteral("not gzip");

    QTest::newRow("cut inside the data") << plain.left(plain.size() - 12) << QStringLiteral("undecodable");
    QTest::newRow("trailer cut short") << plain.left(plain.size() - 3) << QStringLiteral("undecodable");
    QTest::newRow("second member cut short") << plain + GzipFile::member(text).left(15) << QStringLiteral("undecodable");
    QByteArray corrupt = plain;
    corrupt[10] = char(0xFF); // block type 3 does not exist
    QTest::newRow("bad deflate data") << corrupt << QStringLiteral("undecodable");
}

void tst_ReportFiles::gunzipTable()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(gunzipOutcome(data), expected);
}

void tst_ReportFiles::gunzipBound_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("decodes");
    // A file of zeros whose trailer says 0: the first capacity is 65,536 bytes (the payload is
    // small), so the bound is 64 × 65,536.
    QTest::newRow("more than four times the payload") << qsizetype(300'000) << true;
    QTest::newRow("exactly the first capacity") << qsizetype(65'536) << true;
    QTest::newRow("just under the bound") << qsizetype(64 * 65'536 - 1) << true;
    QTest::newRow("at the bound") << qsizetype(64 * 65'536) << false;
}

void tst_ReportFiles::gunzipBound()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, decodes);
    const QByteArray file = GzipFile::member(QByteArray(size, '\0'), {.size = 0});
    QVERIFY(4 * (file.size() - 18) < 65'536);
    const auto out = ReportFile::gunzip(file);
    QCOMPARE(out.hasValue(), decodes);
    if (decodes)
        QCOMPARE(out.value().size(), size);
    else
        QCOMPARE(out.error(), GunzipError::tooLarge);
}

void tst_ReportFiles::forgedTrailerIsNotTrusted()
{
    // A small report whose trailer claims 4 GiB decodes into a buffer of about its own size.
    const QByteArray text("Date\tCounts\n2026-01-01\t5\n");
    const auto small = ReportFile::gunzip(GzipFile::member(text, {.size = 0xFFFF'FFFF}) + GzipFile::member(text));
    QVERIFY(small);
    QCOMPARE(small.value(), text + text);
    QVERIFY2(small.value().capacity() < 1024 * 1024, qPrintable(QString::number(small.value().capacity())));

    // 64 MiB of zeros pack into about 64 KiB: far past 256 times that, whatever the trailer says.
    // It is refused before its output grows past the bound (about 16 MiB).
    const QByteArray bomb = GzipFile::member(QByteArray(64 << 20, '\0'), {.size = 64 << 20});
    QVERIFY(bomb.size() < 128 * 1024);
    std::optional<ReportFile::TextError> refused;
    const qint64 growth = peakMemoryGrowth([&] { refused = ReportFile::text(bomb).error(); });
    QCOMPARE(refused, ReportFile::TextError::tooLarge);
    if (growth >= 0)
        QVERIFY2(growth < 48 * 1024 * 1024, qPrintable(QString::number(growth)));

    // Several members are bounded together.
    const QByteArray half = GzipFile::member(QByteArray(3 << 20, 'x'));
    QVERIFY(ReportFile::gunzip(half));
    QCOMPARE(ReportFile::gunzip(half + half).error(), GunzipError::tooLarge);
}

void tst_ReportFiles::reportText()
{
    QCOMPARE(ReportFile::text(GzipFile::member("\xEF\xBB\xBFh\xC3\xA9")).value(), QStringLiteral("hé"));
    QCOMPARE(ReportFile::text("plain\ttext").value(), QStringLiteral("plain\ttext"));
    QCOMPARE(ReportFile::text(GzipFile::member({})).value(), QString());
    QCOMPARE(ReportFile::text("\xEF\xBB\xBF\xEF\xBB\xBFx").value(), QStringLiteral("\uFEFFx"));
    QCOMPARE(ReportFile::text("caf\xE9").error(), ReportFile::TextError::notUTF8);
    QCOMPARE(ReportFile::text(GzipFile::member("caf\xE9")).error(), ReportFile::TextError::notUTF8);
    const QByteArray cut = GzipFile::member("some text that is long enough");
    QCOMPARE(ReportFile::text(cut.left(cut.size() - 10)).error(), ReportFile::TextError::undecodable);
}

void tst_ReportFiles::parseDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected"); // -1 for no number
    QTest::newRow("integer") << "12" << 12.0;
    QTest::newRow("fraction") << "12.7" << 12.7;
    QTest::newRow("signs") << "-0.5" << -0.5;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("leading dot") << ".5" << 0.5;
    QTest::newRow("trailing dot") << "5." << 5.0;
    QTest::newRow("underflow reads as zero") << "1e-400" << 0.0;
    QTest::newRow("white space") << " 25" << -1.0;
    QTest::newRow("trailing space") << "25 " << -1.0;
    QTest::newRow("nan") << "nan" << -1.0;
    QTest::newRow("inf") << "inf" << -1.0;
    QTest::newRow("hex") << "0x10" << -1.0;
    QTest::newRow("comma") << "1,5" << -1.0;
    QTest::newRow("overflow") << "1e400" << -1.0;
    QTest::newRow("bare exponent") << "1e" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("arabic digits") << "\u0661" << -1.0;
}

void tst_ReportFiles::parseDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Text::parseDouble(text).value_or(-1.0), expected);
}

void tst_ReportFiles::usageSegment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<UsageRows>("expected");

    QTest::newRow("sessions, spaced and capitalised names")
        << "Date \tApp Name\tSESSIONS\tTotal Session Duration\tUnique Devices\n"
           "2026-01-01\tApp\t12.7\t1e3\t3\n"
           "2026-01-01\tApp\t1\t5\t 4\n"
        << "App Sessions" << UsageRows{{"2026-01-01", UsageRow{.sessions = 13, .sessionSeconds = 1005, .activeDevices = 3}}};
    QTest::newRow("crlf, blank lines and other line breaks")
        << "Date\tSessions\r\n\r\n2026-01-01\t2\r\n\n2026-01-02\t3\u20282026-01-03\t4\x0B"
        << "App Sessions"
        << UsageRows{{"2026-01-01", UsageRow{.sessions = 2}},
                     {"2026-01-02", UsageRow{.sessions = 3}},
                     {"2026-01-03", UsageRow{.sessions = 4}}};
    QTest::newRow("short line skipped, values untrimmed")
        << "Date\tSessions\tUnique Devices\n2026-01-01\t2\n2026-01-02\t 3\tnan\n"
        << "App Sessions" << UsageRows{{"2026-01-02", UsageRow{}}};
    QTest::newRow("duplicate column: the first counts")
        << "Date\tSessions\tsessions\n2026-01-01\t2\t50\n" << "App Sessions"
        << UsageRows{{"2026-01-01", UsageRow{.sessions = 2}}};
    QTest::newRow("installs and deletions, other events make a zero row")
        << "Date\tEvent\tCounts\n2026-01-01\tInstall\t4\n2026-01-01\tDELETE\t1\n2026-01-02\tRestore\t9\n"
        << "App Store Installation and Deletion"
        << UsageRows{{"2026-01-01", UsageRow{.installs = 4, .deletions = 1}}, {"2026-01-02", UsageRow{}}};
    QTest::newRow("purchases")
        << "Date\tPurchases\tProceeds in USD\tSales in USD\n2026-01-01\t2\t1.4\t2\n2026-01-01\t1\tinf\t0x1\n"
        << "App Store Purchases"
        << UsageRows{{"2026-01-01", UsageRow{.purchases = 3, .proceedsUSD = 1.4, .salesUSD = 2}}};
    QTest::newRow("lower-case label falls to purchases")
        << "Date\tSessions\tPurchases\n2026-01-01\t5\t2\n" << "app sessions"
        << UsageRows{{"2026-01-01", UsageRow{.purchases = 2}}};
    QTest::newRow("out of range counts 0, sums saturate")
        << "Date\tSessions\n2026-01-01\t1e30\n2026-01-02\t9.2e18\n2026-01-02\t9.2e18\n" << "App Sessions"
        << UsageRows{{"2026-01-01", UsageRow{}},
                     {"2026-01-02", UsageRow{.sessions = std::numeric_limits<qint64>::max()}}};
    QTest::newRow("no date column") << "Day\tSessions\n2026-01-01\t5\n" << "App Sessions" << UsageRows{};
    QTest::newRow("header only") << "Date\tSessions\n" << "App Sessions" << UsageRows{};
}

void tst_ReportFiles::usageSegment()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(UsageRows, expected);
    UsageRows usage;
    parseUsageSegment(text, label, usage);
    QCOMPARE(usage, expected);
}

void tst_ReportFiles::analyticsSegment()
{
    AnalyticsRows rows;
    TerritoryDownloads territories;
    parseAnalyticsSegment(u"Date\tApp Name\tEvent\tSource Type\tTerritory\tCounts\tUnique Counts\n"
                          u"2026-01-01\tApp\tImpression\tApp Store search\tUS\t10\t7\n"
                          u"2026-01-01\tApp\tPage view\tApp Store search\tDE\t4\t3\n"
                          u"2026-01-01\tApp\tTap\tApp Store search\tDE\t4\t3\n"
                          u"2026-01-01\tApp\tImpression\tApp Store search\tDE\t12.0\t12.0\n",
                          AnalyticsSegment::engagementReport, rows, territories);
    // Downloads read after engagement add into the same rows.
    parseAnalyticsSegment(u"Date\tDownload Type\tSource Type\tTerritory\tCounts\n"
                          u"2026-01-01\tFirst-time download\tApp Store search\tUS\t5\n"
                          u"2026-01-01\tFirst-time download\tApp Store search\tDE\t2\n"
                          u"2026-01-01\tRedownload\tApp Store search\tDE\t1\n"
                          u"2026-01-02\tFirst-time download\tWeb referrer\t\t3\n",
                          AnalyticsSegment::downloadsReport, rows, territories);
    const AnalyticsRows expected{
        {"2026-01-01|App Store search",
         AnalyticsRow{.date = "2026-01-01", .source = "App Store search", .impressions = 7, .pageViews = 3,
                      .downloads = 7, .redownloads = 1}},
        {"2026-01-02|Web referrer", AnalyticsRow{.date = "2026-01-02", .source = "Web referrer", .downloads = 3}},
    };
    QCOMPARE(rows, expected);
    QCOMPARE(territories, (TerritoryDownloads{{"2026-01-01", {{"US", 5}, {"DE", 2}}}}));
}

void tst_ReportFiles::analyticsColumns()
{
    AnalyticsRows rows;
    TerritoryDownloads territories;
    // Without "unique counts" the engagement reading sums "counts"; without "source type" the source is empty.
    parseAnalyticsSegment(u"date\tevent\tcounts\n2026-01-01\timpression\t+6\n2026-01-01\timpression\t 1\n",
                          AnalyticsSegment::engagementReport, rows, territories);
    QCOMPARE(rows, (AnalyticsRows{{"2026-01-01|", AnalyticsRow{.date = "2026-01-01", .impressions = 6}}}));
    // Required columns missing: nothing read.
    parseAnalyticsSegment(u"Date\tEvent\n2026-01-03\tImpression\n", AnalyticsSegment::engagementReport, rows,
                          territories);
    parseAnalyticsSegment(u"Counts\tEvent\n4\tImpression\n", AnalyticsSegment::engagementReport, rows, territories);
    QCOMPARE(rows.size(), 1);
    QVERIFY(territories.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ReportFiles)
#include "tst_reportfiles.moc"
