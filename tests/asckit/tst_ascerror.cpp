#include "ASCError.h"

#include <QTest>

class TestASCError : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sentences_data();
    void sentences();
    void equality();
};

void TestASCError::sentences_data()
{
    QTest::addColumn<ASCError>("error");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("forbidden, empty detail keeps the blank")
        << ASCError::forbidden({}) << QStringLiteral("This key's role can't do that. ");
    QTest::newRow("not found, one letter") << ASCError::notFound(QStringLiteral("x"))
                                           << QStringLiteral("Not found in App Store Connect. x");
    QTest::newRow("server 500, empty detail")
        << ASCError::server(500, {}) << QStringLiteral("App Store Connect error 500. ");
    QTest::newRow("server 0") << ASCError::server(0, QStringLiteral("Couldn't download"))
                              << QStringLiteral("App Store Connect error 0. Couldn't download");
    QTest::newRow("decoding, empty detail")
        << ASCError::decoding({}) << QStringLiteral("Unexpected response from App Store Connect ().");
    QTest::newRow("conflict") << ASCError::conflict(QStringLiteral("Keywords: Too long"))
                              << QStringLiteral("App Store Connect refused this: Keywords: Too long");
    QTest::newRow("unauthorized") << ASCError::unauthorized()
                                  << QStringLiteral("App Store Connect didn't accept the key. Check the Issuer ID and "
                                                    "Key ID, and that the key hasn't been revoked.");
    QTest::newRow("rate limited") << ASCError::rateLimited()
                                  << QStringLiteral("App Store Connect asked us to slow down. Try again in a minute.");
    QTest::newRow("offline") << ASCError::offline()
                             << QStringLiteral("Can't reach App Store Connect. Check your connection.");
}

void TestASCError::sentences()
{
    QFETCH(ASCError, error);
    QFETCH(QString, sentence);
    QCOMPARE(error.errorDescription(), sentence);
}

void TestASCError::equality()
{
    QVERIFY(ASCError::server(404, QStringLiteral("a")) != ASCError::notFound(QStringLiteral("a")));
    QVERIFY(ASCError::server(500, QStringLiteral("a")) != ASCError::server(502, QStringLiteral("a")));
    QVERIFY(ASCError::unauthorized() == ASCError::unauthorized());
    QVERIFY(ASCError::conflict(QStringLiteral("a")) == ASCError::conflict(QStringLiteral("a")));
    QVERIFY(ASCError::conflict(QStringLiteral("a")) != ASCError::conflict(QStringLiteral("b")));
}

QTEST_GUILESS_MAIN(TestASCError)
#include "tst_ascerror.moc"
