/*
 * Answers App Store requests on loopback from data that a test sets beforehand. The constructor
 * gives the server one handler, which sorts each request with routeOf() and then prefers a fixed
 * body over one generated from the stored apps, ids or terms. Most replies pass through answer(),
 * which adds the route's status and the shared delay. The setters just store values that the
 * handler reads at each request, so a change applies from the next one on. requests() sorts the
 * recorded requests with the same routeOf(), so counts and answers agree on what belongs to a
 * route.
 */
#include "FakePublicStore.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString hintsPath = QStringLiteral("/WebObjects/MZSearchHints.woa/wa/hints");

QJsonObject appObject(const FakePublicStore::App &app)
{
    QJsonObject o{
        {QStringLiteral("kind"), QStringLiteral("software")},
        {QStringLiteral("trackId"), app.id},
        {QStringLiteral("trackName"), app.name},
        {QStringLiteral("artistName"),
         app.developer.isEmpty() ? QStringLiteral("Developer of %1").arg(app.name) : app.developer},
        {QStringLiteral("sellerName"), app.seller.isEmpty() ? QStringLiteral("Seller of %1").arg(app.name) : app.seller},
        {QStringLiteral("primaryGenreName"), QStringLiteral("Health & Fitness")},
        {QStringLiteral("userRatingCount"), app.ratingCount},
        {QStringLiteral("averageUserRating"), 4.5},
        {QStringLiteral("formattedPrice"), QStringLiteral("Free")},
    };
    // Keys without a value are left out, not written empty, so a client meets replies that lack
    // them. For the artist id the optional decides: an id of 0 that was set is still written.
    if (!app.bundleID.isEmpty())
        o.insert(QStringLiteral("bundleId"), app.bundleID);
    if (app.artistID)
        o.insert(QStringLiteral("artistId"), *app.artistID);
    if (!app.iconURL.isEmpty())
        o.insert(QStringLiteral("artworkUrl100"), app.iconURL);
    return o;
}

QString escapedXml(QString text)
{
    // The ampersand must go first; otherwise the "&lt;" made from "<" would become "&amp;lt;".
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

} // namespace

FakePublicStore::FakePublicStore(QObject *parent) : QObject(parent)
{
    m_server.setFallback([this](const RecordedRequest &request) {
        const std::optional<Route> route = routeOf(request);
        if (!route)
            return ScriptedAnswer::text(404, "Not Found");
        switch (*route) {
        case Route::search: {
            const auto term = m_termReplies.constFind(request.queryValue(QStringLiteral("term")));
            // This reply is built without answer(), so its own status wins over one set for the
            // search route. The delay still applies.
            if (term != m_termReplies.cend())
                return ScriptedAnswer{term->first, {{"Content-Type", "text/javascript; charset=utf-8"}}, term->second,
                                      m_latencyMs};
            if (m_searchReply)
                return answer(Route::search, *m_searchReply, "text/javascript; charset=utf-8");
            // A term without stored apps yields an empty list, which is sent as a normal reply
            // with resultCount 0.
            return answer(Route::search, resultsJson(m_searchResults.value(request.queryValue(QStringLiteral("term")))),
                          "text/javascript; charset=utf-8");
        }
        case Route::lookup:
            return lookup(request);
        case Route::chart:
            // The fixed body wins here too, though value_or has the feed generated either way.
            // Country, chart name, limit and genre in the path don't change the answer: three ids
            // are all sent for limit=1.
            return answer(Route::chart, m_chartReply.value_or(chartFeed(m_chart)), "application/json");
        case Route::hints:
            if (m_hintsReply)
                return answer(Route::hints, *m_hintsReply, "text/xml");
            return answer(Route::hints, hintsPlist(m_hints.value(request.queryValue(QStringLiteral("term")))),
                          "text/xml");
        }
        return ScriptedAnswer::text(404, "Not Found");
    });
}

bool FakePublicStore::start()
{
    return m_server.start();
}

void FakePublicStore::setSearchResults(const QString &term, const QList<App> &apps)
{
    // Replaces the earlier list for the term, unlike addToCatalog(), which appends.
    m_searchResults.insert(term, apps);
}

void FakePublicStore::setSearchReply(const QByteArray &body)
{
    // An empty body counts as set too, and then every search without a term reply gets it.
    m_searchReply = body;
}

void FakePublicStore::setTermReply(const QString &term, int status, const QByteArray &body)
{
    m_termReplies.insert(term, {status, body});
}

void FakePublicStore::addToCatalog(const QList<App> &apps)
{
    m_catalog += apps;
}

void FakePublicStore::setLookupReply(const QByteArray &body)
{
    m_lookupReply = body;
}

void FakePublicStore::setChart(const QStringList &imIDs)
{
    m_chart = imIDs;
}

void FakePublicStore::setChartReply(const QByteArray &body)
{
    m_chartReply = body;
}

void FakePublicStore::setHints(const QString &prefix, const QStringList &terms)
{
    m_hints.insert(prefix, terms);
}

void FakePublicStore::setHintsReply(const QByteArray &body)
{
    m_hintsReply = body;
}

QList<RecordedRequest> FakePublicStore::requests(Route route) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_server.requests()) {
        // A request that fits no route gives an empty optional, which equals no route, so it is
        // left out of every list.
        if (routeOf(request) == route)
            out.append(request);
    }
    return out;
}

QUrl FakePublicStore::silentURL()
{
    // Connections are accepted by the listen queue and never read or answered.
    if (!m_silent.isListening())
        m_silent.listen(QHostAddress::LocalHost, 0);
    // Port 0 lets the system choose a free port. The first call starts listening; later calls
    // return the same address.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_silent.serverPort()));
}

QUrl FakePublicStore::closedPortURL()
{
    // Listening for a moment makes the system name a free port; once the probe is closed, a
    // connection there is refused. Another process may take the port later, so use the address
    // soon.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

QByteArray FakePublicStore::resultsJson(const QList<App> &apps)
{
    QJsonArray results;
    for (const App &app : apps)
        results.append(appObject(app));
    // The count comes from the array itself, so the two agree; no apps give
    // {"resultCount":0,"results":[]}.
    return QJsonDocument(QJsonObject{{QStringLiteral("resultCount"), results.size()}, {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

QByteArray FakePublicStore::chartFeed(const QStringList &imIDs)
{
    // The legacy RSS generator's JSON: feed.entry[].id.attributes["im:id"], among other fields.
    QJsonArray entries;
    // The ids stay text and keep their order, which is the chart's ranking. "42" gives the name
    // "App 42" and the bundle id "com.example.42".
    for (const QString &id : imIDs) {
        entries.append(QJsonObject{
            {QStringLiteral("im:name"), QJsonObject{{QStringLiteral("label"), QStringLiteral("App %1").arg(id)}}},
            {QStringLiteral("id"),
             QJsonObject{{QStringLiteral("label"), QStringLiteral("https://apps.apple.com/us/app/id%1").arg(id)},
                         {QStringLiteral("attributes"),
                          QJsonObject{{QStringLiteral("im:id"), id}, {QStringLiteral("im:bundleId"), QStringLiteral("com.example.%1").arg(id)}}}}},
        });
    }
    const QJsonObject feed{{QStringLiteral("author"), QJsonObject{{QStringLiteral("name"), QJsonObject{{QStringLiteral("label"), QStringLiteral("iTunes Store")}}}}},
                           {QStringLiteral("entry"), entries}};
    return QJsonDocument(QJsonObject{{QStringLiteral("feed"), feed}}).toJson(QJsonDocument::Compact);
}

QByteArray FakePublicStore::hintsPlist(const QStringList &terms)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\"><dict><key>title</key><string>Suggestions</string>"
                                 "<key>hints</key><array>");
    for (const QString &term : terms)
        xml += QStringLiteral("<dict><key>term</key><string>%1</string><key>priority</key><integer>0</integer></dict>")
                   .arg(escapedXml(term));
    xml += QStringLiteral("</array></dict></plist>\n");
    return xml.toUtf8();
}

QString FakePublicStore::chartPathPattern()
{
    // Matches for example /us/rss/topfreeapplications/limit=10/genre=7/json and captures country,
    // chart, limit and genre. The minus sign is allowed, so negative numbers reach the chart route
    // as well.
    return QStringLiteral("^/([^/]+)/rss/(topfreeapplications|topfreemacapps)/limit=(-?[0-9]+)/genre=(-?[0-9]+)/json$");
}

ScriptedAnswer FakePublicStore::answer(Route route, QByteArray body, const QByteArray &contentType) const
{
    // A route without a status set answers 200. A status such as 503 changes nothing else: the
    // usual body still goes with it.
    ScriptedAnswer out{m_status.value(int(route), 200), {{"Content-Type", contentType}}, std::move(body), m_latencyMs};
    return out;
}

ScriptedAnswer FakePublicStore::lookup(const RecordedRequest &request) const
{
    if (m_lookupReply)
        return answer(Route::lookup, *m_lookupReply, "text/javascript; charset=utf-8");
    const QString country = request.queryValue(QStringLiteral("country"));
    // An app with the storefront "us" is found for country=us but not for country=de or
    // country=US, as the comparison is case-sensitive.
    const auto sold = [&country](const App &app) {
        return app.storefronts.isEmpty() || app.storefronts.contains(country);
    };
    QList<App> found;
    if (request.hasQueryItem(QStringLiteral("id"))) {
        // Going through the asked ids first keeps their order: id=2,1 gives app 2 and then app 1.
        // An id asked twice is found twice, and an unknown one is skipped without an error.
        for (const QString &text : request.queryValue(QStringLiteral("id")).split(QLatin1Char(','))) {
            for (const App &app : m_catalog) {
                // Ids are compared as text, so "007" doesn't find app 7.
                if (QString::number(app.id) == text && sold(app))
                    found.append(app);
            }
        }
    } else {
        const QString bundleID = request.queryValue(QStringLiteral("bundleId"));
        for (const App &app : m_catalog) {
            if (app.bundleID == bundleID && sold(app))
                found.append(app);
        }
    }
    // Reversed after the search, so it applies to both kinds of lookup.
    if (m_lookupReversed)
        std::reverse(found.begin(), found.end());
    return answer(Route::lookup, resultsJson(found), "text/javascript; charset=utf-8");
}

std::optional<FakePublicStore::Route> FakePublicStore::routeOf(const RecordedRequest &request)
{
    if (request.method != "GET")
        return std::nullopt;
    if (request.path == u"/search")
        return Route::search;
    if (request.path == u"/lookup")
        return Route::lookup;
    if (request.path == hintsPath)
        return Route::hints;
    // Compiled once, at the first request that gets this far. The pattern's ^ and $ matter,
    // because match() would otherwise accept the text anywhere in a path.
    static const QRegularExpression chart(chartPathPattern());
    if (chart.match(request.path).hasMatch())
        return Route::chart;
    return std::nullopt;
}
