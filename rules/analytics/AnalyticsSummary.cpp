#include "analytics/AnalyticsSummary.h"

#include "text/Text.h"
#include "text/Phrase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr qsizetype sourceCount = 5;

qsizetype sourceIndex(TrafficSource source)
{
    return static_cast<qsizetype>(source);
}

// The rows of one day, all sources and per source.
struct DayData {
    AnalyticsTotals all;
    std::array<AnalyticsTotals, sourceCount> bySource{};
    std::array<bool, sourceCount> hasSource{};
};

struct SourceWindow {
    std::array<AnalyticsTotals, sourceCount> totals{};
    std::array<bool, sourceCount> hasRows{};
};

SourceWindow sourcesOf(const QList<const DayData *> &days)
{
    SourceWindow out;
    for (const DayData *day : days) {
        for (qsizetype s = 0; s < sourceCount; ++s) {
            if (!day->hasSource[s])
                continue;
            out.hasRows[s] = true;
            out.totals[s].add(day->bySource[s]);
        }
    }
    return out;
}

AnalyticsTotals totalsOf(const QList<const DayData *> &days)
{
    AnalyticsTotals out;
    for (const DayData *day : days)
        out.add(day->all);
    return out;
}

} // namespace

// --- AnalyticsTotals ---------------------------------------------------------------------------

void AnalyticsTotals::add(const AnalyticsTotals &other)
{
    impressions = Text::saturatingAdd(impressions, other.impressions);
    pageViews = Text::saturatingAdd(pageViews, other.pageViews);
    downloads = Text::saturatingAdd(downloads, other.downloads);
    redownloads = Text::saturatingAdd(redownloads, other.redownloads);
}

void AnalyticsTotals::add(const AnalyticsDay &row)
{
    add(AnalyticsTotals{.impressions = row.impressions, .pageViews = row.pageViews, .downloads = row.downloads,
                        .redownloads = row.redownloads});
}

AnalyticsTotals AnalyticsTotals::sum(const QList<AnalyticsDay> &rows)
{
    AnalyticsTotals out;
    for (const AnalyticsDay &row : rows)
        out.add(row);
    return out;
}

std::optional<double> AnalyticsTotals::conversion() const
{
    return AnalyticsMath::ratio(downloads, impressions);
}

std::optional<double> AnalyticsTotals::pageConversion() const
{
    return AnalyticsMath::ratio(downloads, pageViews);
}

std::optional<double> AnalyticsSummary::Point::conversion() const
{
    return AnalyticsMath::ratio(downloads, impressions);
}

namespace AnalyticsMath {

std::optional<double> ratio(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return std::nullopt;
    return double(part) / double(whole);
}

std::optional<double> change(qint64 current, qint64 previous)
{
    if (previous <= 0)
        return std::nullopt;
    return (double(current) - double(previous)) / double(previous);
}

} // namespace AnalyticsMath

// --- AnalyticsSummary --------------------------------------------------------------------------

AnalyticsSummary AnalyticsSummary::build(const AnalyticsCache &cache, const QList<StoreChange> &changes, qint64 window,
                                         const AnalyticsLocaleFormat &locale)
{
    AnalyticsSummary summary;
    summary.window = window;
    const qsizetype windowDays = qsizetype(std::clamp<qint64>(window, 0, std::numeric_limits<int>::max()));

    // One pass over the rows, grouped by day key (the stored list may be out of order).
    QHash<QString, DayData> byDay;
    byDay.reserve(cache.days.size() / sourceCount + 1);
    for (const AnalyticsDay &row : cache.days) {
        DayData &day = byDay[row.date];
        const AnalyticsTotals totals{.impressions = row.impressions, .pageViews = row.pageViews, .downloads = row.downloads,
                                     .redownloads = row.redownloads};
        day.all.add(totals);
        const qsizetype s = sourceIndex(row.source);
        day.bySource[s].add(totals);
        day.hasSource[s] = true;
    }
    QStringList keys = byDay.keys();
    std::sort(keys.begin(), keys.end());
    QList<const DayData *> days;
    days.reserve(keys.size());
    for (const QString &key : std::as_const(keys))
        days.append(&byDay.find(key).value());

    if (!keys.isEmpty())
        summary.lastDate = keys.last();

    const qsizetype count = keys.size();
    const qsizetype currentStart = count - std::min(windowDays, count);
    const qsizetype previousStart = currentStart - std::min(windowDays, currentStart);
    const QList<const DayData *> currentDays = days.mid(currentStart);
    const QList<const DayData *> previousDays = days.mid(previousStart, currentStart - previousStart);
    summary.current = totalsOf(currentDays);
    summary.previous = totalsOf(previousDays);

    const qsizetype seriesDays = std::max<qsizetype>(90, 3 * windowDays);
    for (qsizetype i = count - std::min(seriesDays, count); i < count; ++i) {
        const std::optional<QDateTime> date = analyticsDate(keys.at(i));
        if (!date)
            continue;
        const AnalyticsTotals &all = days.at(i)->all;
        summary.series.append({.date = *date, .impressions = all.impressions, .pageViews = all.pageViews, .downloads = all.downloads});
    }

    const SourceWindow currentSources = sourcesOf(currentDays);
    const SourceWindow previousSources = sourcesOf(previousDays);
    const double denominator = double(std::max<qint64>(1, summary.current.downloads));
    for (const TrafficSource source : {TrafficSource::search, TrafficSource::browse, TrafficSource::webReferrer,
                                       TrafficSource::appReferrer, TrafficSource::other}) {
        const qsizetype s = sourceIndex(source);
        const AnalyticsTotals &totals = currentSources.totals[s];
        if (!currentSources.hasRows[s] || Text::saturatingAdd(totals.impressions, totals.downloads) <= 0)
            continue;
        summary.sources.append({.source = source,
                                .downloads = totals.downloads,
                                .share = double(totals.downloads) / denominator,
                                .conversion = AnalyticsMath::ratio(totals.downloads, totals.impressions),
                                .change = previousSources.hasRows[s]
                                    ? AnalyticsMath::change(totals.downloads, previousSources.totals[s].downloads)
                                    : std::nullopt});
    }
    std::stable_sort(summary.sources.begin(), summary.sources.end(),
                     [](const SourceShare &a, const SourceShare &b) { return a.downloads > b.downloads; });

    QHash<QString, qint64> tally;
    for (qsizetype i = currentStart; i < count; ++i) {
        const auto entry = cache.territories.constFind(keys.at(i));
        if (entry == cache.territories.cend())
            continue;
        for (auto it = entry->cbegin(); it != entry->cend(); ++it) {
            qint64 &sum = tally[it.key()];
            sum = Text::saturatingAdd(sum, it.value());
        }
    }
    for (auto it = tally.cbegin(); it != tally.cend(); ++it)
        summary.topTerritories.append({.code = it.key(), .downloads = it.value()});
    // Equal downloads in code order, so the list does not depend on hashing.
    const auto byDownloads = [](const Territory &a, const Territory &b) {
        return a.downloads != b.downloads ? a.downloads > b.downloads : a.code < b.code;
    };
    const qsizetype kept = std::min<qsizetype>(8, summary.topTerritories.size());
    std::partial_sort(summary.topTerritories.begin(), summary.topTerritories.begin() + kept, summary.topTerritories.end(),
                      byDownloads);
    summary.topTerritories.resize(kept);

    QList<StoreChange> newestFirst = changes;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const StoreChange &a, const StoreChange &b) { return a.date > b.date; });
    if (!newestFirst.isEmpty()) {
        QHash<QString, AnalyticsTotals> dayTotals;
        dayTotals.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            dayTotals.insert(keys.at(i), days.at(i)->all);
        for (const StoreChange &change : newestFirst.mid(0, 6)) {
            if (std::optional<Impact> measured = impact(change, keys, dayTotals))
                summary.impacts.append(std::move(*measured));
        }
    }

    summary.signalList = makeSignals(summary.series, summary.current, summary.previous, summary.sources, locale);
    return summary;
}

std::optional<AnalyticsSummary::Impact> AnalyticsSummary::impact(const StoreChange &change, const QStringList &dayKeys,
                                                                 const QHash<QString, AnalyticsTotals> &dayTotals)
{
    const QString changeDay = analyticsDayString(change.date);
    const auto firstNotBefore = std::lower_bound(dayKeys.cbegin(), dayKeys.cend(), changeDay);
    const auto firstAfter = std::upper_bound(firstNotBefore, dayKeys.cend(), changeDay);
    const qsizetype beforeCount = std::min<qsizetype>(14, firstNotBefore - dayKeys.cbegin());
    const qsizetype afterCount = std::min<qsizetype>(14, dayKeys.cend() - firstAfter);
    if (beforeCount < 7 || afterCount < 7)
        return std::nullopt;
    Impact out;
    out.change = change;
    for (auto it = firstNotBefore - beforeCount; it != firstNotBefore; ++it)
        out.before.add(dayTotals.value(*it));
    for (auto it = firstAfter; it != firstAfter + afterCount; ++it)
        out.after.add(dayTotals.value(*it));
    out.confident = out.before.impressions >= 400 && out.before.downloads >= 20 && out.after.impressions >= 400
        && out.after.downloads >= 20;
    const std::optional<double> before = out.before.conversion();
    const std::optional<double> after = out.after.conversion();
    if (before && after && *before > 0)
        out.conversionChange = (*after - *before) / *before;
    return out;
}

QList<AnalyticsSummary::Signal> AnalyticsSummary::makeSignals(const QList<Point> &series, const AnalyticsTotals &current,
                                                              const AnalyticsTotals &previous,
                                                              const QList<SourceShare> &sources,
                                                              const AnalyticsLocaleFormat &locale)
{
    using AnalyticsFormat::percent;
    using AnalyticsFormat::wholePercent;
    QList<Signal> out;

    if (current.pageViews >= 200) {
        const double r = double(current.downloads) / double(current.pageViews);
        if (r < 0.25)
            out.append({.title = QStringLiteral("People look, then leave"),
                        .detail = QStringLiteral("Only ") + QString::number(wholePercent(r))
                            + QStringLiteral("% of product page views end in a download. Screenshots and the first lines "
                                             "of the description are where to look."),
                        .kind = QStringLiteral("problem")});
    }

    if (current.impressions >= 500 && previous.impressions > 0) {
        const double p = double(previous.downloads) / double(previous.impressions);
        const double c = double(current.downloads) / double(current.impressions);
        if (p > 0) {
            const double change = (c - p) / p;
            if (std::abs(change) >= 0.15) {
                const bool up = change > 0;
                out.append({.title = (up ? QStringLiteral("Conversion is up ") : QStringLiteral("Conversion is down "))
                                + QString::number(wholePercent(up ? change : -change)) + u'%',
                            .detail = percent(p) + QStringLiteral(" → ") + percent(c)
                                + QStringLiteral(" of people who saw the app downloaded it, compared with the previous period."),
                            .kind = up ? QStringLiteral("win") : QStringLiteral("problem")});
            }
        }
    }

    const auto search = std::find_if(sources.cbegin(), sources.cend(),
                                     [](const SourceShare &s) { return s.source == TrafficSource::search; });
    if (search != sources.cend() && search->share < 0.35 && current.downloads >= 50)
        out.append({.title = QStringLiteral("Search brings few downloads"),
                    .detail = QStringLiteral("App Store search is ") + QString::number(wholePercent(search->share))
                        + QStringLiteral("% of downloads. Most apps get half or more from search; your keywords are the lever."),
                    .kind = QStringLiteral("opportunity")});

    const qsizetype taken = std::min<qsizetype>(28, series.size());
    if (taken >= 14) {
        const qsizetype first = series.size() - taken;
        double sum = 0;
        for (qsizetype i = first; i < series.size(); ++i)
            sum += double(series.at(i).downloads);
        const double mean = sum / double(taken);
        double squares = 0;
        qsizetype peak = first;
        for (qsizetype i = first; i < series.size(); ++i) {
            const double d = double(series.at(i).downloads) - mean;
            squares += d * d;
            if (series.at(i).downloads > series.at(peak).downloads)
                peak = i;
        }
        const double sd = std::sqrt(squares / double(taken));
        const qint64 k = series.at(peak).downloads;
        if (sd > 0 && double(k) > mean + 3 * sd && k >= 20) {
            const double multiple = std::round(double(k) / std::max(1.0, mean));
            // The point is a day key at midnight UTC: its day is the UTC day, wherever the user is.
            out.append({.title = QStringLiteral("Spike on ") + locale.dayKeyMonthDay(series.at(peak).date),
                        .detail = Phrase::counted(k, u"download") + QStringLiteral(", about ")
                            + QString::number(qint64(multiple)) + QStringLiteral("× a normal day. Worth finding out why."),
                        .kind = QStringLiteral("watch")});
        }
    }
    return out;
}
