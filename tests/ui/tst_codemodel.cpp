/*
 * Runs CodeModel through linking, rescanning, importing and creating products, on real Xcode
 * folders from the test data and against a loopback App Store Connect. A ScreenRig supplies the
 * store, the clock and the services; an AppModel is built from those services and a CodeModel on
 * top of it. Where a test needs an existing project, it adds it before making the model, then
 * checks results on the project record as well as on the models. Asynchronous calls are awaited
 * with QCoro::waitFor, so each step has finished before the next check.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "code/CodeModel.h"

#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ImportedListing.h"
#include "CodeLink.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "json/StoredJSON.h"

#include <QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

// The path is cleaned because tests compare it as a string with the project's codePath().
// VELMO_TESTDATA_DIR must be a string literal, since it is joined to the next one at compile time.
QString xcodeFolder(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/") + name);
}

} // namespace

// Holds what the tests share: the rig, the current code model and the answer of the folder
// chooser. init() and cleanup() renew these around each test function and each data row.
class TestCodeModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // The code model over the last application model made.
    std::unique_ptr<CodeModel> m_code;
    // What the folder chooser returns; nullopt means that no folder was picked. The callback reads
    // it when called, so a test may set it after the model is made.
    std::optional<QUrl> m_chosenFolder;

    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}}));
        // The pointer returned by insert() replaces the local one, so the snapshot and the caller
        // work on the object the context hands back.
        project = m_rig->store().context()->insert(project);
        m_rig->store().snapshot(project, "Project created", "baseline");
        // Moves the clock on so that a second project added in the same test gets a later time
        // than this one.
        m_rig->manualClock.advance(1);
        return project;
    }

    // Makes a model with no App Store Connect connection and with a folder chooser that needs no
    // dialog. It starts on the audit screen, so finding the listing screen later proves a switch.
    // The new CodeModel replaces the previous one and is given a plain pointer to the returned
    // model, so the caller has to keep that model while using m_code.
    std::unique_ptr<AppModel> makeModel()
    {
        AppModel::Services services = m_rig->services();
        services.connection = nullptr;
        services.chooseCodeFolder = [this] { return m_chosenFolder; };
        auto model = std::make_unique<AppModel>(Screen::audit, std::move(services));
        m_code = std::make_unique<CodeModel>(model.get());
        return model;
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_chosenFolder.reset();
    }

    void cleanup()
    {
        // The code model goes before the rig, whose services it works with through the application
        // model.
        m_code.reset();
        m_rig.reset();
    }

    // Each name is a folder under xcode-projects and becomes its own row, so a failure names the
    // folder. A folder added here must contain an Xcode project, because the test requires the
    // scan to find one.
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
        // Attached before linking, so the count of 2 covers exactly one change to busy and one
        // back.
        QSignalSpy busy(m_code.get(), &CodeModel::busyChanged);

        QCoro::waitFor(m_code->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder(folder))));

        QCOMPARE(busy.count(), 2);
        QVERIFY(!m_code->busy());
        QCOMPARE(m_code->error(), std::nullopt);
        ProjectRecord *project = model->project();
        QCOMPARE(project->codePath(), std::optional(xcodeFolder(folder)));
        // The scan is read from the project record rather than from the model, which shows that
        // linking stored it there.
        const std::optional<CodeScan> scan = codeScan(*project);
        QVERIFY(scan);
        QVERIFY2(scan->projectFile, "the scan found the Xcode project");

        // The rescan of a linked folder runs the same way and keeps the link.
        QCoro::waitFor(m_code->rescanCode());
        QCOMPARE(m_code->error(), std::nullopt);
        QVERIFY(codeScan(*project));

        // Unlinking has to clear both the bookmark and the stored scan; a scan left behind would
        // describe a folder the project no longer has.
        m_code->unlinkCodeFolder();
        QCOMPARE(project->codeBookmark(), std::nullopt);
        QCOMPARE(codeScan(*project), std::nullopt);
    }

    // The folder "gone" is never created, so linking fails, sets an error and leaves the project
    // without a bookmark. The next attempt that succeeds must clear the error.
    void failedLinkReportsUntilTheNextAttempt()
    {
        addProject("App");
        auto model = makeModel();
        QCoro::waitFor(m_code->linkCodeFolder(QUrl::fromLocalFile(m_rig->dir().filePath("gone"))));
        QVERIFY(!m_code->busy());
        QCOMPARE(m_code->error(), std::optional(QStringLiteral("Couldn't read the folder: The linked code folder is "
                                                                  "no longer there. Link it again. Link it again to "
                                                                  "restore access.")));
        QCOMPARE(model->project()->codeBookmark(), std::nullopt);

        // Created after the failure, so the single signal counted is the one that clears the
        // error; a successful link must not emit another.
        QSignalSpy errors(m_code.get(), &CodeModel::errorChanged);
        QCoro::waitFor(m_code->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder("Dimillian__IcySky"))));
        QCOMPARE(m_code->error(), std::nullopt);
        QCOMPARE(errors.count(), 1);
    }

    // With no linked folder a rescan has nothing to do. It must return without touching busy,
    // hence 0 signals, and must leave the message of the earlier failed link in place.
    void rescanWithoutLinkLeavesTheErrorAlone()
    {
        addProject("App");
        auto model = makeModel();
        QCoro::waitFor(m_code->linkCodeFolder(QUrl::fromLocalFile(m_rig->dir().filePath("gone"))));
        const std::optional<QString> error = m_code->error();
        QVERIFY(error);
        QSignalSpy busy(m_code.get(), &CodeModel::busyChanged);
        QCoro::waitFor(m_code->rescanCode());
        QCOMPARE(busy.count(), 0);
        QCOMPARE(m_code->error(), error);
    }

    // No project is added, so the import can be started without one. With no folder chosen
    // codeImport() stays empty; otherwise it carries the chosen URL unchanged.
    void startCodeImportOpensTheSheetOnlyForAChosenFolder()
    {
        auto model = makeModel();
        m_code->startCodeImport();
        QCOMPARE(model->codeImport(), std::nullopt);

        m_chosenFolder = QUrl::fromLocalFile(xcodeFolder("p0deje__Maccy"));
        m_code->startCodeImport();
        QVERIFY(model->codeImport());
        QCOMPARE(model->codeImport()->folder, *m_chosenFolder);
    }

    // There is no project beforehand: the call itself creates one, makes it current, links and
    // scans the folder, and opens the listing.
    void createsAProjectFromAnXcodeFolder()
    {
        auto model = makeModel();
        QCoro::waitFor(m_code->createProjectFromCode(QUrl::fromLocalFile(xcodeFolder("pointfreeco__isowords")),
                                                    "isowords", "iOS", "Games", "en-US", "A word game."));
        ProjectRecord *project = model->project();
        QVERIFY(project);
        QCOMPARE(project->name(), QStringLiteral("isowords"));
        QCOMPARE(project->appStory(), std::optional(QStringLiteral("A word game.")));
        QCOMPARE(project->codePath(), std::optional(xcodeFolder("pointfreeco__isowords")));
        const std::optional<CodeScan> scan = codeScan(*project);
        QVERIFY(scan);
        // Depends on the contents of the test folder, whose scan must give exactly one StoreKit
        // product.
        QCOMPARE(scan->storeKit.size(), 1);
        QCOMPARE(model->screen(), Screen::listing);
        QCOMPARE(m_code->error(), std::nullopt);
    }

    // A failed scan must not cost the user the new project: it is still created and its listing
    // opened, with the failure in error(). The empty story is kept as nullopt, not as an empty
    // string.
    void projectFromAnUnreadableFolderStillOpensTheListing()
    {
        auto model = makeModel();
        QCoro::waitFor(m_code->createProjectFromCode(QUrl::fromLocalFile(m_rig->dir().filePath("gone")), "Gone", "iOS", "",
                                                    "en-US", ""));
        QVERIFY(model->project());
        QCOMPARE(model->project()->appStory(), std::nullopt);
        QVERIFY(m_code->error());
        QCOMPARE(model->screen(), Screen::listing);
    }

    void fastlaneImportWhileTheVersionIsLive()
    {
        ProjectRecord *project = addProject("Antidote");
        project->setAscAppID(QStringLiteral("123"));
        // Together with the app ID this makes the version count as live, which is what blocks the
        // screenshot import below.
        project->setAscVersionEditable(false);
        m_rig->store().save();
        auto model = makeModel();
        QCoro::waitFor(m_code->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder("Antidote-for-Tox__Antidote"))));
        // Makes sure there is fastlane data to import, so that the refusal below can only come
        // from the live version.
        QVERIFY(codeScan(*project)->fastlane);
        // Set after linking, while the project was still at 1.0. The message has to quote 2.3, so
        // it must use the version at the time of the import.
        project->setVersion(QStringLiteral("2.3"));

        const ScreenshotImport imported = QCoro::waitFor(m_code->importFastlaneScreenshots());
        QCOMPARE(imported.problems, QStringList{"2.3 is live. Create the next version before changing screenshots."});
        QCOMPARE(imported.added, 0);
        QCOMPARE(imported.message(), QStringLiteral("2.3 is live. Create the next version before changing screenshots."));
        QVERIFY(project->screenshots().isEmpty());
    }

    // The line counts what was really added and says what went wrong, never a success for nothing.
    void screenshotImportMessage_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QString>("message");
        QTest::newRow("all added") << 4 << QStringList() << "Imported 4 screenshots. Check them in Screenshots.";
        // Only the first three problems are shown, joined by a dot; the fourth is dropped. With
        // nothing added there is no "Imported 0" in front of them.
        QTest::newRow("none added, four problems")
            << 0 << QStringList{"a.png: too small", "b.png: too small", "c.png: not a picture", "d.png: too small"}
            << "a.png: too small · b.png: too small · c.png: not a picture";
        // When some were added and some failed, the count comes first and the problem takes the
        // place of the hint to check them in Screenshots.
        QTest::newRow("some added") << 2 << QStringList{"c.png: not a picture"}
                                    << "Imported 2 screenshots. c.png: not a picture";
        QTest::newRow("nothing listed") << 0 << QStringList() << "Imported 0 screenshots. Check them in Screenshots.";
    }
    void screenshotImportMessage()
    {
        QFETCH(int, added);
        QFETCH(QStringList, problems);
        QFETCH(QString, message);
        QCOMPARE((ScreenshotImport{.added = added, .problems = problems}.message()), message);
    }

    // The chosen app target is kept with the project and the folder is read again for it.
    void chosenTargetIsStoredAndScanned()
    {
        // Tries the folders in turn and uses the first whose scan has at least two app targets.
        // The return after the checks ends the test, so QFAIL is reached only when no folder
        // qualifies.
        for (const char *folder : {"pointfreeco__isowords", "Dimillian__IceCubesApp", "BlueWallet__BlueWallet",
                                      "Automattic__simplenote-ios"}) {
            ProjectRecord *project = addProject(folder);
            auto model = makeModel();
            // Each pass adds another project, so the one just made is opened explicitly before
            // linking.
            model->openProject(project);
            QCoro::waitFor(m_code->linkCodeFolder(QUrl::fromLocalFile(xcodeFolder(folder))));
            const std::optional<CodeScan> scan = codeScan(*project);
            QVERIFY(scan);
            if (scan->appTargets.size() < 2)
                continue;
            // Picks a target that differs from the current one. With targets A and B and B current
            // it takes A; with A current, or none, it takes B. Choosing the current target again
            // would prove nothing.
            const QString other = scan->target == scan->appTargets.last() ? scan->appTargets.first() : scan->appTargets.last();
            QCoro::waitFor(m_code->chooseTarget(other));
            QVERIFY(!m_code->error());
            QCOMPARE(project->codeTarget(), std::optional<QString>(other));
            QCOMPARE(codeScan(*project)->target, std::optional<QString>(other));
            return;
        }
        QFAIL("no test project has two app targets");
    }

    // Against the loopback App Store Connect: a product it already has is not sent again, and a run
    // that stopped at a failure goes on from the products that exist.
    void creationGoesOnFromTheProductsThatExist()
    {
        ConnectionModel *asc = m_rig->connectAppStoreConnect();
        QVERIFY(asc && asc->isConnected());
        // The peer checks the token's times against the rig's clock.
        m_rig->appStoreConnect()->setClock(&m_rig->manualClock);
        const QString appID = m_rig->ascApps()->addGeneratedApp(QStringLiteral("700"), 1, 1, 0);
        ProjectRecord *project = addProject("Tally");
        project->setAscAppID(appID);
        // This product is stored in the project's commerce data before the run, so creation has to
        // recognise coins by its product ID and skip it.
        ImportedListing::CommerceItem coins;
        coins.id = QStringLiteral("iap-1");
        coins.name = QStringLiteral("Coins");
        coins.productID = QStringLiteral("coins");
        coins.kind = QStringLiteral("CONSUMABLE");
        coins.state = QStringLiteral("APPROVED");
        project->setCommerceData(StoredJSON::encode(ImportedListing::CommerceItem::toJson({coins})));
        m_rig->store().save();
        // makeModel() would set the connection to null, so the model is built by hand here with
        // the rig's connection.
        AppModel::Services services = m_rig->services();
        services.connection = asc;
        auto model = std::make_unique<AppModel>(Screen::code, std::move(services));
        model->openProject(project);
        m_code = std::make_unique<CodeModel>(model.get());

        const auto product = [](const QString &id, const QString &type) {
            CodeScan::StoreKitProduct p;
            p.id = id;
            p.type = type;
            return p;
        };
        // The order matters: coins exists already, so gems is the first one sent and meets the
        // queued failure. pro.monthly is a subscription and is not posted to this path, which
        // leaves gems and unlock as the two to create.
        const QList<CodeScan::StoreKitProduct> products{product("coins", "Consumable"), product("gems", "Consumable"),
                                                        product("pro.monthly", "AutoRenewable"),
                                                        product("unlock", "NonConsumable")};
        const QString path = QStringLiteral("/v2/inAppPurchases");
        // One queued error answers one POST. The second run finds the queue empty and gets the
        // fake server's ordinary replies.
        m_rig->appStoreConnect()->enqueue("POST", path,
                                          FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Conflict",
                                                                                        "The product ID is taken."));
        const std::optional<QString> failed = QCoro::waitFor(m_code->createStoreKitProducts(products));
        QVERIFY(failed);
        QVERIFY2(failed->startsWith(QStringLiteral("Created 0. gems: ")), qPrintable(*failed));
        // A single request shows that the run stopped at gems and didn't go on to unlock.
        QCOMPARE(m_rig->appStoreConnect()->requests("POST", path).size(), 1);

        const std::optional<QString> done = QCoro::waitFor(m_code->createStoreKitProducts(products));
        QVERIFY2(!done, qPrintable(done.value_or(QString())));
        // The count includes the first run: one failed request for gems, then gems and unlock
        // again, 1 + 2 = 3. Sending coins as well would make it 4.
        QCOMPARE(m_rig->appStoreConnect()->requests("POST", path).size(), 3);
    }

    // The product list is empty, yet the message is still expected, so the connection is checked
    // before the list. The text comes back as the call's result, where nullopt would mean success.
    void productsNeedALinkedAppAndAKey()
    {
        addProject("App");
        auto model = makeModel();
        const std::optional<QString> result = QCoro::waitFor(m_code->createStoreKitProducts({}));
        QCOMPARE(result, std::optional(QStringLiteral("Connect App Store Connect first.")));
    }
};

// Creates a QCoreApplication, which gives waitFor() the event loop it needs without any window
// system.
QTEST_GUILESS_MAIN(TestCodeModel)
#include "tst_codemodel.moc"
