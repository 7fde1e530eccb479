#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QLocalSocket;
class QSocketNotifier;
struct sockaddr_un;

// The desktop opens a velmo:// sign-in link by starting the application again with the address.
// That second start hands its addresses to the instance already running, which holds the pending
// sign-in, and ends. The channel is a local socket in a folder only this user may write, and each
// end checks that the other runs as the same user; whatever arrives on it is still checked by the
// account store like any other address. One instance owns the socket: a later one never replaces
// it while its owner answers.
class SignInLinkRelay : public QObject
{
    Q_OBJECT
public:
    explicit SignInLinkRelay(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SignInLinkRelay() override;

    // In the user's runtime folder when it is the user's own, else in a folder of the user's cache
    // made for it; never in a folder others share. Empty when neither can be had.
    [[nodiscard]] static QString defaultSocketPath();
    // A real folder (not a link) of this user's that nobody else may write to.
    [[nodiscard]] static bool isPrivateFolder(const QString &path);
    // The velmo:// addresses among the launch arguments.
    [[nodiscard]] static QList<QUrl> linksIn(const QStringList &arguments);

    // The user the other end must run as: this process's own unless a test stands in another.
    void setPeerUser(uint uid) { m_peerUser = uid; }

    // True when a running instance of this user took the addresses; this start has nothing left
    // to do then. Needs no application object, so a start that only hands links on opens no display.
    [[nodiscard]] bool handOver(const QList<QUrl> &links);
    // Takes the addresses of later starts. False when the socket can't be opened in a private
    // folder, or while another instance listens on it: that one keeps it, and this one takes the
    // socket over once it has ended. A socket or file left at the path, or a link there, is
    // replaced; something else there (a folder) is left, said in the log, and the socket is tried
    // again as while another instance holds it.
    [[nodiscard]] bool listen();
    [[nodiscard]] bool isListening() const { return m_listener != -1; }

    static constexpr qsizetype maxLinkLength = 8 * 1024;
    // A start hands its links over at once; a connection that lingers is dropped, and past this
    // many the oldest goes, so that idle peers never use up the descriptors a later link needs.
    static constexpr qsizetype maxConnections = 8;
    static constexpr std::chrono::milliseconds connectionLifetime{2000};
    // How often an instance without the socket looks whether its owner has ended.
    static constexpr std::chrono::milliseconds claimInterval{2000};

Q_SIGNALS:
    // Emitted from the event loop, never from inside the relay's own reading, so a receiver may
    // do anything (run an event loop, end the relay).
    void linkReceived(const QUrl &link);

private:
    // `blocked`: the path can't be taken now (something else is there); `failed`: never here.
    enum class Claim { taken, heldByAnother, blocked, failed };
    [[nodiscard]] Claim claim(bool report);
    [[nodiscard]] bool bindSocket(const QByteArray &path, const sockaddr_un &address);
    void closeSocket();
    void accept();
    void read(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    [[nodiscard]] bool peerIsUser(int descriptor) const;

    QString m_socketPath;
    uint m_peerUser;
    int m_listener = -1;
    // The socket file this instance made, so that it removes no other's.
    quint64 m_socketDevice = 0;
    quint64 m_socketInode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_claimTimer;
    QList<QLocalSocket *> m_connections; // oldest first
};
