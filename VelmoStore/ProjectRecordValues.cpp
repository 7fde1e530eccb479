// The project record's values kept as JSON and the values it derives from its members.
#include "ProjectRecord.h"

#include "LocaleRecord.h"
#include "SnapshotRecord.h"

#include "BackgroundPool.h"
#include "ListingSnapshot.h"
#include "analytics/AnalyticsDay.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

#include <QCryptographicHash>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <utility>

// Turns the JSON bytes held in the project's Data columns into typed values and back, and computes
// store changes and drifted fields from its snapshots and locales. Reads decode the stored bytes;
// writes of lists, market state and analytics first pick up the elements that would not read,
// merge them into the new value and hand the result to writeEncoded. Analytics go through a memo
// tied to the stored buffer, which a pooled decode or a synchronous one fills. The generation
// methods stamp a locale with the primary texts and later compare it against them.
Q_LOGGING_CATEGORY(lcProjectValues, "velmo.store.values")

namespace {

// Ascending by Unicode code points (UTF-8 byte order is code point order).
bool codePointLess(const QString &a, const QString &b)
{
    // QString's own comparison goes by UTF-16 units and would put U+1F600 (surrogate D83D) before
    // U+FF01. In UTF-8 the leading bytes are F0 and EF, so U+FF01 comes first, as its code point
    // demands.
    return a.toUtf8() < b.toUtf8();
}

std::optional<QByteArray> encodeArray(const QJsonArray &array)
{
    return StoredJSON::encode(array);
}

} // namespace

void ProjectRecord::reportUnreadable(const QString &property, const QByteArray &data, qsizetype elements) const
{
    // The content is part of the key, so new bytes that cannot be read either are logged again,
    // while repeated reads of the same bytes stay quiet. The seed is fixed at 0 and only the hash
    // is kept, not the bytes.
    const size_t key = qHashMulti(0, property, data);
    if (m_reportedUnreadable.contains(key))
        return;
    m_reportedUnreadable.insert(key);
    // A negative count means the value as a whole did not read; otherwise it is the number of
    // elements left out.
    if (elements < 0)
        qCWarning(lcProjectValues).noquote() << "[Store]" << property << "of project" << StoredJSON::uuidText(m_id)
                                             << "cannot be read; it reads as empty and stays stored until replaced";
    else
        qCWarning(lcProjectValues).noquote() << "[Store]" << elements << "element(s) of" << property << "of project"
                                             << StoredJSON::uuidText(m_id)
                                             << "cannot be read; they are left out and kept as stored";
}

bool ProjectRecord::writeEncoded(const QString &property, const std::optional<QByteArray> &encoded,
                                 const std::optional<QByteArray> &stored,
                                 void (ProjectRecord::*setter)(const std::optional<QByteArray> &))
{
    // Having bytes is the only condition for calling the setter, so a failed encoding changes no
    // column.
    if (encoded) {
        (this->*setter)(encoded);
        return true;
    }
    // The extra "encode" piece keeps this key apart from the one reportUnreadable makes for the
    // same property and bytes, so a read warning does not silence a write warning. An absent value
    // and an empty one count as the same content here.
    const size_t key = qHashMulti(0, QStringLiteral("encode"), property, stored.value_or(QByteArray()));
    if (!m_reportedUnreadable.contains(key)) {
        m_reportedUnreadable.insert(key);
        qCWarning(lcProjectValues).noquote() << "[Store]" << property << "of project" << StoredJSON::uuidText(m_id)
                                             << "was not written: the new value holds a number that is not finite;"
                                             << "the stored value stays";
    }
    return false;
}

QStringList ProjectRecord::skippedFindings() const
{
    return storedArray<QString>(QStringLiteral("skippedFindingsData"), skippedFindingsData(), &StoredJSON::textElement).items;
}

bool ProjectRecord::setSkippedFindings(const QStringList &findingIDs)
{
    // Collected before the write, because the setter replaces the whole column and these elements
    // exist nowhere else.
    const QList<StoredList::Unread> unread =
        storedArray<QString>(QStringLiteral("skippedFindingsData"), skippedFindingsData(), &StoredJSON::textElement).unread;
    // Clearing is right only when nothing unread would go with it. With one readable id and one
    // unreadable element stored, setting an empty list takes the path below and still writes the
    // unreadable element.
    if (findingIDs.isEmpty() && unread.isEmpty()) {
        setSkippedFindingsData(std::nullopt);
        return true;
    }
    return writeEncoded(QStringLiteral("skippedFindingsData"),
                        encodeArray(StoredList::withUnread(QJsonArray::fromStringList(findingIDs), unread)),
                        skippedFindingsData(), &ProjectRecord::setSkippedFindingsData);
}

QList<StoredConcession> ProjectRecord::concessions() const
{
    return storedArray<StoredConcession>(QStringLiteral("concessionsData"), concessionsData(), &StoredConcession::fromJson).items;
}

bool ProjectRecord::setConcessions(const QList<StoredConcession> &concessions)
{
    // Unlike the skipped findings there is no clearing branch: an empty list without unread
    // elements is encoded as an empty array, so the column is then present rather than absent.
    const QList<StoredList::Unread> unread =
        storedArray<StoredConcession>(QStringLiteral("concessionsData"), concessionsData(), &StoredConcession::fromJson).unread;
    return writeEncoded(QStringLiteral("concessionsData"), encodeArray(StoredList::withUnread(StoredJSON::arrayOf(concessions), unread)),
                        concessionsData(), &ProjectRecord::setConcessionsData);
}

std::optional<StoredAIAudit> ProjectRecord::aiAudit() const
{
    if (!aiAuditData())
        return std::nullopt;
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(*aiAuditData());
    // Bytes that are no JSON object and an object that fromJson rejects end in the same error. An
    // audit is read whole or not at all; no part of it is salvaged.
    StoredJSON::Decoded<StoredAIAudit> audit = object ? StoredAIAudit::fromJson(*object) : StoredJSON::DecodingError{};
    if (!audit) {
        reportUnreadable(QStringLiteral("aiAuditData"), *aiAuditData(), -1);
        return std::nullopt;
    }
    return std::move(audit).value();
}

bool ProjectRecord::setAiAudit(const std::optional<StoredAIAudit> &audit)
{
    if (!audit) {
        setAiAuditData(std::nullopt);
        return true;
    }
    return writeEncoded(QStringLiteral("aiAuditData"), StoredJSON::encode(audit->toJson()), aiAuditData(),
                        &ProjectRecord::setAiAuditData);
}

std::optional<PlanResult> ProjectRecord::commercePlan() const
{
    if (!commercePlanData())
        return std::nullopt;
    // The plan does its own decoding from the raw bytes, so a failure is reported for the whole
    // value, never for single elements.
    std::optional<PlanResult> plan = PlanResult::fromStored(*commercePlanData());
    if (!plan)
        reportUnreadable(QStringLiteral("commercePlanData"), *commercePlanData(), -1);
    return plan;
}

void ProjectRecord::setCommercePlan(const std::optional<PlanResult> &plan)
{
    // Goes straight to the setter instead of through writeEncoded, so there is no encoding failure
    // to report and nothing is carried over from the stored bytes.
    setCommercePlanData(plan ? std::optional<QByteArray>(plan->stored()) : std::nullopt);
}

MarketState ProjectRecord::market() const
{
    if (!marketData())
        return {};
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(*marketData());
    // Filled by fromJson with the parts it had to leave out while the state as a whole still read.
    MarketState::Unread unread;
    StoredJSON::Decoded<MarketState> state = object ? MarketState::fromJson(*object, &unread) : StoredJSON::DecodingError{};
    if (!state) {
        reportUnreadable(QStringLiteral("marketData"), *marketData(), -1);
        return {};
    }
    if (!unread.isEmpty()) {
        // Unread labels and the unread elements of each list are added into one number for the
        // log: 2 labels and lists of 1 and 3 elements give 6.
        qsizetype count = unread.labels.size();
        for (const auto &list : std::as_const(unread.lists))
            count += list.size();
        reportUnreadable(QStringLiteral("marketData"), *marketData(), count);
    }
    return *state;
}

bool ProjectRecord::setMarket(const MarketState &market)
{
    QJsonObject encoded = market.toJson();
    if (marketData()) {
        if (const std::optional<QJsonObject> stored = StoredJSON::decodeObject(*marketData())) {
            MarketState::Unread unread;
            // Parts are carried over only when the stored state reads as a whole and left
            // something out. Stored bytes that are no object, or that fromJson rejects, are
            // replaced entirely by the new state.
            if (MarketState::fromJson(*stored, &unread) && !unread.isEmpty())
                encoded = MarketState::withUnread(encoded, unread);
        }
    }
    return writeEncoded(QStringLiteral("marketData"), StoredJSON::encode(encoded), marketData(),
                        &ProjectRecord::setMarketData);
}

// One decode of one stored value. It is held by shared pointer and replaced as a whole when the
// stored bytes are in another buffer, so results of different documents never mix.
struct ProjectRecord::AnalyticsMemo {
    // Compared by buffer with isSharedWith, which costs no walk through the document. Holding this
    // copy also keeps the buffer alive, so its address cannot be reused for other bytes while the
    // memo exists.
    QByteArray source;
    // Has an empty result when the document could not be read at all; damaged elements are listed
    // in the result's unread part instead.
    QFuture<std::optional<AnalyticsCache::Salvaged>> decoded;
    // Set by a decode ahead: the territories alone, ready before the rest is read. Its result is
    // empty when the document is not a JSON object.
    std::optional<QFuture<std::optional<AnalyticsCache::TerritoryDownloads>>> territories;
    // What the bytes told of one day count's totals while that decode was under way; nothing when
    // telling takes the decode.
    std::optional<std::pair<qsizetype, std::optional<AnalyticsCache::DownloadTotals>>> scannedTotals;
    // The decode set up for later, until it is handed to the pool.
    std::function<void()> waiting;

    // Hands a decode still waiting to the pool, before a read waits for its results.
    void start()
    {
        // The exchange empties the member before the task is handed over, so a second call does
        // nothing and the decode runs once. Any code that blocks on the futures must call this
        // first, or it would wait for a task nobody has queued.
        if (waiting)
            Background::start(std::exchange(waiting, {}));
    }
};

void ProjectRecord::decodeAnalyticsAhead(DecodeStart start) const
{
    const std::optional<QByteArray> bytes = analyticsData();
    if (!bytes)
        return;
    // Same buffer means the memo already covers these bytes, whether its decode is waiting,
    // running or finished.
    if (m_analyticsMemo && m_analyticsMemo->source.isSharedWith(*bytes)) {
        // Set up before: one left for later starts now when asked to.
        if (start == DecodeStart::now)
            m_analyticsMemo->start();
        return;
    }
    // Shared because the waiting task is a std::function, which must be copyable, while QPromise
    // can only be moved.
    auto promise = std::make_shared<QPromise<std::optional<AnalyticsCache::Salvaged>>>();
    auto territories = std::make_shared<QPromise<std::optional<AnalyticsCache::TerritoryDownloads>>>();
    m_analyticsMemo = std::make_shared<AnalyticsMemo>(
        AnalyticsMemo{*bytes, promise->future(), territories->future(), std::nullopt, {}});
    // Both promises are started before the task is queued. Their futures then count as running, so
    // a reader asking for a result blocks until the worker delivers it instead of finding nothing.
    promise->start();
    territories->start();
    // The bytes are an implicitly shared copy; the worker touches nothing else of the record.
    m_analyticsMemo->waiting = [source = *bytes, promise, territories] {
        bool territoriesGiven = false;
        std::optional<AnalyticsCache::Salvaged> salvaged =
            AnalyticsCache::salvage(source, [&](const AnalyticsCache::TerritoryDownloads &read) {
                territories->addResult(std::optional(read));
                territories->finish();
                territoriesGiven = true;
            });
        // When salvage never reported territories, the empty result is still delivered; without it
        // a reader waiting on that future would never return.
        if (!territoriesGiven) {
            territories->addResult(std::optional<AnalyticsCache::TerritoryDownloads>());
            territories->finish();
        }
        promise->addResult(std::move(salvaged));
        promise->finish();
    };
    if (start == DecodeStart::now)
        m_analyticsMemo->start();
}

void ProjectRecord::startAnalyticsDecode() const
{
    if (m_analyticsMemo)
        m_analyticsMemo->start();
}

AnalyticsCache::DownloadTotals ProjectRecord::analyticsDownloadTotals(qsizetype dayCount) const
{
    const std::optional<QByteArray> bytes = analyticsData();
    if (!bytes)
        return {};
    // The territories future exists only in a memo set up by decodeAnalyticsAhead. Without a
    // matching one the call goes to the last line, which uses the full decode and, if there is
    // none yet, runs it on the calling thread.
    if (m_analyticsMemo && m_analyticsMemo->source.isSharedWith(*bytes) && m_analyticsMemo->territories) {
        AnalyticsMemo &memo = *m_analyticsMemo;
        // While the decode is still on its way to the territories, the newest days are read from
        // the bytes instead of waiting for it: a year of analytics would hold up the first frame.
        if (!memo.territories->isFinished()) {
            // One scan is remembered, for the day count last asked. Asking for 7 days repeatedly
            // scans once; asking for 30 then replaces that entry. A scan that could not tell the
            // totals is remembered too, so it is not tried again.
            if (!memo.scannedTotals || memo.scannedTotals->first != dayCount)
                memo.scannedTotals.emplace(dayCount, AnalyticsCache::storedDownloadTotals(*bytes, dayCount));
            // Returning here leaves a decode set up for later unstarted, since this answer did not
            // need it.
            if (memo.scannedTotals->second)
                return *memo.scannedTotals->second;
        }
        // Waits for a decode under way to have read the territories; they are shared, not copied.
        memo.start();
        const std::optional<AnalyticsCache::TerritoryDownloads> territories = memo.territories->result();
        if (territories)
            return AnalyticsCache::downloadTotals(*territories, dayCount);
        reportUnreadable(QStringLiteral("analyticsData"), *bytes, -1);
        return {};
    }
    return analyticsCache().downloadTotals(dayCount);
}

std::optional<AnalyticsCache::Salvaged> ProjectRecord::salvagedAnalytics() const
{
    const std::optional<QByteArray> bytes = analyticsData();
    if (!bytes)
        return std::nullopt;
    // Decodes on the calling thread and stores an already finished future, so the code below
    // treats both kinds of memo alike. It has no territories future, which sends
    // analyticsDownloadTotals through the full cache.
    if (!m_analyticsMemo || !m_analyticsMemo->source.isSharedWith(*bytes)) {
        QPromise<std::optional<AnalyticsCache::Salvaged>> promise;
        promise.start();
        // Read element by element, so that one damaged day or question does not hide the rest.
        promise.addResult(AnalyticsCache::salvage(*bytes));
        promise.finish();
        m_analyticsMemo =
            std::make_shared<AnalyticsMemo>(AnalyticsMemo{*bytes, promise.future(), std::nullopt, std::nullopt, {}});
    }
    // Waits for a decode under way; the containers inside are shared, not copied.
    m_analyticsMemo->start();
    return m_analyticsMemo->decoded.result();
}

AnalyticsCache ProjectRecord::analyticsCache() const
{
    // Checked first because salvagedAnalytics gives none both for absent and for unreadable data,
    // and only the latter is to be reported.
    if (!analyticsData())
        return {};
    std::optional<AnalyticsCache::Salvaged> salvaged = salvagedAnalytics();
    if (!salvaged) {
        reportUnreadable(QStringLiteral("analyticsData"), *analyticsData(), -1);
        return {};
    }
    if (!salvaged->unread.isEmpty())
        reportUnreadable(QStringLiteral("analyticsData"), *analyticsData(), salvaged->unread.size());
    return std::move(salvaged->cache);
}

bool ProjectRecord::setAnalyticsCache(const AnalyticsCache &cache)
{
    // Stored elements that do not read go back as they were.
    AnalyticsCache::Unread unread;
    // May wait for a decode under way, or run one, before writing. If the stored document does not
    // read at all, nothing is carried over and the new bytes replace it. The memo needs no reset:
    // it stops matching once the column holds another buffer.
    if (std::optional<AnalyticsCache::Salvaged> salvaged = salvagedAnalytics())
        unread = std::move(salvaged->unread);
    return writeEncoded(QStringLiteral("analyticsData"), cache.encode(unread), analyticsData(),
                        &ProjectRecord::setAnalyticsData);
}

QList<StoreChange> ProjectRecord::storeChanges()
{
    QList<SnapshotRecord *> steps;
    for (SnapshotRecord *snapshot : snapshots()) {
        if (snapshot->kind() == u"live" || snapshot->kind() == u"applied")
            steps.append(snapshot);
    }
    // The snapshots arrive in insertion order; the stable sort keeps that order for equal dates,
    // so each one is compared with the step before it.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const SnapshotRecord *a, const SnapshotRecord *b) { return a->date() < b->date(); });

    struct Entry {
        QDateTime date;
        QSet<QString> keys;
    };
    QList<Entry> entries;
    std::optional<ListingSnapshot> previous;
    for (const SnapshotRecord *snapshot : std::as_const(steps)) {
        // A payload that does not decode is skipped without touching the previous listing, so the
        // next readable snapshot is compared with the last readable one. The first readable
        // snapshot only sets the baseline and yields no entry.
        StoredJSON::Decoded<ListingSnapshot> listing = ListingSnapshot::decode(snapshot->payload());
        if (!listing)
            continue;
        if (previous) {
            QSet<QString> changed;
            // Only locales and fields present in the newer snapshot are compared; one that is
            // missing from it does not count as a change.
            for (auto locale = listing->locales.begin(); locale != listing->locales.end(); ++locale) {
                const auto before = previous->locales.constFind(locale.key());
                for (auto field = locale.value().begin(); field != locale.value().end(); ++field) {
                    // A field or locale an older snapshot left out was empty: recording it empty is no change.
                    const QString was = before == previous->locales.constEnd() ? QString() : before->value(field.key());
                    if (!Text::equal(was, field.value()))
                        changed.insert(field.key());
                }
            }
            if (listing->primaryCategory != previous->primaryCategory
                || listing->secondaryCategory != previous->secondaryCategory)
                changed.insert(QStringLiteral("category"));
            if (!changed.isEmpty()) {
                // As the steps are sorted by date, only the last entry can share the day. Changes
                // at 09:00 and 17:00 become one entry that keeps the 09:00 date and holds the keys
                // of both.
                if (!entries.isEmpty() && analyticsDayString(entries.last().date) == analyticsDayString(snapshot->date()))
                    entries.last().keys.unite(changed);
                else
                    entries.append({snapshot->date(), changed});
            }
        }
        previous = std::move(listing).value();
    }

    QList<StoreChange> out;
    for (const Entry &entry : std::as_const(entries)) {
        QStringList labels;
        for (const QString &key : entry.keys) {
            // A key that is no ListingFieldKey adds no label, but its entry is still returned,
            // with an empty label if it was the only change.
            if (const std::optional<ListingFieldKey> field = fromRaw<ListingFieldKey>(key))
                labels.append(FieldCatalog::spec(*field).label);
        }
        // The keys come from a QSet, whose order is not fixed; sorting makes the text the same on
        // every call.
        std::sort(labels.begin(), labels.end(), codePointLess);
        QString label = labels.mid(0, 3).join(QStringLiteral(", "));
        // With five labels the text holds the first three followed by " +2".
        if (labels.size() > 3)
            label += QStringLiteral(" +") + QString::number(labels.size() - 3);
        out.append({entry.date, label});
    }
    return out;
}

const QList<ListingFieldKey> &ProjectRecord::generationBaseFields()
{
    static const QList<ListingFieldKey> fields{
        ListingFieldKey::name,        ListingFieldKey::subtitle, ListingFieldKey::keywords,
        ListingFieldKey::promotionalText, ListingFieldKey::description, ListingFieldKey::whatsNew,
    };
    return fields;
}

LocaleRecord *ProjectRecord::primaryLocaleRecord()
{
    // The first locale with the matching code wins, and the result is null when none matches.
    // Going through locales() may load the list, which is why this method and its callers are not
    // const.
    for (LocaleRecord *locale : locales()) {
        if (locale->code() == m_primaryLocale)
            return locale;
    }
    return nullptr;
}

QMap<QString, QString> ProjectRecord::primaryValues()
{
    const LocaleRecord *primary = primaryLocaleRecord();
    const QMap<QString, QString> values = primary ? primary->values() : QMap<QString, QString>();
    QMap<QString, QString> out;
    // All six keys are inserted even when the text is missing, so comparisons need not tell a
    // missing text from an empty one.
    for (ListingFieldKey field : generationBaseFields())
        out.insert(rawValue(field), values.value(rawValue(field)));
    return out;
}

QString ProjectRecord::primaryValuesFingerprint()
{
    const LocaleRecord *primary = primaryLocaleRecord();
    const QMap<QString, QString> values = primary ? primary->values() : QMap<QString, QString>();
    QStringList keys = values.keys();
    // The order is part of the hashed text, so changing it would change the fingerprints already
    // stamped on locales. Values a=1 and b=2 are hashed as "a=1|b=2".
    std::sort(keys.begin(), keys.end(), codePointLess);
    QStringList pieces;
    for (const QString &key : std::as_const(keys))
        pieces.append(key + u'=' + values.value(key));
    const QByteArray digest = QCryptographicHash::hash(pieces.join(u'|').toUtf8(), QCryptographicHash::Sha256);
    // The first 8 of the digest's 32 bytes, two hex digits each, give the 16 characters.
    return QString::fromLatin1(digest.left(8).toHex());
}

void ProjectRecord::recordGenerationBase(LocaleRecord *locale)
{
    if (!locale)
        return;
    // Both stamps describe the primary texts at the time of this call, so it must run before those
    // texts change again. The generation mode is not set here, and staleFields looks only at
    // locales whose mode is "adapt".
    locale->setGeneratedFromBase(primaryValuesFingerprint());
    QJsonObject base;
    const QMap<QString, QString> values = primaryValues();
    for (auto it = values.begin(); it != values.end(); ++it)
        base.insert(it.key(), it.value());
    locale->setGeneratedBaseData(StoredJSON::encode(base));
}

std::optional<QList<ListingFieldKey>> ProjectRecord::staleFields(LocaleRecord *locale)
{
    if (!locale || locale->generationMode() != QStringLiteral("adapt") || locale->isPrimary())
        return QList<ListingFieldKey>();
    std::optional<QJsonObject> base;
    if (const std::optional<QByteArray> data = locale->generatedBaseData())
        base = StoredJSON::decodeObject(*data);
    // The copy counts only if each value in it is a string; otherwise the fingerprint decides. A
    // field the copy lacks reads as empty, so it is stale as soon as the primary locale has text
    // for it.
    if (base && std::all_of(base->begin(), base->end(), [](const QJsonValueRef &v) { return v.isString(); })) {
        const QMap<QString, QString> current = primaryValues();
        QList<ListingFieldKey> stale;
        for (ListingFieldKey field : generationBaseFields()) {
            if (base->value(rawValue(field)).toString() != current.value(rawValue(field)))
                stale.append(field);
        }
        return stale;
    }
    // Without a usable copy the fingerprint can only tell that something changed, not what. It
    // covers every primary text, so a change outside the six fields also ends in none here, while
    // the copy above would ignore it. A locale without a stamp counts as not drifted.
    const std::optional<QString> stamped = locale->generatedFromBase();
    if (!stamped || *stamped == primaryValuesFingerprint())
        return QList<ListingFieldKey>();
    return std::nullopt;
}

std::optional<QStringList> ProjectRecord::staleFieldLabels(LocaleRecord *locale)
{
    // None is passed on as none, so a caller can still tell unknown fields from an empty list. The
    // labels keep the order of generationBaseFields and are not sorted.
    const std::optional<QList<ListingFieldKey>> fields = staleFields(locale);
    if (!fields)
        return std::nullopt;
    QStringList labels;
    for (ListingFieldKey field : *fields)
        labels.append(FieldCatalog::spec(field).label);
    return labels;
}
