#pragma once

#include "analytics/AnalyticsCache.h"
#include "analytics/AnalyticsFormat.h"
#include "analytics/StoreChange.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Sums of day rows, all traffic sources together or one source.
struct AnalyticsTotals {
    qint64 impressions = 0;
    qint64 pageViews = 0;
    qint64 downloads = 0;
    qint64 redownloads = 0;

    friend bool operator==(const AnalyticsTotals &, const AnalyticsTotals &) = default;

    // Field by field; the sums stop at the 64-bit limits.
    void add(const AnalyticsTotals &other);
    void add(const AnalyticsDay &row);
    [[nodiscard]] static AnalyticsTotals sum(const QList<AnalyticsDay> &rows);

    // downloads ÷ impressions, and downloads ÷ page views; none without a divisor.
    [[nodiscard]] std::optional<double> conversion() const;
    [[nodiscard]] std::optional<double> pageConversion() const;
};

namespace AnalyticsMath {

// part ÷ whole; none when whole is 0 or less.
[[nodiscard]] std::optional<double> ratio(qint64 part, qint64 whole);
// (current − previous) ÷ previous; none when previous is 0 or less.
[[nodiscard]] std::optional<double> change(qint64 current, qint64 previous);

} // namespace AnalyticsMath

// What the analytics screen shows for a window of days with data: totals against the window
// before, the daily trend, downloads by traffic source, top territories, the effect of the
// latest store changes, and threshold signals.
struct AnalyticsSummary {
    struct Point {
        QDateTime date; // 00:00 UTC of the day key
        qint64 impressions = 0;
        qint64 pageViews = 0;
        qint64 downloads = 0;

        friend bool operator==(const Point &, const Point &) = default;
        [[nodiscard]] std::optional<double> conversion() const;
    };

    struct SourceShare {
        TrafficSource source = TrafficSource::search;
        qint64 downloads = 0;
        double share = 0;                  // of the window's first-time downloads
        std::optional<double> conversion;  // downloads ÷ impressions
        std::optional<double> change;      // downloads against the window before

        friend bool operator==(const SourceShare &, const SourceShare &) = default;
    };

    struct Territory {
        QString code;
        qint64 downloads = 0;

        friend bool operator==(const Territory &, const Territory &) = default;
    };

    struct Impact {
        StoreChange change;
        AnalyticsTotals before; // up to 14 days with data before the change's day
        AnalyticsTotals after;  // up to 14 days with data after it
        std::optional<double> conversionChange;
        bool confident = false;

        friend bool operator==(const Impact &, const Impact &) = default;
    };

    struct Signal {
        QString title;
        QString detail;
        QString kind; // "problem", "win", "opportunity" or "watch"

        friend bool operator==(const Signal &, const Signal &) = default;
    };

    qint64 window = 0;
    AnalyticsTotals current;
    AnalyticsTotals previous;
    QList<Point> series;
    QList<SourceShare> sources;         // most downloads first
    QList<Territory> topTerritories;    // at most 8, most downloads first
    QList<Impact> impacts;              // at most 6, newest change first
    QList<Signal> signalList;           // threshold signals ("signals" is a Qt keyword)
    std::optional<QString> lastDate;    // the newest day key with data

    friend bool operator==(const AnalyticsSummary &, const AnalyticsSummary &) = default;

    // The newest `window` days with data of the cache and the `window` days with data before them.
    [[nodiscard]] static AnalyticsSummary build(const AnalyticsCache &cache, const QList<StoreChange> &changes, qint64 window,
                                                const AnalyticsLocaleFormat &locale = AnalyticsLocaleFormat::system());

    // The totals of up to 14 days with data either side of the change's UTC day; none with fewer
    // than 7 on either side. `dayKeys` ascending; `dayTotals` all rows of each day.
    [[nodiscard]] static std::optional<Impact> impact(const StoreChange &change, const QStringList &dayKeys,
                                                      const QHash<QString, AnalyticsTotals> &dayTotals);

    // The threshold signals, in rule order.
    [[nodiscard]] static QList<Signal> makeSignals(const QList<Point> &series, const AnalyticsTotals &current,
                                                   const AnalyticsTotals &previous, const QList<SourceShare> &sources,
                                                   const AnalyticsLocaleFormat &locale = AnalyticsLocaleFormat::system());
};
