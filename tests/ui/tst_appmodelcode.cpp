#include "app/AppModel.h"

#include "Clock.h"
#include "CodeLink.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Settings.h"

#include <QCoroTask>
#include <QDir>
#include <QSignalSpy>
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

    std::unique_ptr<ScreenRig> m_rig;
    std::optional<QUrl> m_chosenFolder;

    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}}));
        project = m_rig->store().context()->insert(project);
        m_rig->store().snapshot(project, "Project created", "baseline");
        m_rig->manualClock.advance(1);
        return project;
    }

    std::unique_ptr<AppModel> makeModel()
    {
        AppModel::Services services = m_rig->services();
        services.connection = nullptr;
        services.chooseCodeFolder = [this] { return m_chosenFolder; };
        return std::make_unique<AppModel>(Screen::audit, std::move(services));
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_chosenFolder.reset();
    }

    void cleanup() { m_rig.reset(); }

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
        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(m_rig->dir().filePath("gone"))));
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
        QCoro::waitFor(model->linkCodeFolder(QUrl::fromLocalFile(m_rig->dir().filePath("gone"))));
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
        QCoro::waitFor(model->createProjectFromCode(QUrl::fromLocalFile(m_rig->dir().filePath("gone")), "Gone", "iOS", "",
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
        m_rig->store().save();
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
