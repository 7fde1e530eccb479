#include "Crypto.h"

#include <QTest>

namespace {

QByteArray derOf(const QByteArray &pem)
{
    QByteArray base64;
    for (const QByteArray &line : pem.split('\n')) {
        if (!line.startsWith("-----"))
            base64 += line;
    }
    return QByteArray::fromBase64(base64);
}

QByteArray privateKeyPem(const QByteArray &der)
{
    QByteArray pem = "-----BEGIN PRIVATE KEY-----\n";
    const QByteArray base64 = der.toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    return pem + "-----END PRIVATE KEY-----\n";
}

// The uncompressed public point closes both the PKCS#8 and the public-key DER.
constexpr qsizetype pointSize = 65;

} // namespace

class TestCrypto : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void es256SignaturesAreRawAndVerify();
    void es256RefusesWrongKeys_data();
    void es256RefusesWrongKeys();
    void keyWithAnotherKeysPublicHalfIsRefused();
    void aesGCMRoundTrips();
    void aesGCMRejectsChangedData_data();
    void aesGCMRejectsChangedData();
    void digests_data();
    void digests();
    void randomBytesDiffer();
};

void TestCrypto::es256SignaturesAreRawAndVerify()
{
    const QByteArray key = Crypto::generateP256PrivateKeyPem();
    QVERIFY(key.startsWith("-----BEGIN PRIVATE KEY-----"));
    const auto publicKey = Crypto::publicKeyPem(key);
    QVERIFY(publicKey);
    // Many signatures so that short R or S values (leading zero bytes) occur and must be padded.
    for (int i = 0; i < 600; ++i) {
        const QByteArray message = "header.claims." + QByteArray::number(i);
        const auto signature = Crypto::signES256(key, message);
        QVERIFY(signature);
        QCOMPARE(signature->size(), 64);
        QVERIFY(Crypto::verifyES256(*publicKey, message, *signature));
        QVERIFY(!Crypto::verifyES256(*publicKey, message + "x", *signature));
    }
}

void TestCrypto::es256RefusesWrongKeys_data()
{
    QTest::addColumn<QByteArray>("pem");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not pem") << QByteArray("hello");
    QTest::newRow("truncated") << Crypto::generateP256PrivateKeyPem().left(80);
    QTest::newRow("public key") << Crypto::publicKeyPem(Crypto::generateP256PrivateKeyPem()).value();
}

void TestCrypto::es256RefusesWrongKeys()
{
    QFETCH(QByteArray, pem);
    QVERIFY(!Crypto::signES256(pem, "message"));
    QVERIFY(!Crypto::isP256PrivateKey(pem));
}

void TestCrypto::keyWithAnotherKeysPublicHalfIsRefused()
{
    const QByteArray key = Crypto::generateP256PrivateKeyPem();
    const QByteArray der = derOf(key);
    QCOMPARE(der.right(pointSize), derOf(Crypto::publicKeyPem(key).value()).right(pointSize));
    const QByteArray otherPoint = derOf(Crypto::publicKeyPem(Crypto::generateP256PrivateKeyPem()).value()).right(pointSize);

    // Re-encoded as it was, the key still signs; with the other point it is refused everywhere.
    QVERIFY(Crypto::isP256PrivateKey(privateKeyPem(der)));
    const QByteArray spliced = privateKeyPem(der.chopped(pointSize) + otherPoint);
    QVERIFY(!Crypto::isP256PrivateKey(spliced));
    QVERIFY(!Crypto::signES256(spliced, "message"));
    QVERIFY(!Crypto::publicKeyPem(spliced));
}

void TestCrypto::aesGCMRoundTrips()
{
    const QByteArray key = Crypto::randomBytes(32);
    for (const QByteArray &plain : {QByteArray(), QByteArray("screenshot bytes"), QByteArray(100000, 'x')}) {
        const auto sealed = Crypto::sealAESGCM(key, plain);
        QVERIFY(sealed);
        QCOMPARE(sealed->size(), plain.size() + 12 + 16);
        QCOMPARE(Crypto::openAESGCM(key, *sealed), std::optional<QByteArray>(plain));
    }
    // A known vector: the combined form is nonce ‖ ciphertext ‖ tag.
    const QByteArray zeroKey(32, '\0');
    const QByteArray zeroNonce(12, '\0');
    const auto sealed = Crypto::sealAESGCM(zeroKey, QByteArray(16, '\0'), zeroNonce);
    QVERIFY(sealed);
    QCOMPARE(sealed->mid(12).toHex(), QByteArray("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"));
}

void TestCrypto::aesGCMRejectsChangedData_data()
{
    QTest::addColumn<int>("flippedByte");
    QTest::newRow("nonce") << 0;
    QTest::newRow("ciphertext") << 14;
    QTest::newRow("tag") << 12 + 5 + 15;
}

void TestCrypto::aesGCMRejectsChangedData()
{
    QFETCH(int, flippedByte);
    const QByteArray key = Crypto::randomBytes(32);
    QByteArray sealed = Crypto::sealAESGCM(key, "hello").value();
    sealed[flippedByte] = char(sealed[flippedByte] ^ 0x01);
    QVERIFY(!Crypto::openAESGCM(key, sealed));
    QVERIFY(!Crypto::openAESGCM(Crypto::randomBytes(32), Crypto::sealAESGCM(key, "hello").value()));
    QVERIFY(!Crypto::openAESGCM(key, QByteArray(27, 'x')));
}

void TestCrypto::digests_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<QString>("md5");
    QTest::newRow("empty") << QByteArray() << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
                           << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << QByteArray("abc") << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
                         << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog")
                         << "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"
                         << "9e107d9d372bb6826bd81d3542a419d6";
}

void TestCrypto::digests()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, sha256);
    QFETCH(QString, md5);
    QCOMPARE(Crypto::sha256Hex(input), sha256);
    QCOMPARE(Crypto::md5Hex(input), md5);
    // Fed in uneven pieces, the stream gives the same digest.
    Crypto::MD5Stream stream;
    for (qsizetype at = 0; at < input.size(); at += 7)
        stream.add(input.mid(at, 7));
    QCOMPARE(stream.finishHex(), md5);
}

void TestCrypto::randomBytesDiffer()
{
    const QByteArray a = Crypto::randomBytes(32);
    QCOMPARE(a.size(), 32);
    QVERIFY(a != Crypto::randomBytes(32));
}

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
