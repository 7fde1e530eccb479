/*
 * Sends procedure calls, function calls and table reads by one route,
 * BackendAuth::sendWithSession, which is handed the transport this class owns. The three request
 * methods sort the outcome in the same order: an error from the send is passed on, a status
 * outside 200 to 299 becomes an http error, and only then is the body used. rpc() and invoke()
 * return the bytes unparsed, while select() also insists on a JSON array.
 */
#include "BackendClient.h"

#include <QJsonDocument>
#include <QPointer>

BackendClient::BackendClient(const CloudConfig &config, SessionStorage &storage, QNetworkAccessManager &network,
                             QObject *parent)
    : QObject(parent), m_transport(config, network), m_auth(new BackendAuth(m_transport, storage, this))
{
}

BackendClient::~BackendClient() = default;

void BackendClient::setTrustedCertificates(QList<QSslCertificate> certificates)
{
    m_transport.setTrustedCertificates(std::move(certificates));
}

QCoro::Task<Expected<QByteArray, BackendError>> BackendClient::rpc(QString name, QJsonObject params, Origin origin)
{
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/rest/v1/rpc/") + name;
    BackendTransport::Query query;
    // Empty parameters still give the two bytes "{}", so a procedure without arguments is posted
    // with a body.
    std::optional<QByteArray> payload = QJsonDocument(params).toJson(QJsonDocument::Compact);
    auto sent = co_await m_auth->sendWithSession(std::move(method), std::move(path), std::move(query), std::move(payload),
                                                 BackendTransport::defaultTimeoutMs, origin);
    if (!sent)
        co_return sent.error();
    // A delivered refusal is a reply, not a send error: a 404 passes the check above and is turned
    // into an error here, with its body kept.
    if (!sent->succeeded())
        co_return BackendError::http(sent->status, sent->body);
    co_return sent->body;
}

QCoro::Task<Expected<QByteArray, BackendError>> BackendClient::invoke(QString function, QJsonObject body,
                                                                     int timeoutMs, Origin origin, bool resend)
{
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/functions/v1/") + function;
    BackendTransport::Query query;
    std::optional<QByteArray> payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    auto sent = co_await m_auth->sendWithSession(std::move(method), std::move(path), std::move(query), std::move(payload),
                                                 timeoutMs, origin, resend);
    if (!sent)
        co_return sent.error();
    if (!sent->succeeded())
        co_return BackendError::http(sent->status, sent->body);
    co_return sent->body;
}

QCoro::Task<Expected<QJsonArray, BackendError>> BackendClient::select(QString table, BackendTransport::Query filters,
                                                                     Origin origin)
{
    QByteArray method = QByteArrayLiteral("GET");
    QString path = QStringLiteral("/rest/v1/") + table;
    std::optional<QByteArray> payload;
    // The filters are a list of pairs, so a name may occur twice: "id" = "gt.12" beside "id" =
    // "lt.20" both reach the address.
    auto sent = co_await m_auth->sendWithSession(std::move(method), std::move(path), filters, std::move(payload),
                                                 BackendTransport::defaultTimeoutMs, origin);
    if (!sent)
        co_return sent.error();
    if (!sent->succeeded())
        co_return BackendError::http(sent->status, sent->body);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(sent->body, &parseError);
    // An empty table answers "[]", which is a success with no rows; an empty body or a JSON object
    // ends here.
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        co_return BackendError::decoding(QStringLiteral("The table read is not a list of rows."));
    co_return document.array();
}
