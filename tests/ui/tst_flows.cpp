/*
 * Tests the guided fill flow from its inputs to the saved listing, along with the frame sizes,
 * step rows and answer chips around it. makeApp() opens a project and, when signed in, routes the
 * AI requests to a handler that records each body in m_calls and answers from the queue in
 * m_answers. A test queues its replies, calls run(), and then checks what was sent, the step
 * reached and the draft. Saving is checked against the project store, including the cases where
 * nothing may be written.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "flows/FillWithNobiModel.h"
#include "flows/InterviewAnswers.h"
#include "flows/NobiFlowFrame.h"
#include "listing/ListingModel.h"

#include "ChangeRecord.h"
#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "MarketState.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using Key = ListingFieldKey;

namespace {

const QString aiPath = QStringLiteral("/functions/v1/ai");

// A complete reply whose parts overlap on purpose: "tally" is also a name and "habit" is also in
// the subtitle, so dropping repeated keywords is visible. The second name is 31 characters, one
// over the limit. Without an argument there are no claims, and nothing has to be confirmed.
QJsonObject fillResult(const QJsonArray &claims = {})
{
    return QJsonObject{
        {"name_options", QJsonArray{QJsonObject{{"text", "Tally"}, {"why", "Short"}, {"points", 4}},
                                    QJsonObject{{"text", "Tally Counter: Habits & Streaks"}, {"why", "Keywords"}, {"points", 6}}}},
        {"subtitle", "Count every habit"},
        {"keywords", "tally,counter,habit,streak"},
        {"description", "Tally counts what you do."},
        {"promotionalText", "Now with widgets."},
        {"claims", claims},
        {"decision_notes", QJsonArray{"Kept the name short"}},
    };
}

// Wraps a result in the service's envelope with a fresh job id. The delay in milliseconds holds
// the answer back, which gives a test time to switch project or close the flow first.
ScriptedAnswer reply(const QJsonObject &result, int delayMs = 0)
{
    const QJsonObject body{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"result", result}};
    ScriptedAnswer answer = ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    answer.delayMs = delayMs;
    return answer;
}

// Three claims, of which two need confirmation. The third needs none, so it shows how a claim
// passes through without a decision.
const QJsonArray twoClaims{QJsonObject{{"claim", "Works offline"}, {"source", "story"}, {"needs_confirmation", true}},
                           QJsonObject{{"claim", "Syncs with iCloud"}, {"source", "unverified"}, {"needs_confirmation", true}},
                           QJsonObject{{"claim", "Has widgets"}, {"source", "screenshots"}, {"needs_confirmation", false}}};

} // namespace

// One object serves every test, so init() must empty the recorded calls and queued answers as well
// as build a new rig.
class TestFlows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Set by makeApp() and not owned here, so text() can be used only after that call.
    ProjectRecord *m_project = nullptr;
    QList<QJsonObject> m_calls;
    // Taken from the front, one per request, so the order of this list is the order of the
    // replies.
    QList<ScriptedAnswer> m_answers;

    // With `signedIn` false neither the assistant nor the handler is set up, which leaves the app
    // as it is for a signed-out user.
    AppModel &makeApp(bool signedIn = true)
    {
        AppModel::Services services = m_rig->services();
        if (signedIn) {
            // The function returns a reference and has nothing to return on failure, so it aborts
            // rather than using QVERIFY.
            if (!m_rig->signInToBackend())
                qFatal("no backend");
            services.assistant = m_rig->assistant();
            // The request is recorded before an answer is chosen, so calls that end in an error
            // are counted too. Once the queue is empty a request gets a 400, so an unexpected
            // extra call surfaces as a failure.
            m_rig->backend()->handle("POST", aiPath, [this](const RecordedRequest &request) {
                m_calls.append(QJsonDocument::fromJson(request.body).object());
                return m_answers.isEmpty() ? FakeBackend::aiError(400, QStringLiteral("unknown_task")) : m_answers.takeFirst();
            });
        }
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        app.createProject(QStringLiteral("Tally"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        m_project = app.project();
        // This fact and the subtitle below are starting values for the save test: the fact must
        // survive, and the subtitle must be replaced.
        m_project->setFacts({"Free to use"});
        m_rig->store().edit("Count anything", Key::subtitle, m_project, "en-US", "user");
        return app;
    }

    QString text(Key key) { return m_rig->store().value(m_project, key, "en-US"); }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_calls.clear();
        m_answers.clear();
    }
    void cleanup() { m_rig.reset(); }

    void frameFitsTheWindow_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<bool>("compact");
        // The frame is the window less 40 each way, held between 780 × 540 and 1100 × 720. So 1039
        // × 800 gives 999 × 760, cut to 999 × 720, and 700 × 500 gives 660 × 460, raised to 780 ×
        // 540. Compact depends on the window's width being under 1040; a height of 600 alone
        // doesn't cause it.
        QTest::newRow("default window") << QSizeF(1440, 900) << QSizeF(1100, 720) << false;
        QTest::newRow("900 × 640") << QSizeF(900, 640) << QSizeF(860, 600) << true;
        QTest::newRow("1039 wide is compact") << QSizeF(1039, 800) << QSizeF(999, 720) << true;
        QTest::newRow("1040 wide is regular") << QSizeF(1040, 800) << QSizeF(1000, 720) << false;
        QTest::newRow("below the minimums") << QSizeF(700, 500) << QSizeF(780, 540) << true;
        QTest::newRow("above the maximums") << QSizeF(2000, 1200) << QSizeF(1100, 720) << false;
        QTest::newRow("600 high") << QSizeF(1440, 600) << QSizeF(1100, 560) << false;
    }

    void frameFitsTheWindow()
    {
        QFETCH(QSizeF, window);
        QFETCH(QSizeF, frame);
        QFETCH(bool, compact);
        const FlowFrameMetrics m = FlowFrameMetrics::fit(window);
        QCOMPARE(QSizeF(m.width, m.height), frame);
        QCOMPARE(m.compact, compact);
        QCOMPARE(m.sidePanelWidth, compact ? 240.0 : 300.0);
        QCOMPARE(m.mascotSize, compact ? 110.0 : 150.0);
        QCOMPARE(m.contentInset, compact ? 20.0 : 28.0);
    }

    void stepRows_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QStringList>("states");
        // Steps before the current index are done and show a check mark, the others show their
        // number counted from 1. An index outside the list is allowed: 3 marks all three steps
        // done, and -1 leaves all of them upcoming.
        QTest::newRow("first") << 0 << QStringList{"1", "2", "3"} << QStringList{"current", "upcoming", "upcoming"};
        QTest::newRow("middle") << 1 << QStringList{"✓", "2", "3"} << QStringList{"done", "current", "upcoming"};
        QTest::newRow("past the end") << 3 << QStringList{"✓", "✓", "✓"} << QStringList{"done", "done", "done"};
        QTest::newRow("negative") << -1 << QStringList{"1", "2", "3"} << QStringList{"upcoming", "upcoming", "upcoming"};
    }

    void stepRows()
    {
        QFETCH(int, current);
        QFETCH(QStringList, badges);
        QFETCH(QStringList, states);
        QStringList gotBadges, gotStates;
        for (const FlowStepRow &row : FlowStepRow::rows({"Describe your app", "Writing", "Review"}, current)) {
            gotBadges.append(row.badge);
            gotStates.append(row.state);
        }
        QCOMPARE(gotBadges, badges);
        QCOMPARE(gotStates, states);
    }

    void chipToggles_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("toggled");
        // The answer is split at commas, entries lose surrounding spaces, empty ones are dropped,
        // and the chip is removed if present or else appended. " a ,, b " with "c" thus becomes
        // "a, b, c".
        QTest::newRow("empty") << "" << "Friendly" << "Friendly";
        QTest::newRow("append") << "Friendly" << "Playful" << "Friendly, Playful";
        QTest::newRow("remove") << "Friendly, Playful" << "Friendly" << "Playful";
        QTest::newRow("stray spaces and empty entries") << " a ,, b " << "c" << "a, b, c";
        QTest::newRow("exact match only") << "friendly" << "Friendly" << "friendly, Friendly";
        // Only spaces are trimmed, so the entry is "\nPlayful", which differs from the chip, and
        // the chip is appended.
        QTest::newRow("line break kept") << "a,\nPlayful" << "Playful" << "a, \nPlayful, Playful";
        // The answer splits into "x" and "y", and neither equals the chip "x, y", so it is added
        // again rather than removed.
        QTest::newRow("chip with a comma") << "x, y" << "x, y" << "x, y, x, y";
    }

    void chipToggles()
    {
        QFETCH(QString, answer);
        QFETCH(QString, chip);
        QFETCH(QString, toggled);
        QCOMPARE(InterviewAnswer::toggled(chip, answer), toggled);
    }

    void canRun()
    {
        AppModel &app = makeApp(false);
        FillWithNobiModel fill(&app);
        // The surrounding blanks and line breaks don't count towards the 20 characters. The second
        // story swaps the full stop for "!!" and so reaches exactly 20.
        fill.setStory("\n  Counts your habits.  \n");
        QCOMPARE(fill.canRun(), false); // 19 characters once trimmed
        // The line beside the button says what it waits for.
        QCOMPARE(fill.runLine(), QStringLiteral("Tell Nobi about the app in 20 characters or more to start (19 so far)."));
        fill.setStory("\n  Counts your habits!!  \n");
        QCOMPARE(fill.canRun(), true);
        QCOMPARE(fill.runLine(), QStringLiteral("You'll get a name, subtitle, keywords, description and promo text to review."));

        // In this mode the story no longer counts and the first answer decides. It must not be
        // blank, but the 20-character minimum doesn't apply: "Counts habits" has 13.
        fill.setByQuestions(true);
        QVERIFY(!fill.canRun());
        QCOMPARE(fill.runLine(), QStringLiteral("Answer the first question to start: what the app does."));
        fill.setAnswer("what", "   ");
        QVERIFY(!fill.canRun());
        fill.setAnswer("what", "Counts habits");
        QVERIFY(fill.canRun());
        // Switching modes leaves the story exactly as typed, blanks included.
        QCOMPARE(fill.story(), QStringLiteral("\n  Counts your habits!!  \n"));

        // Not signed in: the sign-in sheet, and the flow stays where it was.
        QCoro::waitFor(fill.run());
        QVERIFY(app.showSignIn());
        QCOMPARE(fill.step(), 0);
    }

    // Own words: the story is stored and sent alone, with market lines ahead of the keywords;
    // the reply fills the draft and opens the review.
    void runFillsTheDraft()
    {
        AppModel &app = makeApp();
        // market() is edited as a local copy, so the change takes effect only through setMarket()
        // below.
        MarketState market = m_project->market();
        const auto signal = [](const QString &term, std::optional<qint64> demand) {
            return KeywordSignal{.term = term, .storefront = "us", .observedAt = {}, .demand = demand,
                                 .competition = 0, .yourRank = {}, .topApps = {}};
        };
        // Each signal stands for one case: "habit" and "streak" are in the story and test the
        // order by demand, "unrelated" has the highest demand but isn't in the text, and "widgets"
        // is in the text but has no demand.
        market.keywordSignals = {signal("habit", 20), signal("streak", 40), signal("unrelated", 99),
                                 signal("widgets", std::nullopt)};
        m_project->setMarket(market);
        m_rig->store().save();

        FillWithNobiModel fill(&app);
        m_project->setAppStory(QStringLiteral("Counts every habit you keep, one tap a day."));
        // Takes over the story stored with the project. The edited story set next is the one that
        // must be sent and stored.
        fill.prefillStory();
        QCOMPARE(fill.story(), QStringLiteral("Counts every habit you keep, one tap a day."));
        fill.setStory(QStringLiteral("  A habit counter: one tap a day, streaks and widgets. \n"));
        fill.setAnswer("what", "ignored in this mode");
        m_answers = {reply(fillResult(twoClaims))};
        // A QCoro task starts running at once and hands control back at its first wait, so the
        // writing step can be checked here before the reply has been handled.
        QCoro::Task<> run = fill.run();
        QCOMPARE(fill.step(), 1);
        QCOMPARE(fill.mood(), QStringLiteral("scan"));
        QCoro::waitFor(std::move(run));

        // The story is stored, and sent, without its surrounding blanks. The object comparison
        // below also shows that the answer from the question mode stays out of the request.
        QCOMPARE(m_project->appStory(), std::optional<QString>("A habit counter: one tap a day, streaks and widgets."));
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(m_calls.first().value("task").toString(), QStringLiteral("fill_with_nobi"));
        const QJsonObject input = m_calls.first().value("input").toObject();
        QCOMPARE(input.value("answers").toObject(),
                 QJsonObject({{"story", "A habit counter: one tap a day, streaks and widgets."}}));
        QCOMPARE(input.value("screenshots").toArray(), QJsonArray());
        const QJsonArray keywords = input.value("context").toObject().value("keywords").toArray();
        // Highest demand first, ahead of the listing's own keywords; no demand or not in the text: left out.
        QCOMPARE(keywords.at(0).toString(), QStringLiteral("streak (demand 40)"));
        QCOMPARE(keywords.at(1).toString(), QStringLiteral("habit (demand 20)"));
        const QByteArray sent = QJsonDocument(keywords).toJson();
        QVERIFY(!sent.contains("unrelated") && !sent.contains("widgets ("));

        QCOMPARE(fill.step(), 2);
        QCOMPARE(fill.mood(), QStringLiteral("clip"));
        // The first name option is chosen to begin with.
        QCOMPARE(fill.draft().name, QStringLiteral("Tally"));
        // "tally" is in the name and "habit" in the subtitle.
        QCOMPARE(fill.draft().keywords, QStringLiteral("counter,streak"));
        // "Count every habit" has 17 characters.
        QCOMPARE(fill.counter("subtitle"), QStringLiteral("17/30"));
    }

    // A failure shows on the writing step; "Back" keeps the input and the sentence.
    void failedRunKeepsTheInput()
    {
        AppModel &app = makeApp();
        FillWithNobiModel fill(&app);
        fill.setByQuestions(true);
        fill.setAnswer("what", "Counts habits");
        fill.setAnswer("voice", "Friendly");
        // Turned down again after the refresh that follows the first refusal: the session is
        // good, so the service refused the call and no sign-in is asked for.
        m_answers = {FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("sign in first")),
                     FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("sign in first"))};
        QCoro::waitFor(fill.run());
        // The flow stays on the writing step, no longer running, so the sentence has a place to
        // show until the user goes back.
        QCOMPARE(fill.step(), 1);
        QVERIFY(!fill.running());
        QCOMPARE(fill.errorText(), NobiError::serviceRefusedSentence);
        QVERIFY(!app.showSignIn());
        // Questions without an answer are left out of the request, and no "story" entry is sent in
        // this mode.
        QCOMPARE(m_calls.first().value("input").toObject().value("answers").toObject(),
                 QJsonObject({{"what", "Counts habits"}, {"voice", "Friendly"}}));
        fill.back();
        QCOMPARE(fill.step(), 0);
        QCOMPARE(fill.answer("voice"), QStringLiteral("Friendly"));
        QCOMPARE(fill.errorText(), NobiError::serviceRefusedSentence);
        // A run by questions leaves the project's story alone.
        QCOMPARE(m_project->appStory(), std::nullopt);
    }

    // A reply that lands after another project was opened is dropped: no review, nothing saved.
    void lateReplyAfterAProjectSwitchIsDropped()
    {
        AppModel &app = makeApp();
        ProjectRecord *first = m_project;
        FillWithNobiModel fill(&app);
        fill.setStory(QStringLiteral("A habit counter with streaks and widgets."));
        // The 300 ms hold the reply back long enough for the project to be switched while the
        // request is open.
        m_answers = {reply(fillResult(), 300)};
        QCoro::Task<> run = fill.run();
        // Waits until the request has reached the backend. Switching earlier might test a run that
        // was never sent.
        QVERIFY(QTest::qWaitFor([&] { return m_calls.size() == 1; }));
        app.createProject(QStringLiteral("Other"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        QCoro::waitFor(std::move(run));
        QCOMPARE(fill.step(), 0);
        QVERIFY(!fill.hasResult());
        // With no result there is nothing to write, so the description must stay empty in both the
        // new project and the first one.
        fill.save(false);
        QCOMPARE(m_rig->store().value(app.project(), Key::description, "en-US"), QString());
        QCOMPARE(m_rig->store().value(first, Key::description, "en-US"), QString());

        // A review made for one project never saves into another.
        app.openProject(first);
        m_answers = {reply(fillResult())};
        QCoro::waitFor(fill.run());
        QCOMPARE(fill.step(), 2);
        // This time the switch comes after the reply, with a finished review on screen, so it is
        // save() itself that has to notice the different project.
        app.openProject(app.projects().last());
        fill.save(false);
        QCOMPARE(m_rig->store().value(app.project(), Key::description, "en-US"), QString());
        QCOMPARE(app.flowName(), QString());

        // The flow closed while waiting: the late reply goes nowhere.
        app.openProject(first);
        // Held by pointer so that the model can be destroyed while its coroutine is still waiting.
        // The task outlives it and must finish without writing a description.
        auto closing = std::make_unique<FillWithNobiModel>(&app);
        closing->setStory(QStringLiteral("A habit counter with streaks and widgets."));
        m_answers = {reply(fillResult(), 200)};
        QCoro::Task<> orphan = closing->run();
        closing.reset();
        QCoro::waitFor(std::move(orphan));
        QCOMPARE(text(Key::description), QString());
    }

    // Claims gate the save; kept claims join the facts; names rebuild the keyword field unless
    // it was edited.
    void reviewAndSave_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<Screen>("lands");
        // Both rows save the same texts; the flag changes only the screen the app ends on.
        QTest::newRow("draft") << false << Screen::listing;
        QTest::newRow("upload") << true << Screen::preview;
    }

    void reviewAndSave()
    {
        QFETCH(bool, upload);
        QFETCH(Screen, lands);
        AppModel &app = makeApp();
        // Marks the flow as open, so that the empty flow name at the end shows that saving closed
        // it.
        app.setFlow(AssistantFlow::fill);
        FillWithNobiModel fill(&app);
        fill.setStory(QStringLiteral("A habit counter with streaks and widgets."));
        m_answers = {reply(fillResult(twoClaims))};
        QCoro::waitFor(fill.run());

        QCOMPARE(fill.pendingSentence(), QStringLiteral("2 claims need confirmation first."));
        QVERIFY(!fill.canSave());
        // With claims still pending the call must change nothing, which the empty description
        // confirms.
        fill.save(upload);
        QCOMPARE(text(Key::description), QString());
        // Confirming and removing both settle a claim: the count goes from 2 to 1 here and reaches
        // 0 with the removal below, which is when saving becomes possible.
        fill.confirmClaim("Works offline");
        QCOMPARE(fill.pendingSentence(), QStringLiteral("1 claim needs confirmation first."));
        fill.removeClaim("Syncs with iCloud");
        QVERIFY(fill.canSave());
        QVERIFY(fill.removedWarningShown());
        // Settled claims stay in the list in their original order. A claim that needed
        // confirmation keeps its "!" after it was confirmed, and a removed one is flagged rather
        // than taken out.
        const QList<FillClaimRow> claims = fill.claimRows();
        QCOMPARE(claims.at(0).mark, QStringLiteral("!"));
        QVERIFY(!claims.at(0).pending);
        QVERIFY(claims.at(1).removed);
        QCOMPARE(claims.at(2).mark, QStringLiteral("✓"));

        // Without an edit the keyword field follows the chosen name; an edit is kept.
        fill.chooseName(1);
        // With this name "tally" and "counter" are covered by the name and "habit" by the
        // subtitle. "streak" stays, since the name has "Streaks" and words are compared whole.
        QCOMPARE(fill.draft().name, QStringLiteral("Tally Counter: Habits & Streaks"));
        // A name over the limit is marked but can still be chosen.
        QCOMPARE(fill.nameRows().at(1).counter, QStringLiteral("31/30"));
        QVERIFY(fill.nameRows().at(1).over);
        QCOMPARE(fill.draft().keywords, QStringLiteral("streak"));
        // "tally" would be dropped from a rebuilt field because the name contains it. Its presence
        // after the next choice of name shows that the user's text was left alone.
        fill.setDraftText("keywords", "tally,tracker,streak");
        fill.chooseName(0);
        QCOMPARE(fill.draft().name, QStringLiteral("Tally"));
        QCOMPARE(fill.draft().keywords, QStringLiteral("tally,tracker,streak"));
        // An emptied text is a valid choice: it is saved as empty and doesn't fall back to the
        // reply's "Now with widgets."
        fill.setDraftText("promotionalText", QString());

        fill.save(upload);
        QCOMPARE(text(Key::name), QStringLiteral("Tally"));
        QCOMPARE(text(Key::keywords), QStringLiteral("tally,tracker,streak"));
        QCOMPARE(text(Key::subtitle), QStringLiteral("Count every habit"));
        QCOMPARE(text(Key::promotionalText), QString());
        // The existing fact stays, the claim that needed no confirmation and the confirmed one are
        // added, and the removed one is missing. The comparison also fixes their order.
        QCOMPARE(m_project->facts(), (QStringList{"Free to use", "Has widgets", "Works offline"}));
        // The save is recorded as the assistant's change and not the user's, with a note naming
        // the flow.
        ChangeRecord *last = m_project->changes().last();
        QCOMPARE(last->actor(), QStringLiteral("nobi"));
        QCOMPARE(last->note(), std::optional<QString>(QStringLiteral("Fill with Nobi")));
        QCOMPARE(app.flowName(), QString());
        QCOMPARE(app.screen(), lands);
    }
};

QTEST_MAIN(TestFlows)
#include "tst_flows.moc"
