#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;

// The desktop opens a velmo:// sign-in link by starting the application again with the address.
// That second start hands its addresses to the instance already running, which holds the pending
// sign-in, and ends. The channel is a local socket only this user may open; whatever arrives on it
// is still checked by the account store like any other address.
class SignInLinkRelay : public QObject
{
    Q_OBJECT
public:
    explicit SignInLinkRelay(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SignInLinkRelay() override;

    // In the user's runtime folder when there is one.
    [[nodiscard]] static QString defaultSocketPath();
    // The velmo:// addresses among the launch arguments.
    [[nodiscard]] static QList<QUrl> linksIn(const QStringList &arguments);

    // True when a running instance took the addresses; this start has nothing left to do then.
    [[nodiscard]] bool handOver(const QList<QUrl> &links);
    // Takes the addresses of later starts; false when the socket can't be opened.
    [[nodiscard]] bool listen();

    static constexpr qsizetype maxLinkLength = 8 * 1024;

Q_SIGNALS:
    void linkReceived(const QUrl &link);

private:
    void accept();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
