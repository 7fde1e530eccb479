#include "analytics/AnalyticsCache.h"

#include "json/StoredJSON.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace {

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

bool isArrayOfObjects(const QJsonArray &array)
{
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            return false;
    }
    return true;
}

bool isObjectOfObjects(const QJsonObject &object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject())
            return false;
    }
    return true;
}

} // namespace

AnalyticsCache::DownloadTotals AnalyticsCache::downloadTotals(qsizetype dayCount) const
{
    DownloadTotals out;
    // Day keys sort as dates; the newest are last.
    auto day = territories.cend();
    for (qsizetype n = 0; n < dayCount && day != territories.cbegin(); ++n) {
        --day;
        for (auto it = day.value().cbegin(); it != day.value().cend(); ++it) {
            qint64 &sum = out.byTerritory[it.key()];
            sum = saturatingAdd(sum, it.value());
            out.total = saturatingAdd(out.total, it.value());
        }
    }
    return out;
}

QJsonObject AnalyticsCache::toJson() const
{
    StoredJSON::Writer w;
    w.value(QStringLiteral("days"), days);
    QJsonObject territoryObject;
    for (auto day = territories.begin(); day != territories.end(); ++day) {
        QJsonObject perTerritory;
        for (auto t = day.value().begin(); t != day.value().end(); ++t)
            perTerritory.insert(t.key(), t.value());
        territoryObject.insert(day.key(), perTerritory);
    }
    w.value(QStringLiteral("territories"), territoryObject);
    QStringList seen(seenInstances.begin(), seenInstances.end());
    seen.sort();
    w.textList(QStringLiteral("seenInstances"), seen);
    w.textList(QStringLiteral("requestIDs"), requestIDs);
    w.optionalDate(QStringLiteral("requestedAt"), requestedAt);
    w.optionalDate(QStringLiteral("refreshedAt"), refreshedAt);
    if (insights)
        w.value(QStringLiteral("insights"), *insights);
    w.value(QStringLiteral("questions"), questions);
    w.value(QStringLiteral("usage"), usage);
    w.value(QStringLiteral("sales"), sales);
    w.optionalText(QStringLiteral("vendorNumber"), vendorNumber);
    w.optionalDate(QStringLiteral("salesRefreshedAt"), salesRefreshedAt);
    return w.object();
}

std::optional<QByteArray> AnalyticsCache::encode() const
{
    return StoredJSON::encode(toJson());
}

std::optional<AnalyticsCache> AnalyticsCache::fromJson(const QJsonObject &object)
{
    StoredJSON::Reader r(object);
    AnalyticsCache cache;
    if (auto v = r.optionalArray(QStringLiteral("days"))) {
        if (!isArrayOfObjects(*v))
            return std::nullopt;
        cache.days = *v;
    }
    if (auto v = r.optionalObject(QStringLiteral("territories"))) {
        for (auto day = v->begin(); day != v->end(); ++day) {
            if (!day.value().isObject())
                return std::nullopt;
            QMap<QString, qint64> perTerritory;
            const QJsonObject inner = day.value().toObject();
            for (auto t = inner.begin(); t != inner.end(); ++t) {
                const std::optional<qint64> downloads = StoredJSON::toInteger(t.value());
                if (!downloads)
                    return std::nullopt;
                perTerritory.insert(t.key(), *downloads);
            }
            cache.territories.insert(day.key(), perTerritory);
        }
    }
    if (auto v = r.optionalTextList(QStringLiteral("seenInstances")))
        cache.seenInstances = QSet<QString>(v->begin(), v->end());
    if (auto v = r.optionalTextList(QStringLiteral("requestIDs")))
        cache.requestIDs = *v;
    cache.requestedAt = r.optionalDate(QStringLiteral("requestedAt"));
    cache.refreshedAt = r.optionalDate(QStringLiteral("refreshedAt"));
    cache.insights = r.optionalObject(QStringLiteral("insights"));
    if (auto v = r.optionalArray(QStringLiteral("questions"))) {
        if (!isArrayOfObjects(*v))
            return std::nullopt;
        cache.questions = *v;
    }
    if (auto v = r.optionalObject(QStringLiteral("usage"))) {
        if (!isObjectOfObjects(*v))
            return std::nullopt;
        cache.usage = *v;
    }
    if (auto v = r.optionalObject(QStringLiteral("sales"))) {
        if (!isObjectOfObjects(*v))
            return std::nullopt;
        cache.sales = *v;
    }
    cache.vendorNumber = r.optionalText(QStringLiteral("vendorNumber"));
    cache.salesRefreshedAt = r.optionalDate(QStringLiteral("salesRefreshedAt"));
    if (!r.ok())
        return std::nullopt;
    return cache;
}

std::optional<AnalyticsCache> AnalyticsCache::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return std::nullopt;
    return fromJson(*object);
}
