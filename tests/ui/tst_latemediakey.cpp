#include "app/AppModel.h"
#include "preview/PreviewModel.h"
#include "screenshots/ScreenshotsModel.h"

#include "AppPaths.h"
#include "InMemorySecureStore.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "ScreenshotRecord.h"
#include "TestImages.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

// A keychain that holds every answer until it is told to give them, as the keyring does while it
// reads the media key after the window is up.
class SlowKeychain final : public QObject, public SecureStore
{
    Q_OBJECT

public:
    InMemorySecureStore inner;

    void answer()
    {
        m_answering = true;
        Q_EMIT answering();
    }

    [[nodiscard]] QCoro::Task<Expected<void, KeychainError>> write(QByteArray data, QString service, QString account,
                                                                 std::optional<QString> label = std::nullopt) override
    {
        co_await held();
        co_return co_await inner.write(std::move(data), std::move(service), std::move(account), std::move(label));
    }
    [[nodiscard]] QCoro::Task<ReadResult> lookup(QString service, QString account) override
    {
        co_await held();
        co_return co_await inner.lookup(std::move(service), std::move(account));
    }
    [[nodiscard]] QCoro::Task<Expected<void, KeychainError>> remove(QString service, QString account) override
    {
        co_await held();
        co_return co_await inner.remove(std::move(service), std::move(account));
    }

Q_SIGNALS:
    void answering();

private:
    QCoro::Task<> held()
    {
        if (!m_answering)
            co_await qCoro(this, &SlowKeychain::answering);
    }

    bool m_answering = false;
};

// The media key is read once per process, so everything that waits for it is seen in one run.
class TestLateMediaKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAreDrawnOnceTheKeyIsIn()
    {
        const QByteArray key(32, 'k');
        SlowKeychain keychain;
        QVERIFY(keychain.inner.writeNow(key, MediaVault::keyService(), MediaVault::keyAccount()));
        ScreenRig rig;
        AppModel::Services services = rig.services();
        services.secrets = &keychain;
        AppModel &app = rig.makeApp(Screen::screenshots, services);
        ProjectRecord *project = rig.openLinkedSample();
        QVERIFY(project);

        // Two of the open locale's screenshots, their thumbnails sealed under the key the keychain holds.
        const auto sealing = MediaVault::open(rig.paths().root(), key);
        QVERIFY(sealing);
        for (int order = 0; order < 2; ++order) {
            auto *shot = new ScreenshotRecord(std::nullopt, app.listingLocale(), QStringLiteral("APP_IPHONE_67"),
                                              order, 1290, 2796, std::nullopt, std::nullopt);
            const auto stored = sealing->store(TestImages::solidPng({43, 93}, Qt::blue), project->id(),
                                               QStringLiteral("thumb-%1").arg(order));
            QVERIFY(stored);
            shot->setThumbnailPath(stored->path);
            project->appendScreenshot(shot);
        }
        rig.store().save();

        ScreenshotsModel screenshots;
        screenshots.setApp(&app);
        PreviewModel preview;
        preview.setApp(&app);
        QObject staying;
        bool ranForStaying = false;
        MediaVault::afterSharedKey(&staying, [&ranForStaying] { ranForStaying = true; });
        bool ranForGone = false;
        auto *gone = new QObject;
        MediaVault::afterSharedKey(gone, [&ranForGone] { ranForGone = true; });
        delete gone;

        // Without the key the screens draw their boxes empty, and go on asking for nothing.
        QTest::qWait(100);
        QCOMPARE(screenshots.tiles().size(), 2);
        QVERIFY(screenshots.tiles().at(0).image.isNull());
        QVERIFY(!preview.proposedColumn().shots.isEmpty());
        QVERIFY(preview.proposedColumn().shots.at(0).image.isNull());
        QVERIFY(!app.openedThumbnails());

        // Told of the pictures as they come, the screens draw them.
        QSignalSpy screenshotsChanged(&screenshots, &ScreenshotsModel::changed);
        keychain.answer();
        QTRY_VERIFY(!screenshotsChanged.isEmpty());
        QTRY_VERIFY(!screenshots.tiles().at(0).image.isNull());
        QTRY_VERIFY(!screenshots.tiles().at(1).image.isNull());
        QCOMPARE(screenshots.tiles().at(0).image.size(), QSize(43, 93));
        QTRY_VERIFY(!preview.proposedColumn().shots.at(0).image.isNull());
        // The object still there hears of the key; the one gone before it is not called.
        QTRY_VERIFY(ranForStaying);
        QVERIFY(!ranForGone);
    }
};

QTEST_MAIN(TestLateMediaKey)
#include "tst_latemediakey.moc"
