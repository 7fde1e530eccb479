#include "AnalyticsMerge.h"

#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

namespace {

QSet<QString> dayKeys(const AnalyticsCache &cache)
{
    QSet<QString> keys;
    for (const AnalyticsDay &day : cache.days)
        keys.insert(day.date);
    return keys;
}

} // namespace

std::optional<qsizetype> mergeAnalyticsFetch(ProjectStore &store, ProjectRecord &project, const AnalyticsFetch &fetch)
{
    AnalyticsCache cache = project.analyticsCache();
    const QSet<QString> before = dayKeys(cache);
    mergeFetch(cache, fetch, store.clock().now());
    if (!project.setAnalyticsCache(cache))
        return std::nullopt;
    store.save();
    return dayKeys(cache).subtract(before).size();
}
