/*
 * Drives the onboarding's model directly, without showing a window: its steps and texts, what each
 * way out leaves in the app, and the events sent along the way. Each test gets its own ScreenRig
 * from init(), and makeApp() puts the rig's stub account into the services so that takeEvents()
 * can read and clear what was tracked. Tests typically walk to a step with goTo(), discard the
 * events of that walk with takeEvents(), then act and compare what is left. Some cases replace a
 * stub with a loopback server or a scripted folder chooser.
 */
#include "app/AccountStoreLink.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "home/XcodeImportModel.h"
#include "onboarding/OnboardingModel.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "ScreenRig.h"
#include "Settings.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

using Properties = AccountLink::Properties;

// Builds the properties expected with an event; the index is text, as the model sends it. `extra`
// goes in last, so it would win over a base key of the same name. For example, props("setup", 2,
// "prePublish", {{"audit", "1"}}) gives step "setup", index "2", path "prePublish" and audit "1".
Properties props(const QString &step, int index, const QString &path, const Properties &extra = {})
{
    Properties out{{"step", step}, {"index", QString::number(index)}, {"path", path}};
    out.insert(extra);
    return out;
}

} // namespace

class TestOnboarding : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // The model over an app with the stub account, so that every event is seen.
    AppModel &makeApp(AppModel::Services services)
    {
        // Overwrites whatever account the caller put into the services. A test that needs another
        // account, or none, has to call the rig's makeApp() itself.
        services.account = &m_rig->account;
        return m_rig->makeApp(Screen::audit, services);
    }
    AppModel &makeApp() { return makeApp(m_rig->services()); }

    // The events the stub account was given since the last call.
    QList<std::pair<QString, Properties>> takeEvents()
    {
        // The stub keeps names and properties in two parallel lists, where entry i of both is one
        // event. They are cleared together, or later events would be paired with the wrong
        // properties.
        QList<std::pair<QString, Properties>> out;
        for (qsizetype i = 0; i < m_rig->account.tracked.size(); ++i)
            out.append({m_rig->account.tracked[i], m_rig->account.trackedProperties[i]});
        m_rig->account.tracked.clear();
        m_rig->account.trackedProperties.clear();
        return out;
    }

    // Sets the path first, because the last page depends on it, and then moves forward only: a
    // step already reached leaves the flow where it is. The walk sends step events of its own, so
    // a test that compares events exactly calls takeEvents() after it.
    static void goTo(OnboardingModel &flow, int step, const QString &path)
    {
        flow.setPathName(path);
        while (flow.step() < step)
            flow.advance();
    }

private Q_SLOTS:
    // QtTest calls this before each test function and before each data row, so rows don't share a
    // rig.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // The test's local models are gone by now, so the rig is destroyed after the flows that point
    // to its app.
    void cleanup() { m_rig.reset(); }

    void firstRunShowsItAndFinishingKeepsItAway()
    {
        AppModel &first = makeApp();
        QVERIFY(first.showOnboarding());
        OnboardingModel flow(&first);
        goTo(flow, 2, "connect");
        flow.skip();
        QVERIFY(!first.showOnboarding());
        QCOMPARE(m_rig->settings().value(Settings::onboardedKey).toBool(), true);
        // A second app over the same rig stands for the next launch: it has to find the key that
        // skip() stored.
        QVERIFY(!makeApp().showOnboarding());
    }

    // Every row of the tables: the page, Nobi's line and mood, the caption and the buttons.
    void tables_data()
    {
        // An empty skip or primary title means that the button isn't offered. The page follows
        // from step and path together: step 2 is "connect", "xcode" or, for "prePublish", "draft".
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("primary");
        QTest::newRow("welcome") << 0 << "connect" << "welcome"
                                 << "Hoo! I'm Nobi. I read App Store listings for a living." << "wave"
                                 << "Takes about a minute · no sign-up" << false << "" << "Let's go";
        // The caption counts from one while the step counts from zero, so step 1 reads "Step 2 of
        // 3".
        QTest::newRow("start") << 1 << "xcode" << "path" << "Got an app already, or starting from an idea?"
                               << "idle" << "Step 2 of 3" << true << "" << "Continue";
        // The stub connection is no connection model: no panel, no primary button.
        QTest::newRow("connect, no connection model")
            << 2 << "connect" << "connect" << "Your .p8 goes in the keychain. I never send it anywhere." << "clip"
            << "Your key stays in the keychain on this computer." << true << "Set up later" << "";
        QTest::newRow("xcode") << 2 << "xcode" << "xcode"
                               << "I read your project here. Your code never leaves this computer." << "scan"
                               << "Read on this computer · never uploaded" << true << "Skip, look around first" << "";
        QTest::newRow("pre-publish") << 2 << "prePublish" << "draft" << "Name it. We'll fill the rest together."
                                     << "clip" << "Local draft · autosaved" << true << "Skip, look around first"
                                     << "Create & audit";
    }

    void tables()
    {
        QFETCH(int, step);
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(QString, line);
        QFETCH(QString, mood);
        QFETCH(QString, caption);
        QFETCH(bool, back);
        QFETCH(QString, skip);
        QFETCH(QString, primary);
        AppModel &app = makeApp();
        OnboardingModel flow(&app);
        goTo(flow, step, path);
        QCOMPARE(flow.step(), step);
        QCOMPARE(flow.page(), page);
        QCOMPARE(flow.mascotLine(), line);
        QCOMPARE(flow.mascotMood(), mood);
        QCOMPARE(flow.footerNote(), caption);
        QCOMPARE(flow.backShown(), back);
        QCOMPARE(flow.skipTitle(), skip);
        QCOMPARE(flow.primaryTitle(), primary);
    }

    // Forward and back each send the step they reach; choosing a card sends nothing.
    void backAndForthSendStepEvents()
    {
        AppModel &app = makeApp();
        OnboardingModel flow(&app);
        // shown() reports the page the flow opens on; without it the list would begin with
        // "start".
        flow.shown();
        flow.advance();
        flow.setPathName("xcode");
        flow.setPathName("xcode");
        flow.setPathName("nonsense"); // not a path: nothing changes
        QCOMPARE(flow.pathName(), QStringLiteral("xcode"));
        flow.advance();
        flow.goBack();
        const auto events = takeEvents();
        // Four events: one from shown(), two from advance() and one from goBack(). The three
        // setPathName() calls add none, whether the path is new, repeated or unknown.
        QCOMPARE(events.size(), 4);
        QCOMPARE(events[0], std::pair(QStringLiteral("onboarding_step"), props("welcome", 0, "connect")));
        // Still "connect": this event was sent on reaching the page, before the card was chosen.
        // The next one carries "xcode".
        QCOMPARE(events[1], std::pair(QStringLiteral("onboarding_step"), props("start", 1, "connect")));
        QCOMPARE(events[2], std::pair(QStringLiteral("onboarding_step"), props("setup", 2, "xcode")));
        QCOMPARE(events[3], std::pair(QStringLiteral("onboarding_step"), props("start", 1, "xcode")));
        // Values survive the way back and forth.
        QCOMPARE(flow.pathName(), QStringLiteral("xcode"));
    }

    void draftName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("created"); // empty: "Create & audit" stays disabled
        // An empty second column marks a name that must be refused, and draftName() takes its
        // other branch for it.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces and tabs") << " \t " << "";
        QTest::newRow("only line breaks") << "\n\n" << "";
        // Spaces and tabs go at both ends, while the space inside the name stays.
        QTest::newRow("spaces around") << "  Pocket Ledger\t" << "Pocket Ledger";
    }

    // The idea path: the trimmed name, iOS, en-US and the chosen category; then the audit.
    void draftName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, created);
        AppModel &app = makeApp();
        OnboardingModel flow(&app);
        QCOMPARE(flow.newCategory(), QStringLiteral("Productivity"));
        goTo(flow, 2, "prePublish");
        flow.setNewName(typed);
        flow.setNewCategory("Finance");
        // Drops the step events of the walk, so that only what primary() sends is compared below.
        takeEvents();
        QCOMPARE(flow.canContinue(), !created.isEmpty());
        QCOMPARE(flow.primaryEnabled(), !created.isEmpty());
        // Called even when the button is disabled, because the model itself has to refuse: no
        // project, no event, and the onboarding stays.
        flow.primary();
        if (created.isEmpty()) {
            QVERIFY(app.projects().isEmpty());
            QVERIFY(app.showOnboarding());
            QVERIFY(takeEvents().isEmpty());
            return;
        }
        QCOMPARE(app.projects().size(), 1);
        ProjectRecord *project = app.project();
        QVERIFY(project);
        QCOMPARE(project->name(), created);
        QCOMPARE(project->platform(), QStringLiteral("iOS"));
        QCOMPARE(project->primaryLocale(), QStringLiteral("en-US"));
        QCOMPARE(project->primaryCategory(), std::optional<QString>("Finance"));
        QCOMPARE(project->source(), QStringLiteral("prePublish"));
        QVERIFY(!app.showOnboarding());
        QCOMPARE(app.screen(), Screen::audit);
        // Compares the whole list, so finishing must send this one event and no further step
        // event.
        QCOMPARE(takeEvents(), (QList<std::pair<QString, Properties>>{
                                   {"onboarding_complete", props("setup", 2, "prePublish", {{"audit", "1"}})}}));
    }

    void setUpLaterGoesHome()
    {
        AppModel &app = makeApp();
        OnboardingModel flow(&app);
        goTo(flow, 2, "connect");
        takeEvents();
        flow.skip();
        QCOMPARE(takeEvents(), (QList<std::pair<QString, Properties>>{
                                   {"onboarding_complete", props("setup", 2, "connect", {{"audit", "0"}})}}));
        // The app was made on the audit screen, so this shows that skip() really moved it. The "0"
        // under "audit" in the event says the same.
        QCOMPARE(app.screen(), Screen::home);
        QVERIFY(!app.showOnboarding());
    }

    // Against the loopback App Store Connect: before an import the mood scans and there is no
    // primary button; once an app is imported, "Run first audit" ends on its audit.
    void connectPathRunsTheFirstAudit()
    {
        // The connection has to be in the services before the app is made, since the flow learns
        // from the app whether there is one.
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        QVERIFY(connection);
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        const QString appID = m_rig->ascApps()->addGeneratedApp(QStringLiteral("730"), 1, 1, 0);
        AppModel::Services services = m_rig->services();
        services.connection = connection;
        AppModel &app = makeApp(services);
        OnboardingModel flow(&app);
        QVERIFY(flow.hasConnection());
        goTo(flow, 2, "connect");
        QCOMPARE(flow.mascotMood(), QStringLiteral("scan"));
        QVERIFY(flow.primaryTitle().isEmpty());

        // "Start a pre-publish project" turns the page into the draft without changing the step.
        flow.prePublishChosen();
        QCOMPARE(flow.step(), 2);
        QCOMPARE(flow.page(), QStringLiteral("draft"));
        QCOMPARE(flow.footerNote(), QStringLiteral("Local draft · autosaved"));
        // Back on the path page, "connect" is chosen again before advancing, because the detour
        // had switched the flow to the draft.
        flow.goBack();
        flow.setPathName("connect");
        flow.advance();

        // Created after the navigation above, so it counts only the signals of the loading and the
        // import.
        QSignalSpy changed(&flow, &OnboardingModel::changed);
        // waitFor() keeps the event loop running until the coroutine ends, so replies can arrive
        // while the test stands here.
        QCoro::waitFor(connection->loadApps());
        std::optional<ImportedListing::App> chosen;
        // Looks the app up by the ID the fake gave it and not by position, so the order of the
        // list doesn't matter.
        for (const ImportedListing::App &listed : connection->apps()) {
            if (listed.id == appID)
                chosen = listed;
        }
        QVERIFY(chosen);
        QCoro::waitFor(connection->importApp(*chosen, false));
        QTRY_COMPARE(flow.primaryTitle(), QStringLiteral("Run first audit"));
        // The comparison above polls the title and would pass without any signal. This line checks
        // that a view bound to the flow would have been told of the change.
        QVERIFY(changed.size() > 0);
        QCOMPARE(flow.mascotMood(), QStringLiteral("clip"));
        // While the onboarding shows, the import opens the project and leaves the screen.
        QVERIFY(app.project());
        QCOMPARE(app.project()->ascAppID(), std::optional<QString>(appID));
        takeEvents();
        flow.primary();
        QVERIFY(!app.showOnboarding());
        QCOMPARE(app.screen(), Screen::audit);
        QCOMPARE(takeEvents().first().second.value("audit"), QStringLiteral("1"));
    }

    // The Xcode page: closing the sheet without a new project keeps the page; a project made by
    // the sheet ends the onboarding on its audit.
    void xcodeSheetClosing()
    {
        const QString folder =
            QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/p0deje__Maccy"));
        AppModel::Services services = m_rig->services();
        int asked = 0;
        bool cancel = true;
        // Stands in for the folder dialog, with an empty result for a cancel. It captures by
        // reference, so changing `cancel` later changes the next answer, and `asked` counts how
        // often the dialog was wanted.
        services.chooseCodeFolder = [&]() -> std::optional<QUrl> {
            ++asked;
            return cancel ? std::nullopt : std::optional<QUrl>(QUrl::fromLocalFile(folder));
        };
        AppModel &app = makeApp(services);
        OnboardingModel flow(&app);
        goTo(flow, 2, "xcode");

        // Cancelling the folder panel changes nothing but the remembered project.
        flow.chooseProjectFolder();
        QCOMPARE(asked, 1);
        QVERIFY(!app.codeImport());
        // Empty because no project was open when the button was pressed.
        QCOMPARE(flow.projectBeforeImport(), std::nullopt);

        // The sheet closed with no project open: the page stays.
        cancel = false;
        flow.chooseProjectFolder();
        QVERIFY(app.codeImport());
        // Clearing the import is how the sheet closes. No project was open before and none is now,
        // so the flow sees nothing new and stays.
        app.setCodeImport(std::nullopt);
        QVERIFY(app.showOnboarding());

        // The same project still open: the page stays.
        app.createProject("Before", "iOS", "Productivity", "en-US");
        ProjectRecord *before = app.project();
        flow.chooseProjectFolder();
        // The flow remembers the open project's ID at the press. On closing, only a project other
        // than this one ends the onboarding.
        QCOMPARE(flow.projectBeforeImport(), std::optional<QUuid>(before->id()));
        app.setCodeImport(std::nullopt);
        QVERIFY(app.showOnboarding());

        // The sheet creates a project and closes: the onboarding ends on the audit.
        flow.chooseProjectFolder();
        // The real sheet model takes over here: setApp() gives it the folder that the flow left in
        // the app.
        XcodeImportModel sheet;
        sheet.setApp(&app);
        QCOMPARE(sheet.folder(), QUrl::fromLocalFile(folder));
        // Reading comes before create(), which uses what was read: the name "Maccy" expected below
        // is typed nowhere in this test.
        QCoro::waitFor(sheet.readFolder());
        takeEvents();
        QVERIFY(QCoro::waitFor(sheet.create()));
        QVERIFY(!app.codeImport());
        QVERIFY(!app.showOnboarding());
        QVERIFY(app.project() != before);
        QCOMPARE(app.project()->name(), QStringLiteral("Maccy"));
        QCOMPARE(app.screen(), Screen::audit);
        // Only the last event is pinned, which leaves room for others sent while the project is
        // made.
        QCOMPARE(takeEvents().last(),
                 std::pair(QStringLiteral("onboarding_complete"), props("setup", 2, "xcode", {{"audit", "1"}})));
    }

    void sampleFromThePathPage()
    {
        // Inserted before the app is made, so that the app starts with the sample among its
        // projects.
        SampleProjects::insert(m_rig->store());
        AppModel &app = makeApp();
        OnboardingModel flow(&app);
        flow.advance();
        // Drops the event of the step to the path page, so the choice of the sample comes first in
        // the next list.
        takeEvents();
        flow.exploreSample();
        QCOMPARE(app.projects().size(), 1); // the sample already there is opened, no second one
        QVERIFY(isSample(*app.project()));
        QCOMPARE(app.screen(), Screen::audit);
        QVERIFY(!app.showOnboarding());
        const auto events = takeEvents();
        // The flow ends from the second page, so both events report "start" with index 1 and the
        // path that was preselected.
        QCOMPARE(events.first(), std::pair(QStringLiteral("sample_chosen"), props("start", 1, "connect")));
        QCOMPARE(events.last(),
                 std::pair(QStringLiteral("onboarding_complete"), props("start", 1, "connect", {{"audit", "1"}})));
    }

    void withoutAnAccountNothingIsSent()
    {
        // Goes past this class's makeApp(), which would put the stub account into the services.
        AppModel &app = m_rig->makeApp(Screen::audit);
        OnboardingModel flow(&app);
        flow.shown();
        flow.advance();
        flow.skip();
        // Each of the three calls above sends an event when there is an account. Without one they
        // must still work, and skip() must still end the onboarding.
        QVERIFY(m_rig->account.tracked.isEmpty());
        QVERIFY(!app.showOnboarding());
    }

    // The demonstration inputs: later values apply, one there before the view is not.
    void demoInputs()
    {
        AppModel &app = makeApp();
        // Set before the flow exists, so the flow must not take it up: the name is still empty
        // below.
        app.setDemoOnboardingName(QStringLiteral("Early"));
        OnboardingModel flow(&app);
        flow.setLaunchedAsDemo(false);
        QVERIFY(!flow.demo());
        QVERIFY(flow.newName().isEmpty());
        // A step that arrives later switches the demonstration on and moves the flow to the draft
        // path.
        app.setDemoOnboardingStep(2);
        QVERIFY(flow.demo());
        QCOMPARE(flow.step(), 2);
        QCOMPARE(flow.pathName(), QStringLiteral("prePublish"));
        // The flow goes from step 0 to step 2 in one move and reports only the step it lands on.
        QCOMPARE(takeEvents(), (QList<std::pair<QString, Properties>>{
                                   {"onboarding_step", props("setup", 2, "prePublish")}}));
        app.setDemoOnboardingName(QStringLiteral("Pocket"));
        QCOMPARE(flow.newName(), QStringLiteral("Pocket"));
        QCOMPARE(flow.newCategory(), QStringLiteral("Health & Fitness"));
        // Taking the input away doesn't rewind: the flow keeps the step it was given.
        app.setDemoOnboardingStep(std::nullopt);
        QCOMPARE(flow.step(), 2);
        // A step beyond the names reports the last name.
        app.setDemoOnboardingStep(5);
        // The index is passed on as given, 5, while the name stays at the last one, "setup", and
        // the page remains the draft.
        QCOMPARE(takeEvents().last().second, props("setup", 5, "prePublish"));
        QCOMPARE(flow.page(), QStringLiteral("draft"));
    }

    void sizes_data()
    {
        // The expected panel widths fit 34 % of the available width, held between 300 and 470; the
        // mascot sizes fit 38 %, held between 180 and 340.
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("panel");
        QTest::addColumn<double>("mascot");
        // Both lower limits apply: 34 % of 473 is about 161, raised to 300, and 38 % is 179.74,
        // raised to 180.
        QTest::newRow("smallest") << 473.0 << 300.0 << 180.0;
        QTest::newRow("minimum window") << 580.0 << 300.0 << 220.4;
        QTest::newRow("860") << 860.0 << 300.0 << 326.8;
        // Just past two limits: 34 % of 895 is 304.3, now above the panel's minimum, and 38 % is
        // 340.1, cut to the mascot's maximum. At 860 it is the other way round: 292.4 is raised to
        // 300, and 326.8 stands.
        QTest::newRow("895") << 895.0 << 304.3 << 340.0;
        QTest::newRow("1280") << 1280.0 << 435.2 << 340.0;
        // 34 % of 1400 would be 476, so the panel stops at 470.
        QTest::newRow("1400") << 1400.0 << 470.0 << 340.0;
    }

    void sizes()
    {
        QFETCH(double, available);
        QFETCH(double, panel);
        QFETCH(double, mascot);
        // QCOMPARE allows a small relative difference between doubles, so rounding in the
        // multiplication doesn't fail a row.
        QCOMPARE(OnboardingModel::mascotPanelWidth(available), panel);
        QCOMPARE(OnboardingModel::mascotSize(available), mascot);
    }

    void appearanceAndPalette()
    {
        AppModel &app = makeApp();
        OnboardingModel flow(&app);
        QCOMPARE(OnboardingModel::appearanceChoices().first().title, QStringLiteral("Match system"));
        // A choice goes straight through to the app's own theme and palette, with no step that
        // confirms it.
        flow.chooseAppearance("dark");
        QCOMPARE(app.themeName(), QStringLiteral("dark"));
        flow.choosePalette("Mint");
        QCOMPARE(app.paletteName(), QStringLiteral("Mint"));
        QCOMPARE(OnboardingModel::categoryChoices().size(), 26);
    }

    // The events reach the loopback backend as the account sends them.
    void eventsReachTheBackend()
    {
        AccountStore *account = m_rig->signInToBackend();
        QVERIFY(account);
        // The services hold only the address of this link, so it is declared before the flow and
        // outlives it.
        AccountStoreLink link(*account);
        AppModel::Services services = m_rig->services();
        services.account = &link;
        // The rig's makeApp() is called directly, because the one of this class would replace the
        // link with the stub.
        AppModel &app = m_rig->makeApp(Screen::audit, services);
        OnboardingModel flow(&app);
        flow.shown();
        flow.advance();
        flow.setPathName("prePublish");
        flow.advance();
        flow.setNewName("Pocket");
        flow.primary();
        // Asks the backend anew at each call, which lets QTRY_COMPARE poll it until the requests
        // have come in. Other tracked events are filtered out by their prefix.
        auto onboarding = [this] {
            QList<QJsonObject> out;
            for (const QJsonObject &call : m_rig->backend()->procedureCalls("track_event")) {
                if (call.value("p_name").toString().startsWith("onboarding_"))
                    out.append(call);
            }
            return out;
        };
        // One from shown(), two from advance() and one completion from primary().
        QTRY_COMPARE(onboarding().size(), 4);
        // Each event is its own request, so they may arrive in any order.
        QSet<QString> arrived;
        // Turns each event into one line of text, its name and its compact JSON. QJsonObject keeps
        // its keys sorted, so equal properties give equal text in whatever order they were
        // written.
        for (const QJsonObject &call : onboarding()) {
            arrived.insert(call.value("p_name").toString() + QLatin1Char(' ')
                           + QString::fromUtf8(QJsonDocument(call.value("p_props").toObject()).toJson(QJsonDocument::Compact)));
        }
        const auto event = [](const char *name, const QJsonObject &props) {
            return QString::fromUtf8(name) + QLatin1Char(' ')
                   + QString::fromUtf8(QJsonDocument(props).toJson(QJsonDocument::Compact));
        };
        // The indexes are strings here too: a number 0 would give other JSON text and not match.
        // The "start" event isn't looked up by name; it is covered by the count of four.
        QVERIFY(arrived.contains(event("onboarding_step", {{"step", "welcome"}, {"index", "0"}, {"path", "connect"}})));
        QVERIFY(arrived.contains(event("onboarding_step", {{"step", "setup"}, {"index", "2"}, {"path", "prePublish"}})));
        QVERIFY(arrived.contains(event("onboarding_complete",
                                       {{"step", "setup"}, {"index", "2"}, {"path", "prePublish"}, {"audit", "1"}})));
    }
};

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
