#pragma once

#include <QNetworkAccessManager>
#include <QSslConfiguration>

// The network access manager of everything that sends requests: Qt's, with OpenSSL started the
// application's way (Crypto::start) before the manager's first request can start Qt's TLS backend.
class NetworkAccess : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // Qt's default TLS configuration, read once OpenSSL is started: reading it starts the backend.
    [[nodiscard]] static QSslConfiguration defaultTlsConfiguration();

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override;
};
