#include "BackendTransport.h"

#include "DeleteLater.h"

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
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(m_trusted);
        request.setSslConfiguration(tls);
    }
    request.setRawHeader("apikey", m_config.publishableKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + bearer.value_or(m_config.publishableKey).toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));

    std::unique_ptr<QNetworkReply, DeleteLater> reply(body ? m_network.sendCustomRequest(request, method, *body)
                                                            : m_network.sendCustomRequest(request, method));
    co_await qCoro(reply.get()).waitForFinished();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return BackendError::network(reply->errorString());
    const QNetworkReply::NetworkError error = reply->error();
    // An answer cut short after its status line is no answer either.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        co_return BackendError::network(reply->errorString());
    co_return Reply{status.toInt(), reply->readAll()};
}
