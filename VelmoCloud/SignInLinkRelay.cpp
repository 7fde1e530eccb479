#include "SignInLinkRelay.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRelay, "velmo.cloud.relay")

namespace {

constexpr int connectWaitMs = 1000;
// Out of descriptors, a waiting connection is taken again after this long.
constexpr std::chrono::milliseconds acceptRetry{100};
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

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<sockaddr_un> socketAddress(const QByteArray &path)
{
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

} // namespace

SignInLinkRelay::SignInLinkRelay(QString socketPath, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_peerUser(::geteuid())
{
    m_claimTimer.setInterval(claimInterval);
    connect(&m_claimTimer, &QTimer::timeout, this, [this] {
        const Claim claimed = claim(false);
        if (claimed == Claim::taken || claimed == Claim::failed)
            m_claimTimer.stop();
    });
}

SignInLinkRelay::~SignInLinkRelay()
{
    // While the list their handlers use still exists.
    qDeleteAll(std::exchange(m_connections, {}));
    closeSocket();
}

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

bool SignInLinkRelay::peerIsUser(int descriptor) const
{
    struct ucred peer {};
    socklen_t length = sizeof(peer);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == m_peerUser;
}

bool SignInLinkRelay::handOver(const QList<QUrl> &links)
{
    // Plain blocking calls, each bounded: this runs before the application object exists.
    const std::optional<sockaddr_un> address = socketAddress(QFile::encodeName(m_socketPath));
    if (!address)
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket == -1)
        return false;
    const timeval wait{.tv_sec = connectWaitMs / 1000, .tv_usec = 0};
    bool written = ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait)) == 0
                   && ::connect(socket, reinterpret_cast<const sockaddr *>(&*address), sizeof(*address)) == 0;
    // Whoever listens there must be this user's own instance: a link carries a sign-in's code.
    if (written && !peerIsUser(socket)) {
        qCWarning(lcRelay) << "[Account] the sign-in link socket belongs to another user; the link was not handed over";
        written = false;
    }
    QByteArray lines;
    for (const QUrl &link : links)
        lines += link.toEncoded() + '\n';
    for (qsizetype sent = 0; written && sent < lines.size();) {
        const ssize_t part = ::send(socket, lines.constData() + sent, size_t(lines.size() - sent), MSG_NOSIGNAL);
        if (part > 0)
            sent += part;
        else if (part == -1 && errno != EINTR)
            written = false;
    }
    ::close(socket);
    return written;
}

bool SignInLinkRelay::listen()
{
    if (isListening())
        return true;
    switch (claim(true)) {
    case Claim::taken:
        return true;
    case Claim::heldByAnother:
    case Claim::blocked:
        m_claimTimer.start();
        return false;
    case Claim::failed:
        return false;
    }
    return false;
}

SignInLinkRelay::Claim SignInLinkRelay::claim(bool report)
{
    if (m_socketPath.isEmpty() || !isPrivateFolder(QFileInfo(m_socketPath).absolutePath())) {
        qCWarning(lcRelay) << "[Account] no private folder for the sign-in link socket";
        return Claim::failed;
    }
    const QByteArray path = QFile::encodeName(m_socketPath);
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) {
        qCWarning(lcRelay) << "[Account] the sign-in link socket's path is too long";
        return Claim::failed;
    }
    // Two starts at once must not both find the socket stale and remove each other's.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(connectWaitMs))
        return Claim::heldByAnother;

    // A connection that goes through, or a full queue, means an owner that answers: it keeps the
    // socket. Only a refused connection shows one that ended without removing its socket.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe == -1) {
        if (report)
            qCWarning(lcRelay).noquote() << "[Account] no socket for the sign-in links:" << errorText(errno)
                                         << "- trying again";
        return Claim::blocked;
    }
    const int connected = ::connect(probe, reinterpret_cast<const sockaddr *>(&*address), sizeof(*address));
    const int connectError = errno;
    const bool ownedByUser = connected == 0 && peerIsUser(probe);
    ::close(probe);
    if (connected == 0 || connectError == EAGAIN) {
        if (report && connected == 0 && !ownedByUser)
            qCWarning(lcRelay) << "[Account] the sign-in link socket belongs to another user; it is left alone";
        else if (report)
            qCInfo(lcRelay) << "[Account] another instance takes the sign-in links; this one opens without them";
        return Claim::heldByAnother;
    }
    // No owner answers. What is at the path is taken over where that is safe: a socket or file
    // left behind, or a link (unlink() removes the link itself, never what it points to), in a
    // folder only this user may write. Anything else stays, and the socket is tried again later.
    struct stat entry {};
    if (::lstat(path.constData(), &entry) == 0) {
        const bool replaceable = S_ISSOCK(entry.st_mode) || S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode);
        if (!replaceable || entry.st_uid != ::geteuid()) {
            if (report)
                qCWarning(lcRelay).noquote() << "[Account] something other than a socket is at the sign-in link "
                                                "socket's path and is left alone; trying again:"
                                             << m_socketPath;
            return Claim::blocked;
        }
        if (::unlink(path.constData()) != 0 && errno != ENOENT) {
            if (report)
                qCWarning(lcRelay).noquote() << "[Account] the stale sign-in link socket could not be removed:"
                                             << errorText(errno) << "- trying again";
            return Claim::blocked;
        }
    } else if (errno != ENOENT) {
        if (report)
            qCWarning(lcRelay).noquote() << "[Account] the sign-in link socket's path can't be read:" << errorText(errno)
                                         << "- trying again";
        return Claim::blocked;
    }
    if (!bindSocket(path, *address)) {
        if (report)
            qCWarning(lcRelay).noquote() << "[Account] the sign-in link socket could not be opened:" << errorText(errno)
                                         << "- trying again";
        return Claim::blocked;
    }
    return Claim::taken;
}

bool SignInLinkRelay::bindSocket(const QByteArray &path, const sockaddr_un &address)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener == -1)
        return false;
    // bind() never replaces a file that is there: whoever made it first keeps it.
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        const int error = errno;
        ::close(listener);
        errno = error;
        return false;
    }
    struct stat made {};
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path.constData(), &made) != 0
        || ::listen(listener, SOMAXCONN) != 0) {
        ::unlink(path.constData());
        ::close(listener);
        return false;
    }
    m_listener = listener;
    m_socketDevice = made.st_dev;
    m_socketInode = made.st_ino;
    m_notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignInLinkRelay::accept);
    return true;
}

void SignInLinkRelay::closeSocket()
{
    if (!isListening())
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    const QByteArray path = QFile::encodeName(m_socketPath);
    struct stat current {};
    if (::lstat(path.constData(), &current) == 0 && current.st_dev == m_socketDevice && current.st_ino == m_socketInode)
        ::unlink(path.constData());
}

void SignInLinkRelay::accept()
{
    for (;;) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor == -1) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors: the connection waits in the queue, and the socket stays open.
            if (errno != EAGAIN) {
                m_notifier->setEnabled(false);
                QTimer::singleShot(acceptRetry, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
            }
            return;
        }
        if (!peerIsUser(descriptor)) {
            ::close(descriptor);
            continue;
        }
        if (m_connections.size() >= maxConnections)
            drop(m_connections.constFirst());
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        m_connections.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        QTimer::singleShot(connectionLifetime, socket, [this, socket] { drop(socket); });
        read(socket);
    }
}

void SignInLinkRelay::drop(QLocalSocket *socket)
{
    if (!m_connections.removeOne(socket))
        return;
    socket->abort();
    socket->deleteLater();
}

void SignInLinkRelay::read(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        // A line longer than any address is not one, and is dropped whole.
        const QByteArray line = socket->readLine();
        if (line.size() > maxLinkLength + 1)
            continue;
        const QUrl link = QUrl::fromEncoded(line.trimmed(), QUrl::StrictMode);
        if (!isAppLink(link))
            continue;
        // The address carries a sign-in's code: only its arrival is logged.
        qCInfo(lcRelay) << "[Account] a later start handed over a velmo:// link";
        // From the event loop: a receiver may do anything, run an event loop of its own or end
        // this relay included, and neither this socket nor the accepting loop is touched after it.
        QMetaObject::invokeMethod(this, [this, link] { Q_EMIT linkReceived(link); }, Qt::QueuedConnection);
    }
    // An unfinished line already longer than any address: drop the peer.
    if (socket->bytesAvailable() > maxLinkLength)
        drop(socket);
}
