/*
 * Tests the launch engine apart from the network: AutopilotModel gets scripted step bodies, an
 * in-memory store and a sign-in flag that the tests control. A run calls the bodies in step order,
 * FakeBodies records each call, and the model turns each result into a row's status and text and
 * into the stage. What must survive a closed sheet is read back from the project's stored bytes
 * and not from the model. The later tests call the Autopilot text functions directly, mostly from
 * data tables, and need no model.
 */
#include "autopilot/AutopilotModel.h"

#include "Clock.h"
#include "ModelContext.h"
#include "NobiError.h"
#include "ProductPlan.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using Autopilot::Stage;
using namespace Qt::StringLiterals;

// Lets data tables hold these types as columns for addColumn and QFETCH. The macro specialises a
// Qt template, so it stands at global scope, before the unnamed namespace.
Q_DECLARE_METATYPE(NobiError)
Q_DECLARE_METATYPE(Autopilot::Stage)
using Autopilot::Status;

namespace {

// In the order the build runs them. Tests use the position as well as the id: 2 is the listing, 4
// the plan and 5 the screenshots.
const QStringList buildIDs{QStringLiteral("version"), QStringLiteral("session"), QStringLiteral("listing"),
                           QStringLiteral("keywords"), QStringLiteral("plan"),   QStringLiteral("shots"),
                           QStringLiteral("audit")};
// In push order. "version" and "listing" also occur in the build, which is why the push bodies get
// a prefix in makeModel.
const QStringList pushIDs{QStringLiteral("version"), QStringLiteral("listing"),   QStringLiteral("products"),
                          QStringLiteral("age"),     QStringLiteral("rights"),    QStringLiteral("countries"),
                          QStringLiteral("release")};

// Step bodies that answer from a script and count their calls.
struct FakeBodies {
    // The ids in the order they were called, failed calls included. Tests clear it between runs to
    // see only the next run's calls.
    QStringList calls;
    // Holds ids as the bodies know them, so a push step is written "push:age". It wins over
    // nothingToDo when an id is in both.
    QSet<QString> failing;
    QSet<QString> nothingToDo;
    // Not owned. makeModel points it at the newest model, which must be alive when the session
    // body runs.
    AutopilotModel *model = nullptr;
    // When false, the session body still reports success but leaves no session id behind.
    bool giveSession = true;

    AutopilotModel::Body body(const QString &id)
    {
        // The lambda reads the script through this at each call, so a test can change failing or
        // nothingToDo after the model is made. A coroutine lambda's captures live in the lambda
        // object and not in the coroutine, so it must outlive its task; these bodies never await.
        return [this, id]() -> QCoro::Task<AutopilotModel::StepResult> {
            // Recorded before the outcome is chosen, so a failing or skipped step counts as
            // called.
            calls.append(id);
            if (failing.contains(id))
                co_return Autopilot::Failure{id + QStringLiteral(" failed")};
            // An empty optional means success with nothing to do, which the model shows as
            // skipped. A Failure means failed, and a text means done with that text as detail.
            if (nothingToDo.contains(id))
                co_return std::optional<QString>();
            // Stands in for the real session step, which leaves its id in the settings. Without
            // the id the build goes no further than this step.
            if (id == QLatin1String("session") && giveSession && model) {
                AutopilotSettings settings = model->settings();
                settings.sessionID = QStringLiteral("ap-1");
                model->setSettings(settings);
                // Saved as well as set, so that a model made later for the same project finds the
                // id and can pass over the session step.
                model->saveSettings();
            }
            co_return std::optional<QString>(id + QStringLiteral(" ok"));
        };
    }
};

// Reduces the rows to their statuses, so a whole run can be compared in one go.
QList<Status> statuses(const QList<Autopilot::Step> &steps)
{
    QList<Status> out;
    for (const Autopilot::Step &step : steps)
        out.append(step.status);
    return out;
}

// Reads the project's bytes and not the model, so a check passes only if the model saved. Missing
// or unreadable bytes give default settings, in which built and pushed are false.
AutopilotSettings storedSettings(ProjectRecord *project)
{
    return project->autopilotData() ? AutopilotSettings::fromJson(*project->autopilotData()).value_or(AutopilotSettings{})
                                    : AutopilotSettings{};
}

} // namespace

// The launch engine with fake step bodies: the stage a stored launch reopens at, the build run
// resuming after a failure at each step, the push run going on past failures and retrying them,
// and the texts its steps show.
class TestAutopilotModel : public QObject {
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 12, 17), QTime(3, 0), Qt::UTC)};
    // Opened on m_clock, which is declared above it and so outlives it when the test object is
    // destroyed.
    std::unique_ptr<ProjectStore> m_store;
    // The record sits in the store's context and is not deleted here. The pointer is valid from
    // init until cleanup drops the store.
    ProjectRecord *m_project = nullptr;
    FakeBodies m_bodies;
    // Read by the signedIn callback each time the model asks, not copied when the model is made.
    bool m_signedIn = true;
    int m_signInShown = 0;

    // Makes a fresh model over whatever the project has stored; calling it again in one test is
    // how reopening the sheet is played. Without an argument it uses m_project.
    std::unique_ptr<AutopilotModel> makeModel(ProjectRecord *project = nullptr)
    {
        AutopilotModel::Services services;
        services.store = m_store.get();
        services.signedIn = [this] { return m_signedIn; };
        services.showSignIn = [this] { ++m_signInShown; };
        for (const QString &id : buildIDs)
            services.buildBodies.insert(id, m_bodies.body(id));
        // The prefix goes to the body only; the model still finds it under the plain id. The calls
        // of a push thus read "push:version" and cannot be taken for the build's "version".
        for (const QString &id : pushIDs)
            services.pushBodies.insert(id, m_bodies.body(QStringLiteral("push:") + id));
        auto model = std::make_unique<AutopilotModel>(services, project ? project : m_project);
        // The session body writes into this model, so with two models alive only the newest would
        // get the id.
        m_bodies.model = model.get();
        return model;
    }

    ProjectRecord *addProject(const char *name)
    {
        // The new record is handed to the store's context at once; insert returns the pointer for
        // the test to use.
        return m_store->context()->insert(new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                                            "© 2026", {}, m_clock.now()));
    }

private slots:
    // Runs before each test and each row of a data table, so no row sees what another row stored.
    void init()
    {
        m_store = ProjectStore::openInMemory(m_clock).value();
        m_project = addProject("Tally");
        // Assigned in place, so m_bodies keeps its address, which the bodies hold through this.
        m_bodies = FakeBodies{};
        m_signedIn = true;
        m_signInShown = 0;
    }
    // The models are locals of the test functions and are gone by now, so none is left with a
    // pointer to the closed store.
    void cleanup() { m_store.reset(); }

    void reopensAtTheStoredStage_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<bool>("resumeFailed");
        // pushed is looked at first: a launch that was pushed reopens as done even when built is
        // false.
        QTest::newRow("pushed, not built") << QByteArray(R"({"pushed":true,"built":false})") << Stage::done << false;
        QTest::newRow("built") << QByteArray(R"({"built":true})") << Stage::review << false;
        // Keys that are missing take their defaults, so a launch with only a choice stored starts
        // at the intro.
        QTest::newRow("neither") << QByteArray(R"({"monetization":"unlock"})") << Stage::intro << false;
        // Valid JSON, but built is a text instead of a boolean. The settings are refused rather
        // than read as false.
        QTest::newRow("unreadable") << QByteArray(R"({"built":"yes"})") << Stage::intro << true;
    }
    void reopensAtTheStoredStage()
    {
        QFETCH(QByteArray, stored);
        QFETCH(Stage, stage);
        QFETCH(bool, resumeFailed);
        // Stored before the model is made, because the stage is worked out on construction.
        m_project->setAutopilotData(stored);
        auto model = makeModel();
        QCOMPARE(model->stage(), stage);
        QCOMPARE(model->resumeFailed(), resumeFailed);
        // An error is shown in exactly the case where resuming failed.
        QCOMPARE(model->error().has_value(), resumeFailed);
    }

    // The progress that could not be read is not overwritten by a save or a run; starting over is
    // the developer's choice.
    void unreadableLaunchKeepsItsBytesUntilStartOver()
    {
        // The doneSteps list is readable by itself, but one bad field makes the launch as a whole
        // unreadable.
        const QByteArray stored(R"({"built":"yes","doneSteps":["version"]})");
        m_project->setAutopilotData(stored);
        auto model = makeModel();
        // Saving here would replace the bytes with default settings and lose the progress, so it
        // must change nothing.
        model->saveSettings();
        QCOMPARE(m_project->autopilotData(), std::optional(stored));
        QCoro::waitFor(model->build());
        // The build stopped before its first step, and below it gives the fixed sentence as the
        // reason.
        QCOMPARE(m_bodies.calls, QStringList());
        QCOMPARE(model->error(), std::optional(AutopilotModel::resumeFailedSentence));
        QCOMPARE(m_project->autopilotData(), std::optional(stored));

        // Lifts the block. The build after it runs from the first step to review, and its settings
        // take the place of the old bytes.
        model->startOver();
        QCoro::waitFor(model->build());
        QCOMPARE(model->stage(), Stage::review);
        QVERIFY(storedSettings(m_project).built);
    }

    // A build that fails at one step and is tried again from a newly opened sheet runs that step
    // and the later ones only.
    void resumesAfterAFailedStep_data()
    {
        QTest::addColumn<int>("failing");
        // One row for each build step, named by its id, so a failing row says which step broke the
        // resume.
        for (int i = 0; i < buildIDs.size(); ++i)
            QTest::newRow(qPrintable(buildIDs.at(i))) << i;
    }
    void resumesAfterAFailedStep()
    {
        QFETCH(int, failing);
        const QString failingID = buildIDs.at(failing);
        m_bodies.failing = {failingID};
        {
            // The inner block ends the first model before the second is made. Only what the
            // project stores can carry over.
            auto model = makeModel();
            QCoro::waitFor(model->build());
            QCOMPARE(model->stage(), Stage::building);
            QList<Status> expected;
            // With failing at 2 this gives done, done, failed, waiting, waiting, waiting, waiting:
            // nothing runs past a failed build step.
            for (int i = 0; i < buildIDs.size(); ++i)
                expected.append(i < failing ? Status::done : i == failing ? Status::failed : Status::waiting);
            QCOMPARE(statuses(model->buildSteps()), expected);
            QCOMPARE(model->buildSteps().at(failing).failure, failingID + QStringLiteral(" failed"));
            QCOMPARE(model->error(), std::optional(failingID + QStringLiteral(" failed")));
            // With failing at 2 the stored list is version and session. The failed step is not in
            // it, which is what makes it run again.
            QCOMPARE(storedSettings(m_project).doneSteps, buildIDs.mid(0, failing));
            QVERIFY(!storedSettings(m_project).built);
        }
        m_bodies.failing.clear();
        // Leaves only the calls of the second run for the comparison below.
        m_bodies.calls.clear();
        auto reopened = makeModel();
        // Finished steps alone do not change where the sheet opens: until built is stored, it
        // starts at the intro and the build resumes from there.
        QCOMPARE(reopened->stage(), Stage::intro);
        QCoro::waitFor(reopened->build());
        // With failing at 2 the five calls from listing to audit remain. With failing at 0 nothing
        // was finished, so all seven run.
        QCOMPARE(m_bodies.calls, buildIDs.mid(failing));
        for (int i = 0; i < failing; ++i)
            QCOMPARE(reopened->buildSteps().at(i).detail, std::optional(QStringLiteral("Done earlier.")));
        QCOMPARE(reopened->stage(), Stage::review);
        // The first run's failure is not carried into a run that succeeds.
        QVERIFY(!reopened->error());
        QVERIFY(storedSettings(m_project).built);
    }

    void stepWithNothingToDoIsSkippedThenDoneEarlier()
    {
        // The plan body returns an empty optional, as a launch without products would.
        m_bodies.nothingToDo = {QStringLiteral("plan")};
        auto model = makeModel();
        QCoro::waitFor(model->build());
        QCOMPARE(model->buildSteps().at(4).status, Status::skipped);
        // Skipped without a text: the row has no detail to show.
        QVERIFY(!model->buildSteps().at(4).detail);
        m_bodies.calls.clear();
        QCoro::waitFor(model->build());
        // The skipped step is stored as finished like the others, so a second build calls no body
        // at all and the plan row reads "Done earlier." too.
        QCOMPARE(m_bodies.calls, QStringList());
        QCOMPARE(model->buildSteps().at(4).detail, std::optional(QStringLiteral("Done earlier.")));
    }

    void sessionWithoutIdEndsTheRunQuietly()
    {
        m_bodies.giveSession = false;
        auto model = makeModel();
        QCoro::waitFor(model->build());
        // Only version and session ran. The later steps depend on the session id, so the run ends
        // here even though the session body reported success.
        QCOMPARE(m_bodies.calls, buildIDs.mid(0, 2));
        QCOMPARE(model->buildSteps().at(2).status, Status::waiting);
        QCOMPARE(model->stage(), Stage::building);
        // No step failed, so there is no error to show, and the listing row stays at waiting.
        QVERIFY(!model->error());
    }

    void signedOutOpensSignInAndChangesNothing()
    {
        // The check for sign-in comes before the step rows are made, so the list stays empty and
        // the stage does not leave the intro.
        m_signedIn = false;
        auto model = makeModel();
        QCoro::waitFor(model->build());
        QCOMPARE(m_signInShown, 1);
        QVERIFY(model->buildSteps().isEmpty());
        QCOMPARE(model->stage(), Stage::intro);
    }

    void runStepWithAnUnknownIdDoesNothing()
    {
        auto model = makeModel();
        // The spy is connected before the call, as it counts only the signals sent after that.
        QSignalSpy changed(model.get(), &AutopilotModel::buildStepsChanged);
        // The body would record "nope" if it ran. An id without a row must neither run its body
        // nor announce a change.
        QCoro::waitFor(model->runStep(QStringLiteral("nope"), AutopilotModel::Run::build, m_bodies.body(QStringLiteral("nope"))));
        QVERIFY(m_bodies.calls.isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    // The launch writes into the project it was made for, whichever project is open meanwhile.
    void savesIntoItsOwnProject()
    {
        // Both projects are in the same store, so a launch that saved into the wrong record would
        // show up on this one.
        ProjectRecord *other = addProject("Other");
        auto model = makeModel(m_project);
        QCoro::waitFor(model->build());
        QVERIFY(storedSettings(m_project).built);
        QVERIFY(!other->autopilotData());
        QCOMPARE(model->projectID(), m_project->id());
    }

    // Failed push steps do not end the launch; trying again sends only what failed.
    void pushGoesOnPastFailuresAndRetriesThem()
    {
        // products and age are positions 2 and 3 of the push. The steps after them still run, as
        // the list of statuses shows.
        m_bodies.failing = {QStringLiteral("push:products"), QStringLiteral("push:age")};
        auto model = makeModel();
        QCoro::waitFor(model->push());
        QCOMPARE(model->stage(), Stage::pushing);
        QCOMPARE(statuses(model->pushSteps()),
                 (QList<Status>{Status::done, Status::done, Status::failed, Status::failed, Status::done, Status::done,
                                Status::done}));
        // Two steps failed, and the error names the first of them.
        QCOMPARE(model->error(), std::optional(QStringLiteral("push:products failed")));
        QVERIFY(!storedSettings(m_project).pushed);

        // Now products may succeed and age fails again, which shows that the retry list shrinks
        // with each run.
        m_bodies.failing = {QStringLiteral("push:age")};
        m_bodies.calls.clear();
        QCoro::waitFor(model->push());
        // The five finished steps are not called again; a repeated one could send its change
        // twice.
        QCOMPARE(m_bodies.calls, (QStringList{QStringLiteral("push:products"), QStringLiteral("push:age")}));
        QCOMPARE(model->stage(), Stage::pushing);

        m_bodies.failing.clear();
        m_bodies.calls.clear();
        QCoro::waitFor(model->push());
        QCOMPARE(m_bodies.calls, QStringList{QStringLiteral("push:age")});
        // The stage becomes done, and pushed is stored, only after a run that leaves no failed
        // step.
        QCOMPARE(model->stage(), Stage::done);
        QVERIFY(!model->error());
        QVERIFY(storedSettings(m_project).pushed);
    }

    void failedVersionStopsThePush()
    {
        // The version step is the exception to going on past failures: the remaining steps need a
        // version to work on.
        m_bodies.failing = {QStringLiteral("push:version")};
        auto model = makeModel();
        QCoro::waitFor(model->push());
        QCOMPARE(m_bodies.calls, QStringList{QStringLiteral("push:version")});
        // The listing row was never started, so a later try can take it up.
        QCOMPARE(model->pushSteps().at(1).status, Status::waiting);
        QCOMPARE(model->stage(), Stage::pushing);
    }

    void buildTitles_data()
    {
        QTest::addColumn<QString>("monetization");
        QTest::addColumn<bool>("skipProducts");
        QTest::addColumn<bool>("skipScreenshots");
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("shots");
        QTest::addColumn<QString>("scope");
        QTest::newRow("subscription")
            << u"subscription"_s << false << false << 0 << u"Plan in-app purchases and subscriptions"_s
            << u"Design 3 iPhone screenshots (1320×2868)"_s << u"full"_s;
        // Paid with the products put off keeps a row for them, and the scope drops the products.
        QTest::newRow("paid, products later")
            << u"paid"_s << true << false << 4 << u"Products: decided later"_s << u"Design 3 Apple TV screenshots (3840×2160)"_s
            << u"no_products"_s;
        // Free is decided before skipProducts: the title is "No in-app purchases" and not "decided
        // later". Without products and screenshots the scope is core.
        QTest::newRow("free, products later")
            << u"free"_s << true << true << 9 << u"No in-app purchases"_s << u"Screenshots: decided later"_s << u"core"_s;
        QTest::newRow("unlock without screenshots")
            << u"unlock"_s << false << true << 2 << u"Plan in-app purchases and subscriptions"_s << u"Screenshots: decided later"_s
            << u"no_screenshots"_s;
    }
    void buildTitles()
    {
        QFETCH(QString, monetization);
        QFETCH(bool, skipProducts);
        QFETCH(bool, skipScreenshots);
        QFETCH(int, platform);
        AutopilotSettings settings;
        settings.monetization = monetization;
        settings.skipProducts = skipProducts;
        settings.skipScreenshots = skipScreenshots;
        // The context holds what the titles need besides the settings, here only the platform. It
        // picks the device name and the size, as in Apple TV at 3840×2160 for index 4.
        const QList<Autopilot::Step> steps = Autopilot::buildSteps(settings, {.platformIndex = platform});
        // QTEST compares with the named column of the current row, so the expected texts need no
        // QFETCH.
        QTEST(steps.at(4).title, "plan");
        QTEST(steps.at(5).title, "shots");
        QTEST(Autopilot::scopeKind(settings), "scope");
    }

    void coverTexts()
    {
        AutopilotSettings settings;
        settings.monetization = QStringLiteral("subscription");
        QCOMPARE(Autopilot::coverText(settings),
                 QStringLiteral("Covers the listing, product plan, screenshot previews, 3 final screenshots, the audit for 48 hours."));
        settings.monetization = QStringLiteral("free");
        // Free takes out the product plan, and skipping screenshots takes out the previews and the
        // finals together. The listing and the audit remain.
        settings.skipScreenshots = true;
        QCOMPARE(Autopilot::coverText(settings), QStringLiteral("Covers the listing, the audit for 48 hours."));
    }

    void pushTitles()
    {
        AutopilotSettings settings;
        settings.monetization = QStringLiteral("subscription");
        // The release type is matched by its exact spelling. Lower-case "manual" is not known and
        // falls back to automatic release; "MANUAL" further down is taken.
        settings.releaseType = QStringLiteral("manual");
        settings.allCountries = false;
        QList<Autopilot::Step> steps =
            Autopilot::pushSteps(settings, {.hasUnpushedVersion = true, .workingVersion = QStringLiteral("1.0.1")});
        QCOMPARE(steps.at(0).title, QStringLiteral("Create 1.0.1 in App Store Connect"));
        // The settings say subscription, yet no plan is stored, so there are no products to
        // announce.
        QCOMPARE(steps.at(2).title, QStringLiteral("No new products"));
        QCOMPARE(steps.at(5).title, QStringLiteral("Countries: unchanged"));
        QCOMPARE(steps.at(6).title, QStringLiteral("Release: automatically after approval"));
        settings.releaseType = QStringLiteral("MANUAL");
        // Without an unpushed version the first title only names the version, and a stored plan
        // brings the title for creating products.
        steps = Autopilot::pushSteps(settings, {.workingVersion = QStringLiteral("1.0"), .hasStoredCommercePlan = true});
        QCOMPARE(steps.at(0).title, QStringLiteral("Version 1.0"));
        QCOMPARE(steps.at(2).title, QStringLiteral("Create products: price, countries, localization, review screenshot"));
        QCOMPARE(steps.at(6).title, QStringLiteral("Release: I'll release manually"));
    }

    void nobiMessages_data()
    {
        QTest::addColumn<NobiError>("error");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("sign in") << NobiError::signInRequired() << u"Sign in to ask Nobi."_s;
        QTest::newRow("duplicate") << NobiError::duplicate() << u"That request was already sent."_s;
        QTest::newRow("offline") << NobiError::offline() << u"Can't reach Velmo right now. Check your connection."_s;
        QTest::newRow("provider") << NobiError::provider() << u"Nobi couldn't answer just now."_s;
        // The other kinds have fixed sentences, while this one passes its own text through
        // unchanged.
        QTest::newRow("other") << NobiError::other(QStringLiteral("Quota used up.")) << u"Quota used up."_s;
    }
    void nobiMessages()
    {
        QFETCH(NobiError, error);
        QTEST(Autopilot::nobiMessage(error), "sentence");
    }

    void canBuild_data()
    {
        QTest::addColumn<bool>("byQuestions");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("story");
        QTest::addColumn<bool>("can");
        // The limit is 20 characters after trimming. This story is 23 characters long with its
        // blanks, but only 19 of them count.
        QTest::newRow("story of 19") << false << u""_s << u" \n"_s + QString(19, QLatin1Char('x')) + u"\n "_s << false;
        QTest::newRow("story of 20") << false << u""_s << u" \n"_s + QString(20, QLatin1Char('x')) + u"\n "_s << true;
        // A line break counts as an answer while spaces and tabs do not, so the answer is trimmed
        // differently from the story.
        QTest::newRow("answer of a line break") << true << u"\n"_s << u""_s << true;
        // The story is long enough, but with byQuestions on only the answer is looked at.
        QTest::newRow("answer of spaces") << true << u" \t "_s << QString(30, QLatin1Char('x')) << false;
    }
    void canBuild()
    {
        QFETCH(bool, byQuestions);
        QFETCH(QString, what);
        QFETCH(QString, story);
        QTEST(Autopilot::canBuild(byQuestions, what, story), "can");
    }

    // The business sentence: the first row that applies.
    void businessSummaries_data()
    {
        QTest::addColumn<QString>("monetization");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("trial");
        QTest::addColumn<bool>("withProduct");
        QTest::addColumn<QString>("sentence");
        // A trial of "none" adds nothing to the sentence, and a missing price drops the words
        // "around $…".
        QTest::newRow("subscription, no price, no trial")
            << u"subscription"_s << u""_s << u"none"_s << false << u"Free to download with a subscription"_s;
        QTest::newRow("subscription with price and trial") << u"subscription"_s << u"4.99"_s << u"ONE_WEEK"_s << false
                                                           << u"Free to download with a subscription around $4.99, with a free trial"_s;
        // Paid is decided before the product list, so the stored product is not mentioned.
        QTest::newRow("paid with products stored") << u"paid"_s << u"2.99"_s << u"none"_s << true << u"Paid app, $2.99"_s;
        QTest::newRow("paid without price") << u"paid"_s << u""_s << u"none"_s << false << u"Paid app, price to decide"_s;
        QTest::newRow("unlock") << u"unlock"_s << u"9.99"_s << u"none"_s << false << u"Free with a one-time unlock around $9.99"_s;
        // The price is set but has no place in the sentence for credits or packs.
        QTest::newRow("consumables") << u"consumables"_s << u"1"_s << u"none"_s << false
                                     << u"Free with purchasable credits or packs"_s;
        QTest::newRow("free") << u"free"_s << u""_s << u"none"_s << false << u"Free, no purchases"_s;
        // With a product listed, the sentence describes the products in place of the general
        // unlock wording used above.
        QTest::newRow("products listed") << u"unlock"_s << u"9.99"_s << u"none"_s << true
                                         << u"Free to download. Products: Non-consumable one-time purchase \"Lifetime\", $9.99"_s;
    }
    void businessSummaries()
    {
        QFETCH(QString, monetization);
        QFETCH(QString, price);
        QFETCH(QString, trial);
        QFETCH(bool, withProduct);
        AutopilotSettings settings;
        settings.monetization = monetization;
        settings.price = price;
        settings.trial = trial;
        // One unlock product is enough to tell the two forms of the sentence apart.
        if (withProduct)
            settings.products = {{.kind = PlannedProduct::Kind::unlock, .name = u"Lifetime"_s, .price = u"9.99"_s}};
        QTEST(Autopilot::businessSummary(settings), "sentence");
    }

    // The listing draft sends the trimmed story or the answers, and "business" is always ours.
    void fillAnswers()
    {
        AutopilotSettings settings;
        // "business" is given here on purpose: the developer's "mine" has to give way to the
        // sentence made from the settings.
        const QMap<QString, QString> answers{{u"what"_s, u"Habits"_s}, {u"business"_s, u"mine"_s}};
        QCOMPARE(Autopilot::fillAnswers(true, answers, u"ignored"_s, settings),
                 (QMap<QString, QString>{{u"what"_s, u"Habits"_s}, {u"business"_s, u"Free, no purchases"_s}}));
        // With the story chosen, the other answers are dropped completely, so "what" is not sent
        // either.
        QCOMPARE(Autopilot::fillAnswers(false, answers, u"\n\n  A habit tracker.\n"_s, settings),
                 (QMap<QString, QString>{{u"story"_s, u"A habit tracker."_s}, {u"business"_s, u"Free, no purchases"_s}}));
    }

    void planAnswers()
    {
        AutopilotSettings settings;
        settings.monetization = u"subscription"_s;
        settings.price = u"4.99"_s;
        // The settings list no products yet, so the answers come from the general price and the
        // defaults. The features answer is joined to the free tier.
        QMap<QString, QString> sent = Autopilot::planAnswers(settings, {{u"features"_s, u"Streaks"_s}});
        QCOMPARE(sent.value(u"free"_s), u"Free tier: core features. Streaks"_s);
        QCOMPARE(sent.value(u"paid"_s), u"Everything, no limits"_s);
        QCOMPARE(sent.value(u"trial"_s), u"no trial"_s);
        QCOMPARE(sent.value(u"price_expectation"_s), u"about $4.99"_s);
        // "no" even though the monetization is subscription, as the product list is empty. With
        // the line-up below it turns to "yes".
        QCOMPARE(sent.value(u"recurring"_s), u"no"_s);
        QCOMPARE(sent.value(u"audience"_s), QString());
        // Guards the full set of keys: a new or a lost answer changes the size even if the values
        // checked above still match.
        QCOMPARE(sent.size(), 8);

        using Kind = PlannedProduct::Kind;
        // The second product has no name, so its trial is listed under its period: "ONE_MONTH: two
        // weeks". The consumable has no trial and is left out of that answer.
        settings.products = {{.kind = Kind::subscription, .name = u"Monthly"_s, .price = u"4.99"_s, .trial = u"ONE_WEEK"_s},
                             {.kind = Kind::subscription, .period = u"ONE_MONTH"_s, .trial = u"TWO_WEEKS"_s},
                             {.kind = Kind::consumable, .price = u"1"_s, .quantity = u"10"_s}};
        settings.paidFeatures = u"Sync"_s;
        sent = Autopilot::planAnswers(settings, {{u"audience"_s, u"Runners"_s}});
        QCOMPARE(sent.value(u"free"_s), u"Core features"_s);
        QCOMPARE(sent.value(u"paid"_s), u"Sync"_s);
        QCOMPARE(sent.value(u"trial"_s), u"Monthly: one week, ONE_MONTH: two weeks"_s);
        QCOMPARE(sent.value(u"recurring"_s), u"yes"_s);
        QCOMPARE(sent.value(u"consumables"_s), u"yes"_s);
        QCOMPARE(sent.value(u"audience"_s), u"Runners"_s);
        // A line-up replaces "about $4.99" with an instruction that numbers the products; only its
        // start and its third entry are checked.
        QVERIFY(sent.value(u"price_expectation"_s).startsWith(
            u"The developer has chosen this exact line-up. Create exactly these products, no more and no fewer, at these prices: 1. "_s));
        // The consumable has no name, so it is described by its quantity of 10 and its price of 1.
        QVERIFY(sent.value(u"price_expectation"_s).contains(u"; 3. Consumable pack of 10 credits, $1"_s));
    }

    void stepDetails()
    {
        PlanResult plan;
        // Filled by position, so a new field in the middle of the struct would shift the values.
        // The true in the second entry marks an existing product, which is why Old is missing from
        // the detail.
        plan.products = {{"a", "a", "AUTO_RENEWABLE", "Pro Monthly", "", "ONE_MONTH", "$4.99", "", false, {}, {}},
                         {"b", "b", "AUTO_RENEWABLE", "Old", "", "ONE_MONTH", "$1", "", true, {}, {}},
                         {"c", "c", "AUTO_RENEWABLE", "Pro Yearly", "", "ONE_YEAR", "$29.99", "", false, {}, {}}};
        QCOMPARE(Autopilot::planDetail(plan), u"Pro Monthly $4.99 · Pro Yearly $29.99"_s);
        // An empty plan gives an empty text rather than a lone separator.
        QCOMPARE(Autopilot::planDetail({}), QString());
        QCOMPARE(Autopilot::listingDetail(u"Loop"_s, 1), u"“Loop” · 1 claim to confirm in review"_s);
        // Zero takes the plural, so only a count of exactly 1 reads "claim".
        QCOMPARE(Autopilot::listingDetail(u"Loop"_s, 0), u"“Loop” · 0 claims to confirm in review"_s);
    }
};

// These tests use no windows or images, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestAutopilotModel)
#include "tst_autopilotmodel.moc"
