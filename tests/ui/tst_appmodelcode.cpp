#include "app/AppModel.h"

#include "AppPaths.h"
#include "Clock.h"
#include "CodeLink.h"
#include "InMemorySecureStore.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"

#include <QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString xcodeFolder(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/") + name);
}

} // namespace

class TestAppModelCode : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2031, 5, 4), QTime(10, 0), Qt::UTC)};
    RecordingSleeper m_sleeper;
    InMemorySecureStore m_secrets;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<ProjectStore> m_store;
    std::optional<QUrl> m_chosenFolder;

    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_clock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}}));
        project = m_store->context()->insert(project);
        m_store->snapshot(project, "Project created", "baseline");
        m_clock.advance(1);
        return project;
    }

    std::unique_ptr<AppModel> makeModel()
    {
        return std::make_unique<AppModel>(Screen::audit, AppModel::Services{
                                                             .store = m_store.get(),
                                                             .account = nullptr,
                                                             .connection = nullptr,
                                                             .market = nullptr,
                                                             .paths = m_paths.get(),
                                                             .settings = m_settings.get(),
                                                             .secrets = &m_secrets,
                                                             .clock = &m_clock,
                                                             .sleeper = &m_sleeper,
                                                             .riskLevels = {},
                                                             .chooseCodeFolder = [this] { return m_chosenFolder; },
                                                             .assistant = nullptr,
                                                             .openURL = {},
                                                         });
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<Settings>(m_dir->filePath("settings.ini"));
        m_paths = std::make_unique<AppPaths>(m_dir->filePath("data"));
        QVERIFY(m_paths->ensureRoot());
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        m_chosenFolder.reset();
    }

    void cleanup()
    {
        m_store.reset();
        m_dir.reset();
    }

    void linksRealXcodeFolders_data()
    {
        QTest::addColumn<QString>("folder");
        for (const char *name : {"Antidote-for-Tox__Antidote", "Automattic__simplenote-ios", "BlueWallet__BlueWallet",
                                 "Dimillian__IceCubesApp", "Dimillian__IcySky", "p0deje__Maccy",
                                 "pointfreeco__isowords"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void linksRealXcodeFolders()
    {
        QFETCH(QString, folder);
        addProject("App");
        auto model = makeModel();
        QSignalSpy busy(model.get(), &AppModel::codeBusyChanged);

        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder(folder))));

        QCOMPARE(busy.count(), 2);
        QVERIFY(!model->codeBusy());
        QCOMPARE(model->codeError(), std::nullopt);
        ProjectRecord *project = model->project();
        QCOMPARE(project->codePath(), std::optional(xcodeFolder(folder)));
        const std::optional<CodeScan> scan = codeScan(*project);
        QVERIFY(scan);
        QVERIFY2(scan->projectFile, "the scan found the Xcode project");

        // The rescan of a linked folder runs the same way and keeps the link.
        QCoro::waitFor(model->rescanCode());
        QCOMPARE(model->codeError(), std::nullopt);
        QVERIFY(codeScan(*project));

        model->unlinkCodeFolder();
        QCOMPARE(project->codeBookmark(), std::nullopt);
        QCOMPARE(codeScan(*project), std::nullopt);
    }

    void failedLinkReportsUntilTheNextAttempt()
    {
        addProject("App");
        auto model = makeModel();
        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(m_dir->filePath("gone"))));
        QVERIFY(!model->codeBusy());
        QCOMPARE(model->codeError(), std::optional(QStringLiteral("Couldn't read the folder: The linked code folder is "
                                                                  "no longer there. Link it again. Link it again to "
                                                                  "restore access.")));
        QCOMPARE(model->project()->codeBookmark(), std::nullopt);

        QSignalSpy errors(model.get(), &AppModel::codeErrorChanged);
        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder("Dimillian__IcySky"))));
        QCOMPARE(model->codeError(), std::nullopt);
        QCOMPARE(errors.count(), 1);
    }

    void rescanWithoutLinkLeavesTheErrorAlone()
    {
        addProject("App");
        auto model = makeModel();
        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(m_dir->filePath("gone"))));
        const std::optional<QString> error = model->codeError();
        QVERIFY(error);
        QSignalSpy busy(model.get(), &AppModel::codeBusyChanged);
        QCoro::waitFor(model->rescanCode());
        QCOMPARE(busy.count(), 0);
        QCOMPARE(model->codeError(), error);
    }

    void startCodeImportOpensTheSheetOnlyForAChosenFolder()
    {
        auto model = makeModel();
        model->startCodeImport();
        QCOMPARE(model->codeImport(), std::nullopt);

        m_chosenFolder = QUrl::fromLocalFile(xcodeFolder("p0deje__Maccy"));
        model->startCodeImport();
        QVERIFY(model->codeImport());
        QCOMPARE(model->codeImport()->folder, *m_chosenFolder);
    }

    void createsAProjectFromAnXcodeFolder()
    {
        auto model = makeModel();
        QCoro::waitFor(model->createProjectFromCode(QUrl::fromLocalFile(xcodeFolder("pointfreeco__isowords")),
                                                    "isowords", "iOS", "Games", "en-US", "A word game."));
        ProjectRecord *project = model->project();
        QVERIFY(project);
        QCOMPARE(project->name(), QStringLiteral("isowords"));
        QCOMPARE(project->appStory(), std::optional(QStringLiteral("A word game.")));
        QCOMPARE(project->codePath(), std::optional(xcodeFolder("pointfreeco__isowords")));
        const std::optional<CodeScan> scan = codeScan(*project);
        QVERIFY(scan);
        QCOMPARE(scan->storeKit.size(), 1);
        QCOMPARE(model->screen(), Screen::listing);
        QCOMPARE(model->codeError(), std::nullopt);
    }

    void projectFromAnUnreadableFolderStillOpensTheListing()
    {
        auto model = makeModel();
        QCoro::waitFor(model->createProjectFromCode(QUrl::fromLocalFile(m_dir->filePath("gone")), "Gone", "iOS", "",
                                                    "en-US", ""));
        QVERIFY(model->project());
        QCOMPARE(model->project()->appStory(), std::nullopt);
        QVERIFY(model->codeError());
        QCOMPARE(model->screen(), Screen::listing);
    }

    void fastlaneImportWhileTheVersionIsLive()
    {
        ProjectRecord *project = addProject("Antidote");
        project->setAscAppID(QStringLiteral("123"));
        project->setAscVersionEditable(false);
        m_store->save();
        auto model = makeModel();
        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder("Antidote-for-Tox__Antidote"))));
        QVERIFY(codeScan(*project)->fastlane);
        project->setVersion(QStringLiteral("2.3"));

        const QStringList messages = QCoro::waitFor(model->importFastlaneScreenshots());
        QCOMPARE(messages, QStringList{"2.3 is live. Create the next version before changing screenshots."});
        QVERIFY(project->screenshots().isEmpty());
    }

    void productsNeedALinkedAppAndAKey()
    {
        addProject("App");
        auto model = makeModel();
        const std::optional<QString> result = QCoro::waitFor(model->createStoreKitProducts({}));
        QCOMPARE(result, std::optional(QStringLiteral("Connect App Store Connect first.")));
    }
};

QTEST_GUILESS_MAIN(TestAppModelCode)
#include "tst_appmodelcode.moc"
