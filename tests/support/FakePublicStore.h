#pragma once

#include "LoopbackServer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <optional>

// The public App Store on loopback: search, lookup, the legacy top-free chart feed and the
// search-hints plist, with the faults a real network has on demand.
class FakePublicStore : public QObject
{
    Q_OBJECT
public:
    enum class Route { search, lookup, chart, hints };

    // One app of a generated reply, written with the store's key names. The developer ("artistName")
    // and the seller ("sellerName") differ, as they often do in the store: "Developer of <name>"
    // and "Seller of <name>" unless given.
    struct App {
        qint64 id = 0;
        QString name;
        QString bundleID;
        qint64 ratingCount = 0;
        QString developer{};
        QString seller{};
        std::optional<qint64> artistID{};
        // "artworkUrl100"; none when empty. Serve the picture with `server().route`.
        QString iconURL{};
        // The storefronts ("country") whose lookups find the app; empty: every storefront.
        QStringList storefronts{};
    };

    explicit FakePublicStore(QObject *parent = nullptr);

    [[nodiscard]] bool start();
    // Serves search, lookup and chart, and the hints path too.
    [[nodiscard]] QUrl baseURL() const { return m_server.baseURL(); }
    [[nodiscard]] LoopbackServer &server() { return m_server; }

    // Search: the apps for a term (as the store decodes it); other terms find nothing.
    void setSearchResults(const QString &term, const QList<App> &apps);
    // Every search answers this body instead (a real reply, or a broken one).
    void setSearchReply(const QByteArray &body);
    // The search of this one term answers this status and body, before any of the above.
    void setTermReply(const QString &term, int status, const QByteArray &body);
    // Lookup by "id" or "bundleId" answers from the catalog, in the order asked or reversed, with
    // the apps the asked storefront sells.
    void addToCatalog(const QList<App> &apps);
    void setLookupReversed(bool reversed) { m_lookupReversed = reversed; }
    void setLookupReply(const QByteArray &body);
    // The chart path of any country and genre answers a legacy feed of these "im:id" texts.
    void setChart(const QStringList &imIDs);
    void setChartReply(const QByteArray &body);
    // Hints for one prefix; other prefixes have none.
    void setHints(const QString &prefix, const QStringList &terms);
    void setHintsReply(const QByteArray &body);

    // Faults on demand: a status for every answer of a route, and a delay for every answer.
    void setStatus(Route route, int status) { m_status.insert(int(route), status); }
    void setLatencyMs(int latencyMs) { m_latencyMs = latencyMs; }

    [[nodiscard]] QList<RecordedRequest> requests(Route route) const;
    // An address where a server accepts connections and never answers.
    [[nodiscard]] QUrl silentURL();
    // An address where nothing listens.
    [[nodiscard]] static QUrl closedPortURL();

    [[nodiscard]] static QByteArray resultsJson(const QList<App> &apps);
    [[nodiscard]] static QByteArray chartFeed(const QStringList &imIDs);
    [[nodiscard]] static QByteArray hintsPlist(const QStringList &terms);
    [[nodiscard]] static QString chartPathPattern();

private:
    [[nodiscard]] ScriptedAnswer answer(Route route, QByteArray body, const QByteArray &contentType) const;
    [[nodiscard]] ScriptedAnswer lookup(const RecordedRequest &request) const;
    [[nodiscard]] static std::optional<Route> routeOf(const RecordedRequest &request);

    LoopbackServer m_server;
    QTcpServer m_silent;
    QHash<QString, QList<App>> m_searchResults;
    std::optional<QByteArray> m_searchReply;
    QHash<QString, std::pair<int, QByteArray>> m_termReplies;
    QList<App> m_catalog;
    bool m_lookupReversed = false;
    std::optional<QByteArray> m_lookupReply;
    QStringList m_chart;
    std::optional<QByteArray> m_chartReply;
    QHash<QString, QStringList> m_hints;
    std::optional<QByteArray> m_hintsReply;
    QHash<int, int> m_status;
    int m_latencyMs = 0;
};
