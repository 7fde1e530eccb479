/*
 * Runs SystemBrowser::open against small shell scripts written to a temporary directory, so the
 * result depends on how the script ends and not on an installed browser. One test pairs script
 * bodies with the expected answer; the other reads back the argument its script received. The
 * calls are coroutines, which QCoro::waitFor drives to their result on the test's event loop.
 */
#include "SystemBrowser.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Openers that stand in for xdg-open: the opener's outcome is what the browser opening reports.
class TestSystemBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openerDecides_data();
    void openerDecides();
    void openerGetsTheAddress();
};

namespace {

const QUrl applePage(QStringLiteral("https://localhost:54321/auth/v1/authorize?provider=apple&redirect_to=velmo%3A%2F%2Fauth-callback"));

// Returns the path of an executable script holding body, or an empty string if it can't be
// written. dir must outlive the script's run, because its destructor deletes the files.
QString opener(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + '\n') < 0)
        return {};
    // Flushes the text and drops the write handle; Linux refuses to execute a file that is still
    // open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

void TestSystemBrowser::openerDecides_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("opened");

    QTest::newRow("a browser took it") << QByteArray("exit 0") << true;
    // xdg-open without a desktop environment on a computer without a browser.
    QTest::newRow("no method available") << QByteArray("echo \"xdg-open: no method available\" >&2; exit 3") << false;
    // $$ is the shell's own process ID, so the script dies by a signal instead of returning an
    // exit code.
    QTest::newRow("the opener crashes") << QByteArray("kill -SEGV $$") << false;
    // A browser started in the opener's foreground runs on.
    QTest::newRow("still running") << QByteArray("sleep 1; : > \"$0.ended\"") << true;
}

void TestSystemBrowser::openerDecides()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, opened);
    const QTemporaryDir dir;
    const QString program = opener(dir, body);
    QVERIFY(!program.isEmpty());
    QElapsedTimer waited;
    waited.start();
    // The script that sleeps 1 s outlasts the 400 ms limit, and that counts as opened.
    QCOMPARE(QCoro::waitFor(SystemBrowser::open(applePage, program, 400ms)), opened);
    QVERIFY(waited.elapsed() < 5000);
    // An opener left running is let go once it ends.
    if (QTest::currentDataTag() == QByteArrayView("still running")) {
        QTRY_VERIFY(QFile::exists(program + QStringLiteral(".ended")));
        QTest::qWait(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestSystemBrowser::openerGetsTheAddress()
{
    const QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("received"));
    // printf %s adds no newline, so the received bytes can be compared exactly.
    QVERIFY(QCoro::waitFor(SystemBrowser::open(applePage, opener(dir, "printf %s \"$1\" > '" + received.toLocal8Bit() + "'"))));
    QFile file(received);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), applePage.toEncoded());

    QVERIFY(!QCoro::waitFor(SystemBrowser::open(applePage, dir.filePath(QStringLiteral("missing")))));
}

QTEST_GUILESS_MAIN(TestSystemBrowser)
#include "tst_systembrowser.moc"
