// App Analytics: report requests, and the fetch of their unseen report instances.
#include "Writer.h"

#include "ReportFile.h"
#include "RequestBody.h"
#include "TabSeparated.h"

#include <algorithm>
#include <map>

namespace {

// Gathers App Analytics numbers from report instances the caller has not seen yet and turns them
// into updates for the cache. fetchAnalytics lists the instances of each request, sorts them
// newest first, reads the unseen ones one at a time and hands the parsed rows to FetchSums, whose
// finish() builds the result. That order matters, because the sums keep the first value they get
// for a report and day and ignore later ones. A file that cannot be unpacked costs only its
// instance, which is noted with a reason, while a failed request ends the whole fetch.
// requestAnalytics stands before all this: it creates the report requests and returns the ids that
// the listing starts from.
const QString reportsLimit = QStringLiteral("200");

// Asked twice for each instance: readAnalyticsInstance picks the parser by it, and fetchAnalytics
// picks which half of the sums to take. Both must get the same answer, or the fetch would read the
// half that was never filled.
[[nodiscard]] bool isUsageFamily(QStringView label)
{
    return std::find(Writer::usageReports.begin(), Writer::usageReports.end(), label) != Writer::usageReports.end();
}

// The address of a segment file; none unless it is an absolute web address.
[[nodiscard]] std::optional<QUrl> downloadAddress(const Resource &segment)
{
    const std::optional<QString> text = segment.string(QStringLiteral("url"));
    if (!text)
        return std::nullopt;
    // Strict mode makes a malformed address invalid; Qt's default mode would try to repair it.
    const QUrl url(*text, QUrl::StrictMode);
    // Validity alone is not enough: a relative text such as "files/a.gz" is a valid QUrl, but has
    // neither host nor scheme.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        return std::nullopt;
    return url;
}

[[nodiscard]] QString unreadReason(ReportFile::TextError error)
{
    // There is no default case, so a compiler can point out an error kind that is added to
    // TextError but not here. The returned text becomes the instance's entry in unreadInstances.
    switch (error) {
    case ReportFile::TextError::undecodable:
        return QStringLiteral("A report file is damaged and could not be unpacked.");
    case ReportFile::TextError::tooLarge:
        return QStringLiteral("A report file is too large to unpack.");
    case ReportFile::TextError::notUTF8:
        return QStringLiteral("A report file is not UTF-8 text.");
    }
    return {};
}

// The fetch's sums. Instances arrive newest first, so a report's day (and source text) keeps the
// numbers of the first instance that has it; the taken keys ("report|day…") record which it did.
// Rows stay keyed by Apple's texts until the end, when they become the cache's updates.
struct FetchSums {
    AnalyticsFetch fetch;
    // One row per day, shared by the usage reports; each of them writes only its own columns.
    UsageRows usage;
    QMap<QString, UsageFields> usageFields; // day of `usage` → the usage reports that filled it
    AnalyticsRows rows;
    QMap<QString, AnalyticsDayFields> rowFields; // key of `rows` → the reports that filled it
    // Three key shapes share this set: "family|day" for usage, "report|" plus the row's key for
    // engagement, and "report|day|territories" for a day's territory split.
    QSet<QString> taken;

    // Merges one instance of one usage report. Sessions, installations and purchases of a day
    // arrive in separate instances and meet in the same row.
    void addUsage(const QString &family, const UsageRows &instanceUsage)
    {
        // A label that is neither sessions nor installations is taken for purchases, so a further
        // usage family needs a branch of its own here and in the switch.
        const UsageField field = family == AnalyticsSegment::sessionsLabel         ? UsageField::sessions
                                 : family == AnalyticsSegment::installationsLabel ? UsageField::installs
                                                                                  : UsageField::purchases;
        for (auto read = instanceUsage.begin(); read != instanceUsage.end(); ++read) {
            // The family is part of the key, so reports do not block each other. If the newest
            // sessions instance gives 40 sessions for a day and an older one gives 35, the second
            // is skipped and 40 stays; an installations instance for that day still gets in.
            const QString key = family + QLatin1Char('|') + read.key();
            if (taken.contains(key))
                continue;
            // Creates an empty row for a new day, or returns the one that another family has
            // begun.
            UsageRow &row = usage[read.key()];
            switch (field) {
            case UsageField::sessions:
                row.sessions = read->sessions;
                row.sessionSeconds = read->sessionSeconds;
                row.activeDevices = read->activeDevices;
                break;
            case UsageField::installs:
                row.installs = read->installs;
                row.deletions = read->deletions;
                break;
            case UsageField::purchases:
                row.purchases = read->purchases;
                row.proceedsUSD = read->proceedsUSD;
                break;
            }
            // Records which columns of the day were really read, so that the update can tell them
            // from columns no report has filled.
            usageFields[read.key()] |= field;
            taken.insert(key);
        }
    }

    void addEngagement(const QString &report, const AnalyticsRows &instanceRows, const TerritoryDownloads &territories)
    {
        // Any label other than the discovery report's is handled as the downloads report.
        const bool discovery = report == Writer::discoveryReport;
        const QString prefix = report + QLatin1Char('|');
        for (auto read = instanceRows.begin(); read != instanceRows.end(); ++read) {
            const QString key = prefix + read.key();
            if (taken.contains(key))
                continue;
            auto row = rows.find(read.key());
            // Whichever report reaches the row first creates it with its date and source; the
            // other then finds it and adds only its own two columns. The order of the two reports
            // therefore does not matter.
            if (row == rows.end())
                row = rows.insert(read.key(), AnalyticsRow{.date = read->date, .source = read->source});
            if (discovery) {
                row->impressions = read->impressions;
                row->pageViews = read->pageViews;
            } else {
                row->downloads = read->downloads;
                row->redownloads = read->redownloads;
            }
            rowFields[read.key()] |= discovery ? AnalyticsDayField::discovery : AnalyticsDayField::downloads;
            taken.insert(key);
        }
        for (auto day = territories.begin(); day != territories.end(); ++day) {
            // The suffix keeps the territory split apart from the day's rows. Without it, a key
            // taken by one could hide the other.
            const QString key = prefix + day.key() + QStringLiteral("|territories");
            if (taken.contains(key) || !analyticsDate(day.key()))
                continue;
            // Replaced, not added to: an older instance restating the day is not counted twice.
            fetch.territories[day.key()] = day.value();
            taken.insert(key);
        }
    }

    // The rows and usage days as the cache's updates. Source texts that name one traffic source
    // add up (Apple has several that count as "other"), and their report fields join.
    AnalyticsFetch finish()
    {
        // Keyed by day and parsed source, so different source texts can meet in one entry. The map
        // is ordered, so the updates come out sorted by the date text and then by source.
        std::map<std::pair<QString, TrafficSource>, AnalyticsDayUpdate> days;
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            const std::optional<TrafficSource> source = trafficSource(row->source);
            // A row whose source text is not recognised, or whose date does not parse, is left out
            // of every total.
            if (!source || !analyticsDate(row->date))
                continue;
            // try_emplace leaves an existing entry alone, so the update is set up once and later
            // texts add to it. Two texts that name the same source, with 10 and 5 impressions on
            // one day, end as one update of 15.
            auto [at, added] = days.try_emplace({row->date, *source});
            AnalyticsDayUpdate &update = at->second;
            if (added)
                update = {.day = {.date = row->date, .source = *source}, .fields = {}};
            AnalyticsDay &day = update.day;
            day.impressions = ReportNumber::add(day.impressions, row->impressions);
            day.pageViews = ReportNumber::add(day.pageViews, row->pageViews);
            day.downloads = ReportNumber::add(day.downloads, row->downloads);
            day.redownloads = ReportNumber::add(day.redownloads, row->redownloads);
            update.fields |= rowFields.value(row.key());
        }
        for (auto &entry : days)
            fetch.days.append(std::move(entry.second));
        for (auto day = usage.cbegin(); day != usage.cend(); ++day) {
            if (!analyticsDate(day.key()))
                continue;
            fetch.usage.append({.date = day.key(),
                                .day = {.sessions = day->sessions,
                                        .sessionSeconds = day->sessionSeconds,
                                        .activeDevices = day->activeDevices,
                                        .installs = day->installs,
                                        .deletions = day->deletions,
                                        .purchases = day->purchases,
                                        .proceedsUSD = day->proceedsUSD},
                                .fields = usageFields.value(day.key())});
        }
        // Moves the result out of the member, so finish() is called once, after the last instance
        // has been added.
        return std::move(fetch);
    }
};

} // namespace

QCoro::Task<ASCResult<QList<Writer::AnalyticsRequestInfo>>> Writer::analyticsRequests(QString appID)
{
    const QString path = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/analyticsReportRequests");
    ASCClient::Query none;
    const auto document = co_await get(path, std::move(none));
    if (!document)
        co_return document.error();
    QList<AnalyticsRequestInfo> requests;
    // An absent attribute is an empty optional, which equals neither "ONGOING" nor true: such a
    // request counts as not ongoing and not stopped.
    for (const Resource &resource : document->data)
        requests.append({.id = resource.id,
                         .ongoing = resource.string(QStringLiteral("accessType")) == QStringLiteral("ONGOING"),
                         .stoppedDueToInactivity = resource.boolean(QStringLiteral("stoppedDueToInactivity")) == true});
    co_return requests;
}

// Can be repeated for the same app: a request that exists already answers with a conflict, and its
// id is then found through the listing at the end.
QCoro::Task<ASCResult<QStringList>> Writer::requestAnalytics(QString appID)
{
    QStringList ids;
    const QString path = QStringLiteral("/v1/analyticsReportRequests");
    // The ongoing request is the one that must work: for it, any error but a conflict ends the
    // call. The snapshot ends the call only when it is forbidden.
    for (const QString &accessType : {QStringLiteral("ONGOING"), QStringLiteral("ONE_TIME_SNAPSHOT")}) {
        const QJsonObject body = RequestBody::document(
            QStringLiteral("analyticsReportRequests"), std::nullopt,
            QJsonObject{{QStringLiteral("accessType"), accessType}},
            QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
        const QByteArray method("POST");
        // Started in a statement of its own: GCC 12 at -O2 mishandles a call's by-value arguments
        // awaited inside a loop.
        auto sending = send(method, path, body);
        const auto created = co_await sending;
        if (created) {
            // A success without a resource in its reply adds no id here; the listing below can
            // still supply it.
            if (created.value() && !created.value()->data.isEmpty())
                ids.append(created.value()->data.first().id);
            continue;
        }
        const ASCError &error = created.error();
        if (error.code() == ASCError::Code::forbidden)
            co_return ASCError::forbidden(
                QStringLiteral("Switching on App Analytics needs an App Store Connect key with the Admin role. ")
                + error.detail());
        // An app that already has the request answers with a conflict; the snapshot is optional.
        if (error.code() == ASCError::Code::conflict || accessType != QStringLiteral("ONGOING"))
            continue;
        co_return error;
    }
    // Read after both attempts, so that it also covers requests that were there before. Those
    // stopped for inactivity add no id.
    const auto listed = co_await analyticsRequests(appID);
    if (!listed)
        co_return listed.error();
    for (const AnalyticsRequestInfo &request : listed.value()) {
        if (!request.stoppedDueToInactivity)
            ids.append(request.id);
    }
    // A request created just now can be in the listing as well, and would otherwise be fetched
    // twice.
    ids.removeDuplicates();
    co_return ids;
}

// Lists the daily instances of the wanted reports of one request. Each gets the name it was
// searched by as its label, not the name in the reply, because the label later chooses the parser
// and the sums.
QCoro::Task<ASCResult<QList<Writer::AnalyticsInstance>>> Writer::analyticsInstances(QString requestID, QString usageCutOff)
{
    // Arguments are built in statements of their own: GCC 12 mishandles some temporaries that
    // live across a suspension.
    const QString reportList = QStringLiteral("/v1/analyticsReportRequests/") + requestID + QStringLiteral("/reports");
    const ASCClient::Query pageSize{{QStringLiteral("limit"), reportsLimit}};
    // The last argument limits the pages: 10 pages of 200 leave room for 2000 reports. Below, it
    // is 5 pages for an engagement report and 2 for a usage report.
    const auto reports = co_await getAll(reportList, pageSize, 10);
    if (!reports)
        co_return reports.error();
    const ASCClient::Query daily{{QStringLiteral("filter[granularity]"), QStringLiteral("DAILY")},
                                 {QStringLiteral("limit"), reportsLimit}};
    const QString name = QStringLiteral("name");
    QList<AnalyticsInstance> listed;
    const std::array<QStringView, 2> engagementReports{discoveryReport, downloadsReport};
    for (const QStringView wanted : engagementReports) {
        const auto report = std::find_if(reports->data.begin(), reports->data.end(),
                                         [&](const Resource &resource) { return resource.string(name) == wanted; });
        // A request need not offer every report; a missing one gives no instances and is not an
        // error.
        if (report == reports->data.end())
            continue;
        const QString instanceList = QStringLiteral("/v1/analyticsReports/") + report->id + QStringLiteral("/instances");
        auto listing = getAll(instanceList, daily, 5);
        const auto instances = co_await listing;
        if (!instances)
            co_return instances.error();
        for (const Resource &instance : instances->data)
            listed.append({.id = instance.id,
                           .label = wanted.toString(),
                           .processingDate = instance.string(QStringLiteral("processingDate")).value_or(QString())});
    }
    for (const QStringView family : usageReports) {
        // Each family has variants ("App Sessions Detailed"); only the standard one is read.
        const auto report = std::find_if(reports->data.begin(), reports->data.end(), [&](const Resource &resource) {
            const std::optional<QString> reportName = resource.string(name);
            return reportName && reportName->startsWith(family) && reportName->endsWith(QStringLiteral("Standard"));
        });
        if (report == reports->data.end())
            continue;
        const QString instanceList = QStringLiteral("/v1/analyticsReports/") + report->id + QStringLiteral("/instances");
        auto listing = getAll(instanceList, daily, 2);
        const auto instances = co_await listing;
        if (!instances)
            co_return instances.error();
        for (const Resource &instance : instances->data) {
            const QString processed = instance.string(QStringLiteral("processingDate")).value_or(QString());
            // The days are compared as text, which follows the calendar for year-first dates:
            // "2024-03-31" sorts before "2024-04-01". The cut-off day itself is kept, and an
            // undated instance is dropped. The engagement instances above have no cut-off.
            if (processed.isEmpty() || processed < usageCutOff)
                continue;
            listed.append({.id = instance.id, .label = family.toString(), .processingDate = processed});
        }
    }
    co_return listed;
}

QCoro::Task<ASCResult<Writer::AnalyticsInstanceSums>> Writer::readAnalyticsInstance(AnalyticsInstance instance)
{
    const QString segmentList = QStringLiteral("/v1/analyticsReportInstances/") + instance.id + QStringLiteral("/segments");
    ASCClient::Query none;
    const auto segments = co_await getAll(segmentList, std::move(none), 10);
    if (!segments)
        co_return segments.error();
    const bool usage = isUsageFamily(instance.label);
    AnalyticsInstanceSums sums;
    for (const Resource &segment : segments->data) {
        // An instance is read whole or not at all: a part of its days would pass for all of them.
        const std::optional<QUrl> url = downloadAddress(segment);
        if (!url)
            co_return AnalyticsInstanceSums{.unreadReason = QStringLiteral("A report file has no usable download address.")};
        // Tested for each segment, because the client may have gone while the coroutine was
        // suspended in the download before.
        if (!m_client)
            co_return ASCError::offline();
        // The address is pre-signed: the client sends it no token and logs only its host.
        auto downloading = m_client->downloadReport(*url);
        const auto bytes = co_await downloading;
        // A failed download is returned as an error and ends the fetch. A file that arrives but
        // cannot be read gives a reason instead, and the fetch goes on with the next instance.
        if (!bytes)
            co_return bytes.error();
        const auto text = ReportFile::text(bytes.value());
        if (!text)
            co_return AnalyticsInstanceSums{.unreadReason = unreadReason(text.error())};
        // All segments are parsed into the same sums, so an instance split over several files
        // comes out as one.
        if (usage)
            parseUsageSegment(text.value(), instance.label, sums.usage);
        else
            parseAnalyticsSegment(text.value(), instance.label, sums.rows, sums.territoryDownloads);
    }
    co_return sums;
}

// An error returned from here discards everything gathered so far, so no instance is reported as
// read unless the whole call succeeds.
QCoro::Task<ASCResult<AnalyticsFetch>> Writer::fetchAnalytics(QStringList requestIDs, QSet<QString> seen, int limit)
{
    // The loop below stops when `examined` equals the limit, which a negative number would never
    // do. A limit of 0 is accepted: the instances are listed, but none is read.
    if (limit < 0)
        co_return ASCError::decoding(QStringLiteral("a negative limit"));
    if (!m_client)
        co_return ASCError::offline();
    const QString usageCutOff = analyticsDayString(m_client->clock().now().addSecs(-usageHistorySeconds));
    QList<AnalyticsInstance> listed;
    for (const QString &requestID : std::as_const(requestIDs)) {
        auto listing = analyticsInstances(requestID, usageCutOff);
        const auto instances = co_await listing;
        if (!instances)
            co_return instances.error();
        listed += instances.value();
    }
    // Newest processing day first; equal days keep the listing order, undated ones come last.
    std::stable_sort(listed.begin(), listed.end(), [](const AnalyticsInstance &a, const AnalyticsInstance &b) {
        return a.processingDate > b.processingDate;
    });
    // The limit counts unseen instances only: seen ones cost nothing, so a long history never
    // hides the older instances still unread.
    FetchSums sums;
    int examined = 0;
    for (const AnalyticsInstance &instance : std::as_const(listed)) {
        // With a limit of 2 and the instances A (seen), B, C and D, A is passed over, B and C are
        // read, and the loop stops at D.
        if (examined == limit)
            break;
        if (seen.contains(instance.id))
            continue;
        // Counted before the read, so an instance that turns out to be unreadable uses up one
        // place too.
        ++examined;
        auto reading = readAnalyticsInstance(instance);
        const auto read = co_await reading;
        if (!read)
            co_return read.error();
        if (read->unreadReason) {
            sums.fetch.unreadInstances.insert(instance.id, *read->unreadReason);
            continue;
        }
        if (isUsageFamily(instance.label))
            sums.addUsage(instance.label, read->usage);
        else
            sums.addEngagement(instance.label, read->rows, read->territoryDownloads);
        // Set only after the numbers were added. An instance is thus either here or in
        // unreadInstances, never in both from the same pass.
        sums.fetch.instances.insert(instance.id);
    }
    co_return sums.finish();
}
