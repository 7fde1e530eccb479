#include "SignInLinkRelay.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The running instance's relay in a folder of its own, and the links it received.
struct ListeningRelay {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("links"));
    SignInLinkRelay relay{path};
    QSignalSpy received{&relay, &SignInLinkRelay::linkReceived};
};

} // namespace

class TestSignInLinkRelay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linksAmongArguments();
    void secondStartHandsLinksToTheRunningOne();
    void nothingRunningKeepsTheLinks();
    void staleSocketIsReplaced();
    void neverListensInAFolderOthersCanWrite();
    void defaultSocketIsInAPrivateFolder();
    void peerOfAnotherUserGetsNoLinks();
    void overlongLineIsDroppedWhole();
};

void TestSignInLinkRelay::linksAmongArguments()
{
    const QStringList arguments{QStringLiteral("--verbose"), QStringLiteral("velmo://auth-callback?code=abc"),
                                QStringLiteral("https://example.com"), QStringLiteral("/home/me/project")};
    QCOMPARE(SignInLinkRelay::linksIn(arguments), QList<QUrl>{QUrl(QStringLiteral("velmo://auth-callback?code=abc"))});
}

void TestSignInLinkRelay::secondStartHandsLinksToTheRunningOne()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QString &path = listening.path;
    QSignalSpy &received = listening.received;

    SignInLinkRelay second(path);
    const QUrl link(QStringLiteral("velmo://auth-callback?code=a%2Bb"));
    QVERIFY(second.handOver({link}));
    QVERIFY(received.wait(2000));
    QCOMPARE(received.first().first().toUrl(), link);

    // Another program on the socket gets only velmo:// addresses through.
    QLocalSocket other;
    other.connectToServer(path);
    QVERIFY(other.waitForConnected(1000));
    other.write("https://evil.example/\nvelmo://auth-callback?code=z\n");
    QVERIFY(other.waitForBytesWritten(1000));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.last().first().toUrl(), QUrl(QStringLiteral("velmo://auth-callback?code=z")));
}

void TestSignInLinkRelay::nothingRunningKeepsTheLinks()
{
    QTemporaryDir dir;
    SignInLinkRelay first(dir.filePath(QStringLiteral("links")));
    QVERIFY(!first.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));
}

void TestSignInLinkRelay::staleSocketIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links"));
    {
        // A plain file where the socket should be, as an abrupt end may leave behind.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SignInLinkRelay relay(path);
    QVERIFY(relay.listen());
    SignInLinkRelay second(path);
    QVERIFY(second.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));
}

void TestSignInLinkRelay::neverListensInAFolderOthersCanWrite()
{
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QString path = dir.filePath(QStringLiteral("links"));
    SignInLinkRelay relay(path);
    QTest::ignoreMessage(QtWarningMsg, "[Account] no private folder for the sign-in link socket");
    QVERIFY(!relay.listen());
    QVERIFY(!QFile::exists(path));

    // A link to a private folder is no private folder.
    QTemporaryDir own;
    const QString link = dir.filePath(QStringLiteral("own"));
    QVERIFY(QFile::link(own.path(), link));
    QVERIFY(SignInLinkRelay::isPrivateFolder(own.path()));
    QVERIFY(!SignInLinkRelay::isPrivateFolder(link));
}

void TestSignInLinkRelay::defaultSocketIsInAPrivateFolder()
{
    QTemporaryDir shared;
    QTemporaryDir cache;
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString path = SignInLinkRelay::defaultSocketPath();
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CACHE_HOME", cacheHome);

    // Not in the runtime folder others may write to: in a folder of the user's cache, made 0700.
    QCOMPARE(path, cache.filePath(QStringLiteral("velmo/velmo-links")));
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(cache.filePath(QStringLiteral("velmo"))).constData(), &folder), 0);
    QCOMPARE(folder.st_mode & 0777, 0700u);
}

void TestSignInLinkRelay::peerOfAnotherUserGetsNoLinks()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QString &path = listening.path;
    QSignalSpy &received = listening.received;

    // The listener stands in for another user's: this start keeps its link.
    SignInLinkRelay second(path);
    second.setPeerUser(::geteuid() + 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("belongs to another user")));
    QVERIFY(!second.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=abc"))}));

    // And a listener expecting another user takes nothing from this one.
    ListeningRelay strict;
    strict.relay.setPeerUser(::geteuid() + 1);
    QVERIFY(strict.relay.listen());
    SignInLinkRelay sender(strict.path);
    (void)sender.handOver({QUrl(QStringLiteral("velmo://auth-callback?code=def"))});
    QTest::qWait(100);
    QVERIFY(received.isEmpty());
    QVERIFY(strict.received.isEmpty());
}

void TestSignInLinkRelay::overlongLineIsDroppedWhole()
{
    ListeningRelay listening;
    QVERIFY(listening.relay.listen());
    const QString &path = listening.path;
    QSignalSpy &received = listening.received;

    // Its tail, where a cut would fall, is itself a link.
    QByteArray overlong = "velmo://auth-callback?code=";
    overlong += QByteArray(SignInLinkRelay::maxLinkLength - 1 - overlong.size(), 'a');
    overlong += "velmo://auth-callback?code=tail\n";
    QLocalSocket other;
    other.connectToServer(path);
    QVERIFY(other.waitForConnected(1000));
    other.write(overlong + "velmo://auth-callback?code=z\n");
    QVERIFY(other.waitForBytesWritten(1000));
    QTRY_COMPARE(received.size(), 1);
    QTest::qWait(50);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toUrl(), QUrl(QStringLiteral("velmo://auth-callback?code=z")));
}

QTEST_GUILESS_MAIN(TestSignInLinkRelay)
#include "tst_signinlinkrelay.moc"
