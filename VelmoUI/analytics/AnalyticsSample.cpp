// The sample app FoodCal's numbers: 120 days made by arithmetic alone, with a subtitle and
// keyword change that lifts search impressions, a screenshot change that lifts search conversion
// and one day with a spike of web visitors.
#include "analytics/AnalyticsModel.h"

#include <QMutex>
#include <QTimeZone>

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QDateTime &sampleEndDate()
{
    static const QDateTime end = *analyticsDate(u"2026-09-30");
    return end;
}

constexpr std::array<std::pair<const char *, double>, 8> territoryShares{{
    {"US", 0.46},
    {"GB", 0.13},
    {"DE", 0.10},
    {"CA", 0.08},
    {"AU", 0.06},
    {"IN", 0.05},
    {"FR", 0.04},
    {"NL", 0.03},
}};

qint64 whole(double value)
{
    return static_cast<qint64>(value); // toward zero
}

} // namespace

AnalyticsCache AnalyticsModel::makeSampleCache()
{
    // The same numbers each time for one time zone: made once (a twentieth of a sample analytics
    // page's first showing) and again only when the zone changes.
    static QMutex lock;
    static QByteArray madeForZone;
    static std::optional<AnalyticsCache> made;
    const QByteArray zoneID = QTimeZone::systemTimeZoneId();
    const QMutexLocker locked(&lock);
    if (made && zoneID == madeForZone)
        return *made;

    AnalyticsCache cache;
    QList<AnalyticsDay> rows;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (int i = 0; i < 120; ++i) {
        const QDateTime date = sampleEndDate().addSecs(qint64(i - 119) * 86400);
        const QString key = analyticsDayString(date);
        // Saturdays and Sundays of the user's time zone, where 00:00 UTC falls.
        const int weekday = date.toTimeZone(zone).date().dayOfWeek();
        const double f = weekday == 6 || weekday == 7 ? 1.18 : 1.0;
        const double w = std::sin(i / 4.3) * 0.08 + 1;
        const double m = std::cos(i / 1.7) * 0.05 + w;

        const qint64 search = whole(((i < 80 ? 820 : 1040) * f) * m);
        const qint64 browse = whole((f * 310) * m);
        const qint64 web = whole(m * 60) + (i == 101 ? 900 : 0);
        rows.append({.date = key,
                     .source = TrafficSource::search,
                     .impressions = search,
                     .pageViews = whole(search * 0.21),
                     .downloads = whole(search * (i < 108 ? 0.034 : 0.045)),
                     .redownloads = whole(search * 0.004)});
        rows.append({.date = key,
                     .source = TrafficSource::browse,
                     .impressions = browse,
                     .pageViews = whole(browse * 0.12),
                     .downloads = whole(browse * 0.018),
                     .redownloads = 1});
        rows.append({.date = key,
                     .source = TrafficSource::webReferrer,
                     .impressions = web,
                     .pageViews = whole(web * 0.7),
                     .downloads = whole(web * (i == 101 ? 0.16 : 0.09)),
                     .redownloads = 0});
    }
    cache.mergeDays(rows);

    QMap<QString, qint64> totals;
    for (const AnalyticsDay &row : rows)
        totals[row.date] += row.downloads;
    for (auto day = totals.cbegin(); day != totals.cend(); ++day) {
        QMap<QString, qint64> split;
        for (const auto &[code, share] : territoryShares)
            split.insert(QString::fromLatin1(code), qint64(std::round(share * double(day.value()))));
        cache.territories.insert(day.key(), split);
    }
    cache.refreshedAt = sampleEndDate();
    made = cache;
    madeForZone = zoneID;
    return cache;
}

QList<StoreChange> AnalyticsModel::sampleStoreChanges()
{
    return {
        {.date = sampleEndDate().addSecs(-3456000), .label = QStringLiteral("Subtitle, Keyword field")},
        {.date = sampleEndDate().addSecs(-1036800), .label = QStringLiteral("Screenshots")},
    };
}
