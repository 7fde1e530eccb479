#include "AppPaths.h"
#include "BackgroundPool.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "HeldBackground.h"
#include "Settings.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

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
    void backgroundJobsYieldToTheWindow();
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
// every thread of the background pool held, such a fill still finishes.
void TestPlatform::paintingWaitsForNoBackgroundJob()
{
    QVERIFY(&Background::pool() != QThreadPool::globalInstance());
    HeldBackground held;
    QVERIFY(held.holding());
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(20, 40, 60, 128));
    }
    held.release();
    QVERIFY(!held.waited());
    QCOMPARE(image.pixelColor(500, 350).alpha(), 255);
}

// A job's thread is niced to 10; the thread that started it keeps its own weight.
void TestPlatform::backgroundJobsYieldToTheWindow()
{
    errno = 0;
    const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    QCOMPARE(errno, 0);
    if (before >= 10)
        QSKIP("The test runs niced already.");
    QSemaphore done;
    std::atomic<int> jobNice{-100};
    Background::start([&] {
        jobNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        done.release();
    });
    QVERIFY(done.tryAcquire(1, 10000));
    QCOMPARE(jobNice.load(), 10);
    QCOMPARE(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
    QCOMPARE(getpriority(PRIO_PROCESS, 0), before);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
