#include "FakeBackend.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QUuid>

namespace {

QString randomToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject jsonBody(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

ScriptedAnswer jsonAnswer(int status, const QJsonObject &object)
{
    return ScriptedAnswer::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The browser is sent on to the address, with these added to its query (its own items kept).
ScriptedAnswer redirectTo(const QString &address, const QList<QPair<QString, QString>> &items)
{
    QUrl url(address);
    QUrlQuery query(url);
    for (const auto &[name, value] : items)
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return ScriptedAnswer{302, {{QByteArrayLiteral("Location"), url.toEncoded()}}, {}, 0};
}

} // namespace

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent), m_tls(TestCertificate::makeForLoopback())
{
    m_server.useTls(m_tls.certificate, m_tls.privateKey);
    m_server.setFallback([this](const RecordedRequest &request) { return answer(request); });
}

FakeBackend::~FakeBackend() = default;

bool FakeBackend::start()
{
    return m_server.start();
}

QUrl FakeBackend::baseURL() const
{
    return m_server.baseURL();
}

QList<QSslCertificate> FakeBackend::caCertificates() const
{
    return {m_tls.authority};
}

QUrl FakeBackend::callbackFor(const QString &email) const
{
    for (auto it = m_sentLinks.crbegin(); it != m_sentLinks.crend(); ++it) {
        if (it->email == email)
            return QUrl(it->redirectTo + QStringLiteral("?code=") + it->code);
    }
    return {};
}

QString FakeBackend::foreignCode(const QString &email)
{
    const QByteArray otherVerifier = randomToken().toLatin1();
    const QString challenge = QString::fromLatin1(QCryptographicHash::hash(otherVerifier, QCryptographicHash::Sha256)
                                                      .toBase64(QByteArray::Base64UrlEncoding
                                                                | QByteArray::OmitTrailingEquals));
    const QString code = randomToken();
    m_flows.insert(code, Flow{challenge, {}, email, {}});
    return code;
}

QJsonObject FakeBackend::issueSessionFor(const QString &email)
{
    QString id = userWithEmail(email);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_users.insert(id, User{id, email, false, {}});
    }
    return QJsonDocument::fromJson(session(id).body).object();
}

QList<QJsonObject> FakeBackend::procedureCalls(const QString &name) const
{
    QList<QJsonObject> calls;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.method == "POST" && request.path == QStringLiteral("/rest/v1/rpc/") + name)
            calls.append(jsonBody(request));
    }
    return calls;
}

int FakeBackend::liveRefreshTokens(const QString &userID) const
{
    int count = 0;
    for (const QString &owner : m_refreshTokens)
        count += owner == userID ? 1 : 0;
    return count;
}

void FakeBackend::failNext(const QByteArray &method, const QString &path, const ScriptedAnswer &answer)
{
    Routes::entry(m_routes, method, path).queue.append(answer);
}

void FakeBackend::handle(const QByteArray &method, const QString &path, RouteHandler handler)
{
    Routes::entry(m_routes, method, path).handler = std::move(handler);
}

void FakeBackend::setAIResult(const QString &task, const QJsonObject &result)
{
    m_aiResults.insert(task, result);
}

QList<QJsonObject> FakeBackend::aiCalls() const
{
    return m_aiCalls;
}

ScriptedAnswer FakeBackend::aiError(int status, const QString &code, const QString &message)
{
    QJsonObject body{{QStringLiteral("error"), code}};
    if (!message.isEmpty())
        body.insert(QStringLiteral("message"), message);
    return jsonAnswer(status, body);
}

ScriptedAnswer FakeBackend::assistant(const RecordedRequest &request)
{
    const auto userID = userOfBearer(request);
    if (!userID)
        return aiError(401, QStringLiteral("unauthorized"), QStringLiteral("sign in first"));
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    const QJsonObject body = document.object();
    m_aiCalls.append(body);
    const QJsonValue session = body.value(QLatin1String("autopilot_session"));
    if (!document.isObject() || !body.value(QLatin1String("task")).isString()
        || !body.value(QLatin1String("idempotency_key")).isString() || !body.value(QLatin1String("input")).isObject()
        || !(session.isUndefined() || session.isString()))
        return aiError(400, QStringLiteral("invalid_input"), QStringLiteral("malformed envelope"));
    const QString task = body.value(QLatin1String("task")).toString();
    const QString jobKey = *userID + u' ' + body.value(QLatin1String("idempotency_key")).toString();
    if (m_aiKeys.contains(jobKey))
        return aiError(409, QStringLiteral("duplicate"));
    const auto result = m_aiResults.constFind(task);
    if (result == m_aiResults.constEnd())
        return aiError(400, QStringLiteral("unknown_task"));
    m_aiKeys.insert(jobKey);
    return jsonAnswer(200, {{QStringLiteral("job_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("result"), *result}});
}

ScriptedAnswer FakeBackend::authError(int status, const QString &code, const QString &message)
{
    return jsonAnswer(status, {{QStringLiteral("code"), status},
                               {QStringLiteral("error_code"), code},
                               {QStringLiteral("msg"), message}});
}

std::optional<QString> FakeBackend::userOfBearer(const RecordedRequest &request) const
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return std::nullopt;
    const auto found = m_accessTokens.constFind(QString::fromLatin1(authorization.mid(7)));
    if (found == m_accessTokens.constEnd())
        return std::nullopt;
    return *found;
}

QString FakeBackend::userWithEmail(const QString &email) const
{
    for (const User &user : m_users) {
        if (user.email == email)
            return user.id;
    }
    return {};
}

QString FakeBackend::mailLink(const QString &email, const QString &challenge, const QString &userID,
                              const QString &redirectTo)
{
    const QString code = randomToken();
    m_flows.insert(code, Flow{challenge, userID, email, {}});
    m_sentLinks.append(SentLink{email, code, redirectTo});
    return code;
}

ScriptedAnswer FakeBackend::session(const QString &userID)
{
    const User &user = m_users[userID];
    const QString access = randomToken();
    const QString refresh = randomToken();
    m_accessTokens.insert(access, userID);
    m_refreshTokens.insert(refresh, userID);
    QJsonObject userJson{{QStringLiteral("id"), user.id}, {QStringLiteral("is_anonymous"), user.anonymous}};
    if (!user.email.isEmpty())
        userJson.insert(QStringLiteral("email"), user.email);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return jsonAnswer(200, {{QStringLiteral("access_token"), access},
                            {QStringLiteral("token_type"), QStringLiteral("bearer")},
                            {QStringLiteral("expires_in"), m_sessionLifetime},
                            {QStringLiteral("expires_at"), double(now + m_sessionLifetime)},
                            {QStringLiteral("refresh_token"), refresh},
                            {QStringLiteral("user"), userJson}});
}

QString FakeBackend::userWithAppleIdentity(const QString &identity) const
{
    for (const User &user : m_users) {
        if (user.appleIdentity == identity)
            return user.id;
    }
    return {};
}

ScriptedAnswer FakeBackend::authorize(const RecordedRequest &request, const QString &linkTo)
{
    const QString provider = request.queryValue(QStringLiteral("provider"));
    if (provider != QLatin1String("apple"))
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unsupported provider: ") + provider);
    const QString challenge = request.queryValue(QStringLiteral("code_challenge"));
    const QString method = request.queryValue(QStringLiteral("code_challenge_method"));
    if (challenge.isEmpty() || method.compare(QLatin1String("s256"), Qt::CaseInsensitive) != 0)
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("PKCE flow requires code_challenge and code_challenge_method s256"));
    const QString redirect = request.queryValue(QStringLiteral("redirect_to"));
    if (!redirect.startsWith(QLatin1String("velmo://auth-callback")))
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("redirect_to is not allowed"));
    const QString pageID = randomToken();
    m_applePages.insert(pageID, ApplePage{redirect, challenge, linkTo});
    const QString page = baseURL().toString() + QStringLiteral("/apple/authorize?page=") + pageID;
    // The link's page comes back as JSON when asked to skip the redirect.
    if (request.queryValue(QStringLiteral("skip_http_redirect")) == QLatin1String("true"))
        return jsonAnswer(200, {{QStringLiteral("url"), page}});
    return ScriptedAnswer{302, {{QByteArrayLiteral("Location"), page.toUtf8()}}, {}, 0};
}

ScriptedAnswer FakeBackend::appleReturns(const ApplePage &page)
{
    if (m_appleAnswer.cancel)
        return redirectTo(page.redirectTo, {{QStringLiteral("error"), QStringLiteral("user_cancelled_authorize")},
                                            {QStringLiteral("error_description"), QStringLiteral("user_cancelled_authorize")}});
    const QString owner = userWithAppleIdentity(m_appleAnswer.identity);
    if (!page.linkTo.isEmpty() && !owner.isEmpty() && owner != page.linkTo)
        return redirectTo(page.redirectTo, {{QStringLiteral("error"), QStringLiteral("access_denied")},
                                            {QStringLiteral("error_code"), QStringLiteral("identity_already_exists")},
                                            {QStringLiteral("error_description"), QStringLiteral("Identity is already linked to another user")}});
    const QString code = randomToken();
    m_flows.insert(code, Flow{page.challenge, page.linkTo, m_appleAnswer.email, m_appleAnswer.identity});
    return redirectTo(page.redirectTo, {{QStringLiteral("code"), code}});
}

ScriptedAnswer FakeBackend::token(const RecordedRequest &request)
{
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    const QJsonObject body = jsonBody(request);
    if (grant == QLatin1String("pkce")) {
        const auto flow = m_flows.constFind(body.value(QLatin1String("auth_code")).toString());
        if (flow == m_flows.constEnd())
            return authError(404, QStringLiteral("flow_state_not_found"), QStringLiteral("invalid flow state, no valid flow state found"));
        const QByteArray verifier = body.value(QLatin1String("code_verifier")).toString().toLatin1();
        const QString challenge = QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                                          .toBase64(QByteArray::Base64UrlEncoding
                                                                    | QByteArray::OmitTrailingEquals));
        if (verifier.isEmpty() || challenge != flow->challenge)
            return authError(403, QStringLiteral("bad_code_verifier"), QStringLiteral("code challenge does not match previously saved code verifier"));
        const Flow used = *flow;
        m_flows.remove(flow.key());
        QString userID = used.userID;
        if (!used.appleIdentity.isEmpty()) {
            // A link makes the user a full account with the identity; a sign-in finds or makes one.
            if (userID.isEmpty())
                userID = userWithAppleIdentity(used.appleIdentity);
            if (userID.isEmpty()) {
                userID = QUuid::createUuid().toString(QUuid::WithoutBraces);
                m_users.insert(userID, User{userID, used.email, false, {}});
            }
            User &user = m_users[userID];
            user.appleIdentity = used.appleIdentity;
            user.anonymous = false;
            if (user.email.isEmpty())
                user.email = used.email;
        } else if (!userID.isEmpty()) {
            User &user = m_users[userID];
            user.email = used.email;
            user.anonymous = false;
        } else {
            userID = userWithEmail(used.email);
            if (userID.isEmpty()) {
                userID = QUuid::createUuid().toString(QUuid::WithoutBraces);
                m_users.insert(userID, User{userID, used.email, false, {}});
            }
        }
        return session(userID);
    }
    if (grant == QLatin1String("refresh_token")) {
        const QString presented = body.value(QLatin1String("refresh_token")).toString();
        const auto found = m_refreshTokens.constFind(presented);
        if (found == m_refreshTokens.constEnd())
            return authError(400, QStringLiteral("refresh_token_not_found"), QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        const QString userID = *found;
        m_refreshTokens.remove(presented); // rotated: each refresh token works once
        return session(userID);
    }
    if (grant == QLatin1String("id_token"))
        return authError(400, QStringLiteral("provider_disabled"), QStringLiteral("Provider is not enabled"));
    return authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported grant type"));
}

ScriptedAnswer FakeBackend::answer(const RecordedRequest &request)
{
    if (Route *route = Routes::match(m_routes, request.method, request.path); route && !route->queue.isEmpty())
        return route->queue.takeFirst();
    // The pages a browser opens carry no key.
    if (request.method == "GET" && request.path == QLatin1String("/auth/v1/authorize"))
        return authorize(request, {});
    if (request.method == "GET" && request.path == QLatin1String("/apple/authorize")) {
        const auto page = m_applePages.constFind(request.queryValue(QStringLiteral("page")));
        if (page == m_applePages.constEnd())
            return ScriptedAnswer::text(404, "no such page");
        const ApplePage opened = *page;
        m_applePages.remove(page.key());
        return appleReturns(opened);
    }
    if (request.header("apikey") != publishableKey.toLatin1())
        return jsonAnswer(401, {{QStringLiteral("message"), QStringLiteral("Invalid API key")}});

    const QString &path = request.path;
    const QJsonObject body = jsonBody(request);
    if (request.method == "POST" && path == QLatin1String("/auth/v1/signup")) {
        if (!m_anonymousEnabled)
            return authError(422, QStringLiteral("anonymous_provider_disabled"), QStringLiteral("Anonymous sign-ins are disabled"));
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_users.insert(id, User{id, {}, true, {}});
        return session(id);
    }
    if (request.method == "POST" && path == QLatin1String("/auth/v1/otp")) {
        const QString email = body.value(QLatin1String("email")).toString();
        const QString challenge = body.value(QLatin1String("code_challenge")).toString();
        if (email.isEmpty() || challenge.isEmpty())
            return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unable to validate email address"));
        (void)mailLink(email, challenge, {}, request.queryValue(QStringLiteral("redirect_to")));
        return jsonAnswer(200, {});
    }
    if (request.method == "PUT" && path == QLatin1String("/auth/v1/user")) {
        const auto userID = userOfBearer(request);
        if (!userID)
            return authError(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"));
        const QString email = body.value(QLatin1String("email")).toString();
        const QString owner = userWithEmail(email);
        if (!owner.isEmpty() && owner != *userID)
            return authError(422, QStringLiteral("email_exists"), QStringLiteral("A user with this email address has already been registered"));
        (void)mailLink(email, body.value(QLatin1String("code_challenge")).toString(), *userID,
                       request.queryValue(QStringLiteral("redirect_to")));
        const User &user = m_users[*userID];
        return jsonAnswer(200, {{QStringLiteral("id"), user.id},
                                {QStringLiteral("new_email"), email},
                                {QStringLiteral("is_anonymous"), user.anonymous}});
    }
    if (request.method == "POST" && path == QLatin1String("/auth/v1/token"))
        return token(request);
    if (request.method == "GET" && path == QLatin1String("/auth/v1/user/identities/authorize")) {
        const auto userID = userOfBearer(request);
        if (!userID)
            return authError(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"));
        return authorize(request, *userID);
    }
    if (request.method == "POST" && path == QLatin1String("/auth/v1/logout")) {
        const auto userID = userOfBearer(request);
        if (!userID)
            return authError(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"));
        // "global": every session of the account ends.
        for (QMap<QString, QString> *tokens : {&m_accessTokens, &m_refreshTokens}) {
            for (auto it = tokens->begin(); it != tokens->end();)
                it = it.value() == *userID ? tokens->erase(it) : std::next(it);
        }
        return ScriptedAnswer{204, {}, {}, 0};
    }
    if (request.method == "POST" && path.startsWith(QLatin1String("/rest/v1/rpc/"))) {
        if (!userOfBearer(request))
            return jsonAnswer(401, {{QStringLiteral("message"), QStringLiteral("JWT expired or missing")}});
        return ScriptedAnswer{204, {}, {}, 0};
    }
    if (Route *route = Routes::match(m_routes, request.method, request.path); route && route->handler)
        return route->handler(request);
    if (request.method == "POST" && path == QLatin1String("/functions/v1/ai"))
        return assistant(request);
    return jsonAnswer(404, {{QStringLiteral("message"), QStringLiteral("not found")}});
}
