/*
 * Checks the code screen's model through its texts and flags, and then the drawn screen against
 * stored pictures. Every test starts from a fresh ScreenRig, which supplies the app, the project
 * store, a clock set by hand and the window. A project gets its scan in one of two ways: by
 * linking a real Xcode folder, or by filling in a CodeScan and writing its encoded form to the
 * project. The model is then given the app and read, while the picture test shows a QML stage over
 * the same app.
 */
#include "app/AppModel.h"
#include "code/CodeModel.h"
#include "code/CodeScreenModel.h"

#include "CodeLink.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

namespace {

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/CodeStage.qml"));
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// Folder names are passed whole, with both halves and the double underscore, such as
// Dimillian__IceCubesApp. cleanPath normalises the joined path before it is turned into a URL.
QString xcodeFolder(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/") + name);
}

} // namespace

class TestCodeScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Puts a project with a single en-US locale into the rig's store and saves, but does not open
    // it. A test that wants it on the screen has to call openProject as well.
    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}}));
        // Callers get the pointer that insert returns, not the one built above, so what they
        // change is the record the store's context handed out.
        project = m_rig->store().context()->insert(project);
        m_rig->store().save();
        return project;
    }

    ProjectRecord *openTally(AppModel &app)
    {
        ProjectRecord *project = addProject("Tally");
        app.openProject(project);
        return project;
    }

    // An Xcode scan of nothing, made now.
    CodeScan handMadeScan() const
    {
        CodeScan scan;
        scan.scannedAt = m_rig->manualClock.now();
        scan.kind = "Xcode";
        return scan;
    }

    // The project linked to a real Xcode folder, scanned, and open.
    ProjectRecord *linked(AppModel &app, const QString &folder)
    {
        // Takes everything after the first double underscore as the project's name:
        // "Dimillian__IceCubesApp" gives "IceCubesApp".
        ProjectRecord *project = addProject(folder.section(QLatin1String("__"), 1));
        app.openProject(project);
        // This model is needed for the linking alone. The scan it makes is kept with the project,
        // where codeScan(*project) still finds it after this local is gone.
        CodeModel code(&app);
        // waitFor runs the event loop until the coroutine ends, so the scan is complete before the
        // project is returned and before the model it runs on is destroyed.
        QCoro::waitFor(code.linkCodeFolder(QUrl::fromLocalFile(xcodeFolder(folder))));
        return project;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row sees a project or a clock time left by another.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    void withoutAnOpenAppTheScreenIsEmpty()
    {
        AppModel &app = m_rig->makeApp(Screen::code);
        CodeScreenModel code;
        code.setApp(&app);
        // The app is there but no project has been opened in it, and the model must answer both
        // questions with false.
        QVERIFY(!code.available());
        QVERIFY(!code.hasScan());
    }

    // A real scan: the header, the app-target card's lines, the cards' lines from the scan.
    void scannedProjectFillsTheCards()
    {
        AppModel &app = m_rig->makeApp(Screen::code);
        ProjectRecord *project = linked(app, "Dimillian__IceCubesApp");
        CodeScreenModel code;
        code.setApp(&app);
        QVERIFY(code.hasScan());
        QCOMPARE(code.folderLine(), QStringLiteral("Xcode project · Dimillian__IceCubesApp · read on this computer"));
        QCOMPARE(code.title(), QStringLiteral("What your code tells App Review."));
        QVERIFY(code.scanLine().startsWith(QStringLiteral("Scanned ")));
        QCOMPARE(code.targetRows().size(), 6);
        QCOMPARE(code.targetRows().first().title, QStringLiteral("Bundle ID"));
        // Expected counts are read from the stored scan rather than written out, so the cards are
        // compared with the very data they are drawn from.
        const std::optional<CodeScan> scan = codeScan(*project);
        QVERIFY(scan);
        QCOMPARE(code.permissions().size(), scan->permissions.size());
        QVERIFY(code.dependencyLine().startsWith(QString::number(scan->dependencies.size()) + " dependencies: "));
        // The ellipsis must appear exactly when there are more than 12 dependencies, so this holds
        // whichever side of the limit the folder falls on.
        QCOMPARE(code.dependencyLine().endsWith(QStringLiteral("…")), scan->dependencies.size() > 12);
        QCOMPARE(code.stringsLabel(), QStringLiteral("What your app says · ") + QString::number(scan->uiStrings.size())
                                          + QStringLiteral(" strings (stays on this computer)"));

        code.copyChecklist();
        QCOMPARE(QGuiApplication::clipboard()->text(), scan->privacyDraft());
        QCOMPARE(code.copyTitle(), QStringLiteral("Copied ✓"));
        // The link depends on the project having an App Store Connect app ID. Setting one must
        // show it straight away, with no save and no second setApp.
        QVERIFY(!code.privacyLinkShown());
        project->setAscAppID(QStringLiteral("6444915884"));
        QVERIFY(code.privacyLinkShown());

        // The switch is stored on the project, not just in the model.
        code.setFactsOn(false);
        QVERIFY(!project->codeFactsForNobi());

        // Unlinking drops the scan as well as the folder, so the header falls back to its "not
        // linked" wording.
        code.unlink();
        QVERIFY(!code.hasScan());
        QCOMPARE(code.folderLine(), QStringLiteral("Xcode project · not linked · read on this computer"));
    }

    // The cards' edge cases from a scan made by hand: an empty purpose string, a manifest that
    // lists a category without reasons, a category it lacks, 13 dependencies, then no privacy rows.
    void cardsOfAHandMadeScan()
    {
        AppModel &app = m_rig->makeApp(Screen::code);
        ProjectRecord *project = openTally(app);
        CodeScan scan = handMadeScan();
        // An empty purpose string still makes a row: the state says so and the detail stays empty.
        // Of the three evidence files only the first, Scan.swift, is expected in the row.
        scan.permissions = {CodeScan::Permission{.key = "NSCameraUsageDescription", .label = "Camera", .text = QString(),
                                                 .evidence = {"Scan.swift", "Photo.swift", "Other.swift"}}};
        CodeScan::PrivacyManifest manifest;
        manifest.path = "PrivacyInfo.xcprivacy";
        // The category is present with an empty list of reasons. Being listed is enough for the
        // "Declared" state checked below.
        manifest.accessedAPIs.insert("NSPrivacyAccessedAPICategoryFileTimestamp", {});
        scan.privacyManifest = manifest;
        scan.requiredReasonAPIs.insert("NSPrivacyAccessedAPICategoryFileTimestamp", {"Files.swift"});
        scan.requiredReasonAPIs.insert("NSPrivacyAccessedAPICategoryUserDefaults", {"Settings.swift"});
        // Thirteen is the smallest count that overflows the line: dep1 to dep12 are named, dep13
        // is replaced by the ellipsis, and the leading number still says 13.
        for (int i = 1; i <= 13; ++i)
            scan.dependencies.append({.name = QStringLiteral("dep%1").arg(i), .source = "SwiftPM"});
        // The project receives an encoded copy, so later edits to the local scan reach the screen
        // only when it is encoded and set again, as happens further down.
        project->setCodeScanData(scan.encoded());
        m_rig->store().save();

        CodeScreenModel code;
        code.setApp(&app);
        QVERIFY(code.hasScan());
        const QList<CodeLine> permissions = code.permissions();
        QCOMPARE(permissions.size(), 1);
        QCOMPARE(permissions[0].state, QStringLiteral("No purpose string"));
        QCOMPARE(permissions[0].detail, QString());
        QCOMPARE(permissions[0].extra, QStringLiteral("used by Scan.swift"));
        QCOMPARE(code.manifestStatus(), QStringLiteral("PrivacyInfo.xcprivacy found."));
        const QList<CodeLine> apis = code.reasonAPIs();
        QCOMPARE(apis.size(), 2);
        // File timestamps come first and user defaults second. The manifest lists only the first,
        // which is why the two states differ.
        QCOMPARE(apis[0].state, QStringLiteral("Declared"));
        QCOMPARE(apis[1].state, QStringLiteral("Not declared"));
        QCOMPARE(code.dependencyLine(),
                 QStringLiteral("13 dependencies: dep1, dep2, dep3, dep4, dep5, dep6, dep7, dep8, dep9, dep10, dep11, dep12…"));
        // Without the camera nothing collects data.
        scan.permissions.clear();
        // This second write is not saved, yet the same model must already answer from it.
        project->setCodeScanData(scan.encoded());
        QCOMPARE(code.privacyExplanation(),
                 QStringLiteral("Nothing found that collects data. If no SDK or server of yours receives user data, the "
                                "answer is “Data Not Collected”."));
        code.copyChecklist();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Data Not Collected (confirm no SDK or server receives user data)."));
        // The hand-made scan holds nothing about purchases or fastlane, so both cards stay hidden.
        QVERIFY(!code.purchasesShown());
        QVERIFY(!code.fastlaneShown());
    }

    // The all-clear line names only what the scan found to check.
    void allClearLineNamesWhatWasChecked_data()
    {
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("manifest");
        QTest::addColumn<QString>("line");
        QTest::newRow("icon and manifest")
            << true << true
            << "Purpose strings, privacy manifest, iPad screenshots, icon, purchases and languages all line up.";
        QTest::newRow("neither") << false << false
                                 << "Purpose strings, iPad screenshots, purchases and languages all line up. No app icon "
                                    "was found in the project to check. There's no privacy manifest; nothing found in "
                                    "the code needs one yet.";
        QTest::newRow("no icon") << false << true
                                 << "Purpose strings, privacy manifest, iPad screenshots, purchases and languages all "
                                    "line up. No app icon was found in the project to check.";
    }

    void allClearLineNamesWhatWasChecked()
    {
        QFETCH(bool, icon);
        QFETCH(bool, manifest);
        QFETCH(QString, line);
        AppModel &app = m_rig->makeApp(Screen::code);
        ProjectRecord *project = openTally(app);
        CodeScan scan = handMadeScan();
        // Leaving iconSize unset is what "no icon" means to the model. The line then drops the
        // word "icon" from its list and adds a sentence of its own about it.
        if (icon)
            scan.iconSize = 1024;
        if (manifest)
            scan.privacyManifest = CodeScan::PrivacyManifest{.path = "PrivacyInfo.xcprivacy"};
        project->setCodeScanData(scan.encoded());
        m_rig->store().save();
        CodeScreenModel code;
        code.setApp(&app);
        QCOMPARE(code.allClearLine(), line);
    }

    void screenMatchesGolden_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("scanned light full") << "Dimillian__IceCubesApp" << false << 1100 << "code-scanned-light-1100.png";
        QTest::newRow("scanned dark compact") << "Dimillian__IceCubesApp" << true << 560 << "code-scanned-dark-560.png";
        QTest::newRow("fastlane dark full") << "Antidote-for-Tox__Antidote" << true << 1100 << "code-fastlane-dark-1100.png";
        // An empty folder name stands for a project that was never linked.
        QTest::newRow("empty light compact") << "" << false << 560 << "code-empty-light-560.png";
        // Two app targets: the picker, its closed chevron as clear as its text in either scheme.
        QTest::newRow("targets dark full") << "BlueWallet__BlueWallet" << true << 1100 << "code-targets-dark-1100.png";
        QTest::newRow("targets light compact") << "BlueWallet__BlueWallet" << false << 560 << "code-targets-light-560.png";
    }
    void screenMatchesGolden()
    {
        QFETCH(QString, folder);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        AppModel &app = m_rig->makeApp(Screen::code);
        // Only linked projects get a scan, so for the empty row the clock below is left as the rig
        // set it.
        if (folder.isEmpty())
            app.openProject(addProject("Tally"));
        else
            linked(app, folder);
        // Two hours after the scan, whenever the test runs.
        if (const std::optional<CodeScan> scan = app.project() ? codeScan(*app.project()) : std::nullopt)
            m_rig->manualClock.set(scan->scannedAt.addSecs(2 * 3600));
        // The clock has to be set before the window is shown, so that the first drawing already
        // uses the later time.
        auto view = m_rig->show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // contentHeight is read only once the layout has come to rest; the 800 above is just a
        // starting height.
        ScreenRig::settle(*view);
        // The window grows or shrinks to the whole page, so the picture covers the parts that
        // would need scrolling. Rounding up keeps a last partial row: 1203.2 becomes 1204.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        // The resize lays the page out again, so it must settle a second time before it is
        // compared.
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end, after the class.
QTEST_MAIN(TestCodeScreen)
#include "tst_codescreen.moc"
