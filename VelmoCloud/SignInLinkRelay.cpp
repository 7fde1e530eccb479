#include "SignInLinkRelay.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRelay, "velmo.cloud.relay")

namespace {

constexpr int connectWaitMs = 1000;
const QString socketName = QStringLiteral("velmo-links");

bool isAppLink(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("velmo");
}

// The folder, made 0700 when missing, if it is private.
QString privateFolder(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo folder(path);
    if (!folder.exists() && (!QDir().mkpath(folder.absolutePath())
                             || ::mkdir(QFile::encodeName(folder.absoluteFilePath()).constData(), 0700) != 0))
        return {};
    return SignInLinkRelay::isPrivateFolder(path) ? path : QString();
}

} // namespace

SignInLinkRelay::SignInLinkRelay(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_peerUser(::geteuid())
{
}

SignInLinkRelay::~SignInLinkRelay() = default;

QString SignInLinkRelay::defaultSocketPath()
{
    // Not QStandardPaths' runtime folder: without XDG_RUNTIME_DIR it is a folder of the shared
    // temporary folder, which another user can make first.
    QString folder = privateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (folder.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        folder = cache.isEmpty() ? QString() : privateFolder(QDir(cache).filePath(QStringLiteral("velmo")));
    }
    return folder.isEmpty() ? QString() : QDir(folder).filePath(socketName);
}

bool SignInLinkRelay::isPrivateFolder(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

bool SignInLinkRelay::peerIsUser(const QLocalSocket &socket) const
{
    struct ucred peer {};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == m_peerUser;
}

bool SignInLinkRelay::handOver(const QList<QUrl> &links)
{
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectWaitMs))
        return false;
    // Whoever listens there must be this user's own instance: a link carries a sign-in's code.
    if (!peerIsUser(socket)) {
        qCWarning(lcRelay) << "[Account] the sign-in link socket belongs to another user; the link was not handed over";
        socket.abort();
        return false;
    }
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
    if (m_socketPath.isEmpty() || !isPrivateFolder(QFileInfo(m_socketPath).absolutePath())) {
        qCWarning(lcRelay) << "[Account] no private folder for the sign-in link socket";
        return false;
    }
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
        if (!peerIsUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void SignInLinkRelay::read(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        // A line longer than any address is not one, and is dropped whole.
        const QByteArray line = socket->readLine();
        if (line.size() > maxLinkLength + 1)
            continue;
        const QUrl link = QUrl::fromEncoded(line.trimmed(), QUrl::StrictMode);
        if (isAppLink(link))
            Q_EMIT linkReceived(link);
    }
    // An unfinished line already longer than any address: drop the peer.
    if (socket->bytesAvailable() > maxLinkLength)
        socket->abort();
}
