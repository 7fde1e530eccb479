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
// only in the session storage it is given.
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
    // A session is refreshed this long before it expires (half-way through when it is shorter);
    // a stored session with less left is refreshed as soon as it is read.
    static constexpr int refreshMarginSeconds = 60;

    // Reports the stored session (or none) as the initial event, once; it is refreshed at once
    // when it has expired or is about to.
    void startListening();
    [[nodiscard]] const std::optional<BackendSession> &session() const { return m_session; }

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
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> refreshSession();
    // Ends every session of the account ("global").
    [[nodiscard]] QCoro::Task<Expected<void, BackendError>> signOut();

Q_SIGNALS:
    void authStateChanged(BackendAuth::Event event, const std::optional<BackendSession> &session);

private:
    // One request answered with a session, which is decoded and adopted.
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> sessionRequest(QString path,
                                                                                   BackendTransport::Query query,
                                                                                   QByteArray body, Event event,
                                                                                   std::optional<QString> bearer);
    [[nodiscard]] QCoro::Task<Expected<BackendSession, BackendError>> tokenRequest(QString grantType, QJsonObject body,
                                                                                 Event event,
                                                                                 std::optional<QString> bearer);
    [[nodiscard]] Expected<QString, BackendError> newCodeChallenge();
    [[nodiscard]] Expected<void, BackendError> adopt(const BackendSession &session, Event event);
    void drop(Event event);
    void scheduleRefresh();
    [[nodiscard]] QDateTime now() const;

    BackendTransport &m_transport;
    SessionStorage &m_storage;
    const Clock *m_clock = nullptr;
    std::optional<BackendSession> m_session;
    quint64 m_generation = 0; // counts adopted and dropped sessions
    QTimer m_refreshTimer;
    bool m_listening = false;
    bool m_refreshing = false;
};

// The authentication service's refusal in a reply body, as one error.
[[nodiscard]] BackendError authErrorFrom(int status, const QByteArray &body);
