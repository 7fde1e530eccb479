#include "Market.h"

#include "BackgroundPool.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "DeleteLater.h"
#include "PropertyList.h"
#include "json/StoredJSON.h"
#include "text/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Apple's App Store storefront ids of every territory App Store Connect sells in, by lower-case
// country code. Samoa has no storefront of its own that Apple publishes; it asks the US store,
// as any country outside the table does.
constexpr qint64 unitedStatesStorefront = 143441;
constexpr std::array<std::pair<const char *, qint64>, 175> storefrontTable{{
    {"ae", 143481}, {"af", 143610}, {"ag", 143540}, {"ai", 143538}, {"al", 143575}, {"am", 143524}, {"ao", 143564},
    {"ar", 143505}, {"at", 143445}, {"au", 143460}, {"az", 143568}, {"ba", 143612}, {"bb", 143541}, {"be", 143446},
    {"bf", 143578}, {"bg", 143526}, {"bh", 143559}, {"bj", 143576}, {"bm", 143542}, {"bn", 143560}, {"bo", 143556},
    {"br", 143503}, {"bs", 143539}, {"bt", 143577}, {"bw", 143525}, {"by", 143565}, {"bz", 143555}, {"ca", 143455},
    {"cd", 143613}, {"cg", 143582}, {"ch", 143459}, {"ci", 143527}, {"cl", 143483}, {"cm", 143574}, {"cn", 143465},
    {"co", 143501}, {"cr", 143495}, {"cv", 143580}, {"cy", 143557}, {"cz", 143489}, {"de", 143443}, {"dk", 143458},
    {"dm", 143545}, {"do", 143508}, {"dz", 143563}, {"ec", 143509}, {"ee", 143518}, {"eg", 143516}, {"es", 143454},
    {"fi", 143447}, {"fj", 143583}, {"fm", 143591}, {"fr", 143442}, {"ga", 143614}, {"gb", 143444}, {"gd", 143546},
    {"ge", 143615}, {"gh", 143573}, {"gm", 143584}, {"gr", 143448}, {"gt", 143504}, {"gw", 143585}, {"gy", 143553},
    {"hk", 143463}, {"hn", 143510}, {"hr", 143494}, {"hu", 143482}, {"id", 143476}, {"ie", 143449}, {"il", 143491},
    {"in", 143467}, {"iq", 143617}, {"is", 143558}, {"it", 143450}, {"jm", 143511}, {"jo", 143528}, {"jp", 143462},
    {"ke", 143529}, {"kg", 143586}, {"kh", 143579}, {"kn", 143548}, {"kr", 143466}, {"kw", 143493}, {"ky", 143544},
    {"kz", 143517}, {"la", 143587}, {"lb", 143497}, {"lc", 143549}, {"lk", 143486}, {"lr", 143588}, {"lt", 143520},
    {"lu", 143451}, {"lv", 143519}, {"ly", 143567}, {"ma", 143620}, {"md", 143523}, {"me", 143619}, {"mg", 143531},
    {"mk", 143530}, {"ml", 143532}, {"mm", 143570}, {"mn", 143592}, {"mo", 143515}, {"mr", 143590}, {"ms", 143547},
    {"mt", 143521}, {"mu", 143533}, {"mv", 143488}, {"mw", 143589}, {"mx", 143468}, {"my", 143473}, {"mz", 143593},
    {"na", 143594}, {"ne", 143534}, {"ng", 143561}, {"ni", 143512}, {"nl", 143452}, {"no", 143457}, {"np", 143484},
    {"nr", 143606}, {"nz", 143461}, {"om", 143562}, {"pa", 143485}, {"pe", 143507}, {"pg", 143597}, {"ph", 143474},
    {"pk", 143477}, {"pl", 143478}, {"pt", 143453}, {"pw", 143595}, {"py", 143513}, {"qa", 143498}, {"ro", 143487},
    {"rs", 143500}, {"ru", 143469}, {"rw", 143621}, {"sa", 143479}, {"sb", 143601}, {"sc", 143599}, {"se", 143456},
    {"sg", 143464}, {"si", 143499}, {"sk", 143496}, {"sl", 143600}, {"sn", 143535}, {"sr", 143554}, {"st", 143598},
    {"sv", 143506}, {"sz", 143602}, {"tc", 143552}, {"td", 143581}, {"th", 143475}, {"tj", 143603}, {"tm", 143604},
    {"tn", 143536}, {"to", 143608}, {"tr", 143480}, {"tt", 143551}, {"tw", 143470}, {"tz", 143572}, {"ua", 143492},
    {"ug", 143537}, {"us", 143441}, {"uy", 143514}, {"uz", 143566}, {"vc", 143550}, {"ve", 143502}, {"vg", 143543},
    {"vn", 143471}, {"vu", 143609}, {"xk", 143624}, {"ye", 143571}, {"za", 143472}, {"zm", 143622}, {"zw", 143605},
}};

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
    static const QHash<QString, qint64> ids = [] {
        QHash<QString, qint64> table;
        for (const auto &[code, id] : storefrontTable)
            table.insert(QLatin1String(code), id);
        return table;
    }();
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
    const qint64 id = storefrontIDs().value(Text::lowered(storefront), unitedStatesStorefront);
    return QByteArray::number(id) + "-1,29";
}

QCoro::Task<Market::Reply> Market::get(QNetworkRequest request, qint64 maxBytes) const
{
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_session->get(request));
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

namespace {

// A search answer of 50 apps takes a few milliseconds to decode, and a similar-app search gets a
// dozen at once: they are decoded off the event loop so the window keeps drawing.
QCoro::Task<std::optional<Market::Page>> decodeOffThread(QByteArray json)
{
    auto promise = std::make_shared<QPromise<std::optional<Market::Page>>>();
    QFuture<std::optional<Market::Page>> future = promise->future();
    promise->start();
    Background::start([promise, json = std::move(json)] {
        promise->addResult(Market::Page::decode(json));
        promise->finish();
    });
    co_return co_await future;
}

} // namespace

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
    std::optional<Page> page = co_await decodeOffThread(reply.body);
    if (!page)
        co_return MarketError::badResponse;
    co_return std::move(page->results);
}

QCoro::Task<Expected<QList<StoreApp>, MarketError>> Market::search(QString term, QString country, qint64 limit,
                                                                    bool mac) const
{
    QUrl url = searchURL(term, country, limit, mac);
    co_return co_await fetchResults(std::move(url));
}

QCoro::Task<Expected<QList<StoreApp>, MarketError>> Market::lookupIDs(QList<qint64> ids, QString country) const
{
    if (ids.isEmpty())
        co_return QList<StoreApp>();
    QUrl url = lookupURL(ids, country);
    co_return co_await fetchResults(std::move(url));
}

QCoro::Task<Expected<std::optional<StoreApp>, MarketError>> Market::lookupBundleID(QString bundleID,
                                                                                  QString country) const
{
    QUrl url = lookupURL(bundleID, country);
    const auto results = co_await fetchResults(std::move(url));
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
    QUrl url = searchURL(t, country, 200, false);
    const auto searched = co_await fetchResults(std::move(url));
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
