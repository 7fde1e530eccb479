/*
 * Drives the connect panel, the key walkthrough and the new-app setup sheet through their models,
 * with no view, against a fake App Store Connect on loopback. init() builds a fresh ScreenRig and
 * starts the fake; a test then seeds it with apps, keys or queued errors, calls makeApp() and
 * builds its model over the returned AppModel. In those tests the models work on one
 * ConnectionModel, kept as m_asc, so a change made through one is checked through another. Work
 * that goes on in the event loop is awaited with QTRY macros or QCoro::waitFor before its result
 * is read. cleanup() checks that the fake recorded no violations and then destroys the rig.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "connect/AppStoreSetupSheetModel.h"
#include "connect/ConnectPanelModel.h"
#include "connect/InlineBold.h"
#include "connect/KeyWalkthroughModel.h"
#include "settings/SettingsModel.h"

#include "ASCCredentials.h"
#include "Crypto.h"
#include "Devices.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using Step = ConnectionModel::Step;

// Creates or overwrites a file and stamps it with the given time instead of the system's. Returns
// false when opening, writing all the bytes, flushing or stamping fails; a file may then be left
// on disk, so callers have to look at the result.
bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    // The flush has to come before the time is set: bytes still in the buffer would go out when
    // the file closes and move its modification time to the system's now.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Waits that run a step of the test's own before returning, like the rig's recording sleeper.
class ScriptedSleeper final : public Sleeper
{
public:
    // Called inside each sleep with the number of that wait, counted from 1. What it changes is in
    // place before the sleeping code goes on to its next step. May be empty.
    std::function<void(int)> onWait;
    // The seconds asked for, in order. Its size is also the wait number given to onWait, so
    // clearing the list makes the count start at 1 again.
    QList<double> waits;

    QCoro::Task<> sleep(double seconds) override
    {
        // Recorded before the callback runs, so the first wait reports 1 and not 0.
        waits.append(seconds);
        if (onWait)
            onWait(int(waits.size()));
        // Makes this function a coroutine; no real time passes, so waits of 4 seconds cost the
        // tests nothing.
        co_return;
    }
};

// Turns the connection checks into their raw names, in the model's order, so one comparison covers
// the whole run and prints it on failure. For example done, done, failed, waiting means the third
// check was refused and the fourth did not run.
QStringList checkStates(const ConnectionModel &model)
{
    QStringList states;
    for (const auto &check : model.checks())
        states.append(rawValue(check.state));
    return states;
}

} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name without the ending, and init() and cleanup() run around each row, so
// rows share no rig.
class TestConnect : public QObject
{
    Q_OBJECT

private:
    // Owns the fakes, the store, the temporary files and the application of the running test. It
    // is replaced for each row.
    std::unique_ptr<ScreenRig> m_rig;
    // Borrowed from the rig. It is null until makeApp() runs and is set back to null once the rig
    // is gone, so a test that skips makeApp() must not use it.
    ConnectionModel *m_asc = nullptr;
    // A member and not a local, because the services handed to the application hold its address;
    // it has to stay alive until cleanup() destroys the rig.
    ScriptedSleeper m_sleeper;

    // The rig's application over its loopback App Store Connect, its key saved and read.
    AppModel &makeApp(bool disconnected = false)
    {
        m_asc = m_rig->connectAppStoreConnect();
        // Done before the application is built, so a test that passes true meets the panel as on a
        // first connection: at the create-key step, with no way back.
        if (disconnected)
            m_asc->disconnect();
        // Starts from the rig's own services and replaces just two: the connection, so the test
        // and the application share it, and the sleeper, so the test can count and script the
        // waits.
        AppModel::Services services = m_rig->services();
        services.connection = m_asc;
        services.sleeper = &m_sleeper;
        return m_rig->makeApp(Screen::home, services);
    }

    // Puts a file in the rig's directory, dated by the rig's clock, and returns its URL. A failed
    // write gives an empty URL, which then shows as a failed load in the calling test. Using the
    // same name twice overwrites the first file.
    QUrl file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_rig->dir().filePath(name);
        if (!writeFile(path, bytes, m_rig->clock().now()))
            return {};
        return QUrl::fromLocalFile(path);
    }

    // The key the fake accepts, under a file name that carries its Key ID. It is written anew on
    // each call, so it also replaces a wrong key stored earlier under the same name.
    QUrl keyFile() { return file(QStringLiteral("AuthKey_2X9R4HXF34.p8"), m_rig->appStoreConnect()->privateKeyPem()); }

    // A project made as the new-project sheet makes it, opened.
    ProjectRecord *newProject(const QString &name = QStringLiteral("FoodCal"))
    {
        // Needs makeApp() first, since the project is created through the rig's application. The
        // result is whatever project that application has open afterwards, null if none opened.
        m_rig->app()->createProject(name, QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        return m_rig->app()->project();
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        // A failure here ends init(), and Qt Test then skips the test's body, so no test runs
        // without its server.
        QVERIFY(m_rig->startAppStoreConnect());
        // Tokens are signed at the rig's time.
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        // The sleeper outlives the rig, so the previous test's waits and script are dropped here;
        // a leftover script would change the fakes of a test that knows nothing of it.
        m_sleeper.waits.clear();
        m_sleeper.onWait = nullptr;
    }

    void cleanup()
    {
        // Read while the rig still lives, since the fake goes with it. The check makes a test fail
        // for a request the fake objected to even when the test's own comparisons passed.
        if (m_rig->appStoreConnect())
            QCOMPARE(m_rig->appStoreConnect()->violations(), QStringList());
        m_rig.reset();
        m_asc = nullptr;
    }

    // --- the connect panel ------------------------------------------------------------------

    void theKeyIsEnteredStepByStep()
    {
        // Added before the connection is tested, because the app list read at the end of this test
        // has to hold exactly one app.
        m_rig->ascApps()->addGeneratedApp(QStringLiteral("700"), 1, 1, 0);
        AppModel &app = makeApp(true);
        ConnectPanelModel panel(&app);
        QCOMPARE(panel.connection(), m_asc);
        QCOMPARE(panel.title(), QStringLiteral("Connect App Store Connect"));
        QVERIFY(!panel.backShown());
        QCOMPARE(panel.forwardTitle(), QStringLiteral("I have my key →"));
        QVERIFY(panel.forwardEnabled());

        panel.forward();
        QCOMPARE(m_asc->step(), Step::copyIDs);
        // A step already passed shows a tick in place of its number. The chip at index 2 lies
        // ahead, so it still shows its number, counted from 1: 3.
        QCOMPARE(panel.chips().at(0), (ConnectStepChip{"Create key", "✓", true, true}));
        QCOMPARE(panel.chips().at(2), (ConnectStepChip{"Select .p8", "3", false, false}));
        QCOMPARE(panel.forwardTitle(), QStringLiteral("Continue →"));
        m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
        QVERIFY(!panel.forwardEnabled());
        QCOMPARE(panel.forwardReason(), QStringLiteral("Fill in the Issuer ID and the Key ID to continue."));
        m_asc->setKeyID(QStringLiteral("2"));
        QVERIFY(panel.forwardEnabled()); // no format check here
        QVERIFY(panel.forwardReason().isEmpty());

        // The test chip waits for a key file.
        panel.chooseStep(3);
        QCOMPARE(m_asc->step(), Step::copyIDs);
        panel.forward();
        QCOMPARE(m_asc->step(), Step::selectKey);
        QCOMPARE(panel.forwardTitle(), QStringLiteral("Test access →"));
        QVERIFY(!panel.forwardEnabled());
        QCOMPARE(panel.forwardReason(), QStringLiteral("Choose or drop the key's .p8 file to test it."));
        QCOMPARE(panel.chooseTitle(), QStringLiteral("Choose .p8…"));

        // A file that is no key: the sentence shows and what was typed stays.
        panel.chooseFile(file(QStringLiteral("notes.txt"), "hello"));
        QCOMPARE(panel.error(),
                 QStringLiteral("That file isn't a .p8 key. Download it from Users and Access → Integrations."));
        QCOMPARE(m_asc->keyID(), QStringLiteral("2"));
        QCOMPARE(m_asc->issuerID(), m_rig->appStoreConnect()->issuerID());
        QCOMPARE(m_asc->step(), Step::selectKey);

        // Dropping on the zone of the select step leaves the step where it is, whereas a drop
        // elsewhere on the panel can move the walkthrough, as dropsAnywhereOnThePanel() shows.
        QVERIFY(panel.dropOnZone({keyFile()}));
        QVERIFY(panel.error().isEmpty());
        QCOMPARE(panel.keyFileLine(), QStringLiteral("✓ AuthKey_2X9R4HXF34.p8"));
        QCOMPARE(panel.chooseTitle(), QStringLiteral("Choose a different file…"));
        QVERIFY(panel.keyNoticeLine().isEmpty()); // only a file found in Downloads has a notice
        QCOMPARE(m_asc->step(), Step::selectKey);
        // Set outright, since the field was filled with 2 by hand. The fake knows its key under
        // this ID, so the checks could not pass with the typed one.
        m_asc->setKeyID(QStringLiteral("2X9R4HXF34"));
        QVERIFY(panel.forwardEnabled());

        // "Test access →" runs once, even when the test step's start-up follows at once.
        panel.forward();
        QCOMPARE(m_asc->step(), Step::test);
        panel.testStepShown();
        QTRY_VERIFY(m_asc->isConnected());
        // forward() and testStepShown() both ask for the checks, and one request shows that a
        // single run came of it. The app count below is read with no further request, so the list
        // comes from the answer the check itself received.
        QCOMPARE(m_rig->appStoreConnect()->requests("GET", "/v1/apps").size(), 1);
        QCOMPARE(panel.title(), QStringLiteral("Pick an app"));
        QVERIFY(!panel.checksShown());
        QVERIFY(panel.chips().at(3).done);
        QCOMPARE(panel.appsCountLine(), QStringLiteral("1 app this key can see"));
        QVERIFY(panel.forwardTitle().isEmpty());
        QVERIFY(!panel.hasKeyText()); // the key text is gone once saved

        // On another step the title is the connect title again.
        panel.back();
        QCOMPARE(panel.title(), QStringLiteral("Connect App Store Connect"));
    }

    void dropsAnywhereOnThePanel_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("loaded"); // the key file name now held, empty for none
        // The key is second in the list and its ending is in capitals, so it has to be found by
        // its ending in any letter case and not by its place.
        QTest::newRow("a .p8 among others, any case") << QStringList{"notes.txt", "Key.P8"} << true << "Key.P8";
        // With no key among the files the drop is still accepted and the first file goes to the
        // model, so the user gets the sentence about a wrong file instead of silence.
        QTest::newRow("no .p8: the first, refused by the model")
            << QStringList{"notes.txt", "more.txt"} << true << "";
        QTest::newRow("nothing dropped") << QStringList{} << false << "";
    }

    void dropsAnywhereOnThePanel()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, accepted);
        QFETCH(QString, loaded);
        AppModel &app = makeApp(true);
        ConnectPanelModel panel(&app);
        QList<QUrl> urls;
        // The comparison is case-sensitive, which suits these rows: Key.P8 receives the real key
        // and each .txt name receives plain text.
        for (const QString &name : names)
            urls.append(file(name, name.endsWith("P8") ? m_rig->appStoreConnect()->privateKeyPem() : "text"));
        QCOMPARE(panel.dropOnPanel(urls), accepted);
        QCOMPARE(m_asc->keyFileNameOrEmpty(), loaded);
        // Checks that an error shows only for a drop that was accepted but held no key. Row one:
        // loaded is not empty and accepted is true, false == false, so no error. Row two: nothing
        // loaded though accepted, true == false, so an error. Row three: nothing loaded and not
        // accepted, true == true, so no error.
        QCOMPARE(panel.error().isEmpty(), loaded.isEmpty() == !accepted);
        // A key taken from anywhere on the panel moves the walkthrough on to the IDs.
        QCOMPARE(m_asc->step(), loaded.isEmpty() ? Step::createKey : Step::copyIDs);
    }

    void aKeyFileInDownloadsIsPickedUp()
    {
        AppModel &app = makeApp(true);
        const QString downloads = m_rig->dir().filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(downloads));
        QVERIFY(writeFile(downloads + "/AuthKey_2X9R4HXF34.p8", m_rig->appStoreConnect()->privateKeyPem(),
                          m_rig->clock().now()));
        // Filled in beforehand, so that both IDs are known once the file name has supplied the Key
        // ID and the walkthrough can go straight to selectKey. A key dropped while the IDs are
        // unknown stops at copyIDs instead.
        m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
        {
            ConnectPanelModel panel(&app);
            // Starts the search of Downloads. The file is already there, so this covers a key
            // downloaded before the panel opened; aDifferentKeyIsTakenFromDownloads() covers one
            // that arrives later.
            panel.panelShown();
            QTRY_VERIFY(panel.hasKeyText());
            QCOMPARE(panel.keyNoticeLine(), QStringLiteral("✓ Found AuthKey_2X9R4HXF34.p8 in Downloads. Key ID filled "
                                                           "in from the file name."));
            QCOMPARE(m_asc->keyID(), QStringLiteral("2X9R4HXF34"));
            QCOMPARE(m_asc->step(), Step::selectKey);
            QVERIFY(panel.forwardEnabled());
            panel.panelHidden();
            // Hiding the panel has to end the watch, or the folder would go on being read with no
            // panel to show what was found.
            QVERIFY(!m_asc->watchingDownloads());
        }
    }

    // A connected key to be replaced ("Use a different key"): the walkthrough starts without the
    // old key's file, says why it cannot test yet, opens its chooser in Downloads, and takes the new
    // file from there although a key is connected.
    void aDifferentKeyIsTakenFromDownloads()
    {
        AppModel &app = makeApp();
        QVERIFY(m_asc->isConnected());
        const QString downloads = m_rig->dir().filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(downloads));
        // The file name of the key in use, as a first connection leaves it.
        m_asc->loadKeyFile(keyFile());
        m_asc->setIssuerID(m_rig->appStoreConnect()->issuerID());
        // A run that passes drops the key text it tested, which the next line confirms. The change
        // begun below therefore starts with no text in hand, only the old file's name to forget.
        QCoro::waitFor(m_asc->runConnectionChecks());
        QVERIFY(!m_asc->hasKeyText());

        m_asc->beginKeyChange();
        QCOMPARE(m_asc->step(), Step::createKey);
        QVERIFY(m_asc->isConnected()); // until the new key passes its checks
        ConnectPanelModel panel(&app);
        QCOMPARE(panel.chooserFolder(), QUrl::fromLocalFile(downloads));
        // Steps count from 0 here, so 2 is selectKey and 3 is the test step.
        panel.chooseStep(2);
        QVERIFY(panel.keyFileLine().isEmpty());
        QVERIFY(!panel.forwardEnabled());
        QCOMPARE(panel.forwardReason(), QStringLiteral("Choose or drop the key's .p8 file to test it."));

        panel.panelShown();
        QVERIFY(m_asc->watchingDownloads());
        // Written after the watch began, so it has to be noticed as a new arrival. The name has
        // the " (1)" that browsers add to a second download; the Key ID read from it must still be
        // the ten characters alone.
        QVERIFY(writeFile(downloads + "/AuthKey_2X9R4HXF34 (1).p8", m_rig->appStoreConnect()->privateKeyPem(),
                          m_rig->clock().now()));
        QTRY_VERIFY(panel.hasKeyText());
        QCOMPARE(panel.keyFileLine(), QStringLiteral("✓ AuthKey_2X9R4HXF34 (1).p8"));
        QCOMPARE(m_asc->keyID(), QStringLiteral("2X9R4HXF34"));
        QCOMPARE(m_asc->step(), Step::selectKey);
        QVERIFY(panel.forwardEnabled());
        QVERIFY(panel.forwardReason().isEmpty());
        panel.forward();
        // Waits on isChecking() because isConnected() says nothing here: the old key keeps it true
        // for the whole run. The end of changingKey() then tells that the new key was taken over.
        QTRY_VERIFY(!m_asc->isChecking());
        QVERIFY(!m_asc->changingKey());
        // Connected with the new key: no watch starts again.
        panel.panelHidden();
        panel.panelShown();
        QVERIFY(!m_asc->watchingDownloads());
    }

    // "Use a different key" with a key App Store Connect refuses: it was reached, so the failure is
    // the key's access; the sheet stays on the test, nothing of the old key's import stands above
    // it, and the key in use keeps its line and reads as before. A second key the team holds then
    // replaces it, and reading goes on with it once the first is revoked.
    void aKeyIsReplacedOnlyByOneThatWorks()
    {
        const QString appID = m_rig->ascApps()->addGeneratedApp(QStringLiteral("730"), 1, 1, 0);
        AppModel &app = makeApp();
        FakeAppStoreConnect &fake = *m_rig->appStoreConnect();
        ConnectPanelModel panel(&app);
        SettingsModel settings;
        settings.setApp(&app);
        QCoro::waitFor(m_asc->loadApps());
        // Leaves two things for later: a finished import status, which the key change has to
        // clear, and an open project, which is read again with the old key after the new one is
        // refused.
        panel.importApp(appID);
        QTRY_COMPARE(panel.importStatus().kind, QStringLiteral("finished"));
        ProjectRecord *project = app.project();
        QVERIFY(project);
        const QString keyLine = settings.keyLine();
        QVERIFY(keyLine.startsWith(QStringLiteral("Key 2X9R4HXF34 ")));

        settings.useDifferentKey();
        QVERIFY(app.showConnect());
        QCOMPARE(panel.importStatus().kind, QStringLiteral("idle"));
        m_asc->setIssuerID(fake.issuerID());
        panel.chooseStep(2);
        // A valid P-256 key that the fake was not given, so the file is accepted as a key and the
        // refusal comes from the server and not from reading the file.
        panel.chooseFile(file(QStringLiteral("AuthKey_ZZ9R4HXF34.p8"), Crypto::generateP256PrivateKeyPem()));
        panel.forward();
        QTRY_VERIFY(!m_asc->isChecking());
        QCOMPARE(checkStates(*m_asc), QStringList({"done", "done", "failed", "waiting"}));
        QCOMPARE(panel.error(), QStringLiteral("App Store Connect didn't accept the key. Check the Issuer ID and Key "
                                               "ID, and that the key hasn't been revoked."));
        QCOMPARE(m_asc->step(), Step::test);
        QCOMPARE(panel.title(), QStringLiteral("Connect App Store Connect"));
        QVERIFY(panel.checksShown());
        QCOMPARE(panel.importStatus().kind, QStringLiteral("idle"));
        QCOMPARE(panel.forwardTitle(), QStringLiteral("Try again"));
        QCOMPARE(settings.keyLine(), keyLine);
        QCOMPARE(settings.keyError(), QString());
        // Reads the stored credentials back instead of asking the model: a refused key must not
        // have overwritten the one in the keychain.
        QCOMPARE(QCoro::waitFor(ASCKeychain::load(m_rig->secrets))->keyID(), fake.keyID());
        // The baseline for the rest of the test. The single rejected token belongs to the failed
        // check; if either later import signed with a key the fake refuses, the count would rise
        // above 1.
        const int refused = fake.rejectedTokens();
        QCOMPARE(refused, 1);
        QCoro::waitFor(m_asc->reimportAndWait(project));
        QCOMPARE(m_asc->refreshFailure(project), QString());
        QCOMPARE(fake.rejectedTokens(), refused);

        // The fake now accepts two keys, the first and this one, so taking over the second does
        // not depend on the first having stopped working.
        const QByteArray second = fake.addKey(QStringLiteral("NEW9R4HXF3"));
        m_asc->setKeyID(QStringLiteral("NEW9R4HXF3"));
        panel.chooseFile(file(QStringLiteral("AuthKey_NEW9R4HXF3.p8"), second));
        panel.forward();
        QTRY_VERIFY(!m_asc->isChecking());
        QCOMPARE(checkStates(*m_asc), QStringList({"done", "done", "done", "done"}));
        QCOMPARE(m_asc->connectedKeyIDOrEmpty(), QStringLiteral("NEW9R4HXF3"));
        QCOMPARE(settings.keyLine(), QStringLiteral("Key NEW9R4HXF3 · stored in this computer's keychain, never synced"));
        QCOMPARE(QCoro::waitFor(ASCKeychain::load(m_rig->secrets))->keyID(), QStringLiteral("NEW9R4HXF3"));
        QCOMPARE(panel.title(), QStringLiteral("Pick an app"));
        QVERIFY(panel.error().isEmpty());
        // Revoked only after the second key has been taken over. An import that still signed with
        // the first key would now be refused, which would show as a refresh failure and in the
        // count of rejected tokens.
        fake.revokeKey(fake.keyID());
        QCoro::waitFor(m_asc->reimportAndWait(project));
        QCOMPARE(m_asc->refreshFailure(project), QString());
        QCOMPARE(fake.rejectedTokens(), refused);
    }

    // A refused key leaves nothing behind for the next "Use a different key": the sheet starts
    // without its Key ID, file and error, with the team's Issuer ID from the saved key, and the
    // right key in Downloads is found, sets its Key ID from its name and passes. A key chosen in
    // the dialog after another one's name likewise takes its own Key ID.
    void aKeyChangeAfterARefusedKeyStartsClean()
    {
        AppModel &app = makeApp();
        FakeAppStoreConnect &fake = *m_rig->appStoreConnect();
        // As after a restart: only the saved key is known.
        QCOMPARE(m_asc->issuerID(), fake.issuerID());
        ConnectPanelModel panel(&app);
        SettingsModel settings;
        settings.setApp(&app);
        const QString downloads = m_rig->dir().filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(downloads));

        // The first of two key changes. This one ends in a refusal, to fill in the Key ID, the
        // file, the error and the check states that the second one must not inherit.
        settings.useDifferentKey();
        panel.chooseStep(2);
        panel.chooseFile(file(QStringLiteral("AuthKey_ZZ9R4HXF34.p8"), Crypto::generateP256PrivateKeyPem()));
        QCOMPARE(m_asc->keyID(), QStringLiteral("ZZ9R4HXF34"));
        panel.forward();
        QTRY_VERIFY(!m_asc->isChecking());
        QCOMPARE(checkStates(*m_asc), QStringList({"done", "done", "failed", "waiting"}));
        QVERIFY(!panel.error().isEmpty());
        // Closes the sheet with the change unfinished, so nothing but the next useDifferentKey()
        // is left to clear what the refused key filled in.
        app.setShowConnect(false);

        const QByteArray second = fake.addKey(QStringLiteral("NEW9R4HXF3"));
        settings.useDifferentKey();
        QVERIFY(m_asc->keyID().isEmpty());
        QVERIFY(!m_asc->hasKeyText());
        QVERIFY(panel.keyFileLine().isEmpty());
        QVERIFY(panel.error().isEmpty());
        // The check states go back as well; otherwise the failed third check of the refused key
        // would stand beside the new one.
        QCOMPARE(checkStates(*m_asc), QStringList({"waiting", "waiting", "waiting", "waiting"}));
        QCOMPARE(m_asc->issuerID(), fake.issuerID());
        panel.panelShown();
        QVERIFY(m_asc->watchingDownloads());
        QVERIFY(writeFile(downloads + "/AuthKey_NEW9R4HXF3.p8", second, m_rig->clock().now()));
        QTRY_VERIFY(panel.hasKeyText());
        QCOMPARE(panel.keyFileLine(), QStringLiteral("✓ AuthKey_NEW9R4HXF3.p8"));
        QCOMPARE(m_asc->keyID(), QStringLiteral("NEW9R4HXF3"));
        QCOMPARE(m_asc->step(), Step::selectKey);
        // Chosen again in the dialog after another key's file, the new file's name wins.
        panel.chooseFile(file(QStringLiteral("AuthKey_ZZ9R4HXF34.p8"), Crypto::generateP256PrivateKeyPem()));
        QCOMPARE(m_asc->keyID(), QStringLiteral("ZZ9R4HXF34"));
        // The field holds the ID taken from the previous file. An ID that came from a file name
        // gives way to the next file's, since a key sent under another key's ID would be refused.
        panel.chooseFile(QUrl::fromLocalFile(downloads + "/AuthKey_NEW9R4HXF3.p8"));
        QCOMPARE(m_asc->keyID(), QStringLiteral("NEW9R4HXF3"));
        // Proves that the ID and the key text belong together: with the ID of the file chosen in
        // between, the third check would fail as it did before.
        panel.forward();
        QTRY_VERIFY(!m_asc->isChecking());
        QCOMPARE(checkStates(*m_asc), QStringList({"done", "done", "done", "done"}));
        QCOMPARE(m_asc->connectedKeyIDOrEmpty(), QStringLiteral("NEW9R4HXF3"));
        QVERIFY(panel.error().isEmpty());
        panel.panelHidden();
    }

    // Both rows stop at the same check, so the states are equal and only the sentence tells the
    // user whether the key itself or its role is the trouble.
    void failingChecksAreShownAndTriedAgain_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("wrong key") << "key" << QStringList{"done", "done", "failed", "waiting"}
                                   << "App Store Connect didn't accept the key. Check the Issuer ID and Key ID, and "
                                      "that the key hasn't been revoked.";
        // The second half of the sentence is built from the answer: its title, Forbidden, then a
        // colon, then its detail.
        QTest::newRow("no access") << "access" << QStringList{"done", "done", "failed", "waiting"}
                                   << "This key's role can't do that. Forbidden: This key can't read apps.";
    }

    void failingChecksAreShownAndTriedAgain()
    {
        QFETCH(QString, trouble);
        QFETCH(QStringList, states);
        QFETCH(QString, sentence);
        AppModel &app = makeApp(true);
        ConnectPanelModel panel(&app);
        FakeAppStoreConnect &fake = *m_rig->appStoreConnect();
        // The wrong key goes into a file named after the right Key ID, so the IDs are correct and
        // only the signature fails.
        const QByteArray key = trouble == "key" ? Crypto::generateP256PrivateKeyPem() : fake.privateKeyPem();
        // The queued answer is used up by one request. The retry further down therefore succeeds
        // with the same key, with nothing changed but the fake's reply.
        if (trouble == "access")
            fake.enqueue("GET", "/v1/apps",
                         FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "This key can't read apps."));
        m_asc->setIssuerID(fake.issuerID());
        panel.chooseFile(file(QStringLiteral("AuthKey_2X9R4HXF34.p8"), key));
        // Goes to the test step directly, without forward(), so that testStepShown() is what
        // starts the checks, as when the view shows that step.
        m_asc->setStep(Step::test);
        panel.testStepShown();
        QTRY_COMPARE(checkStates(*m_asc), states);
        QCOMPARE(panel.error(), sentence);
        QCOMPARE(panel.forwardTitle(), QStringLiteral("Try again"));

        // Coming back to the step runs nothing; "Try again" runs the checks again.
        const qsizetype asked = fake.requests("GET", "/v1/apps").size();
        panel.testStepShown();
        QCOMPARE(fake.requests("GET", "/v1/apps").size(), asked);
        // Only the wrong key has to be replaced before trying again; keyFile() writes the right
        // one under the same file name.
        if (trouble == "key")
            panel.chooseFile(keyFile());
        panel.forward();
        QTRY_VERIFY(m_asc->isConnected());
        QVERIFY(panel.error().isEmpty());
        QVERIFY(panel.forwardTitle().isEmpty());
    }

    void reopenedWhenConnectedListsTheAppsAgain()
    {
        m_rig->ascApps()->addGeneratedApp(QStringLiteral("701"), 1, 1, 0);
        AppModel &app = makeApp();
        ConnectPanelModel panel(&app);
        QVERIFY(m_asc->isConnected());
        // Being connected through a saved key does not fill the list by itself; it is read when
        // the test step is shown.
        QVERIFY(panel.apps().isEmpty());
        panel.chooseStep(3); // allowed: connected
        QCOMPARE(m_asc->step(), Step::test);
        panel.testStepShown();
        QTRY_COMPARE(panel.apps().size(), 1);
        // Listing the apps is not a test of the key, so the check states stay untouched.
        QCOMPARE(checkStates(*m_asc), QStringList({"waiting", "waiting", "waiting", "waiting"}));
        // An app not imported yet offers the import and has no line about an earlier one.
        // anImportIsShownStageByStage() follows such a row through importing to imported.
        QCOMPARE(panel.apps().first(),
                 (ConnectAppItem{"701", "Generated 701", "G", "com.example.generated · en-US", "import", ""}));
    }

    void theCountLineCountsApps_data()
    {
        QTest::addColumn<int>("apps");
        QTest::addColumn<QString>("line");
        QTest::newRow("one") << 1 << "1 app this key can see";
        QTest::newRow("two") << 2 << "2 apps this key can see";
    }

    void theCountLineCountsApps()
    {
        QFETCH(int, apps);
        QFETCH(QString, line);
        // Gives the IDs 710 and 711, so the second app is added beside the first and does not take
        // its place.
        for (int i = 0; i < apps; ++i)
            m_rig->ascApps()->addGeneratedApp(QStringLiteral("71%1").arg(i), 1, 1, 0);
        AppModel &app = makeApp();
        ConnectPanelModel panel(&app);
        QCoro::waitFor(m_asc->loadApps());
        QCOMPARE(panel.appsCountLine(), line);
    }

    void anImportIsShownStageByStage()
    {
        const QString appID = m_rig->ascApps()->addGeneratedApp(QStringLiteral("720"), 2, 1, 0);
        AppModel &app = makeApp();
        ConnectPanelModel panel(&app);
        QCoro::waitFor(m_asc->loadApps());
        QStringList shown;
        // Collects the stages as the view would see them: each change is read, empty titles are
        // left out and repeats in a row are folded. Progress inside one stage thus adds one entry,
        // however often the signal comes.
        connect(&panel, &ConnectPanelModel::changed, this, [&] {
            const QString title = panel.importStatus().title;
            if (!title.isEmpty() && (shown.isEmpty() || shown.last() != title))
                shown.append(title);
        });
        QVERIFY(panel.importEnabled());
        panel.importApp(appID);
        // Read right after the call, with no turn of the event loop between, so the row and the
        // import button have to change at once; otherwise a second import could be started in the
        // gap.
        QCOMPARE(panel.apps().first().trailing, QStringLiteral("importing"));
        QVERIFY(!panel.importEnabled());
        QCOMPARE(panel.importStatus().detail, QStringLiteral("Read-only. Nothing is written to Apple."));
        QTRY_COMPARE(panel.importStatus().kind, QStringLiteral("finished"));

        QCOMPARE(shown.first(), QStringLiteral("Reading the app…"));
        QVERIFY(shown.contains(QStringLiteral("Reading every locale…")));
        // Only the two ends of the line are compared, which leaves the number of API calls in the
        // middle free to change with the importer.
        QVERIFY(shown.last().startsWith(QStringLiteral("✓ Imported in ")));
        QVERIFY(shown.last().endsWith(QStringLiteral(" API calls. Baseline snapshot saved.")));
        // The application opened the new project; its row offers Refresh and Open.
        QVERIFY(app.project());
        QCOMPARE(app.project()->ascAppID(), std::optional<QString>(appID));
        QTRY_COMPARE(panel.apps().first().trailing, QStringLiteral("imported"));
        QVERIFY(panel.apps().first().importedLine.startsWith(QStringLiteral("✓ Imported ")));
        QVERIFY(panel.apps().first().importedLine.size() > QStringLiteral("✓ Imported ").size());

        // Closes the project first; otherwise it would still be open from the import and openApp()
        // would have nothing to show.
        app.openProject(nullptr);
        panel.openApp(appID);
        // With no project open the left side becomes nullopt, so a failure is reported as a
        // mismatch and not as a crash on a null pointer.
        QCOMPARE(app.project() ? app.project()->ascAppID() : std::nullopt, std::optional<QString>(appID));

        // A failed import shows its sentence.
        m_rig->appStoreConnect()->enqueue(
            "GET", "/v1/apps/" + appID, FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No access."));
        // The queued 403 answers the read of this one app, so the import stops there and the
        // status title carries the answer's title and detail. It also shows that an app already
        // imported can be imported again.
        panel.importApp(appID);
        QTRY_COMPARE(panel.importStatus().kind, QStringLiteral("failed"));
        QCOMPARE(panel.importStatus().title, QStringLiteral("This key's role can't do that. Forbidden: No access."));
    }

    // A row's import time moves on with the clock; a panel opened after the import finished does
    // not show that import's result, and shows its own import's.
    void theImportTimeMovesOnAndAnEarlierImportIsNoNews()
    {
        const QString appID = m_rig->ascApps()->addGeneratedApp(QStringLiteral("730"), 1, 1, 0);
        AppModel &app = makeApp();
        // Held by pointer so that this panel can be closed in mid-test while the application and
        // its connection live on, as when the user shuts the sheet.
        auto first = std::make_unique<ConnectPanelModel>(&app);
        QCoro::waitFor(m_asc->loadApps());
        first->importApp(appID);
        QTRY_COMPARE(first->importStatus().kind, QStringLiteral("finished"));
        QTRY_VERIFY(!first->apps().first().importedLine.isEmpty());
        // The view hears of it with no other change than the time.
        QSignalSpy changed(first.get(), &ConnectPanelModel::changed);
        // The import has ended and its line is filled in by now, so a change heard from here on
        // comes from the clock. The rig's clock moves only when told to, which is why exactly 5
        // seconds can be expected.
        m_rig->manualClock.advance(5);
        QTRY_VERIFY(!changed.isEmpty());
        QCOMPARE(first->apps().first().importedLine, QStringLiteral("✓ Imported 5 seconds ago"));
        first.reset();

        // Built over the same connection, which has already carried out an import, so the panel
        // has to tell results from before its own time from those it started.
        ConnectPanelModel again(&app);
        QCOMPARE(again.importStatus().kind, QStringLiteral("idle"));
        QVERIFY(again.importStatus().title.isEmpty());
        again.importApp(appID);
        QTRY_COMPARE(again.importStatus().kind, QStringLiteral("finished"));
        QVERIFY(again.importStatus().title.startsWith(QStringLiteral("✓ Imported in ")));
    }

    void theDownloadBarNeverDividesByZero()
    {
        AppModel &app = makeApp();
        ConnectPanelModel panel(&app);
        QCOMPARE(panel.importStatus().kind, QStringLiteral("idle"));
        QVERIFY(panel.importStatus().title.isEmpty());
        // The status is worked out from the state alone; a total of 0 draws against 1.
        QCOMPARE(ConnectImportStatus{}.fraction, 0.0);
    }

    // --- the key walkthrough ------------------------------------------------------------------

    void theWalkthroughWrapsAround_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("shown");
        QTest::newRow("previous on step 1") << 0 << -1 << 4;
        QTest::newRow("next on step 5") << 4 << 5 << 0;
        // The remainder of a negative number is negative in C++: -11 % 5 is -1. A valid index
        // needs 5 added after that, which gives 4, the last step.
        QTest::newRow("far below") << 0 << -11 << 4;
        QTest::newRow("a dot") << 1 << 3 << 3;
    }

    void theWalkthroughWrapsAround()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, shown);
        KeyWalkthroughModel walk;
        walk.go(from);
        walk.go(to);
        QCOMPARE(walk.index(), shown);
        // The index counts from 0 and the badge from 1, so index 4 reads 5.
        QCOMPARE(walk.badge(), QString::number(shown + 1));
        QCOMPARE(walk.step(), KeyWalkthroughModel::steps().at(shown));
    }

    void theWalkthroughStepsAndAddresses()
    {
        const auto &steps = KeyWalkthroughModel::steps();
        QCOMPARE(steps.size(), 5);
        QCOMPARE(steps.at(0).text, QStringLiteral("In App Store Connect, open <b>Users and Access</b>."));
        QCOMPARE(steps.at(0).url, QStringLiteral("appstoreconnect.apple.com/apps"));
        QCOMPARE(steps.at(1).url, QStringLiteral("appstoreconnect.apple.com/access/integrations/api"));
        // Steps two to four take place on the same page, so the browser drawing keeps one address
        // while its content moves on.
        QCOMPARE(steps.at(2).url, steps.at(1).url);
        QCOMPARE(steps.at(3).url, steps.at(1).url);
        QCOMPARE(steps.at(4).url, QStringLiteral("Downloads"));
        QCOMPARE(steps.at(4).text,
                 QStringLiteral("That's it. I spot <b>AuthKey_….p8</b> in Downloads, or drop it anywhere here."));
        // Traced: the first pair of stars becomes bold and the text inside is escaped, so a typed
        // <b> shows as text and is not taken as markup. The last two stars have no partner and
        // stay as they are.
        QCOMPARE(inlineBold(u"a **<b>** c **d"), QStringLiteral("a <b>&lt;b&gt;</b> c **d"));
        QCOMPARE(KeyWalkthroughModel::sampleFileName(), "AuthKey_" + KeyWalkthroughModel::sampleKeyID() + ".p8");
        // The sample has the shape of a real Key ID, ten capitals or digits, so the file name
        // shown in the walkthrough looks like the one the user will download.
        QVERIFY(QRegularExpression("^[A-Z0-9]{10}$").match(KeyWalkthroughModel::sampleKeyID()).hasMatch());
    }

    void theCountdownMovesOnAndRestarts()
    {
        KeyWalkthroughModel walk;
        QVERIFY(walk.counting());
        QCOMPARE(walk.stepMilliseconds(), 4500);
        // Shortens the step from 4500 ms so that the waits below stay brief; they are chosen
        // against 400.
        walk.setStepMilliseconds(400);

        // A press 250 ms into a step gives the next one its full time.
        QTest::qWait(250);
        // The two waits of 250 ms add up to 500, more than one step of 400. If next() let the old
        // countdown run on, the index would be 2 at the second check; with a fresh start about 150
        // ms are still left.
        walk.next();
        QCOMPARE(walk.index(), 1);
        QTest::qWait(250);
        QCOMPARE(walk.index(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(walk.index(), 2, 5000);

        // Hovering the browser holds the step; leaving it starts a full wait.
        walk.setHovering(true);
        QVERIFY(!walk.running() && !walk.counting());
        // Longer than a whole step of 400 ms, so a countdown that was still running would have
        // moved the index by now.
        QTest::qWait(600);
        QCOMPARE(walk.index(), 2);
        walk.setHovering(false);
        QVERIFY(walk.counting());
        QTRY_COMPARE_WITH_TIMEOUT(walk.index(), 3, 5000);

        // Paused, then played.
        walk.togglePause();
        QCOMPARE(walk.pauseTitle(), QStringLiteral("Play"));
        QVERIFY(!walk.counting());
        walk.togglePause();
        QCOMPARE(walk.pauseTitle(), QStringLiteral("Pause"));
        QTRY_COMPARE_WITH_TIMEOUT(walk.index(), 4, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(walk.index(), 0, 5000); // after step 5, step 1

        // Reduced motion: a manual slide show that keeps the pause for later.
        walk.togglePause();
        // Reduced motion and pause are two separate holds. Setting one must not clear the other,
        // so after motion is allowed again the slide show is still paused.
        walk.setReduced(true);
        QVERIFY(!walk.counting());
        // Moving by hand works under reduced motion, but unlike an ordinary press it must not
        // start a countdown for the new step.
        walk.next();
        QVERIFY(!walk.counting());
        walk.setReduced(false);
        QVERIFY(walk.paused());
        QVERIFY(!walk.counting());
    }

    // --- the new-app setup ---------------------------------------------------------------------

    void theCompanyIsGuessed_data()
    {
        QTest::addColumn<QString>("copyright");
        QTest::addColumn<QString>("company");
        QTest::newRow("mark and year") << "© 2024 Acme Inc." << "Acme Inc.";
        QTest::newRow("(c) and a range with an en dash") << "(c) 2019–2025 Acme Studio" << "Acme Studio";
        // When the line does not begin with a known mark and a year, nothing is cut off, and the
        // whole line comes back as the company with the year still in it. The next row is the same
        // case with a word in front.
        QTest::newRow("upper-case (C) is no mark") << "(C) 2024 Acme" << "(C) 2024 Acme";
        QTest::newRow("a word first") << "Copyright 2024 Acme" << "Copyright 2024 Acme";
        QTest::newRow("only mark and year") << "© 2024 " << "";
        QTest::newRow("hyphenated range") << "©2020-2021 Beta" << "Beta";
    }

    void theCompanyIsGuessed()
    {
        QFETCH(QString, copyright);
        QFETCH(QString, company);
        // Trimmed on this side, so the rows settle which words are kept and leave open whether
        // blanks remain around them.
        QCOMPARE(AppStoreSetupSheetModel::companyFromCopyright(copyright).trimmed(), company);
    }

    void theSheetOpensWithASuggestion()
    {
        AppModel &app = makeApp();
        ProjectRecord *project = newProject();
        // Set before the sheet's model is built, because that is when the model takes its first
        // company and bundle ID from the project.
        project->setCopyright(QStringLiteral("© 2024 Acme Inc."));
        {
            AppStoreSetupSheetModel setup(&app);
            QCOMPARE(setup.company(), QStringLiteral("Acme Inc."));
            // The suggestion is made from the company and the project name in lower case: Acme
            // Inc. gives acme, without the Inc., and FoodCal gives foodcal.
            QCOMPARE(setup.bundleID(), QStringLiteral("com.acme.foodcal"));
            QCOMPARE(setup.eyebrow(), QStringLiteral("PUT FOODCAL ON THE APP STORE"));
            QVERIFY(setup.connected());
            QVERIFY(setup.canCheck());
            QCOMPARE(setup.statusLine(), QStringLiteral("Platform: iOS (from the devices this app runs on) · Name in "
                                                        "Apple's list: FoodCal"));
            // One typed character stops the suggestion for good.
            setup.editBundleID(QStringLiteral("x"));
            // Emptying the field counts as an edit too. A company entered afterwards must not fill
            // it again, so it stays empty and the check is held back with a reason.
            setup.editBundleID(QString());
            setup.setCompany(QStringLiteral("other.com"));
            QCOMPARE(setup.bundleID(), QString());
            QVERIFY(!setup.canCheck());
            QCOMPARE(setup.statusLine(), QStringLiteral("Enter a bundle ID, like com.yourcompany.app."));
            QVERIFY(setup.statusIsProblem());
        }
        // A stored identifier wins while the project is not linked; public mail is no company.
        project->setCopyright(QStringLiteral("© 2024 "));
        project->setBundleID(QStringLiteral("com.mine.food"));
        {
            AppStoreSetupSheetModel setup(&app);
            QCOMPARE(setup.company(), QString());
            QCOMPARE(setup.bundleID(), QStringLiteral("com.mine.food"));
            // An identifier stored in the project is treated like one the user typed: a company
            // entered later does not replace it with a suggestion.
            setup.setCompany(QStringLiteral("acme.com"));
            QCOMPARE(setup.bundleID(), QStringLiteral("com.mine.food"));
        }
        project->setAscAppID(QStringLiteral("1"));
        AppStoreSetupSheetModel linked(&app);
        QVERIFY(linked.bundleID().startsWith(QStringLiteral("com.yourcompany.")));
        QVERIFY(AppStoreSetupSheetModel::isPublicMailDomain(QStringLiteral("gmail.com")));
        QVERIFY(!AppStoreSetupSheetModel::isPublicMailDomain(QStringLiteral("acme.com")));
    }

    void thePlatformFollowsTheDevices_data()
    {
        QTest::addColumn<QList<DeviceFamily>>("families");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("label");
        QTest::newRow("mac and iPad") << QList<DeviceFamily>{DeviceFamily::mac, DeviceFamily::iPad} << "UNIVERSAL"
                                      << "iOS and macOS";
        QTest::newRow("mac alone") << QList<DeviceFamily>{DeviceFamily::mac} << "MAC_OS" << "macOS";
        // A watch alone still goes in as iOS; only a mac among the devices changes the platform,
        // to macOS when alone and to both when an iPad is with it.
        QTest::newRow("watch alone") << QList<DeviceFamily>{DeviceFamily::watch} << "IOS" << "iOS";
        QTest::newRow("iPhone") << QList<DeviceFamily>{DeviceFamily::iPhone} << "IOS" << "iOS";
    }

    void thePlatformFollowsTheDevices()
    {
        QFETCH(QList<DeviceFamily>, families);
        QFETCH(QString, platform);
        QFETCH(QString, label);
        AppModel &app = makeApp();
        ProjectRecord *project = newProject();
        // Done before the sheet's model exists, so the model sees the families of this row from
        // the start.
        setDevices(m_rig->store(), families, project);
        AppStoreSetupSheetModel setup(&app);
        QCOMPARE(setup.platform(), platform);
        QCOMPARE(AppStoreSetupSheetModel::platformLabel(setup.platform()), label);
        // The form Apple shows has to be filled in with the same platform that the identifier is
        // registered for, so both texts are checked against one label.
        QCOMPARE(setup.instructions().at(2).text, "<b>Platforms:</b> tick " + label + ".");
    }

    void fromBundleIDToALinkedApp()
    {
        AppModel &app = makeApp();
        ProjectRecord *project = newProject();
        FakeAppStoreConnect &fake = *m_rig->appStoreConnect();
        AppStoreSetupSheetModel setup(&app);
        // Typed with blanks around it: checked, looked up, registered and stored without them.
        setup.editBundleID(QStringLiteral(" com.acme.foodcal\t"));
        QVERIFY(setup.canCheck());
        QCoro::waitFor(setup.checkWithApple());
        QVERIFY2(setup.errorOrEmpty().isEmpty(), qPrintable(setup.errorOrEmpty()));
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::registerID);
        QVERIFY(!setup.alreadyInTeam());
        // Looks at the request itself: a blank left in the filter would match no identifier and
        // make one the team already has look unregistered.
        QCOMPARE(fake.requests("GET", "/v1/bundleIds").last().queryValue("filter[identifier]"),
                 QStringLiteral("com.acme.foodcal"));
        QCOMPARE(setup.registerNote(), QStringLiteral("com.acme.foodcal isn't registered yet. Registering adds it to "
                                                      "your Apple Developer account as iOS. If another developer already "
                                                      "owns it, Apple will say so and you can pick another."));
        QCOMPARE(setup.registerTitle(), QStringLiteral("Register com.acme.foodcal…"));
        // Only opens the question. The identifier is sent after confirmRegistration(), which gives
        // the user a last look at its spelling.
        setup.askToRegister();
        QVERIFY(setup.confirmRegister());
        QCOMPARE(setup.confirmation().title, QStringLiteral("Register com.acme.foodcal with Apple?"));
        QCOMPARE(setup.confirmation().confirmTitle, QStringLiteral("Register com.acme.foodcal"));
        // Closes the question at once and registers in the background, which is why the closing is
        // checked directly and the next step is waited for.
        setup.confirmRegistration();
        QVERIFY(!setup.confirmRegister());
        QTRY_COMPARE(setup.step(), AppStoreSetupSheetModel::Step::create);
        QVERIFY(!setup.working());
        // Apple's API uses JSON:API documents, so the values to check lie under data and there
        // under attributes.
        const QJsonObject sent =
            QJsonDocument::fromJson(fake.requests("POST", "/v1/bundleIds").last().body).object()["data"].toObject();
        QCOMPARE(sent["attributes"].toObject()["identifier"].toString(), QStringLiteral("com.acme.foodcal"));
        QCOMPARE(sent["attributes"].toObject()["name"].toString(), QStringLiteral("FoodCal"));
        QCOMPARE(sent["attributes"].toObject()["platform"].toString(), QStringLiteral("IOS"));
        // Stored in the project once Apple has accepted it, without the typed blanks;
        // aRefusedRegistrationSaysWhy() shows that a refusal stores nothing.
        QCOMPARE(project->bundleID(), std::optional<QString>("com.acme.foodcal"));

        // The form's values, and the copy buttons.
        const QList<SetupInstruction> rows = setup.instructions();
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows.at(3).text, QStringLiteral("<b>Name:</b> FoodCal"));
        QCOMPARE(rows.at(4).text, QStringLiteral("<b>Primary Language:</b> English (United States)"));
        QCOMPARE(rows.at(6).text,
                 QStringLiteral("<b>SKU:</b> FOODCAL-2031. Only you see it; any unique code works."));
        // Gathers the printed row numbers, which count from 1 while at() counts from 0. Rows 4, 6
        // and 7 are therefore at(3), at(5) and at(6): the name, the bundle ID and the SKU.
        QList<int> withCopy;
        for (const SetupInstruction &row : rows) {
            if (row.hasCopy)
                withCopy.append(row.number);
        }
        QCOMPARE(withCopy, QList<int>({4, 6, 7}));
        setup.copyToPasteboard(rows.at(5).copyValue);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("com.acme.foodcal"));
        // The confirmation belongs to the row whose value was copied; the row after it keeps its
        // plain title.
        QCOMPARE(setup.instructions().at(5).copyTitle, QStringLiteral("Copied ✓"));
        QCOMPARE(setup.instructions().at(6).copyTitle, QStringLiteral("Copy"));
        QCOMPARE(setup.hint(), QStringLiteral("If Apple says the name is taken, use a name you'd accept (e.g. "
                                              "\"FoodCal: …\"). You can change it later in Listing."));

        // Not there after four lookups: the sentence, and three waits of 4 seconds.
        QCoro::waitFor(setup.findCreatedApp());
        QCOMPARE(setup.errorOrEmpty(),
                 QStringLiteral("No app with com.acme.foodcal yet. Finish \"New App\" in App Store Connect (it must use "
                                "this bundle ID), then try again."));
        // The waits lie between lookups and none follows the last one, so the error appears as
        // soon as the fourth lookup comes back empty.
        QCOMPARE(m_sleeper.waits, QList<double>({4, 4, 4}));
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::create);

        // It appears during the third wait: the fourth lookup finds it, in other letter case.
        m_sleeper.waits.clear();
        // The list of waits was just cleared, so the numbers start at 1 again and 3 is the last
        // wait, right before the fourth lookup. The earlier lookups still find nothing.
        m_sleeper.onWait = [this](int wait) {
            if (wait != 3)
                return;
            FakeASCAppModel &apps = *m_rig->ascApps();
            // The generated app brings the records that linking reads later; the put() after it
            // gives the app the name and the bundle ID that the lookup and the note are checked
            // against.
            apps.addGeneratedApp(QStringLiteral("800"), 1, 1, 0);
            apps.put(QStringLiteral("apps"), QStringLiteral("800"),
                     QJsonObject{{"name", "Food Cal"}, {"bundleId", "COM.ACME.FOODCAL"}, {"sku", "FOODCAL-2031"},
                                 {"primaryLocale", "en-US"}});
        };
        QCoro::waitFor(setup.findCreatedApp());
        QVERIFY(setup.errorOrEmpty().isEmpty());
        QCOMPARE(m_sleeper.waits.size(), 3);
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::link);
        QVERIFY(setup.linkNote().startsWith(QStringLiteral("Found Food Cal (COM.ACME.FOODCAL) in App Store Connect.")));
        QCOMPARE(setup.linkTitle(), QStringLiteral("Link FoodCal to it"));

        QCoro::waitFor(setup.linkFoundApp());
        QVERIFY2(setup.errorOrEmpty().isEmpty(), qPrintable(setup.errorOrEmpty()));
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::done);
        QCOMPARE(project->ascAppID(), std::optional<QString>("800"));
        QCOMPARE(setup.doneNote(), QStringLiteral("FoodCal is linked to App Store Connect as version 1.0. Nothing has "
                                                  "been sent yet: review the exact changes, then apply them. Add a "
                                                  "build in Updates before submitting."));
        // When all is done the last step has its tick and no step is marked as current any more.
        QCOMPARE(setup.indicator().at(3).mark, QStringLiteral("✓"));
        for (const SetupStepItem &item : setup.indicator())
            QVERIFY(!item.current);
        // The flag is raised by hand, since this test built the model without opening the sheet;
        // only then can reviewFirstVersion() be seen to close it.
        app.setShowAppStoreSetup(true);
        setup.reviewFirstVersion();
        QVERIFY(!app.showAppStoreSetup());
        QCOMPARE(app.screen(), Screen::preview);
    }

    void aRefusedRegistrationSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        // A conflict gets the model's own wording, with a suggestion made by adding -app to the
        // identifier, and not the title and detail of the answer.
        QTest::newRow("taken") << 409 << "ENTITY_ERROR"
                               << "com.acme.foodcal is taken (by another developer, or it was registered before). Go "
                                  "back and try another, e.g. com.acme.foodcal-app.";
        QTest::newRow("key without the role")
            << 403 << "FORBIDDEN_ERROR"
            << "This key can't register identifiers. Use a Team key with the Admin or App Manager role (Users and "
               "Access → Integrations).";
    }

    void aRefusedRegistrationSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        AppModel &app = makeApp();
        ProjectRecord *project = newProject();
        // Only the registration is refused. The lookup before it gets the fake's ordinary answer,
        // so the sheet reaches registerID first.
        m_rig->appStoreConnect()->enqueue("POST", "/v1/bundleIds",
                                          FakeAppStoreConnect::errorDocument(status, code, "Refused", "No."));
        AppStoreSetupSheetModel setup(&app);
        setup.editBundleID(QStringLiteral("com.acme.foodcal "));
        QCoro::waitFor(setup.checkWithApple());
        // Called directly, past the confirmation, so that the whole registration can be awaited
        // and its error read straight after.
        QCoro::waitFor(setup.registerIdentifier());
        QCOMPARE(setup.errorOrEmpty(), sentence);
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::registerID);
        QVERIFY(!setup.working());
        QCOMPARE(project->bundleID(), std::nullopt);
        // Back keeps the sentence and what was typed; the next check clears it.
        setup.back();
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::bundle);
        QCOMPARE(setup.errorOrEmpty(), sentence);
        // The blank at the end is still there: trimming applies to what is checked and sent, and
        // the user's own text in the field is left alone.
        QCOMPARE(setup.bundleID(), QStringLiteral("com.acme.foodcal "));
        QCoro::waitFor(setup.checkWithApple());
        QVERIFY(setup.errorOrEmpty().isEmpty());
    }

    void anIdentifierTheTeamHasIsUsedAsItIs()
    {
        AppModel &app = makeApp();
        newProject();
        // Stands for an identifier registered earlier. It is put in before the check, so the
        // lookup finds it and the sheet offers to use it.
        m_rig->ascApps()->put(QStringLiteral("bundleIds"), QStringLiteral("B1"),
                              QJsonObject{{"identifier", "com.acme.foodcal"}, {"name", "FoodCal"}, {"platform", "IOS"},
                                          {"seedId", "TEAM"}});
        AppStoreSetupSheetModel setup(&app);
        setup.editBundleID(QStringLiteral("com.acme.foodcal"));
        QCoro::waitFor(setup.checkWithApple());
        QVERIFY2(setup.errorOrEmpty().isEmpty(), qPrintable(setup.errorOrEmpty()));
        QVERIFY(setup.alreadyInTeam());
        QCOMPARE(setup.registered()->id, QStringLiteral("B1"));
        QCOMPARE(setup.registerNote(), QStringLiteral("✓ com.acme.foodcal is already registered in your team. Velmo "
                                                      "will use it; nothing new is created."));
        setup.continueToCreate();
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::create);
        // Going on with an identifier the team already holds must send no registration, since
        // Apple would refuse it as taken.
        QVERIFY(m_rig->appStoreConnect()->requests("POST", "/v1/bundleIds").isEmpty());
    }

    // The sheet can go with its model as it turns busy: then Apple is asked nothing.
    void aSheetGoneAsItStartsCheckingAsksNothing()
    {
        AppModel &app = makeApp();
        newProject();
        // A bare pointer, because the slot below deletes the model in mid-call; an owner in this
        // scope would delete it a second time.
        auto *setup = new AppStoreSetupSheetModel(&app);
        setup->editBundleID(QStringLiteral("com.acme.foodcal"));
        QVERIFY(setup->canCheck());
        // The model reports that it is busy from inside checkWithApple(), so it is destroyed while
        // its own coroutine is still running. After that signal the coroutine has to find out
        // whether the model still exists before it touches a member or sends a request.
        QObject::connect(setup, &AppStoreSetupSheetModel::changed, [setup] {
            if (setup->working())
                delete setup;
        });
        // The pointer dangles from here on, so the result is read from the fake and not from the
        // model.
        QCoro::waitFor(setup->checkWithApple());
        QVERIFY(m_rig->appStoreConnect()->requests("GET", "/v1/bundleIds").isEmpty());
    }

    void withoutAKeyTheSheetLeadsToTheConnectPanel()
    {
        // Uses the rig's makeApp() and not this class's, so the application gets no connected key
        // and m_asc stays null.
        AppModel &app = m_rig->makeApp(Screen::home); // the rig's stand-in connection
        newProject();
        AppStoreSetupSheetModel setup(&app);
        QVERIFY(!setup.connected());
        QCoro::waitFor(setup.checkWithApple()); // does nothing, says nothing
        QCOMPARE(setup.step(), AppStoreSetupSheetModel::Step::bundle);
        QVERIFY(setup.errorOrEmpty().isEmpty());
        // Raised first, so the test can tell that connectFirst() leaves the sheet open. Both flags
        // are true afterwards, and the user returns to the sheet once the key is connected.
        app.setShowAppStoreSetup(true);
        setup.connectFirst();
        // Over the sheet, which waits beneath.
        QVERIFY(app.showAppStoreSetup());
        QVERIFY(app.showConnect());
    }
};

// Supplies main() with a GUI application, which the clipboard check needs. The moc output is
// included below it because the Q_OBJECT class is defined in this source file and must be complete
// before that code is compiled.
QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
