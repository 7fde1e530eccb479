/*
 * Checks the settings screen's model, the sign-in sheet's model, the feedback link and the website
 * task links by calling them directly and comparing the strings, flags and files they give back.
 * Each test starts from a new ScreenRig, which supplies the services, the fake backend, the key
 * store and a working directory. Tests that need an app take it from the rig and then hand it to a
 * model, so what the model shows comes from that app's state. The longer tests are single walks in
 * which each step starts from the state the step before left, so their order matters.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "components/OnlyInAppStoreConnectModel.h"
#include "settings/AccountModel.h"
#include "settings/Feedback.h"
#include "settings/SettingsModel.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "BundleInfo.h"
#include "FakeBackend.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

// The settings screen's model and the sign-in sheet's texts, over the loopback backend and App Store
// Connect, and the feedback link.
class TestSettingsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Builds an app that already has an App Store Connect key. The connection goes into the
    // services before makeApp(), because the app receives them in that call; theTeamKey() then
    // reaches the connection through the rig.
    AppModel &connectedApp()
    {
        AppModel::Services services = m_rig->services();
        services.connection = m_rig->connectAppStoreConnect();
        return m_rig->makeApp(Screen::settings, services);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // state left by another.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // Runs after the test function has returned, so the models and spies on its stack are already
    // destroyed when the rig goes.
    void cleanup() { m_rig.reset(); }

    // --- feedback link ------------------------------------------------------------------------

    void feedbackQuery_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shortVersion");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("query");
        // The build goes in brackets after the version, giving "1.2 (45)" with the space encoded
        // as %20, and a two-part system version is filled up to three parts: 14.5 becomes 14.5.0.
        QTest::newRow("version and build") << "bug" << "1.2" << "45" << "14.5" << "type=bug&app=1.2%20(45)&macos=14.5.0";
        // An empty build drops the brackets and the space before them.
        QTest::newRow("no build number") << "feature" << "1.2" << "" << "15.0" << "type=feature&app=1.2&macos=15.0.0";
        // The space before the bracket stays even with no version in front of it, so the value
        // starts with %20.
        QTest::newRow("no short version") << "question" << "" << "45" << "12" << "type=question&app=%20(45)&macos=12.0.0";
        // The app key is kept with an empty value, and a system version that is not a number
        // becomes 0.0.0.
        QTest::newRow("nothing known") << "bug" << "" << "" << "rolling" << "type=bug&app=&macos=0.0.0";
        // A bare plus in a query is commonly read as a space, so it has to travel as %2B.
        QTest::newRow("plus sign encoded") << "bug" << "2.0+beta" << "" << "6.1.3" << "type=bug&app=2.0%2Bbeta&macos=6.1.3";
        // A version with too many parts is not cut down to 1.2.3; the whole of it counts as
        // unknown.
        QTest::newRow("four parts unread") << "bug" << "1" << "" << "1.2.3.4" << "type=bug&app=1&macos=0.0.0";
        QTest::newRow("blank in the system version") << "bug" << "1" << "" << "12. 1" << "type=bug&app=1&macos=0.0.0";
    }

    void feedbackQuery()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shortVersion);
        QFETCH(QString, build);
        QFETCH(QString, system);
        QFETCH(QString, query);
        BundleInfo info;
        info.setValue(BundleInfo::shortVersionKey, shortVersion);
        info.setValue(BundleInfo::bundleVersionKey, build);
        // QVERIFY leaves the function when the kind is unknown, so the dereference below is
        // reached only with a value.
        const std::optional<Feedback::Kind> parsed = Feedback::kindFromRaw(kind);
        QVERIFY(parsed);
        const QUrl url = Feedback::url(*parsed, info, system);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/contact"));
        // Compared fully encoded, because QUrl's default form turns %20 back into a space and
        // would hide whether the link was encoded.
        QCOMPARE(url.query(QUrl::FullyEncoded), query);
    }

    // Only the start of the sentence is compared. Without a version its place stays empty, which
    // leaves two spaces between the name and the dot. A kind outside the known set gives no value
    // instead of a default.
    void aboutText()
    {
        BundleInfo info;
        info.setValue(BundleInfo::shortVersionKey, QStringLiteral("1.2"));
        QVERIFY(Feedback::aboutText(info).startsWith(QStringLiteral("Velmo 1.2 · Made by ")));
        QVERIFY(Feedback::aboutText(BundleInfo()).startsWith(QStringLiteral("Velmo  · Made by ")));
        QVERIFY(!Feedback::kindFromRaw(u"praise"));
    }

    // Only the first link depends on the app id; the other two are the same in all three rows.
    void websiteTasks_data()
    {
        QTest::addColumn<std::optional<QString>>("appID");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("linked app") << std::optional<QString>("1234567890")
                                    << QStringList({"https://appstoreconnect.apple.com/apps/1234567890/distribution/privacy",
                                                    "https://appstoreconnect.apple.com/business",
                                                    "https://appstoreconnect.apple.com/apps"});
        // With no id the first task falls back to the list of apps, the same address as the third.
        QTest::newRow("no app") << std::optional<QString>()
                                << QStringList({"https://appstoreconnect.apple.com/apps",
                                                "https://appstoreconnect.apple.com/business",
                                                "https://appstoreconnect.apple.com/apps"});
        // An id that makes no address leaves its row without a link.
        QTest::newRow("id with a space") << std::optional<QString>("12 34")
                                         << QStringList({"", "https://appstoreconnect.apple.com/business",
                                                         "https://appstoreconnect.apple.com/apps"});
    }

    void websiteTasks()
    {
        QFETCH(std::optional<QString>, appID);
        QFETCH(QStringList, links);
        QStringList shown;
        // An empty QUrl turns into an empty string, which is what the row with the malformed id
        // expects in first place.
        for (const WebsiteTask &task : OnlyInAppStoreConnectModel::rows(appID))
            shown.append(task.url.toString());
        QCOMPARE(shown, links);
    }

    // --- tabs and appearance ------------------------------------------------------------------

    void tabsAndAppearance()
    {
        AppModel &app = m_rig->makeApp(Screen::settings);
        SettingsModel model;
        model.setApp(&app);
        QCOMPARE(model.tab(), QStringLiteral("Appearance"));
        QCOMPARE(model.section(), QStringLiteral("appearance"));
        model.setTab(QStringLiteral("Data & privacy"));
        QCOMPARE(model.section(), QStringLiteral("data"));
        // A name the model does not know is not refused: section() falls through to "about", so a
        // misspelt tab name shows that section.
        model.setTab(QStringLiteral("anything else"));
        QCOMPARE(model.section(), QStringLiteral("about"));

        // Created after the tab changes, so the count of 3 below stands for one signal each from
        // theme, motion and palette.
        QSignalSpy appearance(&model, &SettingsModel::appearanceChanged);
        model.chooseTheme(QStringLiteral("dark"));
        model.chooseMotion(QStringLiteral("calm"));
        model.choosePalette(QStringLiteral("Berry"));
        QCOMPARE(app.themeName(), QStringLiteral("dark"));
        QCOMPARE(app.motionName(), QStringLiteral("calm"));
        QCOMPARE(appearance.size(), 3);
        // Gathers every selected swatch instead of stopping at the first, so two selected at once
        // would fail the comparison.
        QStringList selected;
        for (const PaletteSwatch &swatch : model.palettes()) {
            if (swatch.selected)
                selected.append(swatch.name);
        }
        QCOMPARE(selected, QStringList({"Berry"}));
        QCOMPARE(model.palettes().size(), 8);

        // A stored name that is no palette selects none.
        app.setPaletteName(QStringLiteral("Chartreuse"));
        // The name was set on the app, not through the model, so Berry losing its mark shows that
        // the selection follows the app's current palette name.
        for (const PaletteSwatch &swatch : model.palettes())
            QVERIFY(!swatch.selected);
    }

    // --- accounts -----------------------------------------------------------------------------

    void theTeamKey()
    {
        AppModel &app = connectedApp();
        ConnectionModel *connection = m_rig->connectionModel();
        SettingsModel model;
        model.setApp(&app);
        QVERIFY(model.keyConnected());
        // The key id is all that shows of the key.
        QCOMPARE(model.keyLine(), QStringLiteral("Key ") + connection->connectedKeyIDOrEmpty()
                                      + QStringLiteral(" · stored in this computer's keychain, never synced"));

        // Moves the connection off its first step, so that createKey below can only come from
        // useDifferentKey().
        connection->setStep(ConnectionModel::Step::test);
        model.useDifferentKey();
        QCOMPARE(connection->step(), ConnectionModel::Step::createKey);
        QVERIFY(connection->changingKey());
        QVERIFY(app.showConnect());
        // Lowered here so that the last check of the test proves connectKey() raised it again.
        app.setShowConnect(false);

        // Asking only puts up the question. The key is deleted by confirmDisconnect(), and
        // cancelling leaves the connection as it was.
        model.askDisconnect();
        QVERIFY(model.disconnectShown());
        model.cancelDisconnect();
        QVERIFY(!model.disconnectShown());
        QVERIFY(model.keyConnected());

        // The keychain refuses the delete: still connected, and the screen says why.
        m_rig->secrets.setRefusal(-25293);
        // The question closes even though the delete fails; the failure shows in keyError() while
        // keyConnected() stays true.
        model.askDisconnect();
        model.confirmDisconnect();
        QVERIFY(!model.disconnectShown());
        QVERIFY(model.keyConnected());
        QVERIFY(model.keyError().contains(QStringLiteral("still connected")));

        m_rig->secrets.setRefusal(std::nullopt);
        // Made after the refused attempt, so only signals from the disconnect that succeeds are
        // counted. That success also has to clear the earlier error.
        QSignalSpy keyChanged(&model, &SettingsModel::keyChanged);
        model.askDisconnect();
        model.confirmDisconnect();
        QVERIFY(!model.keyConnected());
        QCOMPARE(model.keyLine(), QString());
        QCOMPARE(model.keyError(), QString());
        QVERIFY(keyChanged.size() > 0);
        // Projects stay; connecting again opens the sheet.
        model.connectKey();
        QVERIFY(app.showConnect());
    }

    void signInFromSettings()
    {
        AppModel &app = m_rig->makeApp(Screen::settings);
        SettingsModel model;
        model.setApp(&app);
        model.signIn();
        QVERIFY(app.showSignIn());
    }

    // The sheet's texts through a guest session, a pending link and the opened link, against the
    // loopback backend.
    void theSignInSheetUpToSignedIn()
    {
        // The session opened here is a guest one, as account.guest() confirms below; signing in
        // comes only with the opened link.
        AccountStore *store = m_rig->signInToBackend();
        QVERIFY(store);
        AppModel::Services services = m_rig->services();
        services.accountStore = store;
        AppModel &app = m_rig->makeApp(Screen::settings, services);
        AccountModel account(&app);
        QSignalSpy signedIn(&account, &AccountModel::signedInNow);
        // A second model on the same app, used to check that a sign-in made through the sheet also
        // reaches the settings screen.
        SettingsModel settings;
        settings.setApp(&app);
        // A guest is offered "Sign in" like anyone signed out.
        QCOMPARE(settings.accountLine(), QString());

        QVERIFY(account.guest());
        QCOMPARE(account.panelState(), QStringLiteral("options"));
        QCOMPARE(account.heading(), QStringLiteral("Save your nest."));
        QCOMPARE(account.mood(), QStringLiteral("wave"));
        QVERIFY(account.note().contains(QStringLiteral("comes along when you sign in")));
        QCOMPARE(account.emailButtonTitle(), QStringLiteral("Email me a magic link"));

        // Each showing is reported.
        account.sheetShown();
        account.sheetShown();
        // The reports reach the backend asynchronously, so the check waits for them. Two showings
        // give two calls; they are not merged.
        QTRY_COMPARE(m_rig->backend()->procedureCalls(QStringLiteral("track_event")).size(), 2);

        account.signInWithEmail(QStringLiteral("nope"));
        // A refused address changes the error and the mood but leaves the heading of the options
        // panel in place.
        QTRY_COMPARE(account.error(), QStringLiteral("That doesn't look like an email address."));
        QCOMPARE(account.mood(), QStringLiteral("confused"));
        QCOMPARE(account.heading(), QStringLiteral("Save your nest."));

        // An address that looks like markup is shown as text.
        const QString address = QStringLiteral("<i>ada</i>@example.com");
        account.signInWithEmail(address);
        QTRY_COMPARE(account.panelState(), QStringLiteral("link"));
        QCOMPARE(account.heading(), QStringLiteral("Check your inbox."));
        QCOMPARE(account.mood(), QStringLiteral("clip"));
        QCOMPARE(account.error(), QString());
        // The card is rich text with its own bold tags, so the address is escaped before it goes
        // in: <i> becomes &lt;i&gt; and shows as typed.
        QCOMPARE(account.linkCardText(),
                 QStringLiteral("I sent a sign-in link to <b>&lt;i&gt;ada&lt;/i&gt;@example.com</b>. Open it on this "
                                "computer within a few minutes and Velmo signs you in."));
        // Sending a link is not signing in, so the signal must not have fired yet.
        QCOMPARE(signedIn.size(), 0);

        // Use a different email, then the real one.
        account.cancelEmailLink();
        QCOMPARE(account.panelState(), QStringLiteral("options"));
        account.signInWithEmail(QStringLiteral("ada@example.com"));
        QTRY_COMPARE(account.linkEmail(), QStringLiteral("ada@example.com"));
        // Resend goes to the address on the card.
        const qsizetype mailed = m_rig->backend()->sentLinks().size();
        account.resend();
        // Either outcome is accepted: another link is mailed or the sheet shows an error. In both
        // cases the link card stays up once the call is no longer busy.
        QTRY_VERIFY(m_rig->backend()->sentLinks().size() > mailed || !account.error().isEmpty());
        QTRY_VERIFY(!account.busy());
        QCOMPARE(account.panelState(), QStringLiteral("link"));

        // Waits for the whole coroutine while events keep running, since the store talks to the
        // backend over the loopback network.
        QCoro::waitFor(store->handleOpenURL(m_rig->backend()->callbackFor(QStringLiteral("ada@example.com"))));
        QTRY_VERIFY(account.signedIn());
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(account.panelState(), QStringLiteral("signedIn"));
        QCOMPARE(account.heading(), QStringLiteral("You're in."));
        QCOMPARE(account.mood(), QStringLiteral("party"));
        QCOMPARE(account.signedInLine(), QStringLiteral("Signed in as ada@example.com."));
        QCOMPARE(settings.accountLine(), QStringLiteral("ada@example.com"));
        QVERIFY(!account.note().contains(QStringLiteral("comes along")));
    }

    // --- data and privacy ---------------------------------------------------------------------

    void withoutAProjectNothingExports()
    {
        AppModel &app = m_rig->makeApp(Screen::settings);
        SettingsModel model;
        model.setApp(&app);
        QCOMPARE(model.exportHeading(), QStringLiteral("Export the current app"));
        QCOMPARE(model.ascAppID(), QString());
        QVERIFY(!model.canExport());
        const QString path = m_rig->dir().filePath(QStringLiteral("nothing.json"));
        // Called although canExport() is false, to show that exportTo() itself does nothing
        // without a project: no file and no message.
        model.exportTo(int(ExportFormat::json), QUrl::fromLocalFile(path));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(model.exportMessage(), QString());
    }

    void exportingTheOpenProject()
    {
        AppModel &app = m_rig->makeApp(Screen::settings);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        SettingsModel model;
        model.setApp(&app);
        QCOMPARE(model.exportHeading(), QStringLiteral("Export ") + project->name());
        QCOMPARE(model.ascAppID(), project->ascAppID().value_or(QString()));
        // Without this the comparison above would also pass with both sides empty.
        QVERIFY(!model.ascAppID().isEmpty());
        QVERIFY(model.canExport());
        QStringList proposed;
        for (const ExportChoice &choice : model.exportChoices())
            proposed.append(choice.proposedName);
        // The last name has no extension because that format writes a folder, not a single file.
        QCOMPARE(proposed, QStringList({project->name() + ".json", project->name() + ".csv",
                                        project->name() + ".md", project->name() + " metadata"}));

        const QString json = m_rig->dir().filePath(QStringLiteral("out.json"));
        model.exportTo(int(ExportFormat::json), QUrl::fromLocalFile(json));
        // The message names the file only, not the path to it.
        QCOMPARE(model.exportMessage(), QStringLiteral("Exported to out.json."));
        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Pins the layout as well as the content: two-space indent, a space before each colon, and
        // "app" ahead of "audit".
        QVERIFY(text.startsWith("{\n  \"app\" : \"" + project->name().toUtf8() + "\",\n  \"audit\" : {\n"));
        QVERIFY(text.contains("\"score\" : " + QByteArray::number(app.scorecard(project).score())));

        const QString folder = m_rig->dir().filePath(QStringLiteral("Sample metadata"));
        model.exportTo(int(ExportFormat::fastlane), QUrl::fromLocalFile(folder));
        QCOMPARE(model.exportMessage(), QStringLiteral("Exported to Sample metadata."));
        QVERIFY(QFile::exists(folder + QStringLiteral("/copyright.txt")));

        // A failure replaces the sentence.
        model.exportTo(int(ExportFormat::fastlane), QUrl::fromLocalFile(json));
        // Relies on out.json still being there from the JSON export above: a folder cannot be made
        // where a file of that name exists.
        QCOMPARE(model.exportMessage(), QStringLiteral("Export failed: Can't create the folder “out.json”."));
    }

    void theExportStartsInTheLastFolderOrDocumentsOrHome_data()
    {
        QTest::addColumn<bool>("withDocuments");
        QTest::addColumn<bool>("chosenBefore");
        QTest::newRow("home with Documents") << true << false;
        QTest::newRow("home without Documents") << false << false;
        // Documents exists in this row too, which shows that a remembered folder wins over it.
        QTest::newRow("a folder chosen before") << true << true;
    }

    void theExportStartsInTheLastFolderOrDocumentsOrHome()
    {
        QFETCH(bool, withDocuments);
        QFETCH(bool, chosenBefore);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // A home of its own, with no user-dirs file that names another documents folder.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        // Runs on every way out, including a failed QVERIFY, and before the temporary home is
        // removed because it is declared later. Without it, later tests would look for their home
        // in a deleted folder.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", savedHome);
            // A null value means the variable was not set at all; writing it back would leave it
            // set but empty.
            if (savedConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", savedConfig);
        });
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        if (withDocuments)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        QString folder = withDocuments ? home.filePath(QStringLiteral("Documents")) : home.path();

        AppModel &app = m_rig->makeApp(Screen::settings);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        SettingsModel model;
        model.setApp(&app);
        if (chosenBefore) {
            // Remembering a folder has to announce itself once through projectChanged, the signal
            // that tells the screen its export choices are different.
            QSignalSpy choices(&model, &SettingsModel::projectChanged);
            folder = home.filePath(QStringLiteral("exports"));
            QVERIFY(QDir().mkpath(folder));
            // Given a file's address, the app keeps the folder around it: exports/FoodCal.csv
            // leaves exports. The file itself is never created here.
            app.rememberFileFolder({QUrl::fromLocalFile(folder + QStringLiteral("/FoodCal.csv"))});
            QCOMPARE(choices.count(), 1);
        }
        const ExportChoice json = model.exportChoices().first();
        QCOMPARE(json.proposedFolder, QUrl::fromLocalFile(folder));
        QCOMPARE(json.proposedLocation, QUrl::fromLocalFile(folder + QLatin1Char('/') + project->name() + ".json"));
    }

    void showingTheDataFolder()
    {
        AppModel &app = m_rig->makeApp(Screen::settings);
        SettingsModel model;
        model.setApp(&app);
        QStringList shown;
        // Replaces the step that would open a file manager, so the test records the folder asked
        // for instead.
        model.setFolderOpener([&shown](const QString &folder) { shown.append(folder); });
        QVERIFY(QDir().mkpath(m_rig->paths().root()));
        model.showDataFolder();
        QCOMPARE(shown, QStringList({m_rig->paths().root()}));
        // A folder that is not there is not made.
        QVERIFY(QDir(m_rig->paths().root()).removeRecursively());
        // The count staying at 1 shows that the opener is not called for a missing folder.
        model.showDataFolder();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!QFileInfo::exists(m_rig->paths().root()));
    }
};

// Supplies main() and runs the private slots. The .moc include after it is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
