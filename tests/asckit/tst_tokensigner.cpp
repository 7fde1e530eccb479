#include "Crypto.h"
#include "TokenSigner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QByteArray fromBase64URL(const QByteArray &text)
{
    return QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
}

} // namespace

class TestTokenSigner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void headerAndClaimsBytes();
    void fractionalInstant();
    void signatureIsRawAndVerifies();
    void renewalBoundary_data();
    void renewalBoundary();
    void base64URL();

private:
    QByteArray m_pem;
    std::optional<ASCCredentials> m_credentials;
};

void TestTokenSigner::initTestCase()
{
    m_pem = Crypto::generateP256PrivateKeyPem();
    auto credentials = ASCCredentials::validated(QStringLiteral("57246542-96fe-1a63-e053-0824d011072a"),
                                                 QStringLiteral("2X9R4HXF34"), QString::fromLatin1(m_pem));
    QVERIFY(credentials);
    m_credentials = credentials.value();
}

void TestTokenSigner::headerAndClaimsBytes()
{
    TokenSigner signer(*m_credentials);
    QVERIFY(!signer.cached());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const auto token = signer.token(now);
    QVERIFY(token);
    const QList<QByteArray> parts = token->toLatin1().split('.');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(fromBase64URL(parts[0]), QByteArray(R"({"alg":"ES256","kid":"2X9R4HXF34","typ":"JWT"})"));
    QCOMPARE(fromBase64URL(parts[1]),
             QByteArray(R"({"aud":"appstoreconnect-v1","exp":1700001140,"iat":1700000000,)"
                        R"("iss":"57246542-96fe-1a63-e053-0824d011072a"})"));
    QVERIFY(signer.cached());
    QCOMPARE(signer.cached()->token, *token);
    QCOMPARE(signer.cached()->expiry, now.addSecs(1140));
}

void TestTokenSigner::fractionalInstant()
{
    TokenSigner signer(*m_credentials);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC);
    const auto token = signer.token(now);
    QVERIFY(token);
    const QJsonObject claims = QJsonDocument::fromJson(fromBase64URL(token->toLatin1().split('.')[1])).object();
    QCOMPARE(claims.value("iat").toInteger(), 1'700'000'000);
    QCOMPARE(claims.value("exp").toInteger(), 1'700'001'140);
    QCOMPARE(signer.cached()->expiry.toMSecsSinceEpoch(), 1'700'001'140'999);
}

void TestTokenSigner::signatureIsRawAndVerifies()
{
    const auto publicKey = Crypto::publicKeyPem(m_pem);
    QVERIFY(publicKey);
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    for (int i = 0; i < 50; ++i) {
        TokenSigner signer(*m_credentials);
        const QByteArray token = signer.token(now.addSecs(i))->toLatin1();
        QVERIFY(!token.contains('=') && !token.contains('+') && !token.contains('/'));
        const QList<QByteArray> parts = token.split('.');
        QCOMPARE(parts[2].size(), 86);
        const QByteArray signature = fromBase64URL(parts[2]);
        QCOMPARE(signature.size(), 64);
        QVERIFY(Crypto::verifyES256(*publicKey, parts[0] + '.' + parts[1], signature));
    }
}

void TestTokenSigner::renewalBoundary_data()
{
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<bool>("sameToken");
    QTest::newRow("a moment later") << qint64(1000) << true;
    QTest::newRow("60.001 s remain") << qint64((1140 - 60) * 1000 - 1) << true;
    QTest::newRow("exactly 60 s remain") << qint64((1140 - 60) * 1000) << false;
    QTest::newRow("past the expiry") << qint64(2000 * 1000) << false;
}

void TestTokenSigner::renewalBoundary()
{
    QFETCH(qint64, laterMs);
    QFETCH(bool, sameToken);
    TokenSigner signer(*m_credentials);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QString first = signer.token(now).value();
    const QDateTime later = now.addMSecs(laterMs);
    const QString second = signer.token(later).value();
    QCOMPARE(second == first, sameToken);
    QCOMPARE(signer.cached()->expiry, sameToken ? now.addSecs(1140) : later.addSecs(1140));
}

void TestTokenSigner::base64URL()
{
    QCOMPARE(TokenSigner::base64URL(QByteArray("\xfb\xff", 2)), QByteArray("-_8"));
    QCOMPARE(TokenSigner::base64URL("a"), QByteArray("YQ"));
}

QTEST_GUILESS_MAIN(TestTokenSigner)
#include "tst_tokensigner.moc"
