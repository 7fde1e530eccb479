#include "AnalyticsFetch.h"

std::optional<TrafficSource> trafficSource(QStringView sourceText)
{
    if (sourceText.isEmpty())
        return std::nullopt;
    const QString text = sourceText.toString().toLower();
    if (text == u"app store search" || text == u"search")
        return TrafficSource::search;
    if (text == u"app store browse" || text == u"browse")
        return TrafficSource::browse;
    // Apple writes "referrer"; the one-r spelling is read the same.
    if (text == u"web referrer" || text == u"web referer")
        return TrafficSource::webReferrer;
    if (text == u"app referrer" || text == u"app referer")
        return TrafficSource::appReferrer;
    return TrafficSource::other;
}

void mergeFetch(AnalyticsCache &cache, const AnalyticsFetch &fetch, const QDateTime &now)
{
    // Territory days first, so that the rows' merge prunes them with the rest.
    for (auto day = fetch.territories.cbegin(); day != fetch.territories.cend(); ++day)
        cache.territories.insert(day.key(), day.value());
    cache.mergeDays(fetch.days);
    cache.mergeUsage(fetch.usage);
    cache.seenInstances.unite(fetch.instances);
    cache.refreshedAt = now;
}
