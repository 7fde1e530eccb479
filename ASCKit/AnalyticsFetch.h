#pragma once

#include "AnalyticsSegment.h"
#include "analytics/AnalyticsDay.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// What one App Analytics fetch read from the instances the caller had not seen. Beside the sums it
// says which report filled which day, so that a merge overwrites only those fields: a day one
// report restates keeps the other report's numbers in the cache.
struct AnalyticsFetch {
    UsageRows usage; // day → the usage reports' numbers
    QList<AnalyticsRow> rows; // one per day and source type, in no particular order
    TerritoryDownloads territoryDownloads;
    QSet<QString> instances; // every one read whole by this fetch
    // "date|source" of `rows` → the reports that filled it; the fields of the others are 0 and mean nothing.
    QMap<QString, AnalyticsDayFields> rowFields;
    QMap<QString, UsageFields> usageFields; // day of `usage` → the usage reports that filled it
    QSet<QString> territoryDays; // the days of `territoryDownloads` a downloads report filled
    // Instances left unread because of a bad segment file → why, in a short sentence. They are not
    // in `instances`, so the next fetch tries them again.
    QMap<QString, QString> unreadInstances;

    bool operator==(const AnalyticsFetch &) const = default;
};
