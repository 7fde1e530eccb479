// Fetches 300 unseen App Analytics instances (2 requests × 5 reports × 30 daily instances, one
// segment of about 5,000 lines each) from the loopback App Store Connect with no added latency.
// Reports the wall time, the requests made (listing pages plus 2 per instance) and the reader's
// throughput over the same files: gunzip, UTF-8 check and segment reading, in MB/s of text.

#include "ASCClient.h"
#include "BenchSupport.h"
#include "AnalyticsSegment.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "GzipFile.h"
#include "ReportFile.h"
#include "Writer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimeZone>

#include <cstdio>

namespace {

constexpr int instancesPerReport = 30;
constexpr int linesPerSegment = 5000;

const char *const sources[] = {"App Store search", "App Store browse", "Web referrer", "App referrer", "Unavailable"};
const char *const devices[] = {"iPhone", "iPad", "Desktop"};
const char *const territories[] = {"US", "GB", "DE", "FR", "JP", "CN", "BR", "IN", "CA", "AU", "ES", "IT", "NL", "SE",
                                   "KR", "MX", "CH", "PL", "TR", "NO"};

// One segment of the report for one day, in Apple's columns.
QByteArray segmentText(int report, const QByteArray &day)
{
    QByteArray text;
    text.reserve(linesPerSegment * 130);
    switch (report) {
    case 0:
        text += "Date\tApp Name\tApp Apple Identifier\tEvent\tPage Type\tSource Type\tDevice\tPlatform Version\t"
                "Territory\tCounts\tUnique Counts\n";
        break;
    case 1:
        text += "Date\tApp Name\tApp Apple Identifier\tDownload Type\tApp Version\tDevice\tPlatform Version\tSource Type\t"
                "Source Info\tCampaign\tPage Type\tPage Title\tPre-Order\tTerritory\tCounts\n";
        break;
    case 2:
        text += "Date\tApp Name\tApp Apple Identifier\tApp Version\tDevice\tPlatform Version\tSource Type\tSource Info\t"
                "Campaign\tPage Type\tPage Title\tApp Download Date\tTerritory\tSessions\tTotal Session Duration\t"
                "Unique Devices\n";
        break;
    case 3:
        text += "Date\tApp Name\tApp Apple Identifier\tEvent\tDownload Type\tApp Version\tDevice\tPlatform Version\t"
                "Territory\tSource Type\tSource Info\tCampaign\tPage Type\tPage Title\tApp Download Date\tCounts\t"
                "Unique Devices\n";
        break;
    default:
        text += "Date\tApp Name\tApp Apple Identifier\tPurchase Type\tContent Name\tPayment Method\tDevice\t"
                "Platform Version\tTerritory\tSource Type\tSource Info\tCampaign\tPage Type\tPage Title\t"
                "App Download Date\tPurchases\tProceeds in USD\tSales in USD\tPaying Users\n";
        break;
    }
    for (int line = 0; line < linesPerSegment; ++line) {
        const QByteArray source = sources[line % 5];
        const QByteArray device = devices[(line / 5) % 3];
        const QByteArray territory = territories[(line / 15) % 20];
        const QByteArray n = QByteArray::number(1 + (line * 37) % 97);
        text += day + "\tSquares\t1234567890\t";
        switch (report) {
        case 0:
            text += QByteArray(line % 2 ? "Page view" : "Impression") + "\tProduct page\t" + source + '\t' + device
                    + "\tiOS 18.1\t" + territory + '\t' + n + "\t" + n + '\n';
            break;
        case 1:
            text += QByteArray(line % 3 ? "First-time download" : "Redownload") + "\t2.1\t" + device + "\tiOS 18.1\t" + source
                    + "\t\t\tProduct page\t\tNo\t" + territory + '\t' + n + '\n';
            break;
        case 2:
            text += "2.1\t" + device + "\tiOS 18.1\t" + source + "\t\t\t\t\t2026-01-01\t" + territory + '\t' + n + '\t'
                    + QByteArray::number(60 * (1 + line % 13)) + "\t3\n";
            break;
        case 3:
            text += QByteArray(line % 4 ? "Install" : "Delete") + "\tFirst-time download\t2.1\t" + device + "\tiOS 18.1\t"
                    + territory + '\t' + source + "\t\t\t\t\t2026-01-01\t" + n + "\t1\n";
            break;
        default:
            text += "In-App Purchase\tPro\tCard\t" + device + "\tiOS 18.1\t" + territory + '\t' + source
                    + "\t\t\t\t\t2026-01-01\t" + n + "\t" + n + ".49\t" + n + ".99\t1\n";
            break;
        }
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(23, 30), QTimeZone::utc()));
    FakeAppStoreConnect peer;
    Bench::start(peer);
    peer.setClock(&clock);
    FakeASCAppModel model;
    model.install(peer);
    model.addApp(QStringLiteral("app-1"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Squares")}});

    const QString names[] = {QStringLiteral("App Store Discovery and Engagement Standard"), QStringLiteral("App Downloads Standard"),
                             QStringLiteral("App Sessions Standard"), QStringLiteral("App Store Installation and Deletion Standard"),
                             QStringLiteral("App Store Purchases Standard")};
    const QStringList requestIDs{QStringLiteral("req-on"), QStringLiteral("req-snap")};
    // What the reader gets, for the throughput run.
    struct SegmentFile {
        QString label;
        bool usage = false;
        QByteArray bytes;
    };
    QList<SegmentFile> files;
    qint64 textBytes = 0;
    const QDate newest(2026, 12, 15);
    for (int r = 0; r < requestIDs.size(); ++r) {
        const QString &requestID = requestIDs[r];
        model.addAnalyticsReportRequest(QStringLiteral("app-1"), requestID, r == 0 ? QStringLiteral("ONGOING")
                                                                                    : QStringLiteral("ONE_TIME_SNAPSHOT"));
        for (int report = 0; report < 5; ++report) {
            const QString reportID = QStringLiteral("%1-%2").arg(requestID).arg(report);
            model.addAnalyticsReport(requestID, reportID, names[report]);
            const QString label = report < 2 ? names[report] : Writer::usageReports[report - 2].toString();
            for (int i = 0; i < instancesPerReport; ++i) {
                // The snapshot's instances are the 30 days before the ongoing request's.
                const QDate processed = newest.addDays(-(r * instancesPerReport + i));
                const QByteArray text = segmentText(report, processed.addDays(-1).toString(Qt::ISODate).toLatin1());
                textBytes += text.size();
                const QByteArray file = GzipFile::member(text);
                const QString instanceID = QStringLiteral("%1-i%2").arg(reportID).arg(i);
                model.addAnalyticsReportInstance(reportID, instanceID, processed.toString(Qt::ISODate));
                model.addAnalyticsReportSegment(instanceID, instanceID + QStringLiteral("-s"),
                                                model.addReportFile(instanceID + QStringLiteral(".gz"), file));
                files.append({label, report >= 2, file});
            }
        }
    }

    const ASCCredentials credentials = Bench::peerCredentials(peer);
    QNetworkAccessManager network;
    ASCClient client(credentials, &network, peer.baseURL());
    client.setClock(&clock);
    RecordingSleeper sleeper;
    client.setSleeper(&sleeper);
    Writer writer(client, &sleeper);

    QElapsedTimer wall;
    wall.start();
    const auto fetched = QCoro::waitFor(writer.fetchAnalytics(requestIDs, {}, 500));
    const qint64 fetchMs = wall.elapsed();
    if (!fetched) {
        std::fprintf(stderr, "the fetch failed: %s\n", qPrintable(fetched.error().errorDescription()));
        return 1;
    }
    const int expectedRequests = int(requestIDs.size()) * 6 + 2 * int(files.size());

    // The reader alone over the same files, as the fetch runs it for each segment.
    QElapsedTimer reading;
    reading.start();
    UsageRows usage;
    AnalyticsRows rows;
    TerritoryDownloads territories;
    for (const SegmentFile &file : std::as_const(files)) {
        const auto text = ReportFile::text(file.bytes);
        if (!text) {
            std::fprintf(stderr, "a generated file did not read\n");
            return 1;
        }
        if (file.usage)
            parseUsageSegment(text.value(), file.label, usage);
        else
            parseAnalyticsSegment(text.value(), file.label, rows, territories);
    }
    const double readSeconds = double(reading.nsecsElapsed()) / 1e9;
    const double megabytes = double(textBytes) / 1e6;

    std::printf("analytics fetch: %lld instances read (%lld unread), %lld rows, %lld usage days; %lld requests (%d expected: "
                "12 listing pages + 2 per instance); wall %lld ms\n",
                static_cast<long long>(fetched->instances.size()), static_cast<long long>(fetched->unreadInstances.size()),
                static_cast<long long>(fetched->days.size()), static_cast<long long>(fetched->usage.size()),
                static_cast<long long>(client.requestLog().size()), expectedRequests, static_cast<long long>(fetchMs));
    std::printf("reader: %.1f MB of segment text (%lld files, %d lines each) in %.0f ms: %.1f MB/s, gunzip included "
                "(target 30 MB/s)\n",
                megabytes, static_cast<long long>(files.size()), linesPerSegment, readSeconds * 1000.0, megabytes / readSeconds);
    if (fetched->instances.size() != files.size() || client.requestLog().size() != expectedRequests) {
        std::fprintf(stderr, "the fetch did not read every instance with the expected requests\n");
        return 1;
    }
    return 0;
}
