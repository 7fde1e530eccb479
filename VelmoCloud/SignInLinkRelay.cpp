#include "SignInLinkRelay.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr int connectWaitMs = 1000;

bool isAppLink(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("velmo");
}

} // namespace

SignInLinkRelay::SignInLinkRelay(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SignInLinkRelay::~SignInLinkRelay() = default;

QString SignInLinkRelay::defaultSocketPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("velmo-links"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("velmo-links-%1").arg(::getuid()));
}

QList<QUrl> SignInLinkRelay::linksIn(const QStringList &arguments)
{
    QList<QUrl> links;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (isAppLink(url))
            links.append(url);
    }
    return links;
}

bool SignInLinkRelay::handOver(const QList<QUrl> &links)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectWaitMs))
        return false;
    for (const QUrl &link : links)
        socket.write(link.toEncoded() + '\n');
    socket.flush();
    const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(connectWaitMs);
    socket.disconnectFromServer();
    return written;
}

bool SignInLinkRelay::listen()
{
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        // A socket file left by an instance that ended abruptly: nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(connectWaitMs) || !QLocalServer::removeServer(m_socketPath)
            || !server->listen(m_socketPath)) {
            delete server;
            return false;
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SignInLinkRelay::accept);
    return true;
}

void SignInLinkRelay::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QUrl link = QUrl::fromEncoded(socket->readLine(maxLinkLength).trimmed(), QUrl::StrictMode);
                if (isAppLink(link))
                    Q_EMIT linkReceived(link);
            }
            // A line longer than any address is not one: drop the peer.
            if (socket->bytesAvailable() > maxLinkLength)
                socket->abort();
        });
    }
}
