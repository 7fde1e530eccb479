#include "Market.h"

#include "BundleInfo.h"
#include "Clock.h"
#include "PropertyList.h"
#include "json/StoredJSON.h"
#include "text/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 99) || error == QNetworkReply::ProtocolFailure;
}

QUrl httpsHost(const BundleInfo &info, const QString &key, const QString &fallback)
{
    const std::optional<QString> configured = info.value(key);
    if (configured) {
        const QUrl url(*configured, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"https" && !url.host().isEmpty())
            return url;
    }
    return QUrl(fallback);
}

// Every reserved character is escaped: QUrlQuery would send "+" raw, which reads as a space.
QByteArray encodedValue(const QString &value, const QByteArray &keep = {})
{
    return QUrl::toPercentEncoding(value, keep);
}

QString joinedIDs(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// The chart's identifiers, or nothing when the feed is not the legacy shape.
QList<qint64> chartIDs(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue entries = document.object().value(QLatin1String("feed")).toObject().value(QLatin1String("entry"));
    if (!document.isObject() || !entries.isArray())
        return {};
    const QJsonArray array = entries.toArray();
    if (!std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); }))
        return {};
    QList<qint64> ids;
    for (const QJsonValue &entry : array) {
        const QJsonValue id = entry.toObject().value(QLatin1String("id"));
        const QJsonValue attributes = id.toObject().value(QLatin1String("attributes"));
        const QJsonValue text = attributes.toObject().value(QLatin1String("im:id"));
        if (!id.isObject() || !attributes.isObject() || !text.isString())
            continue;
        if (const std::optional<qint64> parsed = Text::parseInt64(text.toString()))
            ids.append(*parsed);
    }
    return ids;
}

QStringList hintTerms(const QByteArray &body)
{
    const auto list = PropertyList::read(body, Market::maxHintsBytes);
    if (!list || !list->isDictionary())
        return {};
    const PropertyList *hints = list->find(QStringLiteral("hints"));
    if (!hints || !hints->isArray())
        return {};
    const PropertyList::Array &array = hints->toArray();
    if (!std::all_of(array.begin(), array.end(), [](const PropertyList &v) { return v.isDictionary(); }))
        return {};
    QStringList terms;
    for (const PropertyList &hint : array) {
        const PropertyList *term = hint.find(QStringLiteral("term"));
        if (term && term->isString())
            terms.append(term->toString());
    }
    return terms;
}

} // namespace

std::optional<Market::Page> Market::Page::decode(const QByteArray &json)
{
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(json);
    if (!object)
        return std::nullopt;
    const QJsonValue results = object->value(QLatin1String("results"));
    if (!results.isArray())
        return std::nullopt;
    Page page;
    const QJsonArray array = results.toArray();
    page.results.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<StoreApp> app = StoreApp::fromJson(element);
        if (!app)
            return std::nullopt;
        page.results.append(std::move(*app));
    }
    return page;
}

QUrl Market::searchHost(const BundleInfo &info)
{
    return httpsHost(info, BundleInfo::appStoreSearchURLKey, QStringLiteral("https://itunes.apple.com"));
}

QUrl Market::hintsHost(const BundleInfo &info)
{
    return httpsHost(info, BundleInfo::appStoreHintsURLKey, QStringLiteral("https://search.itunes.apple.com"));
}

const QHash<QString, qint64> &Market::storefrontIDs()
{
    static const QHash<QString, qint64> ids{
        {QStringLiteral("us"), 143441}, {QStringLiteral("gb"), 143444}, {QStringLiteral("de"), 143443},
        {QStringLiteral("fr"), 143442}, {QStringLiteral("jp"), 143462}, {QStringLiteral("ca"), 143455},
        {QStringLiteral("au"), 143460}, {QStringLiteral("es"), 143454}, {QStringLiteral("it"), 143450},
        {QStringLiteral("br"), 143503}, {QStringLiteral("mx"), 143468}, {QStringLiteral("in"), 143467},
    };
    return ids;
}

Market::Market(QNetworkAccessManager *session, QUrl searchBase, QUrl hintsBase, const Clock *clock)
    : Market(session, std::move(searchBase), std::move(hintsBase), clock, Timeouts())
{
}

Market::Market(QNetworkAccessManager *session, QUrl searchBase, QUrl hintsBase, const Clock *clock,
               Timeouts timeouts)
    : m_session(session)
    , m_searchBase(std::move(searchBase))
    , m_hintsBase(std::move(hintsBase))
    , m_clock(clock)
    , m_timeouts(timeouts)
{
}

QUrl Market::address(const QUrl &base, const QString &path, const QList<std::pair<QString, QString>> &query) const
{
    QUrl url = base;
    QString basePath = base.path(QUrl::FullyDecoded);
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path, QUrl::DecodedMode);
    QByteArrayList items;
    for (const auto &[key, value] : query) {
        // The ids of a lookup stay one comma-separated list.
        items.append(encodedValue(key) + '=' + encodedValue(value, key == u"id" ? QByteArray(",") : QByteArray()));
    }
    url.setQuery(QString::fromLatin1(items.join('&')), QUrl::StrictMode);
    return url;
}

QUrl Market::searchURL(const QString &term, const QString &country, qint64 limit, bool mac) const
{
    return address(m_searchBase, QStringLiteral("/search"),
                   {{QStringLiteral("term"), term},
                    {QStringLiteral("country"), country},
                    {QStringLiteral("entity"), mac ? QStringLiteral("macSoftware") : QStringLiteral("software")},
                    {QStringLiteral("limit"), QString::number(std::min<qint64>(limit, 200))}});
}

QUrl Market::hintsURL(const QString &term) const
{
    return address(m_hintsBase, QStringLiteral("/WebObjects/MZSearchHints.woa/wa/hints"),
                   {{QStringLiteral("clientApplication"), QStringLiteral("Software")}, {QStringLiteral("term"), term}});
}

QUrl Market::lookupURL(const QList<qint64> &ids, const QString &country) const
{
    return address(m_searchBase, QStringLiteral("/lookup"),
                   {{QStringLiteral("id"), joinedIDs(ids)}, {QStringLiteral("country"), country}});
}

QUrl Market::lookupURL(const QString &bundleID, const QString &country) const
{
    return address(m_searchBase, QStringLiteral("/lookup"),
                   {{QStringLiteral("bundleId"), bundleID}, {QStringLiteral("country"), country}});
}

QUrl Market::chartURL(qint64 genreID, const QString &country, qint64 limit, bool mac) const
{
    QString base = m_searchBase.toString();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString text = base + country + QStringLiteral("/rss/")
        + (mac ? QStringLiteral("topfreemacapps") : QStringLiteral("topfreeapplications")) + QStringLiteral("/limit=")
        + QString::number(std::min<qint64>(limit, 100)) + QStringLiteral("/genre=") + QString::number(genreID)
        + QStringLiteral("/json");
    return QUrl(text, QUrl::StrictMode);
}

QByteArray Market::storefrontHeader(const QString &storefront)
{
    const qint64 id = storefrontIDs().value(Text::lowered(storefront), 143441);
    return QByteArray::number(id) + "-1,29";
}

QCoro::Task<Market::Reply> Market::get(QNetworkRequest request, qint64 maxBytes) const
{
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(m_session->get(request));
    auto oversized = std::make_shared<bool>(false);
    QNetworkReply *raw = reply.get();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, oversized, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            *oversized = true;
            raw->abort();
        }
    });
    co_await qCoro(raw).waitForFinished();

    Reply out;
    out.oversized = *oversized;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (out.oversized || !status.isValid() || isTransportError(raw->error()))
        co_return out;
    out.delivered = true;
    out.status = status.toInt();
    out.body = raw->readAll();
    if (out.body.size() > maxBytes) {
        out.oversized = true;
        out.delivered = false;
        out.body.clear();
    }
    co_return out;
}

QCoro::Task<Expected<QList<StoreApp>, MarketError>> Market::fetchResults(QUrl url) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeouts.resultsMs);
    const Reply reply = co_await get(request, maxResultsBytes);
    if (reply.oversized)
        co_return MarketError::badResponse;
    if (!reply.delivered)
        co_return MarketError::offline;
    if (reply.status != 200)
        co_return MarketError::badResponse;
    std::optional<Page> page = Page::decode(reply.body);
    if (!page)
        co_return MarketError::badResponse;
    co_return std::move(page->results);
}

QCoro::Task<Expected<QList<StoreApp>, MarketError>> Market::search(QString term, QString country, qint64 limit,
                                                                    bool mac) const
{
    co_return co_await fetchResults(searchURL(term, country, limit, mac));
}

QCoro::Task<Expected<QList<StoreApp>, MarketError>> Market::lookupIDs(QList<qint64> ids, QString country) const
{
    if (ids.isEmpty())
        co_return QList<StoreApp>();
    co_return co_await fetchResults(lookupURL(ids, country));
}

QCoro::Task<Expected<std::optional<StoreApp>, MarketError>> Market::lookupBundleID(QString bundleID,
                                                                                  QString country) const
{
    const auto results = co_await fetchResults(lookupURL(bundleID, country));
    if (!results)
        co_return results.error();
    if (results->isEmpty())
        co_return std::optional<StoreApp>();
    co_return std::optional<StoreApp>(results->first());
}

QCoro::Task<QList<StoreApp>> Market::topFree(qint64 genreID, QString country, qint64 limit, bool mac) const
{
    // GCC 12 cannot hold QStringLiteral's static data in a coroutine frame: URLs are built outside.
    const QUrl url = chartURL(genreID, country, limit, mac);
    if (!url.isValid())
        co_return QList<StoreApp>();

    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeouts.chartMs);
    const Reply reply = co_await get(request, maxChartBytes);
    if (!reply.delivered)
        co_return QList<StoreApp>();
    const QList<qint64> ids = chartIDs(reply.body);
    const auto looked = co_await lookupIDs(ids, country);
    if (!looked)
        co_return QList<StoreApp>();

    QHash<qint64, StoreApp> byID;
    for (const StoreApp &app : *looked) {
        if (!byID.contains(app.id))
            byID.insert(app.id, app);
    }
    QList<StoreApp> chart;
    for (const qint64 id : ids) {
        if (const auto it = byID.constFind(id); it != byID.cend())
            chart.append(*it);
    }
    co_return chart;
}

QCoro::Task<QStringList> Market::searchHints(QString term, QString storefront) const
{
    QNetworkRequest request(hintsURL(term));
    request.setTransferTimeout(m_timeouts.hintsMs);
    request.setRawHeader("X-Apple-Store-Front", storefrontHeader(storefront));
    const Reply reply = co_await get(request, maxHintsBytes);
    if (!reply.delivered)
        co_return QStringList();
    co_return hintTerms(reply.body);
}

QCoro::Task<Expected<KeywordSignal, MarketError>> Market::signal(QString term, std::optional<QString> bundleID,
                                                                  QString country) const
{
    const QString t = Text::trimmedWhitespace(Text::lowered(term));
    const qsizetype length = Text::characterCount(t);
    const auto searched = co_await fetchResults(searchURL(t, country, 200, false));
    if (!searched)
        co_return searched.error();
    const QList<StoreApp> &results = *searched;

    // Demand: how early the term shows up in the hints of its growing prefixes.
    std::optional<qint64> demand;
    for (qsizetype k = std::min<qsizetype>(2, length);; ++k) {
        // Started in a statement of its own: GCC 12 at -O2 mishandles a call's by-value arguments
        // awaited inside a loop.
        auto hinting = searchHints(Text::prefix(t, k), country);
        const QStringList hints = co_await hinting;
        const auto found = std::find_if(hints.begin(), hints.end(), [&t](const QString &h) { return Text::lowered(h) == t; });
        if (found != hints.end()) {
            const double position = double(found - hints.begin());
            const double value = 100.0 - 60.0 * double(k - 1) / double(std::max<qsizetype>(length, 1)) - 4.0 * position;
            demand = std::max<qint64>(5, qint64(std::round(value)));
            break;
        }
        if (k >= 8 || k + 1 > length)
            break;
    }

    // Competition: the mean decimal logarithm of the top ten rating counts, 6 (a million) being 100.
    qint64 competition = 0;
    const qsizetype top = std::min<qsizetype>(results.size(), 10);
    if (top > 0) {
        double sum = 0;
        for (qsizetype i = 0; i < top; ++i)
            sum += results[i].ratingCount >= 2 ? std::log10(double(results[i].ratingCount)) : 0.0;
        competition = std::min<qint64>(100, qint64(std::round(sum / double(top) / 6.0 * 100.0)));
    }

    // An empty own identifier would match every result that came without one.
    std::optional<qint64> rank;
    if (bundleID && !bundleID->isEmpty()) {
        for (qsizetype i = 0; i < results.size(); ++i) {
            if (results[i].bundleID == *bundleID) {
                rank = i + 1;
                break;
            }
        }
    }

    QStringList topApps;
    for (qsizetype i = 0; i < std::min<qsizetype>(results.size(), 5); ++i)
        topApps.append(results[i].name);
    co_return KeywordSignal{
        .term = t,
        .storefront = Text::uppered(country),
        .observedAt = m_clock->now(),
        .demand = demand,
        .competition = competition,
        .yourRank = rank,
        .topApps = topApps,
    };
}
