#pragma once

#include "BackendError.h"
#include "BackendSession.h"
#include "BackendTransport.h"
#include "Expected.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <optional>

class Clock;
class SessionStorage;

// The Sign in with Apple credentials handed to the backend: the identity token and the raw nonce.
struct IdTokenCredentials {
    QString provider;
    QString idToken;
    QString nonce;
};

// A sign-in on a provider's page in the browser: the page to open and the proof-key verifier that
// exchanges the code its callback brings back.
struct ProviderSignIn {
    QUrl page;
    QString verifier;
};

// The authentication part of the backend client: sessions with the proof-key code exchange for
// e-mail links, anonymous guests, automatic refresh and a stream of events. The session is kept
// only in the session storage it is given. A session ends when the user signs out or when the
// authentication service refuses it (its refresh token, or a token it turns down even freshly
// refreshed); a refresh that merely fails (rate limit, server error, no answer) keeps it and is
// tried again later. What a function or the database answers never ends a session.
class BackendAuth : public QObject
{
    Q_OBJECT
public:
    enum class Event {
        initialSession,
        signedIn,
        signedOut,
        tokenRefreshed,
        userUpdated,
        userDeleted,
        passwordRecovery,
        mfaChallengeVerified,
    };
    Q_ENUM(Event)

    BackendAuth(BackendTransport &transport, SessionStorage &storage, QObject *parent = nullptr);
    ~BackendAuth() override;

    void setClock(const Clock *clock);

    // Storage keys: the session, and the proof-key verifier of the sign-in link last asked for.
    static inline const QString storageKey = QStringLiteral("velmo-auth-token");
    static inline const QString codeVerifierKey = QStringLiteral("velmo-auth-token-code-verifier");
    // A session is refreshed this long before it expires (half-way through when it is shorter),
    // by its schedule or before a call that would carry it; a stored session with less left is
    // refreshed as soon as it is read. The wall clock decides, so a computer waking from sleep
    // refreshes before its first call.
    static constexpr int refreshMarginSeconds = 90;
    // The schedule looks at the wall clock at least this often: a timer stands still in sleep.
    static constexpr int scheduleCheckMs = 60'000;
    // A failed refresh is tried again after this long, doubled after each failure up to the cap;
    // calls made meanwhile send the token they have rather than refresh again.
    static constexpr int refreshRetryMs = 15'000;
    static constexpr int refreshRetryCapMs = 600'000;
    // A call the user started refreshes once when the last failed refresh is at least this old,
    // whatever the back-off step, so that "try again in a minute" holds.
    static constexpr int userRefreshFloorMs = 30'000;
    // Who a call is for: what runs by itself (timers, polls, usage events) keeps the back-off.
    enum class Origin { background, user };
    // The code of every failure that leaves no session behind (none to begin with, or one the
    // backend refused and that has ended here).
    static inline const QString noSessionCode = QStringLiteral("session_not_found");

    // Reports the stored session (or none) as the initial event, once; it is refreshed at once
    // when it has expired or is about to.
    void startListening();
    [[nodiscard]] const std::optional<BackendSession> &session() const { return m_session; }
    // A refresh failed and waits to be tried again; the session is kept meanwhile.
    [[nodiscard]] bool refreshFailing() const { return m_session && m_failedRefreshes > 0; }
    // After the session of `refused` ended: waits (up to `timeoutMs`) for the guest session that
    // the account asks for in its place. True when a session of another user is there.
    [[nodiscard]] QCoro::Task<bool> sessionReplacing(QUuid refused, int timeoutMs);

    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> signInAnonymously();
    // Mails a one-time sign-in link that leads back to the redirect address.
    [[nodiscard]] QCoro::Task<Expected<void, BackendError>> signInWithOTP(QString email);
    // Asks to give the current user this address; the link mailed to it confirms the change.
    [[nodiscard]] QCoro::Task<Expected<void, BackendError>> updateEmail(QString email);
    // Exchanges the code of a sign-in link this installation asked for; nothing else in the
    // address is used (tokens in it are ignored).
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> sessionFromURL(QUrl url);
    // The backend's sign-in page for the provider, leading back to `redirect` with a code.
    [[nodiscard]] ProviderSignIn providerSignIn(const QString &provider, const QUrl &redirect) const;
    // The page that links the provider's identity to the current user, which the backend gives
    // only to that user's session.
    [[nodiscard]] QCoro::Task<Expected<ProviderSignIn, BackendError>> providerLink(QString provider, QUrl redirect);
    // Exchanges the code of a provider's callback with the verifier of the sign-in it belongs to.
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> exchangeProviderCode(QString code, QString verifier,
                                                                                         Event event);
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> signInWithIdToken(IdTokenCredentials credentials);
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> linkIdentity(IdTokenCredentials credentials);
    // One refresh at a time: a call while one is under way waits for it and shares its outcome.
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> refreshSession();
    // Ends every session of the account ("global") and, whatever the backend answers, the session
    // on this computer. The error says the backend did not confirm the end of the other sessions.
    [[nodiscard]] QCoro::Task<Expected<void, BackendError>> signOut();

    // A request that carries the session's access token (the publishable key without a session):
    // refreshed first when it is about to expire, and refreshed once and sent again when the
    // backend turns the token down (unless a failed refresh waits for its retry). A function or the
    // database turning it down starts that refresh only when the token is near or past its expiry,
    // or the answer says it expired; otherwise the answer is the call's own. Only on the
    // authentication service's own endpoints does a token turned down after a fresh refresh, or a
    // banned user, end the session. A session that ends in the refresh before the request leaves
    // it unsent (`noSessionCode`). `resend` false: the request goes out once at most.
    [[nodiscard]] QCoro::Task<Expected<BackendTransport::Reply, BackendError>>
    sendWithSession(QByteArray method, QString path, BackendTransport::Query query, std::optional<QByteArray> body,
                    int timeoutMs, Origin origin = Origin::background, bool resend = true);

    // The refresh's refusals that mean the refresh token itself is no good.
    [[nodiscard]] static bool refusesRefreshToken(const BackendError &error);
    // An answer to a request to `path` that turns the access token down: any 401, and on the
    // authentication service's own endpoints its 403 for a bad token, an ended session, a user it
    // no longer has or has banned.
    [[nodiscard]] static bool refusesAccessToken(const QString &path, const BackendTransport::Reply &reply);

Q_SIGNALS:
    void authStateChanged(BackendAuth::Event event, const std::optional<BackendSession> &session);
    // The backend refused the session itself; a signed-out event follows at once.
    void sessionRefused();
    // A refresh ended; `refreshed` when it brought a new session.
    void refreshEnded(bool refreshed);
    // An anonymous sign-in ended; its session, if any, has been adopted.
    void guestSignInEnded();

private:
    // One request answered with a session, which is decoded and adopted.
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> sessionRequest(QString path,
                                                                                   BackendTransport::Query query,
                                                                                   QByteArray body, Event event,
                                                                                   bool withSession);
    // `withSession`: the request is the current user's and carries its token (sendWithSession).
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> tokenRequest(QString grantType, QJsonObject body,
                                                                                 Event event, bool withSession);
    // Keeps a new verifier in the storage; its challenge.
    [[nodiscard]] QCoro::Task<Expected<QString, BackendError>> newCodeChallenge();
    // Keeps the session in the storage, then makes it the current one.
    [[nodiscard]] QCoro::Task<Expected<void, BackendError>> adopt(BackendSession session, Event event);
    // The stored session becomes the current one, unless one came meanwhile.
    QCoro::Task<> loadStoredSession();
    void drop(Event event);
    // Ends a session the backend refused, announcing it unless the user is signing out anyway.
    void endRefusedSession();
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> refreshNow();
    // Takes the keychain's session when another instance replaced ours there.
    [[nodiscard]] QCoro::Task<bool> takeOverStoredSession();
    // Refreshes a session whose refresh time has come, unless a retry is waiting and the token
    // still works.
    [[nodiscard]] QCoro::Task<> refreshIfDue(Origin origin = Origin::background);
    [[nodiscard]] bool refreshDue(Origin origin = Origin::background) const;
    // The session's token expires within the refresh margin, or has expired.
    [[nodiscard]] bool tokenNearExpiry() const;
    // The logout request with the session's token.
    [[nodiscard]] QCoro::Task<Expected<BackendTransport::Reply, BackendError>> sendLogout();
    void scheduleRefresh();
    void scheduleRetry();
    // The timer that checks the wall clock again, at most a minute away.
    void armTimer(const QDateTime &at);
    void refreshTimerFired();
    [[nodiscard]] QDateTime now() const;

    BackendTransport &m_transport;
    SessionStorage &m_storage;
    const Clock *m_clock = nullptr;
    std::optional<BackendSession> m_session;
    quint64 m_generation = 0; // counts adopted and dropped sessions
    quint64 m_sessionWrites = 0; // counts sessions sent to the storage
    QTimer m_refreshTimer;
    QDateTime m_refreshAt; // when the schedule refreshes the session
    QDateTime m_retryAt;   // when a failed refresh is tried again
    QDateTime m_failedAt;  // when the last refresh failed
    int m_failedRefreshes = 0; // in a row; a retry is waiting while above 0
    bool m_listening = false;
    bool m_refreshing = false;
    bool m_signingOut = false;
};

// The authentication service's refusal in a reply body, as one error.
[[nodiscard]] BackendError authErrorFrom(int status, const QByteArray &body);
