#pragma once

// A year of cached analytics as a busy app's project holds it: 367 days × 5 sources, 175
// territories a day, and 365 sales days with 175 countries each.

#include "analytics/AnalyticsCache.h"
#include "analytics/AnalyticsDay.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace AnalyticsYear {

inline AnalyticsCache cache()
{
    AnalyticsCache out;
    const QDate newest(2026, 9, 30);
    QStringList territories;
    for (int i = 0; i < 175; ++i)
        territories.append(QString(QChar(u'A' + i / 26)) + QChar(u'A' + i % 26));
    QList<AnalyticsDay> rows;
    for (int d = 366; d >= 0; --d) {
        const QString key = newest.addDays(-d).toString(Qt::ISODate);
        for (const TrafficSource source : allCases<TrafficSource>())
            rows.append({.date = key, .source = source, .impressions = 1000 + d, .pageViews = 300 + d,
                         .downloads = 40 + d, .redownloads = 5});
        QMap<QString, qint64> &perTerritory = out.territories[key];
        for (int t = 0; t < territories.size(); ++t)
            perTerritory.insert(territories.at(t), t + d);
        if (d < 365) {
            SalesDay sales;
            sales.downloads = 200;
            for (int t = 0; t < territories.size(); ++t)
                sales.countries.insert(territories.at(t), t);
            out.sales.insert(key, sales);
        }
    }
    out.mergeDays(rows);
    out.requestIDs = {QStringLiteral("r-ongoing")};
    out.refreshedAt = QDateTime(newest, QTime(9, 0), Qt::UTC);
    return out;
}

} // namespace AnalyticsYear
