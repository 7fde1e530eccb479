#include "InMemorySecureStore.h"
#include "SecretServiceStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// The item's label as the secret service reports it, read with libsecret's own tool; empty when
// there is no such item.
QString labelInService(const QString &service, const QString &account)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"),
                                               account, QStringLiteral("server"), service});
    if (!tool.waitForFinished(10'000))
        return {};
    const auto lines = QString::fromUtf8(tool.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("label = ")))
            return line.mid(8);
    }
    return {};
}

// Writes as the builds before this one did: QtKeychain's binary data under its own label.
void writeThroughQtKeychain(const QString &service, const QString &account, const QByteArray &data, bool asText)
{
    QKeychain::WritePasswordJob job(service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    if (asText)
        job.setTextData(QString::fromUtf8(data));
    else
        job.setBinaryData(data);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    QCOMPARE(job.error(), QKeychain::NoError);
}

QByteArray readThroughQtKeychain(const QString &service, const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setKey(account);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? job.binaryData() : QByteArray();
}

} // namespace

class TestSecureStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inMemoryAddOrUpdate();
    void inMemoryRefusal();
    // First of the secret service's: nothing in this process has opened a session with it yet.
    void secretServiceFirstReadFindsAnotherWritersItem();
    void secretService();
    void secretServiceLabels();
    void secretServiceRunsNoEventLoopOfItsOwn();
    void secretServiceAnswersInOrder();
    void secretServiceLockedItemIsRefused();
};

void TestSecureStore::inMemoryAddOrUpdate()
{
    InMemorySecureStore store;
    const QString service = QStringLiteral("app.velmo.test");
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("a"))), std::nullopt);
    QCOMPARE(QCoro::waitFor(store.lookup(service, QStringLiteral("a"))).outcome, SecureStore::ReadResult::Outcome::missing);
    QVERIFY(QCoro::waitFor(store.remove(service, QStringLiteral("a"))));

    QVERIFY(QCoro::waitFor(store.write("one", service, QStringLiteral("a"), QStringLiteral("first"))));
    QVERIFY(QCoro::waitFor(store.write("two", service, QStringLiteral("a"), QStringLiteral("second"))));
    QCOMPARE(store.item(service, QStringLiteral("a"))->label, std::optional<QString>(QStringLiteral("first")));
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("a"))), std::optional<QByteArray>("two"));
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("b"))), std::nullopt);
    QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("other"), QStringLiteral("a"))), std::nullopt);

    QVERIFY(QCoro::waitFor(store.remove(service, QStringLiteral("a"))));
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("a"))), std::nullopt);
}

void TestSecureStore::inMemoryRefusal()
{
    InMemorySecureStore store;
    QVERIFY(QCoro::waitFor(store.write("x", QStringLiteral("s"), QStringLiteral("a"))));
    store.setRefusal(-25308);
    QCOMPARE(QCoro::waitFor(store.lookup(QStringLiteral("s"), QStringLiteral("a"))).outcome, SecureStore::ReadResult::Outcome::refused);
    QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("s"), QStringLiteral("a"))), std::nullopt);
    QCOMPARE(QCoro::waitFor(store.write("y", QStringLiteral("s"), QStringLiteral("a"))).error().status, -25308);
    QCOMPARE(QCoro::waitFor(store.remove(QStringLiteral("s"), QStringLiteral("a"))).error().status, -25308);
}

void TestSecureStore::secretServiceFirstReadFindsAnotherWritersItem()
{
    if (!secretServiceAnswers())
        QSKIP("No secret service answers on the session bus; scripts/test starts one.");
    // Stored by another process, as a saved key is found at a start: the read's first search, over
    // the application's bus, finds it, and libsecret then carries the secret.
    const QString service = QStringLiteral("app.velmo.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QStringLiteral("team-key");
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("store"), QStringLiteral("--label=Velmo test item"),
                                               QStringLiteral("user"), account, QStringLiteral("server"), service});
    tool.write("stored elsewhere");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(10'000));
    QCOMPARE(tool.exitCode(), 0);

    SecretServiceStore store;
    const auto found = QCoro::waitFor(store.lookup(service, account));
    QCOMPARE(found.outcome, SecureStore::ReadResult::Outcome::found);
    QCOMPARE(found.data, QByteArray("stored elsewhere"));
    QVERIFY(QCoro::waitFor(store.remove(service, account)));
    QCOMPARE(QCoro::waitFor(store.lookup(service, account)).outcome, SecureStore::ReadResult::Outcome::missing);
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

    QCOMPARE(QCoro::waitFor(store.lookup(service, account)).outcome, SecureStore::ReadResult::Outcome::missing);
    QVERIFY(QCoro::waitFor(store.remove(service, account)));

    const auto written = QCoro::waitFor(store.write(secret, service, account, QStringLiteral("Velmo test item")));
    QVERIFY2(written, qPrintable(written ? QString() : written.error().message));
    const auto found = QCoro::waitFor(store.lookup(service, account));
    QCOMPARE(found.outcome, SecureStore::ReadResult::Outcome::found);
    QCOMPARE(found.data, secret);

    // A second write replaces the bytes of the one item.
    QVERIFY(QCoro::waitFor(store.write("replaced", service, account)));
    QCOMPARE(QCoro::waitFor(store.read(service, account)), std::optional<QByteArray>("replaced"));
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("other"))), std::nullopt);

    // Nothing in the clear in the configuration or data folders (no plain-file fallback).
    const QByteArray needle = secret.left(20);
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (folder.startsWith(QDir::tempPath()))
            QVERIFY2(!anyFileContains(folder, needle), qPrintable(folder));
    }

    QVERIFY(QCoro::waitFor(store.remove(service, account)));
    QCOMPARE(QCoro::waitFor(store.lookup(service, account)).outcome, SecureStore::ReadResult::Outcome::missing);
    QCOMPARE(QCoro::waitFor(store.read(service, account)), std::nullopt);

    // An item another writer stored as text under the same name is the same item: it goes too.
    writeThroughQtKeychain(service, account, "as text", true);
    QCOMPARE(QCoro::waitFor(store.read(service, account)), std::optional<QByteArray>("as text"));
    QVERIFY(QCoro::waitFor(store.remove(service, account)));
    QCOMPARE(QCoro::waitFor(store.lookup(service, account)).outcome, SecureStore::ReadResult::Outcome::missing);
}

void TestSecureStore::secretServiceLabels()
{
    if (!secretServiceAnswers())
        QSKIP("No secret service answers on the session bus; scripts/test starts one.");
    SecretServiceStore store;
    const QString service = QStringLiteral("app.velmo.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    // The label is set when the item is added and kept when its bytes are replaced.
    const QString keyLabel = QStringLiteral("Velmo \u00B7 App Store Connect key 2X9R4HXF34");
    QVERIFY(QCoro::waitFor(store.write("first", service, QStringLiteral("team-key"), keyLabel)));
    QCOMPARE(labelInService(service, QStringLiteral("team-key")), keyLabel);
    QVERIFY(QCoro::waitFor(store.write("second", service, QStringLiteral("team-key"), QStringLiteral("Velmo \u00B7 App Store Connect key AAAAAAAAAA"))));
    QCOMPARE(labelInService(service, QStringLiteral("team-key")), keyLabel);
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("team-key"))), std::optional<QByteArray>("second"));

    // Without a label an item is listed by its service's name.
    QVERIFY(QCoro::waitFor(store.write("plain", service, QStringLiteral("session"))));
    QCOMPARE(labelInService(service, QStringLiteral("session")), service);

    // An item stored by an earlier build stays readable, takes new bytes under its old label, and
    // reads the same through QtKeychain afterwards.
    const QByteArray stored("\x00\x01stored\xff", 9);
    writeThroughQtKeychain(service, QStringLiteral("vault-key"), stored, false);
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("vault-key"))), std::optional<QByteArray>(stored));
    QVERIFY(QCoro::waitFor(store.write("new bytes", service, QStringLiteral("vault-key"), QStringLiteral("ignored"))));
    QCOMPARE(labelInService(service, QStringLiteral("vault-key")), service);
    QCOMPARE(readThroughQtKeychain(service, QStringLiteral("vault-key")), QByteArray("new bytes"));
    // Text an earlier writer kept under the same name becomes bytes of the one item.
    writeThroughQtKeychain(service, QStringLiteral("demo"), "as text", true);
    QVERIFY(QCoro::waitFor(store.write("rewritten", service, QStringLiteral("demo"))));
    QCOMPARE(QCoro::waitFor(store.read(service, QStringLiteral("demo"))), std::optional<QByteArray>("rewritten"));
    QCOMPARE(readThroughQtKeychain(service, QStringLiteral("demo")), QByteArray("rewritten"));

    for (const char *account : {"team-key", "session", "vault-key", "demo"}) {
        QVERIFY(QCoro::waitFor(store.remove(service, QString::fromLatin1(account))));
        QCOMPARE(QCoro::waitFor(store.lookup(service, QString::fromLatin1(account))).outcome, SecureStore::ReadResult::Outcome::missing);
        QCOMPARE(labelInService(service, QString::fromLatin1(account)), QString());
    }
}

void TestSecureStore::secretServiceRunsNoEventLoopOfItsOwn()
{
    if (!secretServiceAnswers())
        QSKIP("No secret service answers on the session bus; scripts/test starts one.");
    SecretServiceStore store;
    const QString service = QStringLiteral("app.velmo.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QStringLiteral("session");

    // Before each call an object's deletion is posted: an event loop run inside the call would
    // delete it there, under the caller's feet. A missing item is looked for through QtKeychain too.
    const auto posted = [] {
        auto *object = new QObject;
        object->deleteLater();
        return QPointer<QObject>(object);
    };
    QPointer<QObject> probe = posted();
    auto missing = store.lookup(service, account);
    QVERIFY(probe);
    QCOMPARE(QCoro::waitFor(missing).outcome, SecureStore::ReadResult::Outcome::missing);

    probe = posted();
    auto written = store.write("bytes", service, account);
    QVERIFY(probe);
    QVERIFY(QCoro::waitFor(written));

    probe = posted();
    auto found = store.lookup(service, account);
    QVERIFY(probe);
    QCOMPARE(QCoro::waitFor(found).data, QByteArray("bytes"));

    probe = posted();
    auto removed = store.remove(service, account);
    QVERIFY(probe);
    QVERIFY(QCoro::waitFor(removed));
    QCOMPARE(QCoro::waitFor(store.lookup(service, account)).outcome, SecureStore::ReadResult::Outcome::missing);
}

void TestSecureStore::secretServiceAnswersInOrder()
{
    if (!secretServiceAnswers())
        QSKIP("No secret service answers on the session bus; scripts/test starts one.");
    SecretServiceStore store;
    const QString service = QStringLiteral("app.velmo.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QStringLiteral("session");
    QVERIFY(QCoro::waitFor(store.write("before", service, account)));

    // Asked one after the other without waiting, as a sign-out and the sign-in after it: the
    // removal (QtKeychain's part too) takes nothing written after it was asked for.
    auto removed = store.remove(service, account);
    auto written = store.write("after", service, account);
    auto found = store.lookup(service, account);
    QVERIFY(QCoro::waitFor(removed));
    QVERIFY(QCoro::waitFor(written));
    QCOMPARE(QCoro::waitFor(found).data, QByteArray("after"));
    QCOMPARE(QCoro::waitFor(store.read(service, account)), std::optional<QByteArray>("after"));
    QVERIFY(QCoro::waitFor(store.remove(service, account)));
}

// A saved item in a locked keyring is not a missing one: the read asks for the unlock (turned down
// here, as no prompt can show) and is refused. The keyring is locked in one of the test's own (its
// own bus, daemon and home, the test run again inside them), so the other tests' stays unlocked.
void TestSecureStore::secretServiceLockedItemIsRefused()
{
    if (qEnvironmentVariableIsSet("VELMO_TEST_OWN_KEYRING")) {
        QVERIFY2(secretServiceAnswers(), "The test's own keyring did not start.");
        const QString service = QStringLiteral("app.velmo.test.locked");
        const QString account = QStringLiteral("team-key");
        SecretServiceStore store;
        QVERIFY(QCoro::waitFor(store.write("locked away", service, account)));
        QDBusMessage lock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        const QDBusObjectPath login(QStringLiteral("/org/freedesktop/secrets/collection/login"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{login});
        const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
        QCOMPARE(locked.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(QCoro::waitFor(store.lookup(service, account)).outcome, SecureStore::ReadResult::Outcome::refused);
        return;
    }
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runner.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        QSKIP("dbus-run-session and gnome-keyring-daemon start the test's own keyring; "
              "scripts/install-deps installs them.");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("VELMO_TEST_OWN_KEYRING"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(runner, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
                                        "exec \"$0\" secretServiceLockedItemIsRefused"),
                         QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(60'000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : TestSecureStore::secretServiceLockedItemIsRefused()"), output.constData());
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_securestore.moc"
