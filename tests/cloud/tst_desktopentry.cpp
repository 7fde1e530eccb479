#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The desktop entry that scripts/run writes, for a stand-in program, opened by the openers of a
// Debian desktop in a home of its own. xdg-open runs without a desktop environment: its own reading
// of the entry, which the desktop environments' openers don't share.
class TestDesktopEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkReachesTheProgram_data();
    void linkReachesTheProgram();
};

namespace {

const QString signInLink = QStringLiteral("velmo://auth-callback?code=a1-b2&type=magiclink");

QProcessEnvironment bareDesktop(const QString &home, const QString &dataHome, const QString &received)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    const QString system = QDir(home).filePath(QStringLiteral("system"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), system);
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), system);
    // xdg-open asks the handlers only when a display is named; nothing here connects to it.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    // Should no handler be found, no browser opens instead.
    environment.insert(QStringLiteral("BROWSER"), QStringLiteral("false"));
    environment.insert(QStringLiteral("VELMO_RECEIVED"), received);
    return environment;
}

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &folder = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

} // namespace

void TestDesktopEntry::linkReachesTheProgram_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QStringList>("opener");
    // The program named by its path from the home folder, where the script is run.
    QTest::addColumn<bool>("relative");
    // The script says that xdg-open without a desktop environment won't open the links.
    QTest::addColumn<bool>("warns");

    const QStringList openers[] = {{QStringLiteral("xdg-open")}, {QStringLiteral("gio"), QStringLiteral("open")}};
    const QString data = QStringLiteral(".local/share");
    for (const QStringList &opener : openers) {
        const QByteArray by = opener.constFirst().toLatin1();
        QTest::addRow("plain path, %s", by.constData()) << QStringLiteral("checkout/build") << data << opener << false << false;
        QTest::addRow("path with a blank, %s", by.constData())
            << QStringLiteral("my checkout/build") << data << opener << false << false;
        QTest::addRow("path with quotes, dollar and percent, %s", by.constData())
            << QStringLiteral("it's \"$HOME\" 100%/build") << data << opener << false << false;
        QTest::addRow("relative path, %s", by.constData()) << QStringLiteral("checkout/build") << data << opener << true << false;
        QTest::addRow("relative path with a blank, %s", by.constData())
            << QStringLiteral("my checkout/build") << data << opener << true << false;
    }
    // Then the entry itself must be quoted, which only the desktop environments' openers read.
    QTest::newRow("data folder that needs quoting, gio")
        << QStringLiteral("my checkout/build") << QStringLiteral("my \"data\" $x\\") << openers[1] << false << true;
    QTest::newRow("data folder with a blank, plain path, gio")
        << QStringLiteral("checkout/build") << QStringLiteral("my data") << openers[1] << false << true;
}

void TestDesktopEntry::linkReachesTheProgram()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, dataFolder);
    QFETCH(QStringList, opener);
    QFETCH(bool, relative);
    QFETCH(bool, warns);
    QVERIFY2(!QStandardPaths::findExecutable(opener.constFirst()).isEmpty(),
             "scripts/install-deps installs xdg-utils and libglib2.0-bin");

    QTemporaryDir home;
    const QDir root(home.path());
    QVERIFY(root.mkpath(programFolder) && root.mkpath(QStringLiteral("system")));
    // The stand-in writes down the arguments it was started with.
    const QString program = root.filePath(programFolder + QStringLiteral("/velmo"));
    {
        QFile stub(program);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$VELMO_RECEIVED\"\n");
    }
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString received = root.filePath(QStringLiteral("received"));
    const QProcessEnvironment environment = bareDesktop(home.path(), root.filePath(dataFolder), received);

    const QString named = relative ? root.relativeFilePath(program) : program;
    const Run registered =
        run(QStringLiteral(VELMO_SOURCE_DIR "/scripts/register-link-scheme"), {named}, environment, home.path());
    QVERIFY2(registered.exitCode == 0, qPrintable(registered.output));
    QCOMPARE(registered.output.contains(QLatin1String("xdg-open without a desktop environment won't open")), warns);
    const Run opened = run(opener.constFirst(), opener.mid(1) << signInLink, environment);
    QVERIFY2(opened.exitCode == 0, qPrintable(opened.output));

    // gio leaves the program running when it ends.
    QFile arguments(received);
    QTRY_VERIFY(arguments.exists() && arguments.size() > 0);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()), signInLink + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
