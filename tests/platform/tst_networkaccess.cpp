#include <QProcess>
#include <QTest>

class TestNetworkAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensslIsStartedWithoutItsExitHandler_data();
    void opensslIsStartedWithoutItsExitHandler();
};

// Each way runs in a probe process of its own: only the first start of OpenSSL in a process
// decides whether it cleans up at exit, and every test process has started it already. Qt's own
// manager shows that the probe sees the clean-up when it runs.
void TestNetworkAccess::opensslIsStartedWithoutItsExitHandler_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("cleansUpAtExit");
    QTest::newRow("a request through NetworkAccess") << "app" << false;
    QTest::newRow("its default TLS configuration read first") << "tls" << false;
    QTest::newRow("Qt's own manager") << "qt" << true;
}

void TestNetworkAccess::opensslIsStartedWithoutItsExitHandler()
{
    QFETCH(QString, way);
    QFETCH(bool, cleansUpAtExit);
    QProcess probe;
    probe.start(QStringLiteral(VELMO_NETWORK_PROBE), {way});
    QVERIFY2(probe.waitForFinished(60000), qPrintable(probe.errorString()));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == 0, probe.readAllStandardError().constData());
    QCOMPARE(probe.readAllStandardOutput().contains("OpenSSL cleaned up"), cleansUpAtExit);
}

QTEST_GUILESS_MAIN(TestNetworkAccess)
#include "tst_networkaccess.moc"
