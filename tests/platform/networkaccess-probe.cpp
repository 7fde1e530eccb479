// Starts Qt's TLS backend the way its one argument names, then says whether OpenSSL cleans up as
// the process exits: "app" sends a request through NetworkAccess, "tls" reads
// NetworkAccess::defaultTlsConfiguration() before a request through Qt's own manager, "qt" uses Qt's
// manager alone.
#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <openssl/crypto.h>

#include <memory>
#include <unistd.h>

namespace {

void cleanedUp()
{
    static const char line[] = "OpenSSL cleaned up\n";
    (void)!::write(STDOUT_FILENO, line, sizeof line - 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString way = application.arguments().value(1);
    if (way == QLatin1String("tls"))
        (void)NetworkAccess::defaultTlsConfiguration();
    const std::unique_ptr<QNetworkAccessManager> network =
        way == QLatin1String("app") ? std::make_unique<NetworkAccess>() : std::make_unique<QNetworkAccessManager>();
    // Never sent: making the request is what starts the backend.
    delete network->get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:9/"))));
    OPENSSL_atexit(cleanedUp);
    return 0;
}
