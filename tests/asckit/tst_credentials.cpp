#include "ASCCredentials.h"
#include "Crypto.h"
#include "InMemorySecureStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

const QString issuer = QStringLiteral("57246542-96fe-1a63-e053-0824d011072a");
const QString keyID = QStringLiteral("2X9R4HXF34");

// A private key of another kind, made at run time by the openssl tool; empty when it is missing.
QString otherPrivateKey(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), QStringList{QStringLiteral("genpkey")} + arguments);
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
        return {};
    return QString::fromLatin1(openssl.readAllStandardOutput());
}

// A P-256 key whose embedded public point is another key's: both DER forms end with the 65-byte point.
QString keyWithAnotherKeysPublicHalf()
{
    const auto der = [](const QByteArray &pem) {
        QByteArray base64;
        for (const QByteArray &line : pem.split('\n')) {
            if (!line.startsWith("-----"))
                base64 += line;
        }
        return QByteArray::fromBase64(base64);
    };
    const QByteArray own = der(Crypto::generateP256PrivateKeyPem());
    const QByteArray otherPoint = der(Crypto::publicKeyPem(Crypto::generateP256PrivateKeyPem()).value()).right(65);
    const QByteArray base64 = (own.chopped(65) + otherPoint).toBase64();
    QByteArray pem = "-----BEGIN PRIVATE KEY-----\n";
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    return QString::fromLatin1(pem + "-----END PRIVATE KEY-----\n");
}

} // namespace

class TestCredentials : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void validation_data();
    void validation();
    void sentences();
    void keyIDFromFileName_data();
    void keyIDFromFileName();
    void savesCompactJSONWithLabel();
    void secondSaveKeepsFirstLabel();
    void loadValidatesAndNormalises_data();
    void loadValidatesAndNormalises();
    void deletedCredentialsStayDeleted();

private:
    QString m_pem;
    std::unique_ptr<InMemorySecureStore> m_store;
};

void TestCredentials::initTestCase()
{
    m_pem = QString::fromLatin1(Crypto::generateP256PrivateKeyPem());
    QVERIFY(!m_pem.isEmpty());
}

void TestCredentials::init()
{
    m_store = std::make_unique<InMemorySecureStore>();
}

void TestCredentials::validation_data()
{
    QTest::addColumn<QString>("issuerID");
    QTest::addColumn<QString>("keyID");
    QTest::addColumn<QString>("pem"); // "KEY" stands for the generated key
    QTest::addColumn<int>("error");   // -1: valid
    QTest::addColumn<QString>("heldIssuer");
    QTest::addColumn<QString>("heldKey");

    const QString key = QStringLiteral("KEY");
    QTest::newRow("as given") << issuer << keyID << key << -1 << issuer << keyID;
    QTest::newRow("upper case issuer with blanks and line break")
        << QStringLiteral("  57246542-96FE-1A63-E053-0824D011072A \n") << keyID << key << -1 << issuer << keyID;
    QTest::newRow("lower-case key id") << issuer << QStringLiteral(" 2x9r4hxf34\t") << key << -1 << issuer << keyID;
    QTest::newRow("no-break space trimmed") << QStringLiteral("\u00A0") + issuer << keyID << key << -1 << issuer << keyID;
    QTest::newRow("issuer in braces") << QStringLiteral("{") + issuer + QStringLiteral("}") << keyID << key
                                      << int(ASCCredentials::ValidationError::badIssuerID) << QString() << QString();
    QTest::newRow("issuer without hyphens") << QString(issuer).remove(QLatin1Char('-')) << keyID << key
                                            << int(ASCCredentials::ValidationError::badIssuerID) << QString() << QString();
    QTest::newRow("issuer with a non-hex digit") << QStringLiteral("57246542-96fe-1a63-e053-0824d011072g") << keyID << key
                                                 << int(ASCCredentials::ValidationError::badIssuerID) << QString()
                                                 << QString();
    QTest::newRow("bad issuer and bad key: issuer first")
        << QStringLiteral("x") << QStringLiteral("y") << QString()
        << int(ASCCredentials::ValidationError::badIssuerID) << QString() << QString();
    QTest::newRow("nine characters") << issuer << QStringLiteral("2X9R4HXF3") << key
                                     << int(ASCCredentials::ValidationError::badKeyID) << QString() << QString();
    QTest::newRow("eleven characters") << issuer << QStringLiteral("2X9R4HXF345") << key
                                       << int(ASCCredentials::ValidationError::badKeyID) << QString() << QString();
    QTest::newRow("hyphen in key") << issuer << QStringLiteral("2X9R4-XF34") << key
                                   << int(ASCCredentials::ValidationError::badKeyID) << QString() << QString();
    QTest::newRow("empty key file") << issuer << keyID << QString()
                                    << int(ASCCredentials::ValidationError::badPrivateKey) << QString() << QString();
    QTest::newRow("RSA key") << issuer << keyID << QStringLiteral("RSA")
                             << int(ASCCredentials::ValidationError::badPrivateKey) << QString() << QString();
    QTest::newRow("P-384 key") << issuer << keyID << QStringLiteral("P384")
                               << int(ASCCredentials::ValidationError::badPrivateKey) << QString() << QString();
    QTest::newRow("public half of another key") << issuer << keyID << QStringLiteral("SPLICED")
                                                << int(ASCCredentials::ValidationError::badPrivateKey) << QString()
                                                << QString();
    QTest::newRow("certificate-like text") << issuer << keyID
                                           << QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n")
                                           << int(ASCCredentials::ValidationError::badPrivateKey) << QString() << QString();
}

void TestCredentials::validation()
{
    QFETCH(QString, issuerID);
    QFETCH(QString, keyID);
    QFETCH(QString, pem);
    QFETCH(int, error);
    QFETCH(QString, heldIssuer);
    QFETCH(QString, heldKey);
    QString keyText = pem == QLatin1String("KEY") ? m_pem : pem;
    if (pem == QLatin1String("RSA"))
        keyText = otherPrivateKey({"-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"});
    else if (pem == QLatin1String("P384"))
        keyText = otherPrivateKey({"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384"});
    else if (pem == QLatin1String("SPLICED"))
        keyText = keyWithAnotherKeysPublicHalf();
    if ((pem == QLatin1String("RSA") || pem == QLatin1String("P384")) && keyText.isEmpty())
        QSKIP("The openssl tool is not available to make a key of another kind.");
    const auto credentials = ASCCredentials::validated(issuerID, keyID, keyText);
    if (error >= 0) {
        QVERIFY(!credentials);
        QCOMPARE(int(credentials.error()), error);
        return;
    }
    QVERIFY(credentials);
    QCOMPARE(credentials->issuerID(), heldIssuer);
    QCOMPARE(credentials->keyID(), heldKey);
    QCOMPARE(credentials->privateKeyPEM(), keyText);
}

void TestCredentials::sentences()
{
    QCOMPARE(errorDescription(ASCCredentials::ValidationError::badIssuerID),
             QStringLiteral("The Issuer ID is a UUID like 57246542-96fe-1a63-e053-0824d011072a."));
    QCOMPARE(errorDescription(ASCCredentials::ValidationError::badKeyID),
             QStringLiteral("The Key ID is 10 characters, like 2X9R4HXF34."));
    QCOMPARE(errorDescription(ASCCredentials::ValidationError::badPrivateKey),
             QStringLiteral("That file isn't an App Store Connect .p8 private key."));
}

void TestCredentials::keyIDFromFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("keyID");
    QTest::newRow("name") << QStringLiteral("AuthKey_2X9R4HXF34.p8") << keyID;
    QTest::newRow("path") << QStringLiteral("/home/me/Downloads/AuthKey_2X9R4HXF34.p8") << keyID;
    QTest::newRow("text around") << QStringLiteral("old-AuthKey_2X9R4HXF34.p8.bak") << keyID;
    QTest::newRow("prefix in lower case") << QStringLiteral("authkey_2X9R4HXF34.p8") << QString();
    QTest::newRow("key id in lower case") << QStringLiteral("AuthKey_2x9r4hxf34.p8") << QString();
    QTest::newRow("second download") << QStringLiteral("AuthKey_2X9R4HXF34 (1).p8") << QString();
}

void TestCredentials::keyIDFromFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, keyID);
    QCOMPARE(ASCCredentials::keyID(fileName).value_or(QString()), keyID);
}

void TestCredentials::savesCompactJSONWithLabel()
{
    const auto credentials = ASCCredentials::validated(issuer, keyID, m_pem);
    QVERIFY(credentials);
    QVERIFY(QCoro::waitFor(ASCKeychain::save(*m_store, *credentials)));
    const auto item = m_store->item(QStringLiteral("app.velmo.appstoreconnect"), QStringLiteral("team-key"));
    QVERIFY(item);
    QCOMPARE(item->label, std::optional<QString>(QStringLiteral("Velmo · App Store Connect key 2X9R4HXF34")));
    QVERIFY(!item->data.contains('\n')); // compact: the PEM's line breaks are escaped
    const QJsonObject object = QJsonDocument::fromJson(item->data).object();
    QCOMPARE(object.keys(), (QStringList{"issuerID", "keyID", "pem"}));
    QCOMPARE(object.value("pem").toString(), m_pem);
    QCOMPARE(QCoro::waitFor(ASCKeychain::load(*m_store)), std::optional<ASCCredentials>(*credentials));
}

void TestCredentials::secondSaveKeepsFirstLabel()
{
    QVERIFY(QCoro::waitFor(ASCKeychain::save(*m_store, *ASCCredentials::validated(issuer, keyID, m_pem))));
    QVERIFY(QCoro::waitFor(ASCKeychain::save(*m_store, *ASCCredentials::validated(issuer, QStringLiteral("ABCDEFGHIJ"), m_pem))));
    const auto item = m_store->item(ASCKeychain::service(), QStringLiteral("team-key"));
    QCOMPARE(item->label, std::optional<QString>(QStringLiteral("Velmo · App Store Connect key 2X9R4HXF34")));
    QCOMPARE(QCoro::waitFor(ASCKeychain::load(*m_store))->keyID(), QStringLiteral("ABCDEFGHIJ"));
}

void TestCredentials::loadValidatesAndNormalises_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<bool>("loads");
    const QJsonObject full{{"issuerID", issuer}, {"keyID", QStringLiteral("2x9r4hxf34")}, {"pem", QStringLiteral("KEY")}};
    QTest::newRow("lower-case key id") << full << true;
    QJsonObject extra = full;
    extra.insert("note", QStringLiteral("x"));
    QTest::newRow("extra string member") << extra << true;
    QJsonObject noPem = full;
    noPem.remove("pem");
    QTest::newRow("pem missing") << noPem << false;
    QJsonObject numericKey = full;
    numericKey.insert("keyID", 12);
    QTest::newRow("key id a number") << numericKey << false;
    QJsonObject badIssuer = full;
    badIssuer.insert("issuerID", QStringLiteral("nope"));
    QTest::newRow("no longer valid") << badIssuer << false;
}

void TestCredentials::loadValidatesAndNormalises()
{
    QFETCH(QJsonObject, stored);
    QFETCH(bool, loads);
    if (stored.value("pem") == QLatin1String("KEY"))
        stored.insert("pem", m_pem);
    QVERIFY(QCoro::waitFor(m_store->write(QJsonDocument(stored).toJson(), ASCKeychain::service(), QStringLiteral("team-key"))));
    const auto loaded = QCoro::waitFor(ASCKeychain::load(*m_store));
    QCOMPARE(loaded.has_value(), loads);
    if (loads)
        QCOMPARE(loaded->keyID(), keyID);
    // A value that does not load stays where it is.
    QVERIFY(m_store->item(ASCKeychain::service(), QStringLiteral("team-key")));
}

void TestCredentials::deletedCredentialsStayDeleted()
{
    QVERIFY(QCoro::waitFor(m_store->write("not json", ASCKeychain::service(), QStringLiteral("team-key"))));
    QCOMPARE(QCoro::waitFor(ASCKeychain::load(*m_store)), std::nullopt);
    QVERIFY(QCoro::waitFor(ASCKeychain::save(*m_store, *ASCCredentials::validated(issuer, keyID, m_pem))));
    QVERIFY(QCoro::waitFor(ASCKeychain::load(*m_store)));
    QVERIFY(QCoro::waitFor(ASCKeychain::remove(*m_store)));
    QCOMPARE(QCoro::waitFor(ASCKeychain::load(*m_store)), std::nullopt);
    QCOMPARE(m_store->count(), 0);
    QVERIFY(QCoro::waitFor(ASCKeychain::remove(*m_store))); // missing counts as removed

    m_store->setRefusal(-25308);
    QCOMPARE(QCoro::waitFor(ASCKeychain::load(*m_store)), std::nullopt);
    QCOMPARE(QCoro::waitFor(ASCKeychain::remove(*m_store)).error().status, -25308);
}

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
