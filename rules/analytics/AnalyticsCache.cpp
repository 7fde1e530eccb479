#include "analytics/AnalyticsCache.h"

#include "json/JsonScan.h"
#include "json/OrderedWriter.h"
#include "text/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <map>
#include <variant>

using StoredJSON::DecodingError;
using StoredJSON::OrderedWriter;

namespace {

void writeDate(OrderedWriter &out, const QDateTime &date)
{
    out.number(StoredJSON::secondsSinceReferenceDate(date));
}

// The newest `count` entries of a map keyed by day key, oldest first.
template<typename Map>
std::pair<typename Map::const_iterator, typename Map::const_iterator> newest(const Map &map, qsizetype count)
{
    auto first = map.cend();
    for (qsizetype taken = 0; taken < count && first != map.cbegin(); ++taken)
        --first;
    return {first, map.cend()};
}

// --- reading -------------------------------------------------------------------------------

// Day key → territory → first-time downloads.
StoredJSON::Decoded<QMap<QString, qint64>> territoryDownloads(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("territories"));
    QMap<QString, qint64> downloads;
    const QJsonObject &object = r.object();
    // In key order, read where the iteration stands: each goes last, with no lookup.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        downloads.insert(downloads.cend(), key, r.integerValue(it.value(), key));
    }
    return r.finish(std::move(downloads));
}

// The cache's twelve keys. Strict without `unread`; with it, what does not read is set aside there.
StoredJSON::Decoded<AnalyticsCache> read(const QJsonObject &object, AnalyticsCache::Unread *unread,
                                         const std::function<void(const AnalyticsCache::TerritoryDownloads &)> &territoriesRead = {})
{
    StoredJSON::Reader r(object, unread);
    AnalyticsCache cache;
    cache.days = r.optionalDecodedList<AnalyticsDay>(QStringLiteral("days"), &AnalyticsDay::fromJson).value_or(QList<AnalyticsDay>());
    cache.territories = r.optionalDecodedMap<QMap<QString, qint64>>(QStringLiteral("territories"), &territoryDownloads)
                            .value_or(AnalyticsCache::TerritoryDownloads());
    if (territoriesRead)
        territoriesRead(cache.territories);
    const QStringList seen = r.optionalDecodedList<QString>(QStringLiteral("seenInstances"), &StoredJSON::textElement)
                                 .value_or(QStringList());
    cache.seenInstances = QSet<QString>(seen.begin(), seen.end());
    cache.requestIDs = r.optionalDecodedList<QString>(QStringLiteral("requestIDs"), &StoredJSON::textElement)
                           .value_or(QStringList());
    cache.requestedAt = r.optionalDate(QStringLiteral("requestedAt"));
    cache.refreshedAt = r.optionalDate(QStringLiteral("refreshedAt"));
    cache.insights = r.optionalDecoded<AnalyticsInsights>(QStringLiteral("insights"), &AnalyticsInsights::fromJson);
    cache.questions = r.optionalDecodedList<AnalyticsQA>(QStringLiteral("questions"), &AnalyticsQA::fromJson)
                          .value_or(QList<AnalyticsQA>());
    cache.usage = r.optionalDecodedMap<UsageDay>(QStringLiteral("usage"), &UsageDay::fromJson).value_or(QMap<QString, UsageDay>());
    cache.sales = r.optionalDecodedMap<SalesDay>(QStringLiteral("sales"), &SalesDay::fromJson).value_or(QMap<QString, SalesDay>());
    cache.vendorNumber = r.optionalText(QStringLiteral("vendorNumber"));
    cache.salesRefreshedAt = r.optionalDate(QStringLiteral("salesRefreshedAt"));
    return r.finish(std::move(cache));
}

// --- writing -------------------------------------------------------------------------------

// A list with the unread elements back at their old positions (at the end when the list has
// become shorter).
template<typename T>
void writeList(OrderedWriter &out, const QList<T> &items, const QList<StoredList::Unread> &unread)
{
    if (unread.isEmpty()) {
        out.beginArray();
        for (const T &item : items)
            item.write(out);
        out.endArray();
        return;
    }
    QList<std::variant<qsizetype, QJsonValue>> positions;
    for (qsizetype i = 0; i < items.size(); ++i)
        positions.append(i);
    for (const auto &[index, value] : unread)
        positions.insert(std::min(index, positions.size()), value);
    out.beginArray();
    for (const auto &position : std::as_const(positions)) {
        if (const qsizetype *i = std::get_if<qsizetype>(&position))
            items.at(*i).write(out);
        else
            out.value(std::get<QJsonValue>(position));
    }
    out.endArray();
}

// A map by key; an unread member goes back unless the map now holds its key.
template<typename Map, typename Write>
void writeMap(OrderedWriter &out, const Map &map, const QMap<QString, QJsonValue> &unread, Write write)
{
    out.beginObject();
    auto extra = unread.cbegin();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        for (; extra != unread.cend() && extra.key() <= it.key(); ++extra) {
            if (extra.key() != it.key()) {
                out.key(extra.key());
                out.value(extra.value());
            }
        }
        out.key(it.key());
        write(it.value());
    }
    for (; extra != unread.cend(); ++extra) {
        out.key(extra.key());
        out.value(extra.value());
    }
    out.endObject();
}

} // namespace

// --- AnalyticsInsights and AnalyticsQA ---------------------------------------------------------

void AnalyticsInsights::Item::write(OrderedWriter &out) const
{
    out.beginObject();
    out.key(u"title");
    out.text(title);
    out.key(u"detail");
    out.text(detail);
    out.key(u"kind");
    out.text(kind);
    if (action) {
        out.key(u"action");
        out.text(*action);
    }
    out.endObject();
}

StoredJSON::Decoded<AnalyticsInsights::Item> AnalyticsInsights::Item::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("items"));
    Item item{.title = r.text(QStringLiteral("title")),
              .detail = r.text(QStringLiteral("detail")),
              .kind = r.text(QStringLiteral("kind")),
              .action = r.optionalText(QStringLiteral("action"))};
    return r.finish(std::move(item));
}

void AnalyticsInsights::write(OrderedWriter &out) const
{
    out.beginObject();
    out.key(u"headline");
    out.text(headline);
    out.key(u"items");
    writeList(out, items, {});
    out.key(u"basedOn");
    out.text(basedOn);
    out.key(u"createdAt");
    writeDate(out, createdAt);
    out.endObject();
}

StoredJSON::Decoded<AnalyticsInsights> AnalyticsInsights::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("insights"));
    AnalyticsInsights insights;
    insights.headline = r.text(QStringLiteral("headline"));
    insights.items = r.decodedList<Item>(QStringLiteral("items"), &Item::fromJson);
    insights.basedOn = r.text(QStringLiteral("basedOn"));
    insights.createdAt = r.date(QStringLiteral("createdAt"));
    return r.finish(std::move(insights));
}

AnalyticsQA AnalyticsQA::asked(const QString &question, const QString &answer, const QStringList &steps, const QDateTime &now)
{
    return {.id = QUuid::createUuid(), .question = question, .answer = answer, .steps = steps, .askedAt = now};
}

void AnalyticsQA::write(OrderedWriter &out) const
{
    out.beginObject();
    out.key(u"id");
    out.text(StoredJSON::uuidText(id));
    out.key(u"question");
    out.text(question);
    out.key(u"answer");
    out.text(answer);
    out.key(u"steps");
    out.beginArray();
    for (const QString &step : steps)
        out.text(step);
    out.endArray();
    out.key(u"askedAt");
    writeDate(out, askedAt);
    out.endObject();
}

StoredJSON::Decoded<AnalyticsQA> AnalyticsQA::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("questions"));
    AnalyticsQA qa{.id = r.uuid(QStringLiteral("id")),
                   .question = r.text(QStringLiteral("question")),
                   .answer = r.text(QStringLiteral("answer")),
                   .steps = r.textList(QStringLiteral("steps")),
                   .askedAt = r.date(QStringLiteral("askedAt"))};
    return r.finish(std::move(qa));
}

// --- merging and totals ------------------------------------------------------------------------

void AnalyticsCache::mergeDays(const QList<AnalyticsDay> &rows)
{
    QList<AnalyticsDayUpdate> updates;
    updates.reserve(rows.size());
    for (const AnalyticsDay &row : rows)
        updates.append({.day = row, .fields = AnalyticsDayField::discovery | AnalyticsDayField::downloads});
    mergeDays(updates);
}

void AnalyticsCache::mergeDays(const QList<AnalyticsDayUpdate> &updates)
{
    // Keyed by (date, raw source), which is also the order the list keeps.
    std::map<std::pair<QString, QString>, AnalyticsDay> rows;
    for (const AnalyticsDay &row : std::as_const(days))
        rows.insert_or_assign({row.date, rawValue(row.source)}, row);
    for (const AnalyticsDayUpdate &update : updates) {
        const AnalyticsDay &from = update.day;
        auto [it, added] = rows.try_emplace({from.date, rawValue(from.source)});
        AnalyticsDay &row = it->second;
        if (added) {
            row.date = from.date;
            row.source = from.source;
        }
        if (update.fields.testFlag(AnalyticsDayField::discovery)) {
            row.impressions = from.impressions;
            row.pageViews = from.pageViews;
        }
        if (update.fields.testFlag(AnalyticsDayField::downloads)) {
            row.downloads = from.downloads;
            row.redownloads = from.redownloads;
        }
    }
    days.clear();
    days.reserve(qsizetype(rows.size()));
    for (auto &entry : rows)
        days.append(std::move(entry.second));

    if (days.isEmpty())
        return;
    const std::optional<QDateTime> newestDay = analyticsDate(days.last().date);
    if (!newestDay)
        return;
    const QString cutoff = analyticsDayString(newestDay->addSecs(-366 * 24 * 3600));
    days.removeIf([&cutoff](const AnalyticsDay &row) { return row.date < cutoff; });
    while (!territories.isEmpty() && territories.firstKey() < cutoff)
        territories.erase(territories.begin());
}

void AnalyticsCache::mergeUsage(const QList<UsageDayUpdate> &updates)
{
    for (const UsageDayUpdate &update : updates) {
        UsageDay &day = usage[update.date];
        const UsageDay &from = update.day;
        if (update.fields.testFlag(UsageField::sessions)) {
            day.sessions = from.sessions;
            day.sessionSeconds = from.sessionSeconds;
            day.activeDevices = from.activeDevices;
        }
        if (update.fields.testFlag(UsageField::installs)) {
            day.installs = from.installs;
            day.deletions = from.deletions;
        }
        if (update.fields.testFlag(UsageField::purchases)) {
            day.purchases = from.purchases;
            day.proceedsUSD = from.proceedsUSD;
        }
    }
}

UsageDay AnalyticsCache::usageTotals(qsizetype dayCount) const
{
    UsageDay out;
    const auto [first, last] = newest(usage, dayCount);
    for (auto it = first; it != last; ++it) {
        const UsageDay &day = it.value();
        out.sessions = Text::saturatingAdd(out.sessions, day.sessions);
        out.sessionSeconds = Text::saturatingAdd(out.sessionSeconds, day.sessionSeconds);
        out.activeDevices = Text::saturatingAdd(out.activeDevices, day.activeDevices);
        out.installs = Text::saturatingAdd(out.installs, day.installs);
        out.deletions = Text::saturatingAdd(out.deletions, day.deletions);
        out.purchases = Text::saturatingAdd(out.purchases, day.purchases);
        out.proceedsUSD += day.proceedsUSD;
    }
    return out;
}

SalesDay AnalyticsCache::salesTotals(qsizetype dayCount) const
{
    SalesDay out;
    if (dayCount <= 0 || sales.isEmpty())
        return out;
    // Calendar days ending on the newest published day: a day missing inside them (a request that
    // failed) counts nothing instead of pulling an older day into the window.
    auto first = sales.cbegin();
    const auto last = sales.cend();
    if (const std::optional<QDateTime> newestDay = analyticsDate(sales.lastKey()))
        first = sales.lowerBound(analyticsDayString(newestDay->addDays(-(dayCount - 1))));
    else
        first = newest(sales, dayCount).first;
    for (auto it = first; it != last; ++it) {
        const SalesDay &day = it.value();
        out.downloads = Text::saturatingAdd(out.downloads, day.downloads);
        out.redownloads = Text::saturatingAdd(out.redownloads, day.redownloads);
        out.updates = Text::saturatingAdd(out.updates, day.updates);
        out.iapUnits = Text::saturatingAdd(out.iapUnits, day.iapUnits);
        for (auto c = day.countries.cbegin(); c != day.countries.cend(); ++c) {
            qint64 &units = out.countries[c.key()];
            units = Text::saturatingAdd(units, c.value());
        }
        for (auto p = day.proceeds.cbegin(); p != day.proceeds.cend(); ++p)
            out.proceeds[p.key()] += p.value();
    }
    return out;
}

AnalyticsCache::DownloadTotals AnalyticsCache::downloadTotals(qsizetype dayCount) const
{
    return downloadTotals(territories, dayCount);
}

AnalyticsCache::DownloadTotals AnalyticsCache::downloadTotals(const TerritoryDownloads &territories, qsizetype dayCount)
{
    DownloadTotals out;
    const auto [first, last] = newest(territories, dayCount);
    for (auto day = first; day != last; ++day) {
        for (auto it = day.value().cbegin(); it != day.value().cend(); ++it) {
            qint64 &sum = out.byTerritory[it.key()];
            sum = Text::saturatingAdd(sum, it.value());
            out.total = Text::saturatingAdd(out.total, it.value());
        }
    }
    return out;
}

// --- stored form -------------------------------------------------------------------------------

std::optional<QByteArray> AnalyticsCache::encode(const Unread &unread) const
{
    OrderedWriter out;
    // A whole stored value that did not read goes back while the field is still at its default.
    const auto keptValue = [&](QStringView key, bool isDefault) {
        const auto it = unread.values.constFind(key.toString());
        if (!isDefault || it == unread.values.cend())
            return false;
        out.key(key);
        out.value(it.value());
        return true;
    };
    const auto elements = [&](const QString &key) { return unread.elements.value(key); };
    const auto members = [&](const QString &key) { return unread.members.value(key); };

    out.beginObject();
    if (!keptValue(u"days", days.isEmpty())) {
        out.key(u"days");
        writeList(out, days, elements(QStringLiteral("days")));
    }
    if (!keptValue(u"territories", territories.isEmpty())) {
        out.key(u"territories");
        writeMap(out, territories, members(QStringLiteral("territories")), [&](const QMap<QString, qint64> &perTerritory) {
            out.beginObject();
            for (auto it = perTerritory.cbegin(); it != perTerritory.cend(); ++it) {
                out.key(it.key());
                out.integer(it.value());
            }
            out.endObject();
        });
    }
    if (!keptValue(u"seenInstances", seenInstances.isEmpty())) {
        QStringList seen(seenInstances.cbegin(), seenInstances.cend());
        seen.sort();
        out.key(u"seenInstances");
        out.beginArray();
        for (const QString &id : std::as_const(seen))
            out.text(id);
        for (const auto &[index, value] : elements(QStringLiteral("seenInstances")))
            out.value(value);
        out.endArray();
    }
    if (!keptValue(u"requestIDs", requestIDs.isEmpty())) {
        QJsonArray ids = QJsonArray::fromStringList(requestIDs);
        for (const auto &[index, value] : elements(QStringLiteral("requestIDs")))
            ids.insert(std::min(index, ids.size()), value);
        out.key(u"requestIDs");
        out.value(ids);
    }
    if (requestedAt) {
        out.key(u"requestedAt");
        writeDate(out, *requestedAt);
    } else {
        keptValue(u"requestedAt", true);
    }
    if (refreshedAt) {
        out.key(u"refreshedAt");
        writeDate(out, *refreshedAt);
    } else {
        keptValue(u"refreshedAt", true);
    }
    if (insights) {
        out.key(u"insights");
        insights->write(out);
    } else {
        keptValue(u"insights", true);
    }
    if (!keptValue(u"questions", questions.isEmpty())) {
        out.key(u"questions");
        writeList(out, questions, elements(QStringLiteral("questions")));
    }
    if (!keptValue(u"usage", usage.isEmpty())) {
        out.key(u"usage");
        writeMap(out, usage, members(QStringLiteral("usage")), [&](const UsageDay &day) { day.write(out); });
    }
    if (!keptValue(u"sales", sales.isEmpty())) {
        out.key(u"sales");
        writeMap(out, sales, members(QStringLiteral("sales")), [&](const SalesDay &day) { day.write(out); });
    }
    if (vendorNumber) {
        out.key(u"vendorNumber");
        out.text(*vendorNumber);
    } else {
        keptValue(u"vendorNumber", true);
    }
    if (salesRefreshedAt) {
        out.key(u"salesRefreshedAt");
        writeDate(out, *salesRefreshedAt);
    } else {
        keptValue(u"salesRefreshedAt", true);
    }
    out.endObject();
    if (!out.ok())
        return std::nullopt;
    return out.bytes();
}

StoredJSON::Decoded<AnalyticsCache> AnalyticsCache::decode(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return DecodingError{DecodingError::Kind::dataCorrupted, {}, QStringLiteral("The data is not a JSON object.")};
    return read(*object, nullptr);
}

std::optional<AnalyticsCache::Salvaged>
AnalyticsCache::salvage(const QByteArray &bytes, const std::function<void(const TerritoryDownloads &)> &territoriesRead)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(bytes);
    if (!object)
        return std::nullopt;
    Salvaged out;
    out.cache = read(*object, &out.unread, territoriesRead).value();
    return out;
}

namespace {

// A key that reads as the text between its quotes and sorts as QString keys do.
bool plainKey(QByteArrayView key)
{
    return std::ranges::none_of(key, [](char c) { return c == '\\' || static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

std::optional<AnalyticsCache::DownloadTotals> AnalyticsCache::storedDownloadTotals(const QByteArray &bytes,
                                                                                   qsizetype dayCount)
{
    // The territories' days are read in the same scan as the document's members.
    QList<JsonScan::Member> days;
    const std::optional<QList<JsonScan::Member>> members = JsonScan::objectMembers(bytes, "territories", &days);
    if (!members)
        return std::nullopt;
    std::optional<QByteArrayView> stored;
    for (const JsonScan::Member &member : *members) {
        if (member.key.contains('\\'))
            return std::nullopt;
        if (member.key == "territories") {
            if (stored)
                return std::nullopt;
            stored = member.value;
        }
    }
    // Missing, null or of the wrong shape: the whole read has no territories either.
    if (!stored || !stored->startsWith('{'))
        return DownloadTotals{};
    if (!std::ranges::all_of(days, [](const JsonScan::Member &day) { return plainKey(day.key); }))
        return std::nullopt;
    std::ranges::sort(days, [](const JsonScan::Member &a, const JsonScan::Member &b) { return a.key > b.key; });
    const auto repeated = std::ranges::adjacent_find(days, [](const JsonScan::Member &a, const JsonScan::Member &b) {
        return a.key == b.key;
    });
    if (repeated != days.end())
        return std::nullopt;

    // Newest first, as many days as read; a day that doesn't read is left out, as the whole read
    // leaves it out.
    TerritoryDownloads newestDays;
    for (const JsonScan::Member &day : std::as_const(days)) {
        if (newestDays.size() >= dayCount)
            break;
        if (!day.value.startsWith('{'))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(day.value.toByteArray(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        StoredJSON::Decoded<QMap<QString, qint64>> read = territoryDownloads(document.object());
        if (read)
            newestDays.insert(QString::fromLatin1(day.key), std::move(read).value());
    }
    return downloadTotals(newestDays, dayCount);
}
