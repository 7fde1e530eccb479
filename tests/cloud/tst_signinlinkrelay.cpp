#include "SignInLinkRelay.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSignInLinkRelay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linksAmongArguments();
    void secondStartHandsLinksToTheRunningOne();
    void nothingRunningKeepsTheLinks();
    void staleSocketIsReplaced();
};

void TestSignInLinkRelay::linksAmongArguments()
{
    const QStringList arguments{QStringLiteral("--verbose"), QStringLiteral("velmo://auth-callback?code=abc"),
                                QStringLiteral("https://example.com"), QStringLiteral("/home/me/project")};
    QCOMPARE(SignInLinkRelay::linksIn(arguments), QList<QUrl>{QUrl(QStringLiteral("velmo://auth-callback?code=abc"))});
}

void TestSignInLinkRelay::secondStartHandsLinksToTheRunningOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links"));
    SignInLinkRelay running(path);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SignInLinkRelay::linkReceived);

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

QTEST_GUILESS_MAIN(TestSignInLinkRelay)
#include "tst_signinlinkrelay.moc"
