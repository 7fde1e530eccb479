#include "ASCClient.h"

#include "DeleteLater.h"
#include "json/StoredJSON.h"
#include "text/Text.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace {

constexpr int readTimeoutMs = 30'000;
constexpr int writeTimeoutMs = 60'000;
constexpr int uploadTimeoutMs = 120'000;
constexpr int maxRedirects = 5;

QString errorSummary(const QByteArray &body)
{
    const auto document = ErrorDocument::decode(body);
    return document ? document->summary() : QString();
}

// How a request fails on an answer that is neither a success nor retried; the detail is the
// error document's summary.
ASCError refusal(int status, const QByteArray &body)
{
    const QString detail = errorSummary(body);
    switch (status) {
    case 401:
        return ASCError::unauthorized();
    case 403:
        return ASCError::forbidden(detail);
    case 404:
        return ASCError::notFound(detail);
    default:
        return ASCError::server(status, detail);
    }
}

// The decoder's description, cut to 160 characters as the user sees them.
QString decodingDetail(const QString &description)
{
    return Text::prefix(description, 160);
}

// Network-layer failures (a dropped connection, a time-out) and a broken protocol exchange. HTTP
// error statuses map to other codes (a 407 among the proxy codes) and still count as answers.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 99) || error == QNetworkReply::ProtocolFailure;
}

int defaultPort(const QString &scheme)
{
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return 443;
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return 80;
    return -1;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty()
           && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(a.scheme())) == b.port(defaultPort(b.scheme()));
}

// Redirects go to web addresses only (never a local file or another scheme), and never from
// https down to plain http.
bool isFollowableRedirect(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || to.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme == QLatin1String("http"));
}

QByteArray encodedQuery(const ASCClient::Query &query)
{
    // Every reserved character of a value is encoded ("+" included, which servers read as a blank);
    // brackets and commas stay as App Store Connect writes them.
    QByteArrayList pairs;
    for (auto it = query.begin(); it != query.end(); ++it)
        pairs.append(QUrl::toPercentEncoding(it.key(), "[]") + '=' + QUrl::toPercentEncoding(it.value(), "[],"));
    return pairs.join('&');
}

QString readLogEntry(const QUrl &url)
{
    QString entry = url.path(QUrl::FullyDecoded);
    if (url.hasQuery())
        entry += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return entry;
}

} // namespace

ASCClient::ASCClient(const ASCCredentials &credentials, QNetworkAccessManager *session, const QUrl &base,
                     QObject *parent)
    : QObject(parent), m_signer(std::make_unique<TokenSigner>(credentials)), m_session(session), m_base(base)
{
}

ASCClient::~ASCClient() = default;

QUrl ASCClient::apiBase()
{
    static const QUrl base(QStringLiteral("https://api.appstoreconnect.apple.com"));
    return base;
}

void ASCClient::setClock(const Clock *clock)
{
    m_clock = clock ? clock : &m_systemClock;
}

void ASCClient::setSleeper(Sleeper *sleeper)
{
    m_sleeper = sleeper ? sleeper : &m_timerSleeper;
}

void ASCClient::setSigner(std::unique_ptr<TokenSigner> signer)
{
    m_signer = std::move(signer);
}

double ASCClient::retryWait(const QByteArray &retryAfter, int attempt)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    double wait = 0.8 * std::pow(2.0, attempt);
    const QString text = QString::fromLatin1(retryAfter.trimmed());
    if (decimal.match(text).hasMatch()) {
        const double seconds = text.toDouble();
        if (std::isfinite(seconds))
            wait = seconds;
    }
    wait = std::min(wait, maxRetryWait);
    return wait > 0 ? wait : 0;
}

QUrl ASCClient::address(const QString &path, const Query &query, bool alwaysSetQuery) const
{
    QUrl url = m_base;
    // Decoded mode percent-encodes what a path may not hold, so a "?" in a path never starts a query.
    url.setPath(m_base.path(QUrl::FullyDecoded) + path, QUrl::DecodedMode);
    // An empty but set query still ends the address with "?"; a null text would leave it out.
    if (!query.isEmpty() || alwaysSetQuery)
        url.setQuery(QLatin1String(encodedQuery(query)), QUrl::StrictMode);
    return url;
}

bool ASCClient::isAPIOrigin(const QUrl &url) const
{
    return sameOrigin(url, m_base);
}

QCoro::Task<ASCClient::Response> ASCClient::perform(QNetworkRequest request, QByteArray method,
                                                   std::optional<QByteArray> body)
{
    QNetworkReply *raw = nullptr;
    if (body)
        raw = m_session->sendCustomRequest(request, method, *body);
    else
        raw = m_session->sendCustomRequest(request, method);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
    co_await qCoro(reply.get()).waitForFinished();

    Response response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return response; // no response at all: refused, unreachable, timed out
    // A connection that dropped or timed out after the status line left a partial body: that is
    // a transport failure too, not an answer.
    if (isTransportError(reply->error()))
        co_return response;
    response.delivered = true;
    response.status = status.toInt();
    response.body = reply->readAll();
    response.retryAfter = reply->rawHeader("Retry-After");
    response.location = reply->rawHeader("Location");
    co_return response;
}

QCoro::Task<ASCResult<ASCClient::Response>> ASCClient::authorised(QUrl url, QByteArray method, int timeoutMs,
                                                                  Headers headers, std::optional<QByteArray> body,
                                                                  QString logEntry)
{
    if (!isAPIOrigin(url))
        co_return ASCError::decoding(QStringLiteral("a link leads away from App Store Connect"));
    const auto token = m_signer->token(m_clock->now());
    if (!token)
        co_return ASCError::unauthorized();

    auto requestFor = [&](const QUrl &target, bool withToken) {
        QNetworkRequest request(target);
        request.setTransferTimeout(timeoutMs);
        // Redirects are followed here, so the token can be kept from other hosts.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (withToken)
            request.setRawHeader("Authorization", "Bearer " + token->toLatin1());
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        return request;
    };

    // The client may be destroyed while a request is in flight; nothing of it is touched after that.
    const QPointer<ASCClient> alive(this);
    m_requestLog.append(logEntry);
    QNetworkRequest request = requestFor(url, true);
    Response response = co_await perform(std::move(request), method, body);
    QUrl current = url;
    for (int hop = 0; hop < maxRedirects && response.delivered && method == "GET"; ++hop) {
        const bool redirect = response.status == 301 || response.status == 302 || response.status == 303
                              || response.status == 307 || response.status == 308;
        if (!redirect || response.location.isEmpty())
            break;
        const QUrl target = current.resolved(QUrl::fromEncoded(response.location));
        if (!isFollowableRedirect(current, target))
            break;
        if (!alive)
            co_return ASCError::offline();
        current = target;
        auto following = perform(requestFor(current, isAPIOrigin(current)), method, std::nullopt);
        response = co_await following;
    }
    if (!response.delivered)
        co_return ASCError::offline();
    co_return response;
}

QCoro::Task<ASCResult<Document>> ASCClient::get(QString path, Query query)
{
    QUrl url = address(path, query, false);
    co_return co_await getWithRetry(std::move(url), 0);
}

QCoro::Task<ASCResult<Document>> ASCClient::getWithRetry(QUrl url, int attempt)
{
    const auto body = co_await read(url, attempt);
    if (!body)
        co_return body.error();
    auto document = Document::decode(body.value());
    if (!document)
        co_return ASCError::decoding(decodingDetail(document.error()));
    co_return std::move(document).value();
}

QCoro::Task<ASCResult<std::optional<Document>>> ASCClient::getToOne(QString path, Query query)
{
    QUrl url = address(path, query, false);
    const auto body = co_await read(std::move(url), 0);
    if (!body) {
        if (body.error().code() == ASCError::Code::notFound)
            co_return std::optional<Document>();
        co_return body.error();
    }
    // {"data": null} is how JSON:API says an empty to-one relationship; a document decodes lists
    // and single resources only.
    const QJsonDocument json = QJsonDocument::fromJson(body.value());
    if (json.isObject() && json.object().value(QLatin1String("data")).isNull())
        co_return std::optional<Document>();
    auto document = Document::decode(body.value());
    if (!document)
        co_return ASCError::decoding(decodingDetail(document.error()));
    co_return std::optional<Document>(std::move(document).value());
}

QCoro::Task<ASCResult<QByteArray>> ASCClient::read(QUrl url, int attempt)
{
    const QPointer<ASCClient> alive(this);
    Headers headers;
    headers.append({QByteArray("Accept"), QByteArray("application/json")});
    auto sending = authorised(url, QByteArray("GET"), readTimeoutMs, headers, std::nullopt, readLogEntry(url));
    const auto sent = co_await sending;
    if (!sent)
        co_return sent.error();
    const Response &response = sent.value();
    if (response.status >= 200 && response.status <= 299)
        co_return response.body;
    const bool throttled = response.status == 429;
    const bool serverError = response.status >= 500 && response.status <= 599;
    if (!throttled && !(serverError && attempt <= lastServerErrorRetry))
        co_return refusal(response.status, response.body);
    // A server that keeps throttling would otherwise hold the read forever.
    if (throttled && attempt + 1 >= maxReadAttempts)
        co_return ASCError::rateLimited();
    if (!alive)
        co_return ASCError::offline();
    const double wait = retryWait(response.retryAfter, attempt);
    if (wait > 0) {
        auto pause = m_sleeper->sleep(wait);
        co_await pause;
    }
    if (!alive)
        co_return ASCError::offline();
    // The next attempt runs in a coroutine of its own, not in a loop: GCC 12 at -O2 corrupts the
    // frame of a retry loop that awaits a call with by-value arguments.
    auto again = read(url, attempt + 1);
    co_return co_await again;
}

QCoro::Task<ASCResult<Document>> ASCClient::getAll(QString path, Query query, int pageLimit)
{
    const QPointer<ASCClient> alive(this);
    const int limit = std::max(pageLimit, 1);
    auto first = co_await get(path, query);
    if (!first)
        co_return first.error();
    Document joined;
    joined.data = first->data;
    joined.included = first->included;
    std::optional<QUrl> next = first->next;
    int pages = 1;
    while (next && pages < limit) {
        if (!alive)
            co_return ASCError::offline();
        auto reading = getWithRetry(*next, 0);
        const auto page = co_await reading;
        if (!page)
            co_return page.error();
        joined.data += page->data;
        joined.included += page->included;
        next = page->next;
        ++pages;
    }
    co_return joined;
}

QCoro::Task<ASCResult<std::optional<Document>>> ASCClient::send(QByteArray method, QString path,
                                                                std::optional<QJsonObject> body)
{
    std::optional<QByteArray> bytes;
    if (body) {
        // JSON has no form for NaN or infinity; sending the write without its body would lose it.
        if (!StoredJSON::isFinite(*body))
            co_return ASCError::decoding(QStringLiteral("the request body holds a number JSON can't carry"));
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    const QUrl url = address(path, {}, false);
    Headers headers;
    headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    QString logEntry = QString::fromLatin1(method) + QLatin1Char(' ') + url.path(QUrl::FullyDecoded);
    auto sent = co_await authorised(url, method, writeTimeoutMs, headers, bytes, std::move(logEntry));
    if (!sent)
        co_return sent.error();
    const Response &response = sent.value();
    if (response.status >= 200 && response.status <= 299) {
        // A body that is not a JSON:API document gives no document either; the write went through.
        auto document = Document::decode(response.body);
        if (!document)
            co_return std::optional<Document>();
        co_return std::optional<Document>(std::move(document).value());
    }
    // Writes are never retried: a refusal for the rate is the caller's to wait out.
    if (response.status == 409)
        co_return ASCError::conflict(errorSummary(response.body));
    if (response.status == 429)
        co_return ASCError::rateLimited();
    co_return refusal(response.status, response.body);
}

QCoro::Task<ASCResult<void>> ASCClient::upload(QByteArray bytes, QUrl url, QByteArray method, Headers headers)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(uploadTimeoutMs);
    for (const auto &[name, value] : headers) {
        // The upload address carries its own authorisation; our token never goes with it.
        if (name.compare("Authorization", Qt::CaseInsensitive) != 0)
            request.setRawHeader(name, value);
    }
    m_requestLog.append(QString::fromLatin1(method) + QStringLiteral(" upload ") + QString::number(bytes.size())
                        + QStringLiteral(" bytes"));
    std::optional<QByteArray> body = bytes;
    const Response response = co_await perform(request, method, std::move(body));
    if (!response.delivered)
        co_return ASCError::offline();
    if (response.status >= 200 && response.status <= 299)
        co_return {};
    co_return ASCError::server(response.status, QStringLiteral("Screenshot upload failed"));
}

QCoro::Task<ASCResult<QByteArray>> ASCClient::download(QString path, QByteArray accept)
{
    Headers headers;
    headers.append({QByteArray("Accept"), accept});
    QUrl url = address(path, {}, false);
    QByteArray method("GET");
    std::optional<QByteArray> noBody;
    auto sent = co_await authorised(std::move(url), std::move(method), writeTimeoutMs, headers, std::move(noBody),
                                    path);
    if (!sent)
        co_return sent.error();
    const Response &response = sent.value();
    if (response.status >= 200 && response.status <= 299)
        co_return response.body;
    switch (response.status) {
    case 401:
        co_return ASCError::unauthorized();
    case 404:
        co_return ASCError::notFound(
            QStringLiteral("Not ready yet. Large batches take a little while to generate."));
    default:
        co_return ASCError::server(response.status, QStringLiteral("Couldn't download"));
    }
}

QCoro::Task<ASCResult<QByteArray>> ASCClient::getData(QString path, Query query, QByteArray accept)
{
    Headers headers;
    headers.append({QByteArray("Accept"), accept});
    QUrl url = address(path, query, true);
    QByteArray method("GET");
    std::optional<QByteArray> noBody;
    auto sent = co_await authorised(std::move(url), std::move(method), writeTimeoutMs, headers, std::move(noBody),
                                    path);
    if (!sent)
        co_return sent.error();
    const Response &response = sent.value();
    if (response.status >= 200 && response.status <= 299)
        co_return response.body;
    co_return refusal(response.status, response.body);
}

QCoro::Task<ASCResult<QByteArray>> ASCClient::downloadReport(QUrl url)
{
    const QPointer<ASCClient> alive(this);
    m_requestLog.append(QStringLiteral("GET download ") + url.host());
    Response response;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!alive)
            co_return ASCError::offline();
        auto downloading = perform(QNetworkRequest(url), QByteArray("GET"), std::nullopt);
        response = co_await downloading;
        if (response.delivered && response.status >= 200 && response.status <= 299)
            co_return response.body;
    }
    if (!response.delivered)
        co_return ASCError::offline();
    co_return ASCError::server(response.status, QStringLiteral("Report download failed"));
}
