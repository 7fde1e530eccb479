#include "MarketState.h"

#include "json/StoredJSON.h"

#include <QJsonArray>

#include <algorithm>

QList<StoreApp> MarketState::visibleCompetitors() const
{
    QList<StoreApp> out;
    for (const StoreApp &app : competitors) {
        if (pinned.contains(app.id))
            out.append(app);
    }
    for (const StoreApp &app : competitors) {
        if (!pinned.contains(app.id) && !excluded.contains(app.id))
            out.append(app);
    }
    return out;
}

QList<StoreApp> MarketState::orderedCompetitors() const
{
    if (!similar || similar->isEmpty())
        return visibleCompetitors();
    QHash<qint64, const StoreApp *> byID;
    for (const StoreApp &app : competitors) {
        if (!byID.contains(app.id))
            byID.insert(app.id, &app);
    }
    QList<StoreApp> out;
    for (const StoreApp &app : competitors) {
        if (pinned.contains(app.id))
            out.append(app);
    }
    QList<const SimilarApp *> ranked;
    for (const SimilarApp &entry : *similar) {
        const qint64 id = entry.app.id;
        if (!pinned.contains(id) && !excluded.contains(id) && byID.contains(id))
            ranked.append(&entry);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const SimilarApp *a, const SimilarApp *b) { return a->score > b->score; });
    for (const SimilarApp *entry : std::as_const(ranked))
        out.append(*byID.value(entry->app.id));
    return out;
}

namespace {

QJsonArray integers(const QList<qint64> &items)
{
    QJsonArray out;
    for (qint64 item : items)
        out.append(item);
    return out;
}

const QString competitorsKey = QStringLiteral("competitors");
const QString pinnedKey = QStringLiteral("pinned");
const QString excludedKey = QStringLiteral("excluded");
const QString labelsKey = QStringLiteral("labels");
const QString signalsKey = QStringLiteral("signals");
const QString similarKeyName = QStringLiteral("similar");
const QString similarTermsKey = QStringLiteral("similarTerms");

} // namespace

std::optional<SimilarityResult> MarketState::similarity() const
{
    return similarityData ? SimilarityResult::fromStored(*similarityData) : std::nullopt;
}

void MarketState::setSimilarity(const std::optional<SimilarityResult> &result)
{
    similarityData = result ? std::optional<QByteArray>(result->stored()) : std::nullopt;
}

QJsonObject MarketState::toJson() const
{
    QJsonObject labelObject;
    for (auto it = labels.begin(); it != labels.end(); ++it)
        labelObject.insert(QString::number(it.key()), it.value());
    StoredJSON::Writer w;
    w.value(competitorsKey, StoredJSON::arrayOf(competitors))
        .value(pinnedKey, integers(pinned))
        .value(excludedKey, integers(excluded))
        .value(labelsKey, labelObject)
        .value(signalsKey, StoredJSON::arrayOf(keywordSignals))
        .text(QStringLiteral("storefront"), storefront)
        .optionalBytes(QStringLiteral("similarityData"), similarityData)
        .optionalDate(QStringLiteral("similarityDate"), similarityDate);
    if (similar)
        w.value(similarKeyName, StoredJSON::arrayOf(*similar));
    if (similarTerms)
        w.textList(similarTermsKey, *similarTerms);
    w.optionalDate(QStringLiteral("similarAt"), similarAt)
        .optionalInteger(QStringLiteral("similarVersion"), similarVersion)
        .optionalText(QStringLiteral("similarKey"), similarKey);
    return w.object();
}

StoredJSON::Decoded<MarketState> MarketState::fromJson(const QJsonObject &object, Unread *unread)
{
    StoredJSON::Reader r(object);
    MarketState state;
    Unread skipped;
    auto take = [&skipped](const QString &key, auto decoded) {
        if (!decoded.unread.isEmpty())
            skipped.lists.insert(key, decoded.unread);
        return decoded.items;
    };
    const auto integer = &StoredJSON::integerElement;
    const auto text = &StoredJSON::textElement;

    state.competitors = take(competitorsKey, StoredList::decode<StoreApp>(r.array(competitorsKey), &StoreApp::fromJson));
    state.pinned = take(pinnedKey, StoredList::decode<qint64>(r.array(pinnedKey), integer));
    state.excluded = take(excludedKey, StoredList::decode<qint64>(r.array(excludedKey), integer));
    const QJsonObject labelObject = r.object(labelsKey);
    for (auto it = labelObject.begin(); it != labelObject.end(); ++it) {
        const std::optional<qint64> id = StoredJSON::integerKey(it.key());
        if (id && it.value().isString())
            state.labels.insert(*id, it.value().toString());
        else
            skipped.labels.insert(it.key(), it.value());
    }
    state.keywordSignals = take(signalsKey, StoredList::decode<KeywordSignal>(r.array(signalsKey), &KeywordSignal::fromJson));
    state.storefront = r.text(QStringLiteral("storefront"));
    state.similarityData = r.optionalBytes(QStringLiteral("similarityData"));
    state.similarityDate = r.optionalDate(QStringLiteral("similarityDate"));
    if (const std::optional<QJsonArray> similar = r.optionalArray(similarKeyName))
        state.similar = take(similarKeyName, StoredList::decode<SimilarApp>(*similar, &SimilarApp::fromJson));
    if (const std::optional<QJsonArray> terms = r.optionalArray(similarTermsKey))
        state.similarTerms = QStringList(take(similarTermsKey, StoredList::decode<QString>(*terms, text)));
    state.similarAt = r.optionalDate(QStringLiteral("similarAt"));
    state.similarVersion = r.optionalInteger(QStringLiteral("similarVersion"));
    state.similarKey = r.optionalText(QStringLiteral("similarKey"));
    if (unread && r.ok())
        *unread = skipped;
    return r.finish(std::move(state));
}

QJsonObject MarketState::withUnread(QJsonObject encoded, const Unread &unread)
{
    for (auto it = unread.lists.begin(); it != unread.lists.end(); ++it) {
        // A list the new state no longer has (similar results cleared) drops its unread elements too.
        if (!encoded.contains(it.key()))
            continue;
        encoded.insert(it.key(), StoredList::withUnread(encoded.value(it.key()).toArray(), it.value()));
    }
    if (!unread.labels.isEmpty()) {
        QJsonObject labels = encoded.value(labelsKey).toObject();
        for (auto it = unread.labels.begin(); it != unread.labels.end(); ++it) {
            if (!labels.contains(it.key()))
                labels.insert(it.key(), it.value());
        }
        encoded.insert(labelsKey, labels);
    }
    return encoded;
}
