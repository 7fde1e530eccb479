/*
 * Checks how cloud settings are accepted or refused, how a store value maps to a channel name, how
 * date text is decoded and how sessions are kept in a secure store. Qt Test pairs a slot with the
 * one of the same name ending in _data, which fills a table; the slot then runs once per row and
 * fetches the columns by name. The session test has no table: its steps share one in-memory
 * keychain, so their order matters.
 */
#include "BundleInfo.h"
#include "CloudConfig.h"
#include "CloudDecoder.h"
#include "InMemorySecureStore.h"
#include "SessionStorage.h"

#include <QTest>

class TestCloudConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void load_data();
    void load();
    void channel_data();
    void channel();
    void dates_data();
    void dates();
    void keychainSessionStorage();
};

void TestCloudConfig::load_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("configured");

    // Each refused row departs from the accepted one in a single respect, so a failure points at
    // one rule.
    const QString key = QStringLiteral("sb_publishable_abc123");
    QTest::newRow("https and prefixed key") << QStringLiteral("https://proj.example.co") << key << true;
    QTest::newRow("plain http") << QStringLiteral("http://proj.example.co") << key << false;
    // QUrl lowercases the scheme when it parses, so this row is refused only if the text is
    // checked as written.
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTPS://proj.example.co") << key << false;
    QTest::newRow("no scheme") << QStringLiteral("proj.example.co") << key << false;
    QTest::newRow("space before the address") << QStringLiteral(" https://proj.example.co") << key << false;
    QTest::newRow("key without the prefix") << QStringLiteral("https://proj.example.co") << QStringLiteral("eyJhbGciOi") << false;
    QTest::newRow("prefix in capitals") << QStringLiteral("https://proj.example.co") << QStringLiteral("SB_PUBLISHABLE_abc") << false;
    QTest::newRow("address missing") << QString() << key << false;
    QTest::newRow("key missing") << QStringLiteral("https://proj.example.co") << QString() << false;
}

void TestCloudConfig::load()
{
    QFETCH(QString, url);
    QFETCH(QString, key);
    QFETCH(bool, configured);

    BundleInfo bundle;
    bundle.setValue(BundleInfo::supabaseURLKey, url);
    bundle.setValue(BundleInfo::supabasePublishableKeyKey, key);
    bundle.setValue(BundleInfo::storeKey, QStringLiteral("web"));
    const auto config = CloudConfig::load(bundle);
    // QCOMPARE leaves the slot on a mismatch, so the lines below never dereference an empty
    // optional.
    QCOMPARE(config.has_value(), configured);
    if (configured) {
        QCOMPARE(config->url, QUrl(url));
        QCOMPARE(config->publishableKey, key);
        QCOMPARE(config->redirectURL, QUrl(QStringLiteral("velmo://auth-callback")));
    }
}

void TestCloudConfig::channel_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("channel");

    QTest::newRow("web") << QStringLiteral("web") << QStringLiteral("direct");
    // The match is case-sensitive: anything but the exact "web" in this table, a null string
    // included, gives "mas".
    QTest::newRow("Web in other case") << QStringLiteral("Web") << QStringLiteral("mas");
    QTest::newRow("appstore") << QStringLiteral("appstore") << QStringLiteral("mas");
    QTest::newRow("missing") << QString() << QStringLiteral("mas");
}

void TestCloudConfig::channel()
{
    QFETCH(QString, store);
    QFETCH(QString, channel);

    BundleInfo bundle;
    bundle.setValue(BundleInfo::storeKey, store);
    // The expected flag is derived from the channel column: "direct" means true, "mas" means
    // false.
    QCOMPARE(StoreChannel::isWeb(bundle), channel == QLatin1String("direct"));
    QCOMPARE(StoreChannel::channelName(bundle), channel);
    // The bundle holds no version here, so "0" is the fallback.
    QCOMPARE(StoreChannel::appVersion(bundle), QStringLiteral("0"));
}

void TestCloudConfig::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime base(QDate(2025, 3, 1), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("fractional seconds") << QStringLiteral("2025-03-01T10:20:30.123Z") << base.addMSecs(123);
    QTest::newRow("whole seconds") << QStringLiteral("2025-03-01T10:20:30Z") << base;
    // 11:20:30 at one hour ahead of UTC is 10:20:30 UTC, the same instant as base. QDateTime
    // compares instants, so the offset of the decoded value doesn't matter.
    QTest::newRow("offset without separator") << QStringLiteral("2025-03-01T11:20:30+0100") << base;
    // An invalid QDateTime marks a row whose text must be refused.
    QTest::newRow("a word") << QStringLiteral("yesterday") << QDateTime();
    QTest::newRow("date alone") << QStringLiteral("2025-03-01") << QDateTime();
}

void TestCloudConfig::dates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const auto decoded = CloudDecoder::date(QJsonValue(text));
    if (expected.isValid()) {
        QVERIFY(decoded);
        QCOMPARE(decoded.value(), expected);
    } else {
        QVERIFY(!decoded);
        // The error repeats the refused text, as in "bad date yesterday".
        QCOMPARE(decoded.error(), QStringLiteral("bad date ") + text);
    }
}

void TestCloudConfig::keychainSessionStorage()
{
    InMemorySecureStore keychain;
    KeychainSessionStorage storage(keychain, KeychainSessionStorage::sessionService);

    QCOMPARE(QCoro::waitFor(storage.retrieve(QStringLiteral("never"))), std::nullopt);
    // Removing a key that was never stored has only to finish; no result is checked.
    QCoro::waitFor(storage.remove(QStringLiteral("never")));
    QVERIFY(QCoro::waitFor(storage.store(QStringLiteral("k"), "first")));
    QVERIFY(QCoro::waitFor(storage.store(QStringLiteral("k"), "second")));
    // The second store under "k" replaces the first, so one item remains, not two.
    QCOMPARE(keychain.count(), 1);
    // The service name is spelled out, so a change to the sessionService constant fails here.
    QCOMPARE(keychain.item(QStringLiteral("app.velmo.session"), QStringLiteral("k"))->data, QByteArray("second"));

    // A refusing keychain: the write fails and is reported, the read looks like no session.
    keychain.setRefusal(-25308);
    const auto refused = QCoro::waitFor(storage.store(QStringLiteral("k"), "third"));
    QVERIFY(!refused);
    QCOMPARE(refused.error().status, -25308);
    QCOMPARE(QCoro::waitFor(storage.retrieve(QStringLiteral("k"))), std::nullopt);
    QCoro::waitFor(storage.remove(QStringLiteral("k")));
}

QTEST_GUILESS_MAIN(TestCloudConfig)
#include "tst_cloudconfig.moc"
