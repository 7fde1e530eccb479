/*
 * Drives the sheet model that turns an Xcode project folder into a new project: reading the
 * folder, prefilling name, platform, locale and category, creating the project, and drafting its
 * story through a fake backend. Each test builds an app from the rig, makes a model with sheet(),
 * then fills it either with readFolder() on a folder from the test data or with preload() and a
 * hand-built scan. Only after that are edits, create() or draft() tried. Coroutines are run with
 * QCoro::waitFor, so the checks that follow see the finished state.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "home/XcodeImportModel.h"

#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// VELMO_TESTDATA_DIR has to be a string literal set by the build, since it is joined to the path
// piece at compile time.
QString xcodeFolder(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/") + name);
}

QString rowValue(const QList<ImportSummaryRow> &rows, const QString &label)
{
    for (const ImportSummaryRow &row : rows) {
        if (row.label == label)
            return row.value;
    }
    return QStringLiteral("<none>");
}

// A full reply for the "project_brief" call. Only the story, the category guess and the questions
// vary; an empty question list is sent as an empty array, not as a missing key.
QJsonObject briefResult(const QString &story, const QString &category, const QStringList &questions)
{
    return {{"story", story},
            {"what_it_does", "Counts"},
            {"audience", "Everyone"},
            {"features", QJsonArray{}},
            {"category_guess", category},
            {"monetization_guess", "Free"},
            {"open_questions", QJsonArray::fromStringList(questions)}};
}

} // namespace

// The rig owns what makeApp() returns by reference. A model held in a test's local variable is
// destroyed when the test returns, before cleanup() drops the rig, so it does not outlive the app
// it points to.
class TestXcodeImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // The model comes back with its app and folder set but nothing read: canCreate() is still
    // false until readFolder() or preload() has run.
    std::unique_ptr<XcodeImportModel> sheet(AppModel &app, const QString &folder)
    {
        auto model = std::make_unique<XcodeImportModel>();
        model->setApp(&app);
        // fromLocalFile() does not look at the disk, so a made-up path such as /nowhere/Counter
        // works for tests that use preload().
        model->setFolder(QUrl::fromLocalFile(folder));
        return model;
    }

    // Only the display name is set, so everything else the sheet shows from this scan is a
    // fallback, unless a test sets more.
    static CodeScan bareScan()
    {
        CodeScan scan;
        scan.displayName = QStringLiteral("Counter");
        return scan;
    }

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no row
    // sees projects or backend calls left by another.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    // The real folders: the two reads run off the main thread and prefill the sheet.
    void readsRealFolders_data()
    {
        // Column names and types must match the QFETCH lines below, and each row's values must
        // follow the order of the columns.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("purchases");
        // The version reads as marketing version, then build number in brackets: 2.7.1 with build
        // 62 gives "2.7.1 (62)".
        QTest::newRow("Maccy") << "p0deje__Maccy" << "Maccy" << "macOS" << "en-US" << "org.p0deje.Maccy"
                               << "2.7.1 (62)" << "Productivity" << "none in a StoreKit file";
        // The expected name, "Icy Sky", differs from the folder's IcySky, so this row fails if the
        // folder name is used where the project has its own.
        QTest::newRow("IcySky") << "Dimillian__IcySky" << "Icy Sky" << "iOS" << "en-US"
                                << "com.thomasricouard.GlowSky" << "1.0 (1)" << "Social Networking"
                                << "none in a StoreKit file";
        QTest::newRow("isowords") << "pointfreeco__isowords" << "isowords" << "iOS" << "en-US"
                                  << "co.pointfree.IsoWordsTesting" << "1.3 (105)" << "Productivity" << "Full Game!";
        // A region with an underscore is not a locale code: the sheet falls back to en-US.
        QTest::newRow("BlueWallet") << "BlueWallet__BlueWallet" << "BlueWallet" << "iOS" << "en-US"
                                    << "io.bluewallet.bluewallet" << "8.0.2 (1703279999)" << "Finance"
                                    << "none in a StoreKit file";
        QTest::newRow("Antidote") << "Antidote-for-Tox__Antidote" << "Antidote" << "iOS" << "English"
                                  << "me.dvor.Antidote" << "1.3.5 (30)" << "Productivity" << "none in a StoreKit file";
    }

    void readsRealFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, platform);
        QFETCH(QString, locale);
        QFETCH(QString, bundleID);
        QFETCH(QString, version);
        QFETCH(QString, category);
        QFETCH(QString, purchases);
        AppModel &app = m_rig->makeApp(Screen::home);
        auto model = sheet(app, xcodeFolder(folder));
        QCOMPARE(model->headerLabel(), QStringLiteral("Xcode project \u00B7 ") + folder);
        // Before any read the header already names the folder, while the title says reading is
        // under way and creating is blocked.
        QCOMPARE(model->title(), QStringLiteral("Reading your project…"));
        QVERIFY(!model->canCreate());
        // waitFor() spins an event loop until the task ends, which lets results from the other
        // thread arrive.
        QCoro::waitFor(model->readFolder());
        QVERIFY(model->ready());
        QCOMPARE(model->title(), QStringLiteral("Here's what we found."));
        QCOMPARE(model->name(), name);
        QCOMPARE(model->platform(), platform);
        QCOMPARE(model->locale(), locale);
        QCOMPARE(model->category(), category);
        // The chosen locale must be in the list even when it is an unusual one such as "English",
        // or the sheet could not show its own value.
        QVERIFY(model->languageChoices().contains(locale));
        QCOMPARE(rowValue(model->appRows(), "Bundle ID"), bundleID);
        QCOMPARE(rowValue(model->appRows(), "Version"), version);
        QVERIFY(!rowValue(model->appRows(), "Languages in the app").isEmpty());
        QCOMPARE(rowValue(model->foundRows(), "In-app purchases"), purchases);
        QCOMPARE(rowValue(model->foundRows(), "Docs"), QStringLiteral("README.md"));
        // The shared folders hold no images: the sheet shows the initial, never a path outside.
        QVERIFY(model->iconSource().isEmpty());
        QVERIFY(model->canCreate());
    }

    void regionsBecomeLocaleCodes_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("locale");
        // A bare "en" is widened to "en-US", while "de-DE" and "English" pass through unchanged.
        QTest::newRow("en") << "en" << "en-US";
        QTest::newRow("de-DE") << "de-DE" << "de-DE";
        QTest::newRow("English") << "English" << "English";
        QTest::newRow("underscore") << "en_US" << "en-US";
        QTest::newRow("path") << "../x" << "en-US";
        // A malformed region is replaced, not repaired: "de DE" gives "en-US", not "de-DE".
        QTest::newRow("space") << "de DE" << "en-US";
        QTest::newRow("empty") << "" << "en-US";
    }

    void regionsBecomeLocaleCodes()
    {
        QFETCH(QString, region);
        QFETCH(QString, locale);
        AppModel &app = m_rig->makeApp(Screen::home);
        auto model = sheet(app, "/nowhere/Counter");
        CodeScan scan = bareScan();
        scan.developmentRegion = region;
        model->preload(scan, {});
        QCOMPARE(model->locale(), locale);
        QVERIFY(model->languageChoices().contains(locale));
        const QStringList choices = model->languageChoices();
        // The project's own locale may be an addition to the usual choices, so the order is
        // checked for each region. The comparison is QString's own, by character code, not by
        // language rules.
        QVERIFY(std::is_sorted(choices.cbegin(), choices.cend()));
    }

    void prefillAndSummaryRows()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        auto model = sheet(app, "/nowhere/Counter");
        // No display name here, so the name has to come from the last part of the folder path.
        CodeScan scan;
        scan.buildNumber = QStringLiteral("7"); // no marketing version: no Version row
        // A category type that matches nothing falls back to Productivity.
        scan.categoryType = QStringLiteral("public.app-category.no-such-thing");
        // Camera has a purpose text; Microphone is known only from its use in code. Both are
        // listed, and only the second counts as missing a purpose string.
        scan.permissions = {{.key = "NSCameraUsageDescription", .label = "Camera", .text = "To scan", .evidence = {}},
                            {.key = "NSMicrophoneUsageDescription", .label = "Microphone", .text = {},
                             .evidence = {"AVAudioSession · Rec.swift"}}};
        // With an empty display name the product is listed by its id, "pro.monthly".
        scan.storeKit = {{.id = "pro.monthly", .type = "Auto-Renewable", .displayName = "", .price = {}, .period = {}, .introOffer = {}}};
        CodeScan::Fastlane fastlane;
        // The 2500-character description becomes the story, cut to 2000. The de-DE entry has no
        // texts but still counts as a language, hence "2 languages".
        fastlane.locales = {{"en-US", {{"description", QString(2500, u'x')}}}, {"de-DE", {}}};
        fastlane.screenshots = {{"en-US", {"1.png"}}};
        scan.fastlane = fastlane;
        ProjectReader::Result read;
        // Seven docs against a row that names five: the rest shows as "+2", while the privacy line
        // gives the full count of 7.
        for (int i = 1; i <= 7; ++i)
            read.docs.append({QStringLiteral("doc%1.md").arg(i), QStringLiteral("text")});
        model->preload(scan, read);

        QCOMPARE(model->name(), QStringLiteral("Counter")); // the folder's name
        QCOMPARE(model->category(), QStringLiteral("Productivity"));
        QCOMPARE(model->story().size(), 2000);
        QCOMPARE(rowValue(model->appRows(), "Version"), QStringLiteral("<none>"));
        const QList<ImportSummaryRow> found = model->foundRows();
        QCOMPARE(rowValue(found, "Permissions"), QStringLiteral("Camera, Microphone \u00B7 1 missing a purpose string"));
        QCOMPARE(rowValue(found, "In-app purchases"), QStringLiteral("pro.monthly"));
        QCOMPARE(rowValue(found, "Existing store text"), QStringLiteral("fastlane: 2 languages, screenshots"));
        QCOMPARE(rowValue(found, "Docs"), QStringLiteral("doc1.md, doc2.md, doc3.md, doc4.md, doc5.md +2"));
        QCOMPARE(rowValue(found, "Sign-in"), QStringLiteral("<none>"));
        QCOMPARE(model->privacyLine(), QStringLiteral("Sends the facts above, your README and .md files (7) and the "
                                                      "folder outline. Never your code."));

        // The opposite case: a version without a build number has no brackets. Permissions,
        // purchases and docs keep their rows and say there are none, while the store text row is
        // left out.
        auto empty = sheet(app, "/nowhere/Empty");
        CodeScan versioned = bareScan();
        versioned.marketingVersion = QStringLiteral("2.1");
        empty->preload(versioned, {});
        QCOMPARE(rowValue(empty->appRows(), "Version"), QStringLiteral("2.1"));
        QCOMPARE(rowValue(empty->foundRows(), "Permissions"), QStringLiteral("none"));
        QCOMPARE(rowValue(empty->foundRows(), "In-app purchases"), QStringLiteral("none in a StoreKit file"));
        QCOMPARE(rowValue(empty->foundRows(), "Docs"), QStringLiteral("no README or .md files"));
        QCOMPARE(rowValue(empty->foundRows(), "Existing store text"), QStringLiteral("<none>"));
    }

    // Whitespace of any of these kinds counts as no name, but spaces around real text do not block
    // creating.
    void blankNamesCannotCreate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("spaces and tabs") << " \t " << false;
        QTest::newRow("line breaks") << "\n\r\n" << false;
        QTest::newRow("a name") << "  Counter " << true;
    }

    void blankNamesCannotCreate()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        AppModel &app = m_rig->makeApp(Screen::home);
        auto model = sheet(app, "/nowhere/Counter");
        model->preload(bareScan(), {});
        // The name is set after preload(), which prefills it, so the typed value is the one being
        // judged.
        model->setName(name);
        QCOMPARE(model->canCreate(), enabled);
    }

    void createsTheProjectWithTheFolderLinked()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        auto model = sheet(app, xcodeFolder("p0deje__Maccy"));
        QCoro::waitFor(model->readFolder());
        // The padding is there to show that create() trims both ends: the project is stored as
        // "Maccy" and its story as "Clipboard manager."
        model->setName(QStringLiteral("  Maccy\n"));
        model->setStory(QStringLiteral("  Clipboard manager.\n\n"));
        // A spy records only what is emitted after it is attached, so it has to exist before
        // create() runs.
        QSignalSpy closed(model.get(), &XcodeImportModel::closeRequested);
        QVERIFY(QCoro::waitFor(model->create()));
        QCOMPARE(closed.size(), 1);
        ProjectRecord *project = app.project();
        QVERIFY(project);
        QCOMPARE(project->name(), QStringLiteral("Maccy"));
        QCOMPARE(project->platform(), QStringLiteral("macOS"));
        QCOMPARE(project->appStory(), std::optional<QString>(QStringLiteral("Clipboard manager.")));
        QVERIFY(project->codePath().has_value());
        QCOMPARE(app.screen(), Screen::listing);
        QVERIFY(!model->creating());
    }

    // The sheet can go with its model as it closes; the model leaves the rest to whoever closed it.
    void aModelGoneAsItsSheetClosesDoesNothingMore()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        const QString folder = xcodeFolder("p0deje__Maccy");
        // The request is placed on the app first, so the check at the end can show that the
        // deleted model did not clear it.
        app.requestCodeImport(QUrl::fromLocalFile(folder));
        // Ownership is released because the handler below deletes the model; a unique_ptr would
        // delete it a second time.
        XcodeImportModel *model = sheet(app, folder).release();
        QCoro::waitFor(model->readFolder());
        bool closed = false;
        // The handler runs directly inside the emit, so the model is already gone when create()
        // continues. From there on, create() must not touch any member.
        QObject::connect(model, &XcodeImportModel::closeRequested, [&] {
            closed = true;
            delete model;
        });
        // The result lives in the task, not in the model, so it can still be read after the
        // delete.
        QVERIFY(QCoro::waitFor(model->create()));
        QVERIFY(closed);
        QVERIFY(app.codeImport());
        QCOMPARE(app.projects().size(), 1);
    }

    // The sheet can also go as its model turns busy: then no project is made.
    void aModelGoneAsItStartsCreatingMakesNoProject()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        XcodeImportModel *model = sheet(app, xcodeFolder("p0deje__Maccy")).release();
        QCoro::waitFor(model->readFolder());
        QObject::connect(model, &XcodeImportModel::creatingChanged, [model] {
            // The signal also tells of the flag going down, so the model is deleted only on the
            // way up, before a project exists.
            if (model->creating())
                delete model;
        });
        QVERIFY(!QCoro::waitFor(model->create()));
        QVERIFY(app.projects().isEmpty());
    }

    // A folder that cannot be linked: the project stands and is shown, and the sheet stays to say
    // why, offering only to close.
    void aFolderThatCannotBeLinkedIsSaidOnTheSheet()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        app.requestCodeImport(QUrl::fromLocalFile(QStringLiteral("/nowhere/Counter")));
        auto model = sheet(app, "/nowhere/Counter");
        model->preload(bareScan(), {});
        QSignalSpy closed(model.get(), &XcodeImportModel::closeRequested);
        // True here means that the project was made, not that its folder was linked; the failed
        // link shows in errorText() instead.
        QVERIFY(QCoro::waitFor(model->create()));
        QCOMPARE(closed.size(), 0);
        QVERIFY(model->pending());
        ProjectRecord *project = app.project();
        QVERIFY(project);
        QCOMPARE(project->name(), QStringLiteral("Counter"));
        QVERIFY(!project->codePath());
        QCOMPARE(app.screen(), Screen::listing);
        QVERIFY(model->errorText().startsWith(QStringLiteral("Couldn't read the folder: ")));
        QVERIFY(model->errorText().endsWith(QStringLiteral(" Link it again to restore access.")));
        QVERIFY(model->created());
        // Creating stays blocked after a partial success, so a second press cannot make a second
        // project from the same sheet.
        QVERIFY(!model->canCreate());
        QCOMPARE(model->closeTitle(), QStringLiteral("Close"));
        QCOMPARE(app.projects().size(), 1);
    }

    void withoutAStoreTheSheetStaysOpenAndSaysSo()
    {
        AppModel::Services services = m_rig->services();
        // The services are a local copy, so they have to be changed before makeApp() receives
        // them.
        services.store = nullptr;
        services.connection = nullptr;
        AppModel &app = m_rig->makeApp(Screen::home, services);
        auto model = sheet(app, "/nowhere/Counter");
        model->preload(bareScan(), {});
        QSignalSpy closed(model.get(), &XcodeImportModel::closeRequested);
        QVERIFY(!QCoro::waitFor(model->create()));
        QCOMPARE(closed.size(), 0);
        QVERIFY(!model->errorText().isEmpty());
        QCOMPARE(model->name(), QStringLiteral("Counter"));
        // Unlike the failed link above, nothing was made here, so the name is kept and the user
        // may try again.
        QVERIFY(model->canCreate());
    }

    // --- the brief -----------------------------------------------------------------------------

    void draftSignedOutOnlyOpensSignIn()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        auto model = sheet(app, "/nowhere/Counter");
        model->preload(bareScan(), {});
        // Nobody signed in on this rig, so draft() ends by asking the app for sign-in and leaves
        // the story empty.
        QCoro::waitFor(model->draft());
        QVERIFY(app.showSignIn());
        QVERIFY(!model->drafting());
        QVERIFY(model->story().isEmpty());
    }

    void draftFillsStoryCategoryAndQuestions()
    {
        QVERIFY(m_rig->signInToBackend());
        // The guess is in lower case on purpose: it has to match the known category "Food & Drink"
        // regardless of case.
        m_rig->backend()->setAIResult("project_brief", briefResult("It counts.", "food & drink", {"Price?"}));
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::home, services);
        auto model = sheet(app, xcodeFolder("pointfreeco__isowords"));
        QCoro::waitFor(model->readFolder());
        // Reading may have prefilled a story. It is cleared so that the draft goes straight into
        // the field.
        model->setStory({});
        model->setName(QStringLiteral(" isowords "));
        QCOMPARE(model->draftTitle(), QStringLiteral("✦ Draft it with Nobi"));
        QCoro::waitFor(model->draft());
        QCOMPARE(model->story(), QStringLiteral("It counts."));
        QCOMPARE(model->category(), QStringLiteral("Food & Drink"));
        QCOMPARE(model->openQuestions(), QStringList{"Price?"});
        QCOMPARE(model->draftTitle(), QStringLiteral("✦ Redraft with Nobi"));
        const QList<QJsonObject> calls = m_rig->backend()->aiCalls();
        QCOMPARE(calls.size(), 1);
        const QJsonObject input = calls[0].value("input").toObject();
        QCOMPARE(input.value("name").toString(), QStringLiteral(" isowords ")); // as typed
        // Every doc that was read goes into the request, so the two counts must agree.
        QCOMPARE(input.value("docs").toArray().size(), model->reading()->docs.size());
        QVERIFY(!input.value("facts").toArray().isEmpty());

        // A later reply without questions clears the list; an unknown guess keeps the category.
        m_rig->backend()->setAIResult("project_brief", briefResult("Again.", "Board games", {}));
        QCoro::waitFor(model->draft());
        QVERIFY(model->openQuestions().isEmpty());
        QCOMPARE(model->category(), QStringLiteral("Food & Drink"));
    }

    void typingDuringTheRequestKeepsTheUsersText()
    {
        QVERIFY(m_rig->signInToBackend());
        m_rig->backend()->setAIResult("project_brief", briefResult("Nobi's story.", "Games", {}));
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::home, services);
        auto model = sheet(app, "/nowhere/Counter");
        model->preload(bareScan(), {});
        // The task starts at the call and runs up to its first wait, so the busy state can be
        // checked before any event loop turns.
        QCoro::Task<> drafting = model->draft();
        QVERIFY(model->drafting());
        QCOMPARE(model->draftTitle(), QStringLiteral("Reading…"));
        // This edit falls between the request and its reply. The reply must then be set aside as
        // an offer instead of replacing the typed text.
        model->setStory(QStringLiteral("My own words."));
        // A task can be moved but not copied, so it is handed over to waitFor().
        QCoro::waitFor(std::move(drafting));
        QCOMPARE(model->story(), QStringLiteral("My own words."));
        QCOMPARE(model->offeredDraft(), QStringLiteral("Nobi's story."));
        // Accepting the offer replaces the story and empties the offer, so it cannot be taken
        // twice.
        model->useOfferedDraft();
        QCOMPARE(model->story(), QStringLiteral("Nobi's story."));
        QVERIFY(model->offeredDraft().isEmpty());
    }

    void aFailedDraftKeepsTheStory()
    {
        QVERIFY(m_rig->signInToBackend());
        // The failure is set for the next matching POST, so it must be in place before draft()
        // sends its request.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, "provider_error"));
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::home, services);
        auto model = sheet(app, "/nowhere/Counter");
        model->preload(bareScan(), {});
        model->setStory(QStringLiteral("Mine."));
        QCoro::waitFor(model->draft());
        QCOMPARE(model->story(), QStringLiteral("Mine."));
        // The busy flag must drop after a failure too, or the sheet would stay stuck in its
        // reading state.
        QVERIFY(!model->drafting());
        QVERIFY(!model->errorText().isEmpty());
    }
};

// Supplies main() with the application object that the event loops need. The .moc include follows
// because a Q_OBJECT class declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestXcodeImport)
#include "tst_xcodeimport.moc"
