#include "BackendAuth.h"

#include "Clock.h"
#include "Crypto.h"
#include "SessionStorage.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcAuth, "velmo.cloud.auth")

namespace {

// A failed refresh for want of network is tried again after this long.
constexpr int refreshRetryMs = 15'000;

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
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { (void)refreshSession(); });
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
    if (const auto stored = m_storage.retrieve(storageKey)) {
        m_session = BackendSession::fromJson(QJsonDocument::fromJson(*stored).object(), now());
        if (!m_session) {
            qCWarning(lcAuth) << "[Account] the stored session is unreadable and was removed";
            m_storage.remove(storageKey);
        }
    }
    // Reported from the event loop, so a listener connected after this call still hears it.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT authStateChanged(Event::initialSession, m_session);
        if (m_session && now().secsTo(m_session->expiresAt) <= refreshMarginSeconds)
            (void)refreshSession();
        else if (m_session)
            scheduleRefresh();
    });
}

void BackendAuth::scheduleRefresh()
{
    if (!m_session)
        return;
    // Short-lived sessions are refreshed half-way, so a session shorter than the margin can't
    // set off a refresh after every refresh.
    const qint64 left = now().secsTo(m_session->expiresAt);
    const qint64 seconds = std::max(left - refreshMarginSeconds, left / 2);
    m_refreshTimer.start(int(std::clamp<qint64>(seconds, 0, 24 * 3600) * 1000));
}

Expected<void, BackendError> BackendAuth::adopt(const BackendSession &session, Event event)
{
    const auto kept = m_storage.store(storageKey, json(session.toJson()));
    if (!kept) {
        // Nothing is kept anywhere else: without the secret service there is no session.
        qCWarning(lcAuth) << "[Account] the session could not be kept in the secret service:" << kept.error().message;
        return BackendError::keychain(kept.error().message);
    }
    m_session = session;
    ++m_generation;
    scheduleRefresh();
    Q_EMIT authStateChanged(event, m_session);
    return {};
}

void BackendAuth::drop(Event event)
{
    m_refreshTimer.stop();
    m_session.reset();
    ++m_generation;
    m_storage.remove(storageKey);
    Q_EMIT authStateChanged(event, std::nullopt);
}

Expected<QString, BackendError> BackendAuth::newCodeChallenge()
{
    const QByteArray verifier = newVerifier();
    const auto kept = m_storage.store(codeVerifierKey, verifier);
    if (!kept)
        return BackendError::keychain(kept.error().message);
    return challengeOf(verifier);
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
        co_return BackendError::auth(401, QStringLiteral("session_not_found"), QStringLiteral("Auth session missing!"));
    const QByteArray verifier = newVerifier();
    BackendTransport::Query query = providerQuery(provider, redirect, verifier);
    // The page's address comes back as JSON rather than as a redirect the client would follow.
    query.append({QStringLiteral("skip_http_redirect"), QStringLiteral("true")});
    const QPointer<BackendAuth> alive(this);
    auto sent = co_await m_transport.send(QByteArrayLiteral("GET"), QStringLiteral("/auth/v1/user/identities/authorize"),
                                          query, std::nullopt, m_session->accessToken,
                                          BackendTransport::defaultTimeoutMs);
    if (!alive)
        co_return BackendError::network();
    if (!sent)
        co_return sent.error();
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
    co_return co_await tokenRequest(QStringLiteral("pkce"), exchange, event, std::nullopt);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::sessionRequest(QString path, BackendTransport::Query query,
                                                                              QByteArray body, Event event,
                                                                              std::optional<QString> bearer)
{
    const QPointer<BackendAuth> alive(this);
    const quint64 generation = m_generation;
    auto sent = co_await m_transport.send(QByteArrayLiteral("POST"), path, query, body, bearer,
                                          BackendTransport::defaultTimeoutMs);
    if (!alive)
        co_return BackendError::network();
    if (!sent)
        co_return sent.error();
    if (!sent->succeeded())
        co_return authErrorFrom(sent->status, sent->body);
    const auto session = BackendSession::fromJson(QJsonDocument::fromJson(sent->body).object(), now());
    if (!session)
        co_return BackendError::decoding(QStringLiteral("The sign-in service sent an unreadable session."));
    // A refresh that crossed a sign-out (or another new session) must not bring the old one back.
    if (event == Event::tokenRefreshed && m_generation != generation)
        co_return BackendError::auth(0, QStringLiteral("session_replaced"), QStringLiteral("The session changed during its refresh."));
    if (auto adopted = adopt(*session, event); !adopted)
        co_return adopted.error();
    co_return *session;
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::tokenRequest(QString grantType, QJsonObject body,
                                                                            Event event,
                                                                            std::optional<QString> bearer)
{
    return sessionRequest(QStringLiteral("/auth/v1/token"), {{QStringLiteral("grant_type"), grantType}}, json(body), event,
                          std::move(bearer));
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::signInAnonymously()
{
    return sessionRequest(QStringLiteral("/auth/v1/signup"), {}, json({{QStringLiteral("data"), QJsonObject()}}),
                          Event::signedIn, std::nullopt);
}

QCoro::Task<Expected<void, BackendError>> BackendAuth::signInWithOTP(QString email)
{
    const auto challenge = newCodeChallenge();
    if (!challenge)
        co_return challenge.error();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("create_user"), true},
                           {QStringLiteral("code_challenge"), challenge.value()},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    const BackendTransport::Query query{{QStringLiteral("redirect_to"), m_transport.config().redirectURL.toString()}};
    auto sent = co_await m_transport.send(QByteArrayLiteral("POST"), QStringLiteral("/auth/v1/otp"), query, json(body), std::nullopt,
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
        co_return BackendError::auth(401, QStringLiteral("session_not_found"), QStringLiteral("Auth session missing!"));
    const QString bearer = m_session->accessToken;
    const auto challenge = newCodeChallenge();
    if (!challenge)
        co_return challenge.error();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("code_challenge"), challenge.value()},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    const BackendTransport::Query query{{QStringLiteral("redirect_to"), m_transport.config().redirectURL.toString()}};
    auto sent = co_await m_transport.send(QByteArrayLiteral("PUT"), QStringLiteral("/auth/v1/user"), query, json(body), bearer,
        BackendTransport::defaultTimeoutMs);
    if (!sent)
        co_return sent.error();
    if (!sent->succeeded())
        co_return authErrorFrom(sent->status, sent->body);
    co_return {};
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::sessionFromURL(QUrl url)
{
    // Only the code in the query counts. Tokens in the fragment would let any web page that opens
    // a velmo:// address sign the application into an account of its choosing.
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("error")) || query.hasQueryItem(QStringLiteral("error_code")))
        co_return BackendError::auth(0, query.queryItemValue(QStringLiteral("error_code")),
                                     QStringLiteral("This sign-in link is invalid or has expired. Ask for a new one."));
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        co_return BackendError::auth(0, QStringLiteral("no_code"),
                                     QStringLiteral("This link carries no sign-in code."));
    // A code is only exchanged for a sign-in asked for here: the verifier proves it.
    const auto verifier = m_storage.retrieve(codeVerifierKey);
    if (!verifier || verifier->isEmpty())
        co_return BackendError::auth(0, QStringLiteral("flow_state_not_found"),
                                     QStringLiteral("This sign-in link was not asked for on this computer. "
                                                    "Ask for a new one here."));
    const QPointer<BackendAuth> alive(this);
    const QJsonObject exchange{{QStringLiteral("auth_code"), code},
                               {QStringLiteral("code_verifier"), QString::fromLatin1(*verifier)}};
    auto session = co_await tokenRequest(QStringLiteral("pkce"), exchange, Event::signedIn, std::nullopt);
    if (alive && session)
        m_storage.remove(codeVerifierKey);
    co_return session;
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::signInWithIdToken(IdTokenCredentials credentials)
{
    const QJsonObject body{{QStringLiteral("provider"), credentials.provider},
                           {QStringLiteral("id_token"), credentials.idToken},
                           {QStringLiteral("nonce"), credentials.nonce}};
    co_return co_await tokenRequest(QStringLiteral("id_token"), body, Event::signedIn, std::nullopt);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::linkIdentity(IdTokenCredentials credentials)
{
    if (!m_session)
        co_return BackendError::auth(401, QStringLiteral("session_not_found"), QStringLiteral("Auth session missing!"));
    const QJsonObject body{{QStringLiteral("provider"), credentials.provider},
                           {QStringLiteral("id_token"), credentials.idToken},
                           {QStringLiteral("nonce"), credentials.nonce},
                           {QStringLiteral("link_identity"), true}};
    co_return co_await tokenRequest(QStringLiteral("id_token"), body, Event::userUpdated, m_session->accessToken);
}

QCoro::Task<Expected<BackendSession, BackendError>> BackendAuth::refreshSession()
{
    if (!m_session)
        co_return BackendError::auth(401, QStringLiteral("session_not_found"), QStringLiteral("Auth session missing!"));
    if (m_refreshing)
        co_return BackendError::auth(0, QStringLiteral("refresh_in_progress"),
                                     QStringLiteral("The session is being refreshed."));
    m_refreshing = true;
    const QPointer<BackendAuth> alive(this);
    const quint64 generation = m_generation;
    const QJsonObject body{{QStringLiteral("refresh_token"), m_session->refreshToken}};
    auto refreshed = co_await tokenRequest(QStringLiteral("refresh_token"), body, Event::tokenRefreshed, std::nullopt);
    if (!alive)
        co_return refreshed;
    m_refreshing = false;
    if (!refreshed) {
        const BackendError &error = refreshed.error();
        if (m_generation != generation) {
            // The session changed meanwhile; the new one has its own schedule.
        } else if (error.kind == BackendError::Kind::auth && error.status >= 400 && error.status < 500) {
            // The service no longer knows the session (revoked, or signed out elsewhere).
            drop(Event::signedOut);
        } else {
            m_refreshTimer.start(refreshRetryMs);
        }
    }
    co_return refreshed;
}

QCoro::Task<Expected<void, BackendError>> BackendAuth::signOut()
{
    if (!m_session) {
        drop(Event::signedOut);
        co_return {};
    }
    const QPointer<BackendAuth> alive(this);
    const BackendTransport::Query query{{QStringLiteral("scope"), QStringLiteral("global")}};
    auto sent = co_await m_transport.send(QByteArrayLiteral("POST"), QStringLiteral("/auth/v1/logout"), query,
                                          std::nullopt,
                                          m_session->accessToken, BackendTransport::defaultTimeoutMs);
    if (!alive)
        co_return BackendError::network();
    if (!sent)
        co_return sent.error();
    // 401 and 404: the service has already forgotten the session; it ends here too.
    if (!sent->succeeded() && sent->status != 401 && sent->status != 404)
        co_return authErrorFrom(sent->status, sent->body);
    drop(Event::signedOut);
    co_return {};
}
