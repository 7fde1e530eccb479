#pragma once

#include "LoopbackServer.h"
#include "TestCertificate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Clock;

// The backend project over TLS on 127.0.0.1: the authentication service (anonymous sign-up, e-mail
// links and Sign in with Apple with the proof-key code exchange, identity linking, refresh, e-mail
// change, global sign-out, its error codes), the remote procedures, the functions "ai" and
// "asc-webhook", the table "asc_events" and other table reads. Its certificate comes from an
// authority made for the test; clients trust it through `caCertificates()`. Where a client
// depends on it, it answers as the real service does: access tokens expire, a bad or expired
// token on an authentication call is a 403 (a 401 only without a bearer), a refresh token it
// refuses is a 400 with the service's code, a used refresh token whose successor is still live
// gets that successor again (an older one revokes the session's live token), a sign-in's proof-key state lives five minutes (a
// magic link's longer), error texts in a callback write spaces as "+", linking an identity by
// hand is off until a test turns it on, and the functions gateway's own JWT check can be turned
// on (it then refuses every function call, as it does for a project on the newer signing keys).
// The database (remote procedures and tables) checks a token's signature and expiry alone, as the
// real one does: the token of an ended session or of a deleted or banned user still works there
// until it expires, and only the next refresh finds the session gone.
class FakeBackend : public QObject
{
    Q_OBJECT
public:
    static inline const QString publishableKey = QStringLiteral("sb_publishable_fake-backend-key");

    // A mailed sign-in link: the address, and the code its redirect carries.
    struct SentLink {
        QString email;
        QString code;
        QString redirectTo;
    };

    // What Apple's page does when the browser reaches it: sign in as this Apple identity, or turn
    // the sign-in down.
    struct AppleAnswer {
        QString identity = QStringLiteral("001234.apple-identity");
        QString email = QStringLiteral("appleseed@privaterelay.appleid.com");
        bool cancel = false;
    };

    // How long the proof-key state of a sign-in lives, magic links aside.
    static constexpr int flowStateLifetimeSeconds = 300;

    explicit FakeBackend(QObject *parent = nullptr);
    // Served under `hostName` (which must lead to 127.0.0.1) with this certificate, on `port`
    // (0: a free one), so that a build configured with that address can be run against it.
    FakeBackend(const TestCertificate &tls, const QString &hostName, quint16 port, QObject *parent = nullptr);
    ~FakeBackend() override;

    // The service's clock, for token lifetimes and sign-in states; the system's without one.
    void setClock(const Clock *clock) { m_clock = clock; }

    [[nodiscard]] bool start();
    // "https://127.0.0.1:<port>", or the host name it was given
    [[nodiscard]] QUrl baseURL() const;
    [[nodiscard]] QList<QSslCertificate> caCertificates() const;

    [[nodiscard]] const QList<SentLink> &sentLinks() const { return m_sentLinks; }
    // The redirect of the last link mailed to the address, as the operating system would open it.
    [[nodiscard]] QUrl callbackFor(const QString &email) const;
    // A valid code of a sign-in that someone else started (with a verifier this client never saw).
    [[nodiscard]] QString foreignCode(const QString &email);
    // A session of an account of the caller's choice, for forged callbacks that carry tokens.
    [[nodiscard]] QJsonObject issueSessionFor(const QString &email);

    // The parameter objects of every call of a remote procedure, in arrival order.
    [[nodiscard]] QList<QJsonObject> procedureCalls(const QString &name) const;
    [[nodiscard]] QList<RecordedRequest> requests() const { return m_server.requests(); }
    [[nodiscard]] QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return m_server.requests(method, path);
    }
    void setAppleAnswer(const AppleAnswer &answer) { m_appleAnswer = answer; }
    // The account that the Apple identity signs in to; empty when it has none.
    [[nodiscard]] QString userWithAppleIdentity(const QString &identity) const;
    // How many refresh tokens of the user still work.
    [[nodiscard]] int liveRefreshTokens(const QString &userID) const;

    // The next request to method and path gets this answer instead.
    void failNext(const QByteArray &method, const QString &path, const ScriptedAnswer &answer);
    void setAnonymousSignInsEnabled(bool enabled) { m_anonymousEnabled = enabled; }
    // Linking an identity to the signed-in user (`identities/authorize`); off by default.
    void setManualLinkingEnabled(bool enabled) { m_manualLinking = enabled; }
    void setSessionLifetime(int seconds) { m_sessionLifetime = seconds; }
    // Every session of the user ends, as a sign-out on another computer does.
    void endSessionsOf(const QString &userID);
    // The user is gone, as after a purge of anonymous users; its tokens still parse.
    void forgetUser(const QString &userID);
    // The user's tokens were not issued by this server, as after a restore of its database: its
    // access tokens don't verify and its refresh tokens are refused with "validation_failed".
    void disownTokensOf(const QString &userID);
    // The user is banned: its refresh is refused (400) and its token on the authentication
    // service's endpoints too (403), both with "user_banned".
    void banUser(const QString &userID);
    // The functions gateway's JWT check ("verify_jwt"), off by default as the functions are
    // deployed: while on, every function call is refused with 401 "Invalid JWT".
    void setFunctionsJWTCheck(bool on) { m_functionsJWTCheck = on; }
    // Every refresh (the token endpoint's "refresh_token" grant) gets this answer while it is set,
    // as in an outage or under the rate limit; the other grants are answered as usual.
    void setRefreshOutage(std::optional<ScriptedAnswer> answer) { m_refreshOutage = std::move(answer); }
    // Called with every request and the answer it got, once it is answered.
    using RequestLog = std::function<void(const RecordedRequest &request, const ScriptedAnswer &answer)>;
    void setRequestLog(RequestLog log) { m_requestLog = std::move(log); }
    // The user with this id or address; empty when there is none.
    [[nodiscard]] QString findUser(const QString &idOrEmail) const;
    // Functions ("/functions/v1/<name>") and tables ("/rest/v1/<table>"): a handler per method and path.
    void handle(const QByteArray &method, const QString &path, RouteHandler handler);

    // The assistant function "ai": it answers a signed-in caller's well-formed envelope with a new
    // job id and the result made for the task from its input (for every task the application
    // sends), refuses a reused idempotency key with 409, an envelope of the wrong shape with 400
    // "invalid_input" and a task it has no result for with 400 "unknown_task". A handler or a queued answer for its path takes its place.
    using AIResponder = std::function<QJsonObject(const QJsonObject &input)>;
    // An empty responder leaves the task without a result ("unknown_task").
    void setAIResponder(const QString &task, AIResponder responder);
    // The same result for every call of the task.
    void setAIResult(const QString &task, const QJsonObject &result);
    // The envelopes the assistant function received, in arrival order.
    [[nodiscard]] QList<QJsonObject> aiCalls() const;
    // A refusal in the assistant function's own form ({"error", "message"}; no message when empty).
    [[nodiscard]] static ScriptedAnswer aiError(int status, const QString &code, const QString &message = {});

    // Review alerts: "asc-webhook" keeps each signed-in user's registrations (its five actions),
    // and "asc_events" gives a user the events of the apps it registered, read as the app does.
    struct Registration {
        QString appName;
        QString secret;
        QString webhookID; // set once "linked"
        bool emailAlerts = false;
    };
    // An event App Store Connect posted for the app, stored for every registration of it.
    void postReviewEvent(const QString &appID, const QString &eventType, const QString &oldValue,
                         const QString &newValue);
    // The user's registration of the app, if any.
    [[nodiscard]] std::optional<Registration> registration(const QString &userID, const QString &appID) const;

    // An authentication refusal in the service's own form.
    [[nodiscard]] static ScriptedAnswer authError(int status, const QString &code, const QString &message);
    // The token endpoint's answer when it is asked too often.
    [[nodiscard]] static ScriptedAnswer rateLimited();

private:
    struct User {
        QString id;
        QString email;
        bool anonymous = false;
        QString appleIdentity;
        bool banned = false;
    };
    struct Flow {
        QString challenge;
        QString userID; // set for an e-mail change of an existing user, and for a link
        QString email;
        QString appleIdentity; // set for Sign in with Apple
        QDateTime created;
        bool magicLink = false; // lives as long as the link, not the five minutes of the others
    };
    struct AccessToken {
        QString userID;
        QDateTime expiresAt;
    };
    // What the database makes of a bearer: it checks the token's signature and expiry only, so the
    // token of a session ended elsewhere, or of a user deleted or banned, works until it expires.
    struct DatabaseBearer {
        enum class State { valid, missing, invalid, expired };
        State state = State::missing;
        QString userID;
    };
    [[nodiscard]] DatabaseBearer databaseBearerOf(const RecordedRequest &request) const;
    // What the bearer of a request is to the service.
    struct Bearer {
        enum class State { user, missing, unknown, expired, ended, userGone, banned };
        State state = State::missing;
        QString userID;
    };
    // A page of Apple's that the browser is sent to, for a sign-in or a link.
    struct ApplePage {
        QString redirectTo;
        QString challenge;
        QString linkTo; // the user the identity is linked to; empty for a sign-in
    };
    struct Route {
        QByteArray method;
        QString path;
        RouteHandler handler;
        QList<ScriptedAnswer> queue;
    };

    [[nodiscard]] ScriptedAnswer answer(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer database(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer token(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer authorize(const RecordedRequest &request, const QString &linkTo);
    [[nodiscard]] ScriptedAnswer appleReturns(const ApplePage &page);
    [[nodiscard]] ScriptedAnswer assistant(const RecordedRequest &request);
    // A function's answer to a caller whose token the authentication service does not take.
    [[nodiscard]] ScriptedAnswer functionRefusal(const RecordedRequest &request) const;
    [[nodiscard]] ScriptedAnswer webhook(const RecordedRequest &request);
    [[nodiscard]] ScriptedAnswer reviewEvents(const RecordedRequest &request) const;
    // A new session of the user, with this refresh token or a new one.
    [[nodiscard]] ScriptedAnswer session(const QString &userID, const QString &refresh = {});
    [[nodiscard]] Bearer bearerOf(const RecordedRequest &request) const;
    [[nodiscard]] std::optional<QString> userOfBearer(const RecordedRequest &request) const;
    // The authentication service's refusal of a bearer that is not a live user's.
    [[nodiscard]] static ScriptedAnswer authRefusal(const Bearer &bearer);
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] QString userWithEmail(const QString &email) const;
    QString mailLink(const QString &email, const QString &challenge, const QString &userID, const QString &redirectTo);

    LoopbackServer m_server;
    TestCertificate m_tls;
    QList<Route> m_routes;
    QMap<QString, User> m_users;
    QMap<QString, AccessToken> m_accessTokens;
    QMap<QString, AccessToken> m_endedAccessTokens; // of sessions ended by a sign-out
    QMap<QString, QString> m_refreshTokens; // token → user id
    QMap<QString, QString> m_usedRefreshTokens; // used token → the one issued in its place
    QSet<QString> m_disownedRefreshTokens;
    QMap<QString, Flow> m_flows;            // code → flow
    QMap<QString, ApplePage> m_applePages;  // page id → page
    AppleAnswer m_appleAnswer;
    QList<SentLink> m_sentLinks;
    QMap<QString, AIResponder> m_aiResponders;   // task → result maker
    QMap<QString, Registration> m_registrations; // "<user id> <app id>" → registration
    QList<QJsonObject> m_reviewEvents;           // rows, with the registering user under "user_id"
    QList<QJsonObject> m_aiCalls;
    QSet<QString> m_aiKeys;                  // user id and idempotency key of every job
    const Clock *m_clock = nullptr;
    bool m_anonymousEnabled = true;
    bool m_manualLinking = false;
    bool m_functionsJWTCheck = false;
    std::optional<ScriptedAnswer> m_refreshOutage;
    RequestLog m_requestLog;
    QString m_hostName;
    int m_sessionLifetime = 3600;
};
