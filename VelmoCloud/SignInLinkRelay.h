#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// The desktop opens a velmo:// sign-in link by starting the application again with the address.
// That second start hands its addresses to the instance already running, which holds the pending
// sign-in, and ends. The channel is a local socket in a folder only this user may write, and each
// end checks that the other runs as the same user; whatever arrives on it is still checked by the
// account store like any other address.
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
    // to do then.
    [[nodiscard]] bool handOver(const QList<QUrl> &links);
    // Takes the addresses of later starts; false when the socket can't be opened in a private folder.
    [[nodiscard]] bool listen();

    static constexpr qsizetype maxLinkLength = 8 * 1024;

Q_SIGNALS:
    void linkReceived(const QUrl &link);

private:
    void accept();
    void read(QLocalSocket *socket);
    [[nodiscard]] bool peerIsUser(const QLocalSocket &socket) const;

    QString m_socketPath;
    uint m_peerUser;
    QLocalServer *m_server = nullptr;
};
