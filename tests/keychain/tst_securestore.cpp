#include "InMemorySecureStore.h"
#include "SecureStore.h"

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
    auto store = std::make_shared<InMemorySecureStore>();
    SecureStore::setBackend(store);
    const QString service = QStringLiteral("app.velmo.test");
    QCOMPARE(SecureStore::read(service, QStringLiteral("a"), true), std::nullopt);
    QCOMPARE(SecureStore::lookup(service, QStringLiteral("a")).outcome, SecureStore::ReadResult::Outcome::missing);
    QCOMPARE(SecureStore::remove(service, QStringLiteral("a")), std::nullopt);

    QCOMPARE(SecureStore::write("one", service, QStringLiteral("a"), QStringLiteral("first")), std::nullopt);
    QCOMPARE(SecureStore::write("two", service, QStringLiteral("a"), QStringLiteral("second")), std::nullopt);
    QCOMPARE(store->item(service, QStringLiteral("a"))->label, std::optional<QString>(QStringLiteral("first")));
    QCOMPARE(SecureStore::read(service, QStringLiteral("a"), false), std::optional<QByteArray>("two"));
    QCOMPARE(SecureStore::read(service, QStringLiteral("b"), false), std::nullopt);
    QCOMPARE(SecureStore::read(QStringLiteral("other"), QStringLiteral("a"), false), std::nullopt);

    QCOMPARE(SecureStore::remove(service, QStringLiteral("a")), std::nullopt);
    QCOMPARE(SecureStore::read(service, QStringLiteral("a"), true), std::nullopt);
    SecureStore::setBackend(nullptr);
}

void TestSecureStore::inMemoryRefusal()
{
    auto store = std::make_shared<InMemorySecureStore>();
    SecureStore::setBackend(store);
    QVERIFY(!SecureStore::write("x", QStringLiteral("s"), QStringLiteral("a")));
    store->setRefusal(-25308);
    QCOMPARE(SecureStore::lookup(QStringLiteral("s"), QStringLiteral("a")).outcome,
             SecureStore::ReadResult::Outcome::refused);
    QCOMPARE(SecureStore::read(QStringLiteral("s"), QStringLiteral("a"), true), std::nullopt);
    QCOMPARE(SecureStore::write("y", QStringLiteral("s"), QStringLiteral("a"))->status, -25308);
    QCOMPARE(SecureStore::remove(QStringLiteral("s"), QStringLiteral("a"))->status, -25308);
    SecureStore::setBackend(nullptr);
}

void TestSecureStore::secretService()
{
    if (!secretServiceAnswers())
        QSKIP("No secret service answers on the session bus; scripts/test starts one (dbus-run-session and an "
              "unlocked gnome-keyring).");
    SecureStore::setBackend(nullptr);

    // A service of its own per run, so a second run never sees the first one's items.
    const QString service = QStringLiteral("app.velmo.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QStringLiteral("team-key");
    const QByteArray secret = "secret-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + QByteArray("\0\xff\n", 3);

    QCOMPARE(SecureStore::lookup(service, account).outcome, SecureStore::ReadResult::Outcome::missing);
    QCOMPARE(SecureStore::remove(service, account), std::nullopt);

    const auto written = SecureStore::write(secret, service, account, QStringLiteral("Velmo test item"));
    QVERIFY2(!written, qPrintable(written ? written->message : QString()));
    const auto found = SecureStore::lookup(service, account);
    QCOMPARE(found.outcome, SecureStore::ReadResult::Outcome::found);
    QCOMPARE(found.data, secret);

    // A second write replaces the bytes of the one item.
    QVERIFY(!SecureStore::write("replaced", service, account));
    QCOMPARE(SecureStore::read(service, account, true), std::optional<QByteArray>("replaced"));
    QCOMPARE(SecureStore::read(service, QStringLiteral("other"), true), std::nullopt);

    // Nothing in the clear in the configuration or data folders (no plain-file fallback).
    const QByteArray needle = secret.left(20);
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (folder.startsWith(QDir::tempPath()))
            QVERIFY2(!anyFileContains(folder, needle), qPrintable(folder));
    }

    QCOMPARE(SecureStore::remove(service, account), std::nullopt);
    QCOMPARE(SecureStore::lookup(service, account).outcome, SecureStore::ReadResult::Outcome::missing);
    QCOMPARE(SecureStore::read(service, account, true), std::nullopt);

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
    QCOMPARE(SecureStore::read(service, account, true), std::optional<QByteArray>("as text"));
    QCOMPARE(SecureStore::remove(service, account), std::nullopt);
    QCOMPARE(SecureStore::lookup(service, account).outcome, SecureStore::ReadResult::Outcome::missing);
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_securestore.moc"
