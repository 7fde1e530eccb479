/*
 * Answers HTTP requests the way App Store Connect would, so client code can be tested against a
 * local server. Requests reach dispatch through the server's fallback: the bearer token is checked
 * first, then the request against the loaded API description, and after that a matching route
 * answers from its queue or its handler. Routes marked open skip both checks. Answers built from
 * test data or by the fake itself can be held against the same description, and what it disallows
 * is collected and reported at destruction. Paging relies on signed cursors that are stateless, so
 * the server remembers no position between requests.
 */
#include "FakeAppStoreConnect.h"

#include "AppStoreConnectAPI.h"
#include "Clock.h"
#include "Crypto.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Strict decoding: a character outside the URL alphabet makes it fail instead of being skipped,
// and padding is refused separately because the decoder would accept it. The result means
// something only when ok is true.
QByteArray fromBase64URL(const QByteArray &text, bool *ok)
{
    const auto result = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    *ok = bool(result) && !text.contains('=');
    return result.decoded;
}

ScriptedAnswer unauthorizedAnswer()
{
    return FakeAppStoreConnect::errorDocument(
        401, QStringLiteral("NOT_AUTHORIZED"), QStringLiteral("Authentication credentials are missing or invalid."),
        QStringLiteral("Provide a properly configured and signed bearer token, and make sure that it has not expired."));
}

ScriptedAnswer refusalAnswer(const AppStoreConnectAPI::Refusal &refusal)
{
    // The error object carries the status as a string, while the HTTP status passed to
    // errorDocument below stays a number.
    QJsonObject error{
        {QStringLiteral("id"), QStringLiteral("0f6c3a5e-9a4b-4d7e-8c21-5b3e7d9f1a62")},
        {QStringLiteral("status"), QString::number(refusal.status)},
        {QStringLiteral("code"), refusal.code},
        {QStringLiteral("title"), refusal.title},
        {QStringLiteral("detail"), refusal.detail},
    };
    // An error names one source only, and a query parameter wins over a body pointer. With
    // neither, the source member is left out entirely.
    if (!refusal.parameter.isEmpty())
        error.insert(QStringLiteral("source"), QJsonObject{{QStringLiteral("parameter"), refusal.parameter}});
    else if (!refusal.pointer.isEmpty())
        error.insert(QStringLiteral("source"), QJsonObject{{QStringLiteral("pointer"), refusal.pointer}});
    return FakeAppStoreConnect::errorDocument(refusal.status, QJsonArray{error});
}

} // namespace

// The cursor secret is random for each instance, so a cursor issued by one fake is refused by
// another.
FakeAppStoreConnect::FakeAppStoreConnect(QObject *parent)
    : QObject(parent), m_privateKey(Crypto::generateP256PrivateKeyPem()), m_cursorSecret(Crypto::randomBytes(32))
{
    // If no public key can be derived, the ID stays unregistered and start() returns false.
    if (const auto publicKey = Crypto::publicKeyPem(m_privateKey))
        m_publicKeys.insert(keyID(), publicKey.value());
    m_server.setFallback([this](const RecordedRequest &request) { return dispatch(request); });
}

// A disallowed answer fails the test even when the client under test coped with it. This depends
// on the fake being destroyed while the test function still runs; after that only a warning can be
// printed. At most ten problems are listed.
FakeAppStoreConnect::~FakeAppStoreConnect()
{
    if (m_violations.isEmpty())
        return;
    const QString message = QStringLiteral("the fake App Store Connect gave %1 answer(s) its description does not allow:\n%2")
                                .arg(m_violations.size())
                                .arg(m_violations.mid(0, 10).join(QLatin1Char('\n')));
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
}

// The checks short-circuit, so the server does not begin listening unless the API description is
// loaded and the default key is registered.
bool FakeAppStoreConnect::start()
{
    return AppStoreConnectAPI::shared().isLoaded() && m_publicKeys.contains(keyID()) && m_server.start();
}

// Registers a further signing key and hands its private half to the caller. Only the public half
// is kept here, so the returned value is the one copy. Reusing an ID replaces the earlier key, and
// tokens signed with that one then fail the signature check.
QByteArray FakeAppStoreConnect::addKey(const QString &keyID)
{
    const QByteArray privateKey = Crypto::generateP256PrivateKeyPem();
    m_publicKeys.insert(keyID, Crypto::publicKeyPem(privateKey).value_or(QByteArray()));
    return privateKey;
}

// Builds an opaque token from the offset, a dot and the first 12 bytes of an HMAC over path and
// offset. For offset 50 that is "50." plus 12 bytes, 15 in total, which gives 20 base64url
// characters. Because the path is part of the MAC, a cursor works only for the collection that
// issued it.
QString FakeAppStoreConnect::cursor(const QString &path, int offset) const
{
    const QByteArray position = QByteArray::number(offset);
    const QByteArray mac = QMessageAuthenticationCode::hash(path.toUtf8() + '\n' + position, m_cursorSecret,
                                                            QCryptographicHash::Sha256)
                               .left(12);
    return QString::fromLatin1(
        (position + '.' + mac).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<int> FakeAppStoreConnect::cursorOffset(const RecordedRequest &request) const
{
    // A request without a cursor asks for the first page. An empty result is reserved for a cursor
    // that is present but invalid, so callers must test for presence, not for a non-zero value.
    if (!request.hasQueryItem(QStringLiteral("cursor")))
        return 0;
    bool decoded = false;
    const QByteArray token = fromBase64URL(request.queryValue(QStringLiteral("cursor")).toLatin1(), &decoded);
    // The raw MAC bytes may themselves contain a dot, so the first one is the separator; the
    // digits before it never do.
    const qsizetype dot = token.indexOf('.');
    if (!decoded || dot < 1)
        return std::nullopt;
    bool number = false;
    const int offset = token.left(dot).toInt(&number);
    // The cursor is verified by building it again and comparing the whole text. This covers the
    // MAC and also rejects other spellings of the same number, such as "050" for 50.
    if (!number || offset < 0 || cursor(request.path, offset) != request.queryValue(QStringLiteral("cursor")))
        return std::nullopt;
    return offset;
}

// Holds an answer against the API description and records each problem with its method, path and
// status. The answer is still sent unchanged; the failure comes when the fake is destroyed.
void FakeAppStoreConnect::checkAnswer(const RecordedRequest &request, const ScriptedAnswer &answer)
{
    const AppStoreConnectAPI &api = AppStoreConnectAPI::shared();
    const auto operation = api.operation(request.method, request.path);
    // Refusals of unknown addresses are checked against the error document alone.
    const QStringList problems =
        api.checkAnswer(operation ? *operation : AppStoreConnectAPI::Operation{}, answer.status, answer.body);
    const QString where = QStringLiteral("%1 %2 → %3").arg(QString::fromLatin1(request.method), request.path).arg(answer.status);
    for (const QString &problem : problems) {
        m_violations.append(where + QStringLiteral(": ") + problem);
        qWarning("%s: %s", qPrintable(where), qPrintable(problem));
    }
}

// Sets the handler and makes the route require a token. It does not touch the route's queue, so
// answers already enqueued still go out before the handler is asked.
void FakeAppStoreConnect::handle(const QByteArray &method, const QString &path, Handler handler)
{
    Route &route = Routes::entry(m_routes, method, path);
    route.handler = std::move(handler);
    route.open = false;
}

// For addresses called without a bearer token: dispatch skips the token and description checks
// here, and refuses a request that does send an Authorization header.
void FakeAppStoreConnect::handleOpen(const QByteArray &method, const QString &path, Handler handler)
{
    Route &route = Routes::entry(m_routes, method, path);
    route.handler = std::move(handler);
    route.open = true;
}

// For addresses the API description lacks, which would otherwise be refused before reaching the
// handler. The bearer token is still required.
void FakeAppStoreConnect::handleUndescribed(const QByteArray &method, const QString &path, Handler handler)
{
    Route &route = Routes::entry(m_routes, method, path);
    route.handler = std::move(handler);
    route.open = false;
    route.described = false;
}

// Queued answers are used once each, in the order added, and go ahead of the route's handler. A
// request refused for its token or its form does not use one up.
void FakeAppStoreConnect::enqueue(const QByteArray &method, const QString &path, const ScriptedAnswer &answer)
{
    Routes::entry(m_routes, method, path).queue.append(answer);
}

void FakeAppStoreConnect::serve(const QByteArray &method, const QString &path, const QByteArray &body, int status)
{
    handle(method, path, [body, status](const RecordedRequest &) { return ScriptedAnswer::json(status, body); });
}

// Serves a list in pages. With 5 resources and a page size of 2, the pages start at offsets 0, 2
// and 4; the first two carry a next link, and the third does not because 6 is past the end. The
// included resources go out whole with every page.
void FakeAppStoreConnect::serveCollection(const QString &path, const QJsonArray &resources, int pageSize,
                                          const QJsonArray &included)
{
    handle("GET", path, [this, path, resources, pageSize, included](const RecordedRequest &request) {
        int size = pageSize;
        bool ok = false;
        const int limit = request.queryValue(QStringLiteral("limit")).toInt(&ok);
        // The client's limit can only shrink the page. A missing, non-numeric, zero or larger
        // value leaves the configured size in force.
        if (ok && limit > 0 && limit < size)
            size = limit;
        const int offset = cursorOffset(request).value_or(0);
        // At least one resource per page is taken, here and in nextOffset, so that paging always
        // moves forward.
        const QJsonArray page = QJsonArray::fromVariantList(
            resources.toVariantList().mid(offset, std::max(size, 1)));
        QJsonObject body{{QStringLiteral("data"), page}};
        if (!included.isEmpty())
            body.insert(QStringLiteral("included"), included);
        QJsonObject links{{QStringLiteral("self"), baseURL().toString() + path}};
        const int nextOffset = offset + std::max(size, 1);
        if (nextOffset < resources.size()) {
            // The next link keeps the request's own query, as App Store Connect's do.
            QUrlQuery query = request.query;
            query.removeAllQueryItems(QStringLiteral("cursor"));
            query.addQueryItem(QStringLiteral("cursor"), cursor(path, nextOffset));
            QUrl next = baseURL();
            next.setPath(path);
            next.setQuery(query);
            links.insert(QStringLiteral("next"), next.toString(QUrl::FullyEncoded));
        }
        body.insert(QStringLiteral("links"), links);
        body.insert(QStringLiteral("meta"),
                    QJsonObject{{QStringLiteral("paging"),
                                 QJsonObject{{QStringLiteral("total"), resources.size()}, {QStringLiteral("limit"), size}}}});
        const ScriptedAnswer answer = ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
        // The resources come from the test, so this is where data that does not fit the
        // description gets noticed.
        checkAnswer(request, answer);
        return answer;
    });
}

// Serves ready-made documents one after another. Here the cursor's number is a page index, not a
// resource offset, and it is clamped to the last page. An empty list yields an empty object.
void FakeAppStoreConnect::serveDocuments(const QString &path, const QList<QByteArray> &pages)
{
    handle("GET", path, [this, path, pages](const RecordedRequest &request) {
        const int index = std::min<int>(cursorOffset(request).value_or(0), int(pages.size()) - 1);
        QJsonObject body = QJsonDocument::fromJson(pages.value(index)).object();
        QJsonObject links = body.value(QStringLiteral("links")).toObject();
        QUrl self = baseURL();
        self.setPath(path);
        self.setQuery(request.query);
        links.insert(QStringLiteral("self"), self.toString(QUrl::FullyEncoded));
        // The stored document decides whether a further page exists. Its own next address is
        // replaced, since it would lead away from this server and carry no cursor this fake
        // accepts.
        if (links.value(QStringLiteral("next")).isString()) {
            QUrlQuery query = request.query;
            query.removeAllQueryItems(QStringLiteral("cursor"));
            query.addQueryItem(QStringLiteral("cursor"), cursor(path, index + 1));
            QUrl next = baseURL();
            next.setPath(path);
            next.setQuery(query);
            links.insert(QStringLiteral("next"), next.toString(QUrl::FullyEncoded));
        }
        // Links are written back only if the document had them, so a document without links is not
        // given any.
        if (body.contains(QStringLiteral("links")))
            body.insert(QStringLiteral("links"), links);
        return ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    });
}

// The data may be an object, an array or null, as the endpoint needs. An empty included list is
// omitted rather than sent as an empty array.
ScriptedAnswer FakeAppStoreConnect::document(const QJsonValue &data, const QJsonArray &included, int status)
{
    QJsonObject body{{QStringLiteral("data"), data}};
    if (!included.isEmpty())
        body.insert(QStringLiteral("included"), included);
    return ScriptedAnswer::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

ScriptedAnswer FakeAppStoreConnect::errorDocument(int status, const QString &code, const QString &title,
                                                  const QString &detail, const QString &pointer)
{
    QJsonObject error{
        {QStringLiteral("id"), QStringLiteral("6d516aab-7949-48e1-9205-89b9bc2e736b")},
        {QStringLiteral("status"), QString::number(status)},
        {QStringLiteral("code"), code},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
    };
    if (!pointer.isEmpty())
        error.insert(QStringLiteral("source"), QJsonObject{{QStringLiteral("pointer"), pointer}});
    return errorDocument(status, QJsonArray{error});
}

ScriptedAnswer FakeAppStoreConnect::errorDocument(int status, const QJsonArray &errors)
{
    return ScriptedAnswer::json(status, QJsonDocument(QJsonObject{{QStringLiteral("errors"), errors}})
                                            .toJson(QJsonDocument::Compact));
}

// Without a value the Retry-After header is absent, which lets a test cover both cases. The value
// is sent as given, so it need not be a number.
ScriptedAnswer FakeAppStoreConnect::rateLimited(const std::optional<QByteArray> &retryAfter)
{
    ScriptedAnswer answer = errorDocument(429, QStringLiteral("RATE_LIMIT_EXCEEDED"),
                                          QStringLiteral("The request rate limit has been reached."),
                                          QStringLiteral("We've received too many requests for this API. Please "
                                                         "wait and try again or slow down your request rate."));
    if (retryAfter)
        answer.headers.append({"Retry-After", *retryAfter});
    return answer;
}

ScriptedAnswer FakeAppStoreConnect::noContent()
{
    return ScriptedAnswer{204, {}, {}, 0};
}

// Imitates a failure in front of the API, where the body is HTML and a client cannot parse it as
// an error document.
ScriptedAnswer FakeAppStoreConnect::notJSONAPI(int status)
{
    return ScriptedAnswer{status, {{"Content-Type", "text/html"}}, "<html><body>Service Unavailable</body></html>", 0};
}

// Returns the first reason to refuse the request's token, or nothing if it is acceptable. Order
// matters when several things are wrong: an expired token with a bad signature is reported as "bad
// signature".
std::optional<QString> FakeAppStoreConnect::tokenProblem(const RecordedRequest &request) const
{
    const QByteArray authorization = request.header("Authorization");
    // The scheme's name is case-insensitive (RFC 9110).
    if (authorization.size() < 7 || authorization.left(7).toLower() != "bearer ")
        return QStringLiteral("no bearer token");
    const QList<QByteArray> parts = authorization.mid(7).split('.');
    if (parts.size() != 3)
        return QStringLiteral("not a compact JWT");
    bool ok1 = false, ok2 = false, ok3 = false;
    const QByteArray headerBytes = fromBase64URL(parts[0], &ok1);
    const QByteArray claimsBytes = fromBase64URL(parts[1], &ok2);
    const QByteArray signature = fromBase64URL(parts[2], &ok3);
    if (!ok1 || !ok2 || !ok3)
        return QStringLiteral("not base64url");
    // Text that is not a JSON object becomes an empty object, so a malformed header or claims part
    // fails at the first value compared below.
    const QJsonObject header = QJsonDocument::fromJson(headerBytes).object();
    const QJsonObject claims = QJsonDocument::fromJson(claimsBytes).object();
    if (header.value(QStringLiteral("alg")) != QLatin1String("ES256")
        || header.value(QStringLiteral("typ")) != QLatin1String("JWT"))
        return QStringLiteral("wrong algorithm or type");
    // The key must be found before the signature can be verified, since the token's own kid
    // selects the public key.
    const auto publicKey = m_publicKeys.constFind(header.value(QStringLiteral("kid")).toString());
    if (publicKey == m_publicKeys.constEnd())
        return QStringLiteral("unknown key ID");
    if (claims.value(QStringLiteral("aud")) != QLatin1String("appstoreconnect-v1"))
        return QStringLiteral("wrong audience");
    // A team key names its issuer; an individual key has none and is the "user" itself.
    if (claims.contains(QStringLiteral("iss")) ? claims.value(QStringLiteral("iss")) != issuerID()
                                               : claims.value(QStringLiteral("sub")) != QLatin1String("user"))
        return QStringLiteral("wrong issuer");
    // The signature covers the encoded text of the first two parts, not the decoded JSON. ES256 in
    // a JWT uses two raw 32-byte numbers, so a DER-encoded signature is refused.
    if (signature.size() != 64 || !Crypto::verifyES256(*publicKey, parts[0] + '.' + parts[1], signature))
        return QStringLiteral("bad signature");
    const QJsonValue iat = claims.value(QStringLiteral("iat"));
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // The issue time must be present as a number, but its value is not used.
    if (!iat.isDouble() || !exp.isDouble())
        return QStringLiteral("times missing");
    // Apple bounds the expiry from the time of the request, whatever the token says it was issued.
    const qint64 expires = exp.toInteger();
    // With a clock set, a test can move time forward and see a token expire without waiting.
    const qint64 now = (m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc()).toSecsSinceEpoch();
    // A token whose expiry equals the current second is already expired, while one exactly at the
    // maximum lifetime is still accepted.
    if (now >= expires)
        return QStringLiteral("expired");
    if (expires - now > maxTokenLifetimeSeconds)
        return QStringLiteral("expires more than 20 minutes ahead");
    if (claims.contains(QStringLiteral("scope")) && !scopeAllows(claims.value(QStringLiteral("scope")), request))
        return QStringLiteral("out of scope");
    return std::nullopt;
}

// One matching entry is enough, and an empty list allows nothing. The example entry below admits
// the same request with an added limit=5, but not one lacking the platform filter.
bool FakeAppStoreConnect::scopeAllows(const QJsonValue &scope, const RecordedRequest &request)
{
    // A list of operations, "GET /v1/apps?filter[platform]=IOS": the method and path must be the
    // request's; a query an entry names must be in the request too.
    if (!scope.isArray())
        return false;
    for (const QJsonValue &entry : scope.toArray()) {
        const QString operation = entry.toString();
        const qsizetype space = operation.indexOf(QLatin1Char(' '));
        // Skips an entry with no space, or with nothing before it, because it names no method.
        if (space < 1 || operation.left(space).toLatin1() != request.method)
            continue;
        const QUrl address(operation.mid(space + 1));
        if (!address.isValid() || address.path(QUrl::FullyDecoded) != request.path)
            continue;
        const QList<std::pair<QString, QString>> items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
        // An entry without a query passes here at once, as there is nothing to compare. Values
        // must match as a whole.
        if (std::all_of(items.begin(), items.end(), [&](const std::pair<QString, QString> &item) {
                return request.query.allQueryItemValues(item.first, QUrl::FullyDecoded).contains(item.second);
            }))
            return true;
    }
    return false;
}

ScriptedAnswer FakeAppStoreConnect::dispatch(const RecordedRequest &request)
{
    Route *route = Routes::match(m_routes, request.method, request.path);
    if (route && route->open) {
        // Checked before the queue, so a client that leaks its bearer token to such an address
        // gets a 400 and no scripted answer is used up.
        if (!request.header("Authorization").isEmpty())
            return ScriptedAnswer::text(400, "This address carries its own authorisation.");
        if (!route->queue.isEmpty())
            return route->queue.takeFirst();
        return route->handler ? route->handler(request) : ScriptedAnswer::text(404, "Not Found");
    }
    // The count and the last reason are kept for the test, because the 401 body is the same for
    // every cause.
    if (const auto problem = tokenProblem(request)) {
        ++m_rejectedTokens;
        m_lastTokenProblem = *problem;
        return unauthorizedAnswer();
    }
    // What App Store Connect refuses never reaches a route, scripted answers included.
    const bool described = !route || route->described;
    if (const auto refusal = described ? refusalOf(request) : std::nullopt) {
        const ScriptedAnswer answer = refusalAnswer(*refusal);
        checkAnswer(request, answer);
        return answer;
    }
    // Reached only by requests that passed the checks above, so refused calls are not counted as
    // use of a deprecated operation.
    noteDeprecation(request);
    if (route && !route->queue.isEmpty())
        return route->queue.takeFirst();
    if (route && route->handler)
        return route->handler(request);
    // The address is either described or exempt, but no route has an answer for it, so it is
    // reported as a missing resource.
    const ScriptedAnswer answer = errorDocument(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                                                QStringLiteral("There is no resource at '%1'").arg(request.path));
    checkAnswer(request, answer);
    return answer;
}

// Checks address, query, cursor and body in that order and returns the first refusal. The address
// comes first because the operation it resolves to is needed to judge the query and body.
std::optional<AppStoreConnectAPI::Refusal> FakeAppStoreConnect::refusalOf(const RecordedRequest &request) const
{
    const AppStoreConnectAPI &api = AppStoreConnectAPI::shared();
    const auto operation = api.operation(request.method, request.path);
    if (!operation)
        return operation.error();
    if (auto refusal = api.checkQuery(*operation, request))
        return refusal;
    // Tests whether a value exists: offset 0 is valid and passes.
    if (!cursorOffset(request))
        return AppStoreConnectAPI::Refusal{.status = 400,
                                           .code = QStringLiteral("PARAMETER_ERROR.INVALID"),
                                           .title = QStringLiteral("A parameter has an invalid value"),
                                           .detail = QStringLiteral("'%1' is not a valid cursor for this request")
                                                         .arg(request.queryValue(QStringLiteral("cursor"))),
                                           .parameter = QStringLiteral("cursor")};
    if (request.method != "GET")
        return api.checkBody(*operation, request.body);
    return std::nullopt;
}

void FakeAppStoreConnect::noteDeprecation(const RecordedRequest &request)
{
    const auto operation = AppStoreConnectAPI::shared().operation(request.method, request.path);
    if (!operation || !AppStoreConnectAPI::isDeprecated(*operation))
        return;
    // The path template is used instead of the actual path, so calls for different resources of
    // one operation are noted once.
    const QString name = QString::fromLatin1(request.method) + QLatin1Char(' ') + operation->pathTemplate;
    if (!m_deprecated.contains(name))
        m_deprecated.append(name);
}
