#include "AnalyticsSegment.h"

#include "TabSeparated.h"

using namespace ReportNumber;

void parseUsageSegment(QStringView text, QStringView label, UsageRows &usage)
{
    TabSeparated table(text);
    const auto date = table.column(u"date");
    if (!date)
        return;
    enum class Reading { sessions, installations, purchases };
    const Reading reading = label == AnalyticsSegment::sessionsLabel       ? Reading::sessions
                            : label == AnalyticsSegment::installationsLabel ? Reading::installations
                                                                           : Reading::purchases;
    const auto sessions = table.column(u"sessions");
    const auto duration = table.column(u"total session duration");
    const auto devices = table.column(u"unique devices");
    const auto counts = table.column(u"counts");
    const auto event = table.column(u"event");
    const auto purchases = table.column(u"purchases");
    const auto proceeds = table.column(u"proceeds in usd");
    const auto sales = table.column(u"sales in usd");
    while (table.next()) {
        UsageRow &row = usage[table.field(date).toString()];
        switch (reading) {
        case Reading::sessions:
            row.sessions = add(row.sessions, truncatedCount(table.field(sessions)));
            row.sessionSeconds = add(row.sessionSeconds, truncatedCount(table.field(duration)));
            row.activeDevices = add(row.activeDevices, truncatedCount(table.field(devices)));
            break;
        case Reading::installations: {
            const qint64 n = truncatedCount(table.field(counts));
            const QString kind = lowered(table.field(event));
            if (kind == u"install")
                row.installs = add(row.installs, n);
            else if (kind == u"delete")
                row.deletions = add(row.deletions, n);
            break;
        }
        case Reading::purchases:
            row.purchases = add(row.purchases, truncatedCount(table.field(purchases)));
            row.proceedsUSD = add(row.proceedsUSD, money(table.field(proceeds)));
            row.salesUSD = add(row.salesUSD, money(table.field(sales)));
            break;
        }
    }
}

void parseAnalyticsSegment(QStringView text, QStringView reportName, AnalyticsRows &rows,
                           TerritoryDownloads &territoryDownloads)
{
    TabSeparated table(text);
    const auto date = table.column(u"date");
    const auto counts = table.column(u"counts");
    if (!date || !counts)
        return;
    const bool engagement = reportName == AnalyticsSegment::engagementReport;
    const auto uniqueCounts = table.column(u"unique counts");
    const auto source = table.column(u"source type");
    const auto territory = table.column(u"territory");
    const auto event = table.column(u"event");
    const auto downloadType = table.column(u"download type");
    const auto engagementCounts = uniqueCounts ? uniqueCounts : counts;
    QString key;
    while (table.next()) {
        const QStringView day = table.field(date);
        const QStringView sourceText = table.field(source);
        key.clear();
        key.append(day).append(u'|').append(sourceText);
        auto found = rows.find(key);
        if (found == rows.end())
            found = rows.insert(key, AnalyticsRow{.date = day.toString(), .source = sourceText.toString()});
        AnalyticsRow &row = *found;
        if (engagement) {
            const qint64 n = count(table.field(engagementCounts));
            const QString kind = lowered(table.field(event));
            if (kind == u"impression")
                row.impressions = add(row.impressions, n);
            else if (kind == u"page view")
                row.pageViews = add(row.pageViews, n);
            continue;
        }
        const qint64 n = count(table.field(counts));
        const QString kind = lowered(table.field(downloadType));
        if (kind == u"first-time download") {
            row.downloads = add(row.downloads, n);
            const QStringView place = table.field(territory);
            if (!place.isEmpty()) {
                qint64 &perTerritory = territoryDownloads[day.toString()][place.toString()];
                perTerritory = add(perTerritory, n);
            }
        } else if (kind == u"redownload") {
            row.redownloads = add(row.redownloads, n);
        }
    }
}
