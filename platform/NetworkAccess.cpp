#include "NetworkAccess.h"

#include "Crypto.h"

QSslConfiguration NetworkAccess::defaultTlsConfiguration()
{
    Crypto::start();
    return QSslConfiguration::defaultConfiguration();
}

QNetworkReply *NetworkAccess::createRequest(Operation operation, const QNetworkRequest &request,
                                            QIODevice *outgoingData)
{
    Crypto::start();
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}
