#include "BackendAuth.h"

#include "CallbackQuery.h"
#include "Clock.h"
#include "Crypto.h"
#include "SessionStorage.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcAuth, "velmo.cloud.auth")

namespace {

QByteArray base64URL(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray newVerifier()
{
    return base64URL(Crypto::randomBytes(32));
}

QString challengeOf(const QByteArray &verifier)
{
    return QString::fromLatin1(base64URL(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)));
}

BackendTransport::Query providerQuery(const QString &provider, const QUrl &redirect, const QByteArray &verifier)
{
    return {{QStringLiteral("provider"), provider},
            {QStringLiteral("redirect_to"), redirect.toString(QUrl::FullyEncoded)},
            {QStringLiteral("code_challenge"), challengeOf(verifier)},
            {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
}

BackendError noSession()
{
    return BackendError::auth(401, BackendAuth::noSessionCode, QStringLiteral("Auth session missing!"));
}

// The authentication service's own endpoints: only their refusals can end a session.
bool isAuthPath(const QString &path)
{
    return path.startsWith(QLatin1String("/auth/v1/"));
}

// A refusal that says the token has expired ("JWT expired", "token is expired").
bool saysTokenExpired(const BackendTransport::Reply &reply)
{
    return authErrorFrom(reply.status, reply.body).message.contains(QLatin1String("expired"), Qt::CaseInsensitive);
}

// The logout's answer when the backend has already ended the session: its session or its user is gone.
bool endedAlready(const BackendTransport::Reply &reply)
{
    const QString code = authErrorFrom(reply.status, reply.body).code;
    return code == QLatin1String("session_not_found") || code == QLatin1String("user_not_found");
}

} // namespace

BackendError authErrorFrom(int status, const QByteArray &body)
{
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    QString code = reply.value(QLatin1String("error_code")).toString();
    if (code.isEmpty() && reply.value(QLatin1String("code")).isString())
        code = reply.value(QLatin1String("code")).toString();
    if (code.isEmpty())
        code = reply.value(QLatin1String("error")).toString();
    QString message;
    for (const char *key : {"msg", "message", "error_description"}) {
        message = reply.value(QLatin1String(key)).toString();
        if (!message.isEmpty())
            break;
    }
    if (message.isEmpty())
        message = QStringLiteral("The sign-in service answered with status %1.").arg(status);
    return BackendError::auth(status, code, message);
}

BackendAuth::BackendAuth(BackendTransport &transport, SessionStorage &storage, QObject *parent)
    : QObject(parent), m_transport(transport), m_storage(storage)
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &BackendAuth::refreshTimerFired);
}

BackendAuth::~BackendAuth() = default;

void BackendAuth::setClock(const Clock *clock)
{
    m_clock = clock;
}

QDateTime BackendAuth::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
}

void BackendAuth::startListening()
{
    if (m_listening)
        return;
    m_listening = true;
    (void)loadStoredSession();
}

QCoro::Task<> BackendAuth::loadStoredSession()
{
    const QPointer<BackendAuth> alive(this);
    const quint64 generation = m_generation;
    QString key = storageKey;
    const std::optional<QByteArray> stored = co_await m_storage.retrieve(std::move(key));
    if (!alive)
        co_return;
    // A session adopted while the keychain answered is newer than the stored one.
    if (stored && m_generation == generation) {
        m_session = BackendSession::fromJson(QJsonDocument::fromJson(*stored).object(), now());
        if (!m_session) {
            qCWarning(lcAuth) << "[Account] the stored session is unreadable and was removed";
            (void)m_storage.remove(storageKey);
        } else if (now().secsTo(m_session->expiresAt) <= refreshMarginSeconds) {
            m_refreshAt = now();
        } else {
            scheduleRefresh();
        }
    }
    // Reported from the event loop, so a listener connected after startListening still hears it.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT authStateChanged(Event::initialSession, m_session);
        if (m_session && now() >= m_refreshAt)
            (void)refreshSession();
    });
}

void BackendAuth::scheduleRefresh()
{
    if (!m_session)
        return;
    // Short-lived sessions are refreshed half-way, so a session shorter than the margin can't
    // set off a refresh after every refresh.
    const qint64 left = now().secsTo(m_session->expiresAt);
    m_refreshAt = now().addSecs(std::max(left - refreshMarginSeconds, left / 2));
    armTimer(m_refreshAt);
}

void BackendAuth::armTimer(const QDateTime &at)
{
    m_refreshTimer.start(int(std::clamp<qint64>(now().msecsTo(at), 0, scheduleCheckMs)));
}

void BackendAuth::scheduleRetry()
{
    ++m_failedRefreshes;
    m_failedAt = now();
    const qint64 delay = qint64(refreshRetryMs) << std::min(m_failedRefreshes - 1, 16);
    m_retryAt = now().addMSecs(std::min<qint64>(delay, refreshRetryCapMs));
    armTimer(m_retryAt);
}

void BackendAuth::refreshTimerFired()
{
    if (!m_session)
        return;
    if (refreshDue())
        (void)refreshSession();
    else
        armTimer(m_failedRefreshes > 0 ? m_retryAt : m_refreshAt);
}

bool BackendAuth::refreshDue(Origin origin) const
{
    if (!m_session)
        return false;
    if (m_failedRefreshes == 0)
        return now() >= m_refreshAt;
    // After a failed refresh its retry time counts: what runs by itself sends the token it has,
    // so an outage costs one refresh per retry whatever the number of calls. A call the user
    // started tries once more when the last failure is older than the floor.
    if (now() >= m_retryAt)
        return true;
    return origin == Origin::user && m_failedAt.msecsTo(now()) >= userRefreshFloorMs;
}

bool BackendAuth::tokenNearExpiry() const
{
    return m_session && now().secsTo(m_session->expiresAt) <= refreshMarginSeconds;
}

QCoro::Task<> BackendAuth::refreshIfDue(Origin origin)
{
    if (refreshDue(origin))
        (void)co_await refreshSession();
}

QCoro::Task<Expected<void, BackendError>> BackendAuth::adopt(BackendSession session, Event event)
{
    const QPointer<BackendAuth> alive(this);
    const quint64 generation = m_generation;
    const quint64 write = ++m_sessionWrites;
    QString key = storageKey;
    QByteArray value = json(session.toJson());
    const auto kept = co_await m_storage.store(std::move(key), std::move(value));
    if (!alive)
        co_return BackendError::network();
    // Dropped or followed by another session while the keychain wrote: that one is what counts
    // (the storage answers in order, so it holds the later one).
    if (m_generation != generation || m_sessionWrites != write)
        co_return BackendError::auth(0, QStringLiteral("session_replaced"), QStringLiteral("The session changed while it was kept."));
    if (!kept) {
        // Nothing is kept anywhere else: without the secret service there is no session.
        qCWarning(lcAuth) << "[Account] the session could not be kept in the secret service:" << kept.error().message;
        co_return BackendError::keychain(kept.error().message);
    }
    m_session = std::move(session);
    ++m_generation;
    m_failedRefreshes = 0;
    scheduleRefresh();
    Q_EMIT authStateChanged(event, m_session);
    co_return {};
}

void BackendAuth::drop(Event event)
{
    m_refreshTimer.stop();
    m_failedRefreshes = 0;
    m_session.reset();
    ++m_generation;
    (void)m_storage.remove(storageKey);
    Q_EMIT authStateChanged(event, std::nullopt);
}

QCoro::Task<Expected<QString, BackendError>> BackendAuth::newCodeChallenge()
{
    QByteArray verifier = newVerifier();
    const QString challenge = challengeOf(verifier);
    QString key = codeVerifierKey;
    const auto kept = co_await m_storage.store(std::move(key), std::move(verifier));
    if (!kept)
        co_return BackendError::keychain(kept.error().message);
    co_return challenge;
}

ProviderSignIn BackendAuth::providerSignIn(const QString &provider, const QUrl &redirect) const
{
    const QByteArray verifier = newVerifier();
    return {m_transport.address(QStringLiteral("/auth/v1/authorize"), providerQuery(provider, redirect, verifier)),
            QString::fromLatin1(verifier)};
}

QCoro::Task<Expected<ProviderSignIn, BackendError>> BackendAuth::providerLink(QString provider, QUrl redirect)
{
    if (!m_session)
        co_return noSession();
    const QByteArray verifier = newVerifier();
    BackendTransport::Query query = providerQuery(provider, redirect, verifier);
    // The page's address comes back as JSON rather than as a redirect the client would follow.
    query.append({QStringLiteral("skip_http_redirect"), QStringLiteral("true")});
    const QPointer<BackendAuth> alive(this);
    QByteArray method = QByteArrayLiteral("GET");
    QString path = QStringLiteral("/auth/v1/user/identities/authorize");
    std::optional<QByteArray> body;
    auto sent = co_await sendWithSession(std::move(method), std::move(path), query, std::move(body),
                                         BackendTransport::defaultTimeoutMs, Origin::user);
    if (!alive)
        co_return BackendError::network();
    if (!sent)
        co_return sent.error();
    if (!m_session)
        co_return noSession();
    if (!sent->succeeded())
        co_return authErrorFrom(sent->status, sent->body);
    const QUrl page(QJsonDocument::fromJson(sent->body).object().value(QLatin1String("url")).toString(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https"))
        co_return BackendError::decoding(QStringLiteral("The sign-in service sent no sign-in page."));
    co_return ProviderSignIn{page, QString::fromLatin1(verifier)};
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::exchangeProviderCode(QString code, QString verifier,
                                                                                    Event event)
{
    const QJsonObject exchange{{QStringLiteral("auth_code"), code}, {QStringLiteral("code_verifier"), verifier}};
    QString grantType = QStringLiteral("pkce");
    co_return co_await tokenRequest(std::move(grantType), exchange, event, false);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::sessionRequest(QString path, BackendTransport::Query query,
                                                                              QByteArray body, Event event,
                                                                              bool withSession)
{
    const QPointer<BackendAuth> alive(this);
    const quint64 generation = m_generation;
    Expected<BackendTransport::Reply, BackendError> sent = BackendError::network();
    QByteArray method = QByteArrayLiteral("POST");
    std::optional<QByteArray> payload = body;
    std::optional<QString> bearer;
    if (withSession)
        sent = co_await sendWithSession(std::move(method), path, query, std::move(payload),
                                        BackendTransport::defaultTimeoutMs, Origin::user);
    else
        sent = co_await m_transport.send(std::move(method), path, query, std::move(payload), std::move(bearer),
                                         BackendTransport::defaultTimeoutMs);
    if (!alive)
        co_return BackendError::network();
    if (!sent)
        co_return sent.error();
    if (withSession && !m_session)
        co_return noSession();
    if (!sent->succeeded())
        co_return authErrorFrom(sent->status, sent->body);
    const auto session = BackendSession::fromJson(QJsonDocument::fromJson(sent->body).object(), now());
    if (!session)
        co_return BackendError::decoding(QStringLiteral("The sign-in service sent an unreadable session."));
    // A refresh that crossed a sign-out (or another new session) must not bring the old one back.
    if (event == Event::tokenRefreshed && m_generation != generation)
        co_return BackendError::auth(0, QStringLiteral("session_replaced"), QStringLiteral("The session changed during its refresh."));
    BackendSession adopting = *session;
    const auto adopted = co_await adopt(std::move(adopting), event);
    if (!adopted)
        co_return adopted.error();
    co_return *session;
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::tokenRequest(QString grantType, QJsonObject body,
                                                                            Event event, bool withSession)
{
    return sessionRequest(QStringLiteral("/auth/v1/token"), {{QStringLiteral("grant_type"), grantType}}, json(body), event,
                          withSession);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::signInAnonymously()
{
    const QPointer<BackendAuth> alive(this);
    const QString path = QStringLiteral("/auth/v1/signup");
    const QByteArray body = json({{QStringLiteral("data"), QJsonObject()}});
    BackendTransport::Query query;
    auto session = co_await sessionRequest(path, std::move(query), body, Event::signedIn, false);
    if (alive)
        Q_EMIT guestSignInEnded();
    co_return session;
}

QCoro::Task<bool> BackendAuth::sessionReplacing(QUuid refused, int timeoutMs)
{
    const QPointer<BackendAuth> alive(this);
    if (!m_session)
        (void)co_await qCoro(this, &BackendAuth::guestSignInEnded, std::chrono::milliseconds(timeoutMs));
    co_return alive && m_session && m_session->user.id != refused;
}

QCoro::Task<Expected<void, BackendError>> BackendAuth::signInWithOTP(QString email)
{
    const QPointer<BackendAuth> alive(this);
    const auto challenge = co_await newCodeChallenge();
    if (!alive)
        co_return BackendError::network();
    if (!challenge)
        co_return challenge.error();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("create_user"), true},
                           {QStringLiteral("code_challenge"), challenge.value()},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    const BackendTransport::Query query{{QStringLiteral("redirect_to"), m_transport.config().redirectURL.toString()}};
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/auth/v1/otp");
    std::optional<QByteArray> payload = json(body);
    std::optional<QString> bearer;
    auto sent = co_await m_transport.send(std::move(method), std::move(path), query, std::move(payload), std::move(bearer),
                                          BackendTransport::defaultTimeoutMs);
    if (!sent)
        co_return sent.error();
    if (!sent->succeeded())
        co_return authErrorFrom(sent->status, sent->body);
    co_return {};
}

QCoro::Task<Expected<void, BackendError>> BackendAuth::updateEmail(QString email)
{
    if (!m_session)
        co_return noSession();
    const QPointer<BackendAuth> alive(this);
    const auto challenge = co_await newCodeChallenge();
    if (!alive)
        co_return BackendError::network();
    if (!challenge)
        co_return challenge.error();
    if (!m_session)
        co_return noSession();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("code_challenge"), challenge.value()},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    const BackendTransport::Query query{{QStringLiteral("redirect_to"), m_transport.config().redirectURL.toString()}};
    QByteArray method = QByteArrayLiteral("PUT");
    QString path = QStringLiteral("/auth/v1/user");
    std::optional<QByteArray> payload = json(body);
    auto sent = co_await sendWithSession(std::move(method), std::move(path), query, std::move(payload),
                                         BackendTransport::defaultTimeoutMs, Origin::user);
    if (!alive)
        co_return BackendError::network();
    if (!sent)
        co_return sent.error();
    if (!m_session)
        co_return noSession();
    if (!sent->succeeded())
        co_return authErrorFrom(sent->status, sent->body);
    co_return {};
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::sessionFromURL(QUrl url)
{
    // Only the code in the query counts. Tokens in the fragment would let any web page that opens
    // a velmo:// address sign the application into an account of its choosing.
    const CallbackQuery query(url);
    if (query.has(QStringLiteral("error")) || query.has(QStringLiteral("error_code")))
        co_return BackendError::auth(0, query.value(QStringLiteral("error_code")),
                                     QStringLiteral("This sign-in link is invalid or has expired. Ask for a new one."));
    const QString code = query.value(QStringLiteral("code"));
    if (code.isEmpty())
        co_return BackendError::auth(0, QStringLiteral("no_code"),
                                     QStringLiteral("This link carries no sign-in code."));
    // A code is only exchanged for a sign-in asked for here: the verifier proves it.
    const QPointer<BackendAuth> alive(this);
    QString key = codeVerifierKey;
    const std::optional<QByteArray> verifier = co_await m_storage.retrieve(std::move(key));
    if (!alive)
        co_return BackendError::network();
    if (!verifier || verifier->isEmpty())
        co_return BackendError::auth(0, QStringLiteral("flow_state_not_found"),
                                     QStringLiteral("This sign-in link was not asked for on this computer. "
                                                    "Ask for a new one here."));
    const QJsonObject exchange{{QStringLiteral("auth_code"), code},
                               {QStringLiteral("code_verifier"), QString::fromLatin1(*verifier)}};
    QString grantType = QStringLiteral("pkce");
    auto session = co_await tokenRequest(std::move(grantType), exchange, Event::signedIn, false);
    if (alive && session)
        (void)m_storage.remove(codeVerifierKey);
    co_return session;
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::signInWithIdToken(IdTokenCredentials credentials)
{
    const QJsonObject body{{QStringLiteral("provider"), credentials.provider},
                           {QStringLiteral("id_token"), credentials.idToken},
                           {QStringLiteral("nonce"), credentials.nonce}};
    QString grantType = QStringLiteral("id_token");
    co_return co_await tokenRequest(std::move(grantType), body, Event::signedIn, false);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::linkIdentity(IdTokenCredentials credentials)
{
    if (!m_session)
        co_return noSession();
    const QJsonObject body{{QStringLiteral("provider"), credentials.provider},
                           {QStringLiteral("id_token"), credentials.idToken},
                           {QStringLiteral("nonce"), credentials.nonce},
                           {QStringLiteral("link_identity"), true}};
    // The current user's token, refreshed first when it is due, as every call of the user's.
    QString grantType = QStringLiteral("id_token");
    co_return co_await tokenRequest(std::move(grantType), body, Event::userUpdated, true);
}

bool BackendAuth::refusesRefreshToken(const BackendError &error)
{
    if (error.kind != BackendError::Kind::auth)
        return false;
    // "validation_failed" on the refresh grant: a token the service cannot read, or one it did
    // not issue (after a restore of its database).
    static const QStringList refusals{QStringLiteral("refresh_token_not_found"), QStringLiteral("refresh_token_already_used"),
                                      QStringLiteral("session_not_found"),       QStringLiteral("session_expired"),
                                      QStringLiteral("validation_failed"),       QStringLiteral("user_banned")};
    return refusals.contains(error.code);
}

bool BackendAuth::refusesAccessToken(const QString &path, const BackendTransport::Reply &reply)
{
    if (reply.status == 401)
        return true;
    if (reply.status != 403 || !isAuthPath(path))
        return false;
    static const QStringList refusals{QStringLiteral("bad_jwt"), QStringLiteral("session_not_found"),
                                      QStringLiteral("user_not_found"), QStringLiteral("user_banned")};
    return refusals.contains(authErrorFrom(reply.status, reply.body).code);
}

void BackendAuth::endRefusedSession()
{
    if (!m_signingOut)
        Q_EMIT sessionRefused();
    drop(Event::signedOut);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::refreshSession()
{
    if (!m_session)
        co_return noSession();
    if (!m_refreshing)
        co_return co_await refreshNow();
    const QPointer<BackendAuth> alive(this);
    const bool refreshed = co_await qCoro(this, &BackendAuth::refreshEnded);
    if (!alive)
        co_return BackendError::network();
    if (!m_session)
        co_return noSession();
    if (!refreshed)
        co_return BackendError::auth(0, QStringLiteral("refresh_failed"), QStringLiteral("The session could not be refreshed."));
    // A copy: QCoro's task moves from an lvalue of another type than its result, which would take
    // the tokens out of the session.
    co_return BackendSession(*m_session);
}

QCoro::Task<bool> BackendAuth::takeOverStoredSession()
{
    const QPointer<BackendAuth> alive(this);
    const quint64 generation = m_generation;
    QString key = storageKey;
    const std::optional<QByteArray> stored = co_await m_storage.retrieve(std::move(key));
    if (!alive || !stored || !m_session || m_generation != generation)
        co_return false;
    std::optional<BackendSession> session = BackendSession::fromJson(QJsonDocument::fromJson(*stored).object(), now());
    if (!session || session->refreshToken == m_session->refreshToken)
        co_return false;
    const bool sameUser = session->user.id == m_session->user.id;
    m_session = std::move(session);
    ++m_generation;
    m_failedRefreshes = 0;
    scheduleRefresh();
    Q_EMIT authStateChanged(sameUser ? Event::tokenRefreshed : Event::signedIn, m_session);
    co_return true;
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::refreshNow()
{
    // Another start of Velmo on this keychain may have refreshed meanwhile: the backend takes our
    // refresh token for a stolen one once it is two refreshes old, and ends the session. Its
    // session is taken over instead, and refreshed only if it is due too.
    // Refreshing from here on, so that a call meanwhile waits for this refresh.
    m_refreshing = true;
    const QPointer<BackendAuth> alive(this);
    const bool tookOver = co_await takeOverStoredSession();
    if (!alive)
        co_return BackendError::network();
    if (!m_session || (tookOver && !refreshDue())) {
        m_refreshing = false;
        Expected<BackendSession, BackendError> current = noSession();
        if (m_session)
            current = BackendSession(*m_session);
        Q_EMIT refreshEnded(m_session.has_value());
        co_return current;
    }
    const quint64 generation = m_generation;
    const QJsonObject body{{QStringLiteral("refresh_token"), m_session->refreshToken}};
    QString grantType = QStringLiteral("refresh_token");
    auto refreshed = co_await tokenRequest(std::move(grantType), body, Event::tokenRefreshed, false);
    if (!alive)
        co_return refreshed;
    m_refreshing = false;
    if (!refreshed && m_generation == generation) {
        if (refusesRefreshToken(refreshed.error())) {
            qCWarning(lcAuth).noquote() << "[Account] the backend refused the session:" << refreshed.error().code;
            endRefusedSession();
        } else {
            // Rate limited, a server error or no answer: the session stays and is tried again.
            scheduleRetry();
        }
    }
    Q_EMIT refreshEnded(bool(refreshed));
    co_return refreshed;
}

QCoro::Task<Expected<BackendTransport::Reply, BackendError>>
BackendAuth::sendWithSession(QByteArray method, QString path, BackendTransport::Query query, std::optional<QByteArray> body,
                             int timeoutMs, Origin origin, bool resend)
{
    const QPointer<BackendAuth> alive(this);
    const bool hadSession = m_session.has_value();
    co_await refreshIfDue(origin);
    if (!alive)
        co_return BackendError::network();
    // The backend ended the session in that refresh: the call is not sent without one.
    if (hadSession && !m_session)
        co_return noSession();
    const std::optional<QString> bearer = m_session ? std::optional(m_session->accessToken) : std::nullopt;
    auto sent = co_await m_transport.send(method, path, query, body, bearer, timeoutMs);
    if (!alive)
        co_return BackendError::network();
    if (!sent || !bearer || !m_session || !refusesAccessToken(path, *sent))
        co_return sent;
    const bool ownEndpoint = isAuthPath(path);
    if (ownEndpoint && m_session->accessToken == *bearer
        && authErrorFrom(sent->status, sent->body).code == QLatin1String("user_banned")) {
        qCWarning(lcAuth) << "[Account] the backend refused the session: user_banned";
        endRefusedSession();
        co_return sent;
    }
    if (!resend)
        co_return sent;
    // Turned down: the token expired by the backend's clock, the session ended there, or the
    // service behind the call refuses it for reasons of its own. One refresh tells the first two
    // apart (none while a failed one waits for its retry); a session replaced meanwhile needs none.
    // A function or the database refusing a token that is neither near its expiry nor said to
    // have expired refuses the call, not the token: a refresh would change nothing.
    if (m_session->accessToken == *bearer) {
        if (!ownEndpoint && !tokenNearExpiry() && !saysTokenExpired(*sent))
            co_return sent;
        if (m_failedRefreshes > 0 && !refreshDue(origin))
            co_return sent;
        const auto refreshed = co_await refreshSession();
        if (!alive)
            co_return BackendError::network();
        if (!refreshed || !m_session)
            co_return sent;
    }
    const QString retried = m_session->accessToken;
    std::optional<QString> bearerAgain = retried;
    auto again = co_await m_transport.send(method, path, query, body, std::move(bearerAgain), timeoutMs);
    if (!alive)
        co_return BackendError::network();
    // Only the authentication service's own refusal of a fresh token ends the session.
    if (ownEndpoint && again && again->status == 403 && refusesAccessToken(path, *again) && m_session
        && m_session->accessToken == retried) {
        qCWarning(lcAuth) << "[Account] the backend refused a freshly refreshed session";
        endRefusedSession();
    }
    co_return again;
}

QCoro::Task<Expected<BackendTransport::Reply, BackendError>> BackendAuth::sendLogout()
{
    const BackendTransport::Query query{{QStringLiteral("scope"), QStringLiteral("global")}};
    return m_transport.send(QByteArrayLiteral("POST"), QStringLiteral("/auth/v1/logout"), query, std::nullopt,
                            m_session->accessToken, BackendTransport::defaultTimeoutMs);
}

QCoro::Task<Expected<void, BackendError>> BackendAuth::signOut()
{
    if (!m_session) {
        drop(Event::signedOut);
        co_return {};
    }
    const QPointer<BackendAuth> alive(this);
    m_signingOut = true;
    // A current token lets the backend end the other sessions too.
    const bool refreshedFirst = refreshDue(Origin::user);
    co_await refreshIfDue(Origin::user);
    if (!alive)
        co_return BackendError::network();
    if (!m_session) {
        m_signingOut = false;
        co_return {};
    }
    auto sent = co_await sendLogout();
    if (!alive)
        co_return BackendError::network();
    // Refused for its token (expired by the backend's clock, or one it can't verify), the
    // sign-out ended nothing there: with a fresh token it is asked once more.
    if (sent && m_session && (sent->status == 401 || sent->status == 403) && !endedAlready(*sent) && !refreshedFirst) {
        const auto refreshed = co_await refreshSession();
        if (!alive)
            co_return BackendError::network();
        if (refreshed && m_session) {
            sent = co_await sendLogout();
            if (!alive)
                co_return BackendError::network();
        }
    }
    m_signingOut = false;
    if (m_session)
        drop(Event::signedOut);
    if (!sent)
        co_return sent.error();
    // The backend has ended the session already (elsewhere, or its user is gone).
    if (sent->succeeded() || endedAlready(*sent))
        co_return {};
    co_return authErrorFrom(sent->status, sent->body);
}
