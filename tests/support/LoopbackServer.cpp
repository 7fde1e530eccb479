/*
 * Answers HTTP requests on the loopback address from a script and keeps a record of what was
 * asked. Each request passes through the missing-handler set in the constructor, which records it,
 * emits `requestReceived`, picks an answer with `answerFor` and sends it at once or after its
 * delay. The route table and the request list are shared by the setters, the handler and the
 * queries. TLS and port choices count only if made before `start()`, and `baseURL()` has a usable
 * port only after it.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace {

// The server writes an answer's head and body apart; with Nagle's algorithm on, the body then waits
// for the client's delayed acknowledgement, about 40 ms per answer.
class LowDelayServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // The option is set while the descriptor is still raw, so it already holds when the base class
    // wraps it in a socket.
    void incomingConnection(qintptr descriptor) override
    {
        const int on = 1;
        ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        QTcpServer::incomingConnection(descriptor);
    }
};

QByteArray methodName(QHttpServerRequest::Method method)
{
    const QMetaEnum meta = QMetaEnum::fromType<QHttpServerRequest::Method>();
    // The enumerator's name is the source: `Get` becomes "GET", the spelling that routes and
    // `requests()` compare byte for byte.
    return QByteArray(meta.valueToKey(int(method))).toUpper();
}

void send(QHttpServerResponder &responder, const ScriptedAnswer &answer)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    bool hasLength = false;
    for (const auto &[name, value] : answer.headers) {
        responder.writeHeader(name, value);
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // A scripted length wins, whatever its case, so a header is never doubled; otherwise a 5-byte
    // body gets "5".
    if (!hasLength)
        responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // Of repeated headers, the first one's value is returned.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString RecordedRequest::queryValue(const QString &name) const
{
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        if (key == name)
            return value;
    }
    // An item with an empty value reads the same as an absent one; `hasQueryItem` tells them
    // apart.
    return {};
}

bool RecordedRequest::hasQueryItem(const QString &name) const
{
    const auto items = query.queryItems(QUrl::FullyDecoded);
    return std::any_of(items.begin(), items.end(), [&](const auto &item) { return item.first == name; });
}

ScriptedAnswer ScriptedAnswer::json(int status, const QByteArray &body)
{
    return ScriptedAnswer{status, {{"Content-Type", "application/json"}}, body, 0};
}

ScriptedAnswer ScriptedAnswer::text(int status, const QByteArray &body)
{
    return ScriptedAnswer{status, {{"Content-Type", "text/plain"}}, body, 0};
}

LoopbackServer::LoopbackServer(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
    , m_fallback([](const RecordedRequest &) { return ScriptedAnswer::text(404, "Not Found"); })
{
    // No route is registered with `QHttpServer` itself, so every request counts as missing and
    // lands here.
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        RecordedRequest recorded;
        recorded.method = methodName(request.method());
        recorded.path = request.url().path();
        recorded.query = request.query();
        recorded.rawQuery = request.url().query(QUrl::FullyEncoded);
        recorded.headers = request.headers();
        recorded.body = request.body();
        // Over the limit the stored body is emptied, not cut: with a limit of 10, 10 bytes are
        // kept and 11 leave none. `recorded` stays whole for the signal and the handler.
        if (m_bodyRecordLimit >= 0 && recorded.body.size() > m_bodyRecordLimit) {
            RecordedRequest kept = recorded;
            kept.body.clear();
            m_requests.append(kept);
        } else {
            m_requests.append(recorded);
        }
        // Emitted before the answer is chosen, so a directly connected slot can still script the
        // answer to this very request.
        Q_EMIT requestReceived(recorded);

        const ScriptedAnswer answer = answerFor(recorded);
        if (answer.delayMs <= 0) {
            send(responder, answer);
            return;
        }
        // The responder can only be moved; the shared pointer keeps it alive in a copyable lambda
        // until the timer fires. With `this` as context, the timer is dropped if the server goes
        // first.
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(answer.delayMs, this, [held, answer] { send(*held, answer); });
    });
}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::useTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_server->sslSetup(certificate, key);
    m_tls = true;
}

bool LoopbackServer::start()
{
    if (m_tls) {
        m_port = m_server->listen(QHostAddress::LocalHost, m_requestedPort);
        return m_port != 0;
    }
    auto *sockets = new LowDelayServer(m_server.get());
    if (!sockets->listen(QHostAddress::LocalHost, m_requestedPort)) {
        delete sockets;
        return false;
    }
    // `bind` expects a server that already listens, hence the order.
    m_server->bind(sockets);
    m_port = sockets->serverPort();
    return true;
}

QUrl LoopbackServer::baseURL() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port));
}

void LoopbackServer::route(const QByteArray &method, const QString &path, const ScriptedAnswer &answer)
{
    // Replaces an earlier handler but leaves queued answers, which still go out first.
    Routes::entry(m_routes, method, path).handler = [answer](const RecordedRequest &) { return answer; };
}

void LoopbackServer::handle(const QByteArray &method, const QString &path, RouteHandler handler)
{
    Routes::entry(m_routes, method, path).handler = std::move(handler);
}

void LoopbackServer::enqueue(const QByteArray &method, const QString &path, const ScriptedAnswer &answer)
{
    Routes::entry(m_routes, method, path).queue.append(answer);
}

void LoopbackServer::setFallback(RouteHandler handler)
{
    m_fallback = std::move(handler);
}

QList<RecordedRequest> LoopbackServer::requests() const
{
    return m_requests;
}

QList<RecordedRequest> LoopbackServer::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_requests) {
        if (request.method == method && request.path == path)
            out.append(request);
    }
    return out;
}

void LoopbackServer::clearRequests()
{
    // Routes and unspent queued answers stay.
    m_requests.clear();
}

ScriptedAnswer LoopbackServer::answerFor(const RecordedRequest &request)
{
    if (Route *route = Routes::match(m_routes, request.method, request.path)) {
        // Taking an answer spends it: with two queued and a handler set, the third request reaches
        // the handler.
        if (!route->queue.isEmpty())
            return route->queue.takeFirst();
        if (route->handler)
            return route->handler(request);
    }
    return m_fallback(request);
}
