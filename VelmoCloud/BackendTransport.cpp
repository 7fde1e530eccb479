#include "BackendTransport.h"

#include "DeleteLater.h"
#include "NetworkAccess.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>

namespace {

QByteArray encodedQuery(const BackendTransport::Query &query)
{
    // QUrlQuery leaves "+" as it is, which servers read as a space: encode every value fully.
    QByteArray out;
    for (const auto &[name, value] : query) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

} // namespace

BackendTransport::BackendTransport(CloudConfig config, QNetworkAccessManager &network)
    : m_config(std::move(config)), m_network(network)
{
}

BackendTransport::~BackendTransport()
{
    m_calls->closed = true;
}

void BackendTransport::setTrustedCertificates(QList<QSslCertificate> certificates)
{
    m_trusted = std::move(certificates);
}

QUrl BackendTransport::address(const QString &path, const Query &query) const
{
    QUrl url = m_config.url;
    QString base = url.path(QUrl::FullyDecoded);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path, QUrl::DecodedMode);
    if (!query.isEmpty())
        url.setQuery(QLatin1String(encodedQuery(query)), QUrl::StrictMode);
    return url;
}

QCoro::Task<Expected<BackendTransport::Reply, BackendError>>
BackendTransport::send(QByteArray method, QString path, Query query, std::optional<QByteArray> body,
                       std::optional<QString> bearer, int timeoutMs)
{
    const QUrl url = address(path, query);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!m_trusted.isEmpty()) {
        QSslConfiguration tls = NetworkAccess::defaultTlsConfiguration();
        tls.setCaCertificates(m_trusted);
        request.setSslConfiguration(tls);
    }
    request.setRawHeader("apikey", m_config.publishableKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + bearer.value_or(m_config.publishableKey).toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    // A refresh goes out at once; other requests wait for one of their connections.
    const std::shared_ptr<CallLane> lane = path != QLatin1String("/auth/v1/token") ? m_calls : nullptr;
    if (lane) {
        // Resumed by the call that ends, which hands its place over.
        struct Turn {
            std::deque<std::coroutine_handle<>> &waiting;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> self) { waiting.push_back(self); }
            void await_resume() const noexcept {}
        };
        if (lane->out >= callConnections) {
            co_await Turn{lane->waiting};
            if (lane->closed)
                co_return BackendError::network();
        } else {
            ++lane->out;
        }
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(body ? m_network.sendCustomRequest(request, method, *body)
                                                            : m_network.sendCustomRequest(request, method));
    co_await qCoro(reply.get()).waitForFinished();

    Expected<Reply, BackendError> answer = BackendError::network(reply->errorString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // An answer cut short after its status line is no answer either.
    if (status.isValid() && (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied))
        answer = Reply{status.toInt(), reply->readAll()};
    // Nothing of the transport is touched from here on: it may be gone.
    if (lane) {
        if (lane->closed) {
            // The transport is gone: every waiting request ends unsent.
            while (!lane->waiting.empty()) {
                const std::coroutine_handle<> next = lane->waiting.front();
                lane->waiting.pop_front();
                next.resume();
            }
        } else if (lane->waiting.empty()) {
            --lane->out;
        } else {
            // The next call goes out on this one's place; it runs until it waits for its answer.
            const std::coroutine_handle<> next = lane->waiting.front();
            lane->waiting.pop_front();
            next.resume();
        }
    }
    co_return answer;
}
