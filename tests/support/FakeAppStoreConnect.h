#pragma once

#include "AppStoreConnectAPI.h"
#include "LoopbackServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class Clock;

// A fake App Store Connect on 127.0.0.1. Every API route checks the bearer token for real (ES256
// with the public half of a key made at run time, audience, issuer or individual-key subject, key
// ID, an expiry at most 20 minutes after the request, the scope when there is one) and answers a
// bad one with 401 and an error document. Then every request goes through
// the API's OpenAPI description, before any route or scripted answer: an address, method, query
// parameter or write body that App Store Connect refuses gets its refusal (404, 403/405, 400,
// 409/422), and a deprecated operation is noted. Resources are served as JSON:API documents; collections page through absolute next
// links whose cursors only this peer understands. Scripted answers let a test play throttling,
// outages and refusals. Answers the peer makes itself are checked against the response schemas;
// a departure fails the running test when the peer is destroyed.
//
// Other tests add routes with `handle` (authenticated) or `handleOpen` (addresses that carry their
// own authorisation, such as upload parts and report files, which must arrive without a token).
//
//     FakeAppStoreConnect fake;
//     QVERIFY(fake.start());
//     fake.serveCollection("/v1/apps", apps, 50);
//     fake.enqueue("GET", "/v1/apps", FakeAppStoreConnect::rateLimited("2"));
//     auto credentials = ASCCredentials::validated(fake.issuerID(), fake.keyID(),
//                                                  QString::fromLatin1(fake.privateKeyPem()));
//     ASCClient client(credentials.value(), &session, fake.baseURL());
class FakeAppStoreConnect : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<ScriptedAnswer(const RecordedRequest &)>;

    explicit FakeAppStoreConnect(QObject *parent = nullptr);
    ~FakeAppStoreConnect() override;

    [[nodiscard]] bool start();
    [[nodiscard]] QUrl baseURL() const { return m_server.baseURL(); }
    [[nodiscard]] LoopbackServer &server() { return m_server; }

    // The team key the fake accepts; the private key is made fresh for each fake.
    [[nodiscard]] QString issuerID() const { return QStringLiteral("57246542-96fe-1a63-e053-0824d011072a"); }
    [[nodiscard]] QString keyID() const { return QStringLiteral("2X9R4HXF34"); }
    [[nodiscard]] const QByteArray &privateKeyPem() const { return m_privateKey; }
    // Another key of the same team, as a rotation makes one: accepted from now on; its private key.
    [[nodiscard]] QByteArray addKey(const QString &keyID);
    // A revoked key: its tokens get 401 from now on.
    void revokeKey(const QString &keyID) { m_publicKeys.remove(keyID); }

    // The time tokens are checked against (not owned); the system time when null.
    void setClock(const Clock *clock) { m_clock = clock; }

    // An authenticated route; a path ending in "*" matches every path with that prefix.
    void handle(const QByteArray &method, const QString &path, Handler handler);
    // A route that must come without a bearer token (upload parts, report files); one with a token gets 400.
    void handleOpen(const QByteArray &method, const QString &path, Handler handler);
    // An authenticated route for an operation newer than the API description the fake carries: its
    // requests skip the description's checks, never the token's.
    void handleUndescribed(const QByteArray &method, const QString &path, Handler handler);
    // One-shot answers for method and path, used in order after the token check, before the route.
    void enqueue(const QByteArray &method, const QString &path, const ScriptedAnswer &answer);
    // The same document every time.
    void serve(const QByteArray &method, const QString &path, const QByteArray &body, int status = 200);
    // A collection of resources in pages of `pageSize` (or the request's "limit" when smaller), each
    // page with an absolute "links.next" until the last.
    void serveCollection(const QString &path, const QJsonArray &resources, int pageSize,
                         const QJsonArray &included = {});

    // Real App Store Connect documents served at path, one per page in order, the last one for every
    // later page. Their "links.next" name Apple's host: each is rewritten to this peer, keeping the
    // request's query, with a cursor of its own.
    void serveDocuments(const QString &path, const QList<QByteArray> &pages);

    // Answers a test may script.
    [[nodiscard]] static ScriptedAnswer document(const QJsonValue &data, const QJsonArray &included = {},
                                                 int status = 200);
    [[nodiscard]] static ScriptedAnswer errorDocument(int status, const QString &code, const QString &title,
                                                      const QString &detail, const QString &pointer = {});
    [[nodiscard]] static ScriptedAnswer errorDocument(int status, const QJsonArray &errors);
    [[nodiscard]] static ScriptedAnswer rateLimited(const std::optional<QByteArray> &retryAfter = std::nullopt);
    [[nodiscard]] static ScriptedAnswer noContent();
    [[nodiscard]] static ScriptedAnswer notJSONAPI(int status = 200);

    // Requests the server received, including rejected ones.
    [[nodiscard]] QList<RecordedRequest> requests() const { return m_server.requests(); }
    [[nodiscard]] QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return m_server.requests(method, path);
    }
    [[nodiscard]] int rejectedTokens() const { return m_rejectedTokens; }
    // Why the last token was refused (empty when none was).
    [[nodiscard]] QString lastTokenProblem() const { return m_lastTokenProblem; }

    // The problem with a request's bearer token, or nothing when it is good. As Apple documents
    // tokens: one that expires more than 20 minutes after the request is refused, and a "scope"
    // claim must name the request's method and path.
    [[nodiscard]] std::optional<QString> tokenProblem(const RecordedRequest &request) const;
    static constexpr qint64 maxTokenLifetimeSeconds = 20 * 60;

    // An opaque cursor for a position in the collection at path; only this peer reads it back.
    [[nodiscard]] QString cursor(const QString &path, int offset) const;
    // The position the request's cursor stands for: 0 without one, nothing for a cursor this peer did not make.
    [[nodiscard]] std::optional<int> cursorOffset(const RecordedRequest &request) const;
    // Checks an answer the peer made (not a scripted one) against the operation's response schema,
    // recording every departure.
    void checkAnswer(const RecordedRequest &request, const ScriptedAnswer &answer);
    // Departures recorded so far ("GET /v1/apps → 200: /data/0/attributes/x: not in the description").
    [[nodiscard]] QStringList violations() const { return m_violations; }
    void clearViolations() { m_violations.clear(); }
    // The deprecated operations requests reached, once each ("GET /v1/subscriptions/{id}/subscriptionAvailability").
    [[nodiscard]] QStringList deprecatedOperations() const { return m_deprecated; }

private:
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
        bool open = false;
        bool described = true;
        QList<ScriptedAnswer> queue;
    };

    [[nodiscard]] ScriptedAnswer dispatch(const RecordedRequest &request);
    // App Store Connect's refusal of the request's address, query or body, if any.
    [[nodiscard]] std::optional<AppStoreConnectAPI::Refusal> refusalOf(const RecordedRequest &request) const;
    void noteDeprecation(const RecordedRequest &request);
    [[nodiscard]] static bool scopeAllows(const QJsonValue &scope, const RecordedRequest &request);

    LoopbackServer m_server;
    QByteArray m_privateKey;
    // The public half of every key the team holds, by key ID.
    QHash<QString, QByteArray> m_publicKeys;
    QByteArray m_cursorSecret;
    QStringList m_violations;
    QStringList m_deprecated;
    const Clock *m_clock = nullptr;
    QList<Route> m_routes;
    int m_rejectedTokens = 0;
    QString m_lastTokenProblem;
};
