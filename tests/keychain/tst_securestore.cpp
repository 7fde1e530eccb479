#include "InMemorySecureStore.h"
#include "SecretServiceStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <qt6keychain/keychain.h>

namespace {

// The keyring daemon may still be registering when the test starts, so give it a few seconds.
bool secretServiceAnswers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    for (int tries = 0; tries < 50; ++tries) {
        if (bus.interface()->isServiceRegistered(name).value())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Every file below a folder, so a test can prove a secret never landed on disk in the clear.
bool anyFileContains(const QString &folder, const QByteArray &needle)
{
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (anyFileContains(entry.absoluteFilePath(), needle))
                return true;
            continue;
        }
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

} // namespace

class TestSecureStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inMemoryAddOrUpdate();
    void inMemoryRefusal();
    void secretService();
};

void TestSecureStore::inMemoryAddOrUpdate()
{
    InMemorySecureStore store;
    const QString service = QStringLiteral("app.velmo.test");
    QCOMPARE(store.read(service, QStringLiteral("a"), true), std::nullopt);
    QCOMPARE(store.lookup(service, QStringLiteral("a")).outcome, SecureStore::ReadResult::Outcome::missing);
    QVERIFY(store.remove(service, QStringLiteral("a")));

    QVERIFY(store.write("one", service, QStringLiteral("a"), QStringLiteral("first")));
    QVERIFY(store.write("two", service, QStringLiteral("a"), QStringLiteral("second")));
    QCOMPARE(store.item(service, QStringLiteral("a"))->label, std::optional<QString>(QStringLiteral("first")));
    QCOMPARE(store.read(service, QStringLiteral("a"), false), std::optional<QByteArray>("two"));
    QCOMPARE(store.read(service, QStringLiteral("b"), false), std::nullopt);
    QCOMPARE(store.read(QStringLiteral("other"), QStringLiteral("a"), false), std::nullopt);

    QVERIFY(store.remove(service, QStringLiteral("a")));
    QCOMPARE(store.read(service, QStringLiteral("a"), true), std::nullopt);
}

void TestSecureStore::inMemoryRefusal()
{
    InMemorySecureStore store;
    QVERIFY(store.write("x", QStringLiteral("s"), QStringLiteral("a")));
    store.setRefusal(-25308);
    QCOMPARE(store.lookup(QStringLiteral("s"), QStringLiteral("a")).outcome, SecureStore::ReadResult::Outcome::refused);
    QCOMPARE(store.read(QStringLiteral("s"), QStringLiteral("a"), true), std::nullopt);
    QCOMPARE(store.write("y", QStringLiteral("s"), QStringLiteral("a")).error().status, -25308);
    QCOMPARE(store.remove(QStringLiteral("s"), QStringLiteral("a")).error().status, -25308);
}

void TestSecureStore::secretService()
{
    if (!secretServiceAnswers())
        QSKIP("No secret service answers on the session bus; scripts/test starts one (dbus-run-session and an "
              "unlocked gnome-keyring).");
    SecretServiceStore store;

    // A service of its own per run, so a second run never sees the first one's items.
    const QString service = QStringLiteral("app.velmo.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QStringLiteral("team-key");
    const QByteArray secret = "secret-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + QByteArray("\0\xff\n", 3);

    QCOMPARE(store.lookup(service, account).outcome, SecureStore::ReadResult::Outcome::missing);
    QVERIFY(store.remove(service, account));

    const auto written = store.write(secret, service, account, QStringLiteral("Velmo test item"));
    QVERIFY2(written, qPrintable(written ? QString() : written.error().message));
    const auto found = store.lookup(service, account);
    QCOMPARE(found.outcome, SecureStore::ReadResult::Outcome::found);
    QCOMPARE(found.data, secret);

    // A second write replaces the bytes of the one item.
    QVERIFY(store.write("replaced", service, account));
    QCOMPARE(store.read(service, account, true), std::optional<QByteArray>("replaced"));
    QCOMPARE(store.read(service, QStringLiteral("other"), true), std::nullopt);

    // Nothing in the clear in the configuration or data folders (no plain-file fallback).
    const QByteArray needle = secret.left(20);
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (folder.startsWith(QDir::tempPath()))
            QVERIFY2(!anyFileContains(folder, needle), qPrintable(folder));
    }

    QVERIFY(store.remove(service, account));
    QCOMPARE(store.lookup(service, account).outcome, SecureStore::ReadResult::Outcome::missing);
    QCOMPARE(store.read(service, account, true), std::nullopt);

    // An item another writer stored as text under the same name is the same item: it goes too.
    {
        QKeychain::WritePasswordJob job(service);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(account);
        job.setTextData(QStringLiteral("as text"));
        QEventLoop loop;
        connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        QCOMPARE(job.error(), QKeychain::NoError);
    }
    QCOMPARE(store.read(service, account, true), std::optional<QByteArray>("as text"));
    QVERIFY(store.remove(service, account));
    QCOMPARE(store.lookup(service, account).outcome, SecureStore::ReadResult::Outcome::missing);
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_securestore.moc"
