#include "AppPaths.h"
#include "BackgroundPool.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "Settings.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bundleInfoTreatsEmptyAsMissing();
    void settingsPersistInTheirFile();
    void appPathsUseUpperCaseUUIDs();
    void recordingSleeperAdvancesTheClock();
    void timerSleeperWaits();
    void paintingWaitsForNoBackgroundJob();
};

void TestPlatform::bundleInfoTreatsEmptyAsMissing()
{
    BundleInfo info;
    QCOMPARE(info.value(BundleInfo::supabaseURLKey), std::nullopt);
    info.setValue(BundleInfo::supabaseURLKey, QStringLiteral("https://example.supabase.co"));
    QCOMPARE(info.value(BundleInfo::supabaseURLKey), std::optional<QString>(QStringLiteral("https://example.supabase.co")));
    QCOMPARE(info.value(QStringLiteral("UNKNOWN")), std::nullopt);
    // The build provides a marketing version.
    QVERIFY(BundleInfo::fromBuild().value(BundleInfo::shortVersionKey).has_value());
}

void TestPlatform::settingsPersistInTheirFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        Settings settings(file);
        settings.setValue(Settings::themeKey, QStringLiteral("dark"));
        settings.setValue(Settings::lastEventIDKey, 42);
    }
    Settings again(file);
    QCOMPARE(again.value(Settings::themeKey).toString(), QStringLiteral("dark"));
    QCOMPARE(again.value(Settings::lastEventIDKey).toInt(), 42);
    QVERIFY(!again.contains(Settings::onboardedKey));
}

void TestPlatform::appPathsUseUpperCaseUUIDs()
{
    const AppPaths paths(QStringLiteral("/tmp/velmo-root"));
    const QUuid id(QStringLiteral("{6f1c2a9e-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    QCOMPARE(uuidText(id), QStringLiteral("6F1C2A9E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
    QCOMPARE(paths.vaultFolder(id), QStringLiteral("/tmp/velmo-root/6F1C2A9E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
}

void TestPlatform::recordingSleeperAdvancesTheClock()
{
    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    RecordingSleeper sleeper(&clock);
    QCoro::waitFor(sleeper.sleep(0.8));
    QCoro::waitFor(sleeper.sleep(1.6));
    QCOMPARE(sleeper.waits(), (QList<double>{0.8, 1.6}));
    QCOMPARE(clock.now(), QDateTime(QDate(2026, 1, 1), QTime(0, 0, 2, 400), Qt::UTC));
}

void TestPlatform::timerSleeperWaits()
{
    TimerSleeper sleeper;
    QElapsedTimer timer;
    timer.start();
    QCoro::waitFor(sleeper.sleep(0.05));
    QVERIFY(timer.elapsed() >= 45);
}

// Qt's painter hands the pieces of a large fill to the global thread pool and waits for them: with
// every thread of the background pool held, such a fill still finishes. A watchdog lets the jobs go
// after ten seconds, so a fill that waits for them is seen instead of hanging the test.
void TestPlatform::paintingWaitsForNoBackgroundJob()
{
    QThreadPool &pool = Background::pool();
    QVERIFY(&pool != QThreadPool::globalInstance());
    QSemaphore held;
    QSemaphore running;
    const int jobs = pool.maxThreadCount();
    for (int i = 0; i < jobs; ++i) {
        pool.start([&] {
            running.release();
            held.acquire();
        });
    }
    QVERIFY(running.tryAcquire(jobs, 10000));
    std::atomic<bool> painted{false};
    std::atomic<bool> letGo{false};
    std::unique_ptr<QThread> watchdog(QThread::create([&] {
        for (int waited = 0; waited < 10000 && !painted; waited += 10)
            QThread::msleep(10);
        letGo = !painted;
        held.release(jobs);
    }));
    watchdog->start();

    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(20, 40, 60, 128));
    }
    painted = true;
    watchdog->wait();
    pool.waitForDone();
    QVERIFY(!letGo);
    QCOMPARE(image.pixelColor(500, 350).alpha(), 255);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
