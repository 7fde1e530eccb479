/*
 * Drives the TestFlight model directly, without its QML, against a fake App Store Connect that
 * records requests and can be told to refuse or delay them. Each test calls linkedApp() first,
 * which seeds the fixture and fills the shared pointers, and then makes a model and usually waits
 * for its load. Actions are checked from two sides: the texts and flags the model shows, and the
 * requests the peer received. The last tests slow the answers down and switch build, group or app
 * meanwhile, watching every state change for data of the wrong owner.
 */
#include "TestFlightFixture.h"
#include "testflight/TestFlightModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A body that is not JSON, or lacks one of the levels, gives an empty object rather than an error.
// The body {"data":{"attributes":{"name":"Friends"}}} gives {"name":"Friends"}.
QJsonObject attributesOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value("data").toObject().value("attributes").toObject();
}

// The order of the rows is kept, so comparing the result checks the sorting as well as the names.
QStringList names(const QList<BetaGroupRow> &rows)
{
    QStringList list;
    for (const BetaGroupRow &row : rows)
        list.append(row.name);
    return list;
}

} // namespace

// The TestFlight screen's model against the loopback App Store Connect: groups, public link,
// testers, builds with What to Test and Beta App Review, test information, and loads that answer
// after the user moved to another app, group or build.
class TestTestFlight : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFlightFixture> m_fixture;
    // Points into m_fixture and owns nothing, so it is valid only between linkedApp() and
    // cleanup().
    ScreenRig *m_rig = nullptr;
    QString m_appID;
    // The project's locale as seeded; saved notes and test information are expected to be sent
    // under it.
    QString m_locale;

    // Has to run before peer() or m_rig is used. The returned app stays owned by the fixture, and
    // null means that seeding failed.
    AppModel *linkedApp()
    {
        m_fixture = std::make_unique<TestFlightFixture>();
        if (!m_fixture->seed())
            return nullptr;
        m_rig = m_fixture->rig.get();
        m_appID = m_fixture->appID;
        m_locale = m_fixture->locale;
        return m_fixture->app;
    }

    // A load that takes over ten seconds only logs a warning, and the model is returned all the
    // same, so it is the caller's checks that fail. Replies meant for the load itself must be
    // queued before this call.
    static std::unique_ptr<TestFlightModel> loadedModel(AppModel &app)
    {
        auto model = std::make_unique<TestFlightModel>();
        model->setApp(&app);
        if (!QTest::qWaitFor([&] { return model->loaded(); }, 10000))
            qWarning("the TestFlight screen did not load");
        return model;
    }

    FakeAppStoreConnect &peer() { return *m_rig->appStoreConnect(); }

private Q_SLOTS:
    // Answers still on their way arrive while the rig's network is alive.
    void cleanup()
    {
        // The test's local model is already destroyed here, but the fixture is not. The 400 ms are
        // longer than the 120 and 150 ms answer delays that tests set.
        QTest::qWait(400);
        m_rig = nullptr;
        m_fixture.reset();
    }

    void unlinkedProjectShowsOnlyTheConnectLine()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // The link is removed before the model exists, so its first load already finds no app.
        app->project()->setAscAppID(std::nullopt);
        const qsizetype before = peer().requests().size();
        auto model = loadedModel(*app);
        QVERIFY(model->shown());
        QVERIFY(!model->manages());
        // A request sent by mistake gets time to arrive before the count is compared.
        QTest::qWait(100);
        QCOMPARE(peer().requests().size(), before);
    }

    void loadListsGroupsAndSelectsTheFirstOfEach()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // Beta's build read fails; QA's answers with no build.
        peer().enqueue("GET", "/v1/betaGroups/g-beta/relationships/builds",
                       FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not allowed."));
        // The refusal is queued by now, since the build lists of the groups are read as part of
        // this load.
        auto model = loadedModel(*app);
        QVERIFY(model->manages());
        const QList<BetaGroupRow> rows = model->groupRows();
        // The internal group comes first. Later tests rely on this order when they take row 0 for
        // QA and row 1 for Beta.
        QCOMPARE(names(rows), (QStringList{"QA", "Beta"}));
        QCOMPARE(rows.at(0).subtitle, "Internal · your team, no review");
        QCOMPARE(rows.at(1).subtitle, "External · anyone you invite · public link on");
        QVERIFY(rows.at(0).selected);
        QCOMPARE(model->detailTitle(), "QA · 1 tester");
        QCOMPARE(model->testerRows().first().stateText, "installed");
        QVERIFY(model->detailInternal());

        // Only the processed, unexpired build is offered, and it is chosen with its notes.
        const QList<BetaBuildOption> options = model->buildOptions();
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.first().label, "2.1 (57)");
        QCOMPARE(model->selectedBuild().value_or(QString()), "b-57");
        QCOMPARE(model->buildIndex(), 0);
        QCOMPARE(model->whatToTest(), "Try the new squares.");
        QCOMPARE(model->reviewText(), "Not submitted for Beta App Review");
        QVERIFY(model->canSubmitForReview());
        QCOMPARE(model->infoDescription(), "A game of squares.");

        // QA is internal without a link but has a build list, so it can be given the build; Beta,
        // external, can too although its list could not be read.
        const QList<GroupBuildRow> endings = model->groupBuildRows();
        QCOMPARE(endings.size(), 2);
        QVERIFY(endings.at(0).canAdd);
        QVERIFY(endings.at(1).canAdd);
        // A missing key means that the list could not be read, while an empty list that was read
        // still has its key. The two must stay distinct, because the ability to add a build
        // depends on it.
        QVERIFY(model->groupBuilds().contains("g-qa") && !model->groupBuilds().contains("g-beta"));

        model->selectGroup("g-beta");
        // The testers are fetched after the selection, so the count in the title appears only once
        // that answer is in.
        QTRY_COMPARE_WITH_TIMEOUT(model->detailTitle(), "Beta · 0 testers", 10000);
        QCOMPARE(model->publicLink(), "https://testflight.apple.com/join/Ab12Cd34");
    }

    void testersInvitedAndRemoved()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->selectGroup("g-beta");
        // A lone "@" is enough, and "bo.example.com" fails for having none. The model does not
        // check the address any further and leaves that to the server.
        model->setEmail("@");
        QVERIFY(model->canInvite());
        model->setEmail("bo.example.com");
        QVERIFY(!model->canInvite());
        model->setEmail("bo@example.com");
        model->setFirstName("Bo");
        model->startInvite();
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Invited bo@example.com. TestFlight emails them.", 10000);
        // The message and the new count are awaited separately, as the testers are read again
        // after the invitation.
        QTRY_COMPARE_WITH_TIMEOUT(model->detailTitle(), "Beta · 1 tester", 10000);
        // Success empties the fields, while a refusal leaves them as typed, which the next test
        // checks.
        QVERIFY(model->email().isEmpty() && model->firstName().isEmpty());
        // The id was given out during the invitation, so it has to be read back from the model.
        const QString testerID = model->testers().first().id;

        // Removing asks first, naming the tester and the group; cancelling sends nothing.
        const QString removal = "/v1/betaGroups/g-beta/relationships/betaTesters";
        model->askRemoveTester(testerID);
        QVERIFY(model->confirming());
        QCOMPARE(model->confirmation().title, "Remove “bo@example.com” from “Beta”?");
        QVERIFY(model->confirmation().destructive);
        model->cancelConfirmation();
        // Without this pause the check below could pass merely because a wrongly sent DELETE had
        // not arrived yet.
        QTest::qWait(100);
        QVERIFY(peer().requests("DELETE", removal).isEmpty());
        QCOMPARE(model->testers().size(), 1);
        // Cancelling dropped the question, so it has to be asked again before confirm() has
        // something to carry out.
        model->askRemoveTester(testerID);
        model->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Removed bo@example.com.", 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model->detailTitle(), "Beta · 0 testers", 10000);
        // Exactly one DELETE over both rounds proves that only the confirmed one was sent.
        QCOMPARE(peer().requests("DELETE", removal).size(), 1);
    }

    // A refused invitation shows the refusal and keeps what was typed.
    void refusedInvitationKeepsTheTypedFields()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // No group is selected here, so the invitation goes to QA, the internal group chosen on
        // load. Such a group takes only members of the team, which is why this address is refused.
        model->setEmail("stranger@example.com");
        model->setLastName("Doe");
        model->startInvite();
        QTRY_VERIFY_WITH_TIMEOUT(!model->error().isEmpty(), 10000);
        QVERIFY(model->error().startsWith("App Store Connect refused this: stranger@example.com isn't a user on your App Store Connect team"));
        QVERIFY(model->message().isEmpty());
        QCOMPARE(model->email(), "stranger@example.com");
        QCOMPARE(model->lastName(), "Doe");
        // The model has to be usable again after a refusal, so that the user can correct the
        // address and retry.
        QVERIFY(!model->busy());
    }

    // Deleting a group asks first; the selected group stays chosen by id but shows no detail.
    void deletingAGroupAsksFirst()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->selectGroup("g-beta");
        model->askDeleteGroup();
        QCOMPARE(model->confirmation().title, "Delete “Beta” and remove its testers' access?");
        QCOMPARE(model->confirmation().confirmTitle, "Delete group");
        QVERIFY(model->confirmation().destructive);
        model->cancelConfirmation();
        QVERIFY(!model->confirming());
        // The confirmed deletion further down uses the same path, so this has to be checked before
        // it.
        QVERIFY(peer().requests("DELETE", "/v1/betaGroups/g-beta").isEmpty());
        model->askDeleteGroup();
        model->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Deleted Beta.", 10000);
        // Waits for the group list to be read again; the success message alone does not show that
        // the row is gone.
        QTRY_COMPARE_WITH_TIMEOUT(names(model->groupRows()), QStringList{"QA"}, 10000);
        QCOMPARE(model->selectedGroup().value_or(QString()), "g-beta");
        QVERIFY(!model->hasDetail());
    }

    void creatingAGroup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // The name is sent exactly as typed, with the spaces around it, although a name made only
        // of spaces is not accepted.
        QTest::newRow("spaces kept") << " Friends " << false;
        QTest::newRow("refused keeps the name") << "Friends" << true;
    }
    void creatingAGroup()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // Blanks and tabs alone count as no name, so creating stays off.
        model->setNewGroup(" \t ");
        QVERIFY(!model->canCreateGroup());
        model->setNewGroup(typed);
        model->setNewGroupInternal(true);
        // The queued error answers the next POST to this path, so it has to be in place before the
        // creation starts.
        if (refused)
            peer().enqueue("POST", "/v1/betaGroups", FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Taken", "Name in use."));
        model->startCreateGroup();
        // Waits for either outcome, a message or an error, so both rows can share this line.
        // Waiting only for busy to end could pass before the request had begun.
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy() && (!model->message().isEmpty() || !model->error().isEmpty()), 10000);
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/betaGroups");
        QCOMPARE(posts.size(), 1);
        const QJsonObject sent = attributesOf(posts.first());
        QCOMPARE(sent.value("name").toString(), typed);
        // An internal group is created with access to all builds.
        QCOMPARE(sent.value("hasAccessToAllBuilds").toBool(), true);
        // The internal switch keeps its position after success and after refusal; only the name is
        // emptied, and only on success.
        QVERIFY(model->newGroupInternal());
        if (refused) {
            QVERIFY(model->error().startsWith("App Store Connect refused this: "));
            QCOMPARE(model->newGroup(), typed);
            return;
        }
        QCOMPARE(model->message(), "Created " + typed + ".");
        QVERIFY(model->newGroup().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(names(model->groupRows()).contains(typed), 10000);
    }

    // The limit travels with a switch of the link, read strictly.
    void publicLinkLimit_data()
    {
        // The text is held as a string because the point is how it is read: "25" and "+7" become
        // 25 and 7, while " 25", "many" and an empty field send no limit at all.
        QTest::addColumn<QString>("limit");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QJsonValue>("sentLimit"); // undefined: none sent
        QTest::newRow("25") << "25" << true << QJsonValue(25);
        QTest::newRow("empty") << "" << true << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("leading space") << " 25" << true << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("a word") << "many" << true << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("plus sign") << "+7" << true << QJsonValue(7);
        // Turning the link off sends the limit too, so the number is not lost with the switch.
        QTest::newRow("off with 100") << "100" << false << QJsonValue(100);
    }
    void publicLinkLimit()
    {
        QFETCH(QString, limit);
        QFETCH(bool, on);
        QFETCH(QJsonValue, sentLimit);
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->selectGroup("g-beta");
        model->setLinkLimit(limit);
        model->startSetPublicLink(on);
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), on ? "Public link on." : "Public link off.", 10000);
        const QList<RecordedRequest> patches = peer().requests("PATCH", "/v1/betaGroups/g-beta");
        QCOMPARE(patches.size(), 1);
        const QJsonObject sent = attributesOf(patches.first());
        QCOMPARE(sent.value("publicLinkEnabled").toBool(), on);
        // The flag goes with the number. For "100" the request has the flag true and the limit
        // 100, for "many" the flag false and no limit key.
        QCOMPARE(sent.value("publicLinkLimitEnabled").toBool(), !sentLimit.isUndefined());
        // Looking up an absent key gives Undefined, so this one comparison also proves that no
        // limit was sent.
        QCOMPARE(sent.value("publicLinkLimit"), sentLimit);
        QTRY_COMPARE_WITH_TIMEOUT(model->publicLinkEnabled(), on, 10000);
        // The field keeps the text as typed, even when it could not be read as a number and no
        // limit was sent.
        QCOMPARE(model->linkLimit(), limit);
    }

    void addingTheBuildToAGroup()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // An internal group without a link whose build list cannot be read gets every build.
        peer().enqueue("GET", "/v1/betaGroups/g-qa/relationships/builds",
                       FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not allowed."));
        auto model = loadedModel(*app);
        // With the list unreadable, an internal group is taken to have every build and offers no
        // button. In the load test the same group had a readable, empty list and could be given
        // the build.
        QCOMPARE(model->groupBuildRows().at(0).ending, "gets every build");
        QVERIFY(!model->groupBuildRows().at(0).canAdd);
        // Only the group is named; the build is the one the model chose on load.
        model->startAddBuild("g-beta");
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Added the build to Beta.", 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model->groupBuildRows().at(1).ending, "✓ testing", 10000);
        // Once the build is in the group it cannot be added a second time.
        QVERIFY(!model->groupBuildRows().at(1).canAdd);
    }

    // Notes are saved to the chosen build in the project's locale: an existing localization of that
    // locale is changed; otherwise one is created, also when the build has another locale's notes.
    void whatToTestSaved_data()
    {
        QTest::addColumn<QString>("notes"); // "own", "none" (a newer build without notes), "other" locale
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("creates");
        QTest::newRow("own locale changed") << "own" << "Try the new squares." << "Try the circles." << false;
        QTest::newRow("empty text sent") << "own" << "Try the new squares." << "" << false;
        QTest::newRow("none: created") << "none" << "" << "First notes" << true;
        QTest::newRow("another locale's notes: own locale created") << "other" << "Essayez les carrés." << "Try the squares." << true;
    }
    void whatToTestSaved()
    {
        QFETCH(QString, notes);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(bool, creates);
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        // The only notes of b-57 are now in French. They are shown for want of others, but they
        // are not the project's own, so saving must not touch them.
        if (notes == "other")
            apps.put("betaBuildLocalizations", "bl-57", {{"locale", "fr-FR"}, {"whatsNew", shown}});
        // The added build is newer than b-57, so the model chooses it on load, and it has no notes
        // yet.
        if (notes == "none")
            m_fixture->addBuild("b-60", "60", "VALID", false, "2031-05-04T09:00:00Z");
        auto model = loadedModel(*app);
        const QString build = notes == "none" ? "b-60" : "b-57";
        QCOMPARE(model->selectedBuild().value_or(QString()), build);
        QCOMPARE(model->whatToTest(), shown);
        // Saving is allowed as soon as the notes have been read, even when there were none.
        QVERIFY(model->canSaveWhatToTest());
        model->setWhatToTest(typed);
        model->startSaveWhatToTest();
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Saved What to Test.", 10000);
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/betaBuildLocalizations");
        // Each row ends in exactly one request: a POST if the locale had no notes, otherwise a
        // PATCH of bl-57.
        QCOMPARE(posts.size(), creates ? 1 : 0);
        QCOMPARE(peer().requests("PATCH", "/v1/betaBuildLocalizations/bl-57").size(), creates ? 0 : 1);
        if (creates) {
            QCOMPARE(attributesOf(posts.first()).value("locale").toString(), m_locale);
            // Each missing level on this path yields an undefined value, so a malformed body ends
            // as an empty string and a failed comparison, not a crash.
            QCOMPARE(QJsonDocument::fromJson(posts.first().body)["data"]["relationships"]["build"]["data"]["id"].toString(), build);
        }
        // The read that follows finds the saved notes and their localization.
        QTRY_VERIFY_WITH_TIMEOUT(model->whatToTestID().has_value() && model->whatToTest() == typed, 10000);
        // The French entry has to keep its text after the project's own locale was created beside
        // it.
        if (notes == "other")
            QCOMPARE(apps.attributes({"betaBuildLocalizations", "bl-57"}).value("whatsNew").toString(), shown);
    }

    void testInformation()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // Only another locale's texts: shown, and saving creates the project's own locale.
        m_rig->ascApps()->put("betaAppLocalizations", "al-1", {{"locale", "de-DE"}, {"description", "Ein Spiel."},
                                                               {"feedbackEmail", "beta@example.com"}});
        auto model = loadedModel(*app);
        QCOMPARE(model->infoDescription(), "Ein Spiel.");
        // The German text is shown, but no id is taken from it. The empty id is what makes the
        // save create an entry instead of changing the German one.
        QVERIFY(!model->infoID());
        model->setFeedbackEmail("beta.example.com");
        QVERIFY(!model->canSaveTestInfo());
        QVERIFY(model->canSubmitForReview()); // any text will do for submitting
        // Blanks are accepted and, like the leading space of the address, sent untrimmed; the
        // checks on the request below expect them unchanged.
        model->setInfoDescription("   ");
        model->setFeedbackEmail(" beta@example.com");
        QVERIFY(model->canSaveTestInfo());
        model->startSaveTestInfo();
        QTRY_COMPARE_WITH_TIMEOUT(model->message(), "Saved test information.", 10000);
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/betaAppLocalizations");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(attributesOf(posts.first()).value("locale").toString(), m_locale);
        QCOMPARE(attributesOf(posts.first()).value("description").toString(), "   ");
        QCOMPARE(attributesOf(posts.first()).value("feedbackEmail").toString(), " beta@example.com");
        QCOMPARE(m_rig->ascApps()->attributes({"betaAppLocalizations", "al-1"}).value("description").toString(), "Ein Spiel.");
        // The id appears with the read that follows the save, so it is awaited and not checked at
        // once.
        QTRY_VERIFY_WITH_TIMEOUT(model->infoID().has_value(), 10000);
        QCOMPARE(model->infoDescription(), "   ");

        // Submitting needs both texts; once submitted, the state shows and the button goes off.
        model->setFeedbackEmail("");
        QVERIFY(model->needsTestInfo());
        QVERIFY(!model->canSubmitForReview());
        // Submitting only asks that the text is not empty, so "x" will do here although saving it
        // would need an "@".
        model->setFeedbackEmail("x");
        model->startSubmitForReview();
        QTRY_COMPARE_WITH_TIMEOUT(model->reviewText(), "Beta App Review: waiting for review", 10000);
        QVERIFY(!model->canSubmitForReview());
    }

    // Choosing another build empties the notes at once, and a late answer for the build left
    // behind never lands: the notes shown and saved are the chosen build's.
    void switchingBuildDropsTheOldBuildsNotes()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        // This build is older than b-57 and has notes of its own, so text that lands under the
        // wrong build can be recognized.
        m_fixture->addBuild("b-56", "56", "VALID", false, "2031-04-30T10:00:00Z");
        apps.addBetaBuildLocalization("b-56", "bl-56", {{"locale", m_locale}, {"whatsNew", "Older notes."}});
        auto model = loadedModel(*app);
        QCOMPARE(model->buildOptions().size(), 2);
        bool mixed = false;
        // Checks every state the model announces. Looking only at the end would miss wrong notes
        // that were shown briefly and then replaced.
        connect(model.get(), &TestFlightModel::stateChanged, this, [&] {
            mixed = mixed || (model->selectedBuild() == QStringLiteral("b-57") && model->whatToTest() == QStringLiteral("Older notes."));
        });
        // The delay is set after the load and leaves the first build's answers still open when the
        // second is chosen.
        apps.setAnswerDelay(150);
        model->chooseBuild("b-56");
        // This is checked before events are processed again, so the notes must be emptied by
        // chooseBuild() itself and not by an answer.
        QVERIFY(model->whatToTest().isEmpty());
        QVERIFY(!model->canSaveWhatToTest());
        model->chooseBuild("b-57");
        QTRY_COMPARE_WITH_TIMEOUT(model->whatToTestID().value_or(QString()), "bl-57", 10000);
        // Four times the answer delay, so that a late answer for b-56 has time to do harm before
        // the checks.
        QTest::qWait(600);
        QVERIFY(!mixed);
        QCOMPARE(model->whatToTest(), "Try the new squares.");
        QCOMPARE(model->whatToTestID().value_or(QString()), "bl-57");

        // A failed read of the chosen build keeps Save off.
        peer().enqueue("GET", "/v1/builds/b-56/betaBuildLocalizations",
                       FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not allowed."));
        model->chooseBuild("b-56");
        QTRY_VERIFY_WITH_TIMEOUT(!peer().requests("GET", "/v1/builds/b-56/betaAppReviewSubmission").isEmpty(), 10000);
        QTest::qWait(300);
        QVERIFY(model->whatToTest().isEmpty());
        // With Save on, the empty field could overwrite notes on the server that the user was not
        // shown.
        QVERIFY(!model->canSaveWhatToTest());
    }

    // Testers of a group left behind never show under the group chosen after it.
    void switchingGroupDropsLateTesters()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // QA has one tester and Beta none, so any tester seen while Beta is selected must have
        // come from QA.
        QCOMPARE(model->testers().size(), 1); // QA's
        bool mixed = false;
        connect(model.get(), &TestFlightModel::stateChanged, this,
                [&] { mixed = mixed || (model->selectedGroup() == QStringLiteral("g-beta") && !model->testers().isEmpty()); });
        // Slow answers keep the reads of all three selections below open at the same time.
        m_rig->ascApps()->setAnswerDelay(150);
        model->selectGroup("g-beta");
        model->selectGroup("g-qa");
        model->selectGroup("g-beta");
        // Beta was selected twice and each time asked for its testers. Waiting for both requests
        // makes sure the overlap took place.
        QTRY_COMPARE_WITH_TIMEOUT(peer().requests("GET", "/v1/betaGroups/g-beta/betaTesters").size(), 2, 10000);
        QTest::qWait(900);
        QVERIFY(!mixed);
        QCOMPARE(model->detailTitle(), "Beta · 0 testers");
    }

    // Another app opens while a load for the first is under way: nothing of the first app lands.
    void switchingAppDuringALoad()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        ProjectRecord *first = app->project();
        app->createProject("Other", "iOS", "Utilities", "en-US");
        // Creating a project also opens it, so project() now returns the new one.
        ProjectRecord *other = app->project();
        QVERIFY(other && other != first);
        other->setAscAppID(QStringLiteral("app-2"));
        FakeASCAppModel &apps = *m_rig->ascApps();
        apps.addApp("app-2", QJsonObject{{"name", "Other"}, {"bundleId", "com.loop.other"}});
        apps.addBetaGroup("app-2", "g-other", {{"name", "Other testers"}, {"isInternalGroup", false}});
        // The first project is opened again before the model exists, so the model starts by
        // loading the first app.
        app->openProject(first);
        apps.setAnswerDelay(120);

        // Made by hand because loadedModel() would wait for the load to end, and the switch has to
        // happen in the middle of it.
        auto model = std::make_unique<TestFlightModel>();
        model->setApp(app);
        model->setEmail("typed@example.com");
        // Seeing the request for the groups proves that the first app's load is under way before
        // the switch.
        QTRY_VERIFY_WITH_TIMEOUT(!peer().requests("GET", "/v1/apps/" + m_appID + "/betaGroups").isEmpty(), 10000);
        QStringList seen;
        // Connected before the switch, so states announced during openProject() are recorded too.
        // States of the first project are skipped, since its own ids are right there.
        connect(model.get(), &TestFlightModel::stateChanged, this, [&] {
            if (app->project() != other)
                return;
            for (const BetaGroup &group : model->groups())
                seen.append(group.id);
            if (model->selectedBuild())
                seen.append(*model->selectedBuild());
        });
        app->openProject(other);
        // Groups and typed text must be gone as soon as openProject() returns, before an answer
        // for the new app can be in.
        QVERIFY(model->groups().isEmpty());
        QVERIFY(model->email().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(model->loaded(), 10000);
        // Leaves the delayed answers for the first app time to arrive after the second one has
        // loaded.
        QTest::qWait(1500);
        QCOMPARE(names(model->groupRows()), QStringList{"Other testers"});
        QCOMPARE(model->selectedGroup().value_or(QString()), "g-other");
        // The second app was given a group but no build, so a selected build could only be left
        // over from the first.
        QVERIFY(!model->selectedBuild());
        // None of the first app's ids may have shown up in between, even if the final state is
        // right.
        QVERIFY(!seen.contains("g-qa") && !seen.contains("g-beta") && !seen.contains("b-57"));
        QVERIFY(model->infoDescription().isEmpty());
    }
};

// Supplies main() for this one test class; the moc output included after it belongs to the class
// declared above.
QTEST_MAIN(TestTestFlight)
#include "tst_testflight.moc"
