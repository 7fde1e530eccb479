#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QHttpServer;
class QSslCertificate;
class QSslKey;

// One request as the server saw it.
struct RecordedRequest {
    QByteArray method; // upper case: "GET", "PATCH"…
    QString path;      // decoded path, no query
    QUrlQuery query;
    QString rawQuery; // the query text as sent, percent-encoding kept
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive header look-up; empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    // The fully decoded value of a query item ("filter[bundleId]"); empty when absent.
    [[nodiscard]] QString queryValue(const QString &name) const;
    [[nodiscard]] bool hasQueryItem(const QString &name) const;
};

// What the server answers: status, headers, body, after an optional delay.
struct ScriptedAnswer {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;

    [[nodiscard]] static ScriptedAnswer json(int status, const QByteArray &body);
    [[nodiscard]] static ScriptedAnswer text(int status, const QByteArray &body);
};

using RouteHandler = std::function<ScriptedAnswer(const RecordedRequest &)>;

// Route tables of the loopback fakes: any list of routes with `method` and `path` first.
namespace Routes {

// The route for method and path: the exact path, else the longest prefix route ("/v1/*"); routes
// with nothing left to answer are passed over.
template<typename Route>
[[nodiscard]] Route *match(QList<Route> &routes, const QByteArray &method, const QString &path)
{
    Route *prefixMatch = nullptr;
    for (Route &route : routes) {
        // A route whose one-shot answers are spent and that has no handler no longer shadows a prefix route.
        if (route.method != method || (!route.handler && route.queue.isEmpty()))
            continue;
        if (route.path == path)
            return &route;
        if (route.path.endsWith(QLatin1Char('*')) && path.startsWith(route.path.chopped(1))
            && (!prefixMatch || route.path.size() > prefixMatch->path.size()))
            prefixMatch = &route;
    }
    return prefixMatch;
}

// The route registered for exactly method and path, added empty when there is none.
template<typename Route>
Route &entry(QList<Route> &routes, const QByteArray &method, const QString &path)
{
    for (Route &route : routes) {
        if (route.method == method && route.path == path)
            return route;
    }
    Route added;
    added.method = method;
    added.path = path;
    routes.append(added);
    return routes.last();
}

} // namespace Routes

// An HTTP server on 127.0.0.1 with a free port, for tests that talk to a real protocol peer.
// Answers come from one-shot queues first, then from fixed routes or handlers, else 404.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    // Serves over TLS with this certificate from the next start on.
    void useTls(const QSslCertificate &certificate, const QSslKey &key);
    // Listens on this port from the next start on; 0 (the default) takes a free one.
    void setPort(quint16 port) { m_requestedPort = port; }
    [[nodiscard]] bool start();
    [[nodiscard]] quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", or "https://…" over TLS
    [[nodiscard]] QUrl baseURL() const;

    // The same answer every time for method and path.
    void route(const QByteArray &method, const QString &path, const ScriptedAnswer &answer);
    // A handler for method and path; a path ending in "*" matches every path with that prefix.
    void handle(const QByteArray &method, const QString &path, RouteHandler handler);
    // Answers used once each, in order, before the route for method and path.
    void enqueue(const QByteArray &method, const QString &path, const ScriptedAnswer &answer);
    // The answer for requests nothing else matches (404 by default).
    void setFallback(RouteHandler handler);
    // Recorded requests keep a body only up to this many bytes (handlers still see all of it), so
    // that a long upload is not held in memory twice. Negative: no limit.
    void setBodyRecordLimit(qsizetype bytes) { m_bodyRecordLimit = bytes; }

    [[nodiscard]] QList<RecordedRequest> requests() const;
    [[nodiscard]] QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    void clearRequests();

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    struct Route {
        QByteArray method;
        QString path;
        RouteHandler handler;
        QList<ScriptedAnswer> queue;
    };

    [[nodiscard]] ScriptedAnswer answerFor(const RecordedRequest &request);

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    quint16 m_requestedPort = 0;
    bool m_tls = false;
    QList<Route> m_routes;
    RouteHandler m_fallback;
    QList<RecordedRequest> m_requests;
    qsizetype m_bodyRecordLimit = -1;
};
