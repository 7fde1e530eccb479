#pragma once

#include "analytics/AnalyticsCache.h"
#include "analytics/AnalyticsDay.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// What one App Analytics fetch read from the instances the caller had not seen, in the cache's own
// terms. Each update carries only the fields of the reports that filled it, so that a merge
// overwrites only those: a day one report restates keeps the other report's numbers in the cache.
// Rows whose date is not a day key are left out.
struct AnalyticsFetch {
    QList<AnalyticsDayUpdate> days; // one per day key and traffic source, in that order
    QList<UsageDayUpdate> usage;    // one per day key, in order
    // Day key → territory → first-time downloads, for the days a downloads report filled; each day
    // replaces the cache's whole.
    QMap<QString, QMap<QString, qint64>> territories;
    QSet<QString> instances; // every one read whole by this fetch
    // Instances left unread because of a bad segment file → why, in a short sentence. They are not
    // in `instances`, so the next fetch tries them again.
    QMap<QString, QString> unreadInstances;

    bool operator==(const AnalyticsFetch &) const = default;
};

// The traffic source of a report's "source type" text, compared lower-cased and whole: none for
// the empty text (such a row is dropped), `other` for a text not in the table.
[[nodiscard]] std::optional<TrafficSource> trafficSource(QStringView sourceText);

// Merges a fetch into the cache: its rows and usage over the stored fields of the reports that
// filled them, its territory days whole, its instances added to the seen ones, and `refreshedAt`
// set to `now`.
void mergeFetch(AnalyticsCache &cache, const AnalyticsFetch &fetch, const QDateTime &now);
