#pragma once

#include <QMap>
#include <QString>
#include <QStringView>

// One day and traffic source of the discovery and downloads reports, summed over every other column.
struct AnalyticsRow {
    QString date;      // the file's "date" value, unchanged
    QString source{};  // the "source type" value as written; empty without that column
    QString territory{}; // left empty: downloads by territory are kept apart
    qint64 impressions = 0;
    qint64 pageViews = 0;
    qint64 downloads = 0;
    qint64 redownloads = 0;
    bool operator==(const AnalyticsRow &) const = default;
};

// One day of the usage reports.
struct UsageRow {
    qint64 sessions = 0;
    qint64 sessionSeconds = 0;
    qint64 activeDevices = 0;
    qint64 installs = 0;
    qint64 deletions = 0;
    qint64 purchases = 0;
    double proceedsUSD = 0;
    double salesUSD = 0; // the purchases report's "Sales in USD"
    bool operator==(const UsageRow &) const = default;
};

namespace AnalyticsSegment {

inline constexpr QStringView sessionsLabel = u"App Sessions";
inline constexpr QStringView installationsLabel = u"App Store Installation and Deletion";
inline constexpr QStringView purchasesLabel = u"App Store Purchases";
inline constexpr QStringView engagementReport = u"App Store Discovery and Engagement Standard";
inline constexpr QStringView downloadsReport = u"App Downloads Standard";

} // namespace AnalyticsSegment

// date text → row.
using UsageRows = QMap<QString, UsageRow>;
// "date|source" → row.
using AnalyticsRows = QMap<QString, AnalyticsRow>;
// date text → territory → first-time downloads.
using TerritoryDownloads = QMap<QString, QMap<QString, qint64>>;

// Adds one usage segment into `usage`; the label picks the fields the file feeds. Never fails.
void parseUsageSegment(QStringView text, QStringView label, UsageRows &usage);
// Adds one discovery-and-engagement or downloads segment. Never fails.
void parseAnalyticsSegment(QStringView text, QStringView reportName, AnalyticsRows &rows,
                           TerritoryDownloads &territoryDownloads);
