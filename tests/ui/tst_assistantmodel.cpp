/*
 * Runs the assistant model, and the parts of the application model it works with, against a fake
 * backend, a manual clock and a real project store. A test that talks to the assistant service
 * signs in and scripts the reply first, then adds a project and builds both models with
 * makeModel(). Results are read back from the requests the backend recorded, from the project's
 * records, and from the state and signals of the models. Coroutines are driven to their end with
 * QCoro::waitFor; the late-reply tests hold the task instead, change the conversation, and only
 * then wait. The rig and the link switches are shared members, so they are set up afresh around
 * each test.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/AuditPayload.h"
#include "drawer/AssistantModel.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "SnapshotRecord.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>


namespace {

// The single finding carries values the model has to normalise: 9 points, which end up stored as
// 5, and an empty fix_label, which is stored as no label. Its key "shots" becomes the finding id
// "AI-shots". Changing a value here changes what fullAuditAgainstTheBackend expects.
QJsonObject auditResult()
{
    return QJsonDocument::fromJson(R"({
        "summary": "Clear name, thin screenshots.",
        "findings": [{"key": "shots", "type": "blocking", "category": "conversion", "area": "Screenshots",
                      "field": "screenshots", "title": "First shot says nothing", "detail": "d", "evidence": ["e"],
                      "why": "w", "points": 9, "confidence": "High", "fix_label": "", "would_accept": "A caption"}],
        "screenshot_story": {"reviewed": 3, "first_three_clear": false, "notes": ["No caption"]}
    })").object();
}

// A reply that concedes, whatever the conversation is about, and offers one option.
QJsonObject concedingReply()
{
    // The confidence is capitalised on purpose, since "Low" is recognised while a lower-case word
    // is not. The length of 8 matches the text: "Count it" is five letters, a space and two
    // letters.
    return QJsonDocument::fromJson(R"({"reply":"You have a point.","concede":true,"remaining_points":0,
        "score_log_reason":"Fair","confidence":"Low",
        "options":[{"title":"Shorter","why":"w","changes":[{"field":"subtitle","value":"Count it",
                    "length":8,"limit":30,"over_limit":false}]}]})").object();
}

// The first finding of the card that still costs points.
std::optional<Finding> openFinding(const Scorecard &card)
{
    // Takes the card's own order and skips experiments and findings at zero points, which leave
    // nothing to concede. The result is empty when no finding qualifies, so callers check it
    // before use.
    for (const Finding &finding : card.findings) {
        if (finding.points > 0 && finding.type != FindingType::experiment)
            return finding;
    }
    return std::nullopt;
}

// Builds an option from field and value pairs. Length and limit are fixed at 5 and 30 whatever the
// text is, so "Count anything fast", 19 characters long, still says 5; a test that needs an option
// over its limit sets that flag itself.
NobiOption option(const QString &title, const QList<std::pair<QString, QString>> &changes)
{
    // Changes are appended in the order given and duplicates are kept, which lets a test pass both
    // "subtitle" and "Subtitle" in one option.
    NobiOption made{.title = title, .why = QStringLiteral("why"), .changes = {}};
    for (const auto &[field, value] : changes)
        made.changes.append(NobiOption::Change{.field = field, .value = value, .length = 5, .limit = 30, .overLimit = false});
    return made;
}

} // namespace

// Qt Test calls the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. One object serves the whole run, so anything a test leaves in a
// member would reach the next one if init() and cleanup() did not reset it.
class TestAssistantModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // The assistant model over the last application model made.
    std::unique_ptr<AssistantModel> m_nobi;
    // Holds the links handed to the opener, including those it then fails to open, because the
    // address is recorded before the answer is returned. An empty list therefore means that the
    // link was turned down before the opener was asked.
    QList<QUrl> m_opened;
    bool m_browserOpens = true; // false: no browser takes a link

    // Gives a project with en-US as its primary locale and de-DE beside it. Only en-US has a
    // subtitle, "Count things", which several tests look for in requests or reuse as the text that
    // changes nothing.
    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}, {"subtitle", "Count things"}}));
        project->appendLocale(new LocaleRecord("de-DE", false, {{"name", name}}));
        // The pointer returned by the insert is the one used from here on, for the snapshot and by
        // the caller.
        project = m_rig->store().context()->insert(project);
        // This baseline is why a fresh project already counts one snapshot; the audit tests expect
        // 2 after a success and still 1 after a refusal.
        m_rig->store().snapshot(project, "Project created", "baseline");
        // Moves the clock on, so what is timed by it afterwards comes later than the project's
        // creation.
        m_rig->manualClock.advance(1);
        return project;
    }

    // A project whose App Store version is live and nothing newer is planned.
    ProjectRecord *addLiveProject(const QString &name)
    {
        // Starts from the ordinary project and adds an App Store ID and a version that can't be
        // edited. In that state a change to the name is held back until a newer version is
        // planned, which the parking tests depend on.
        ProjectRecord *project = addProject(name);
        project->setAscAppID(QStringLiteral("1234"));
        project->setAscVersionEditable(false);
        m_rig->store().save();
        return project;
    }

    // QVERIFY returns only from the function it stands in. A failed sign-in marks the test as
    // failed, but the calling test still runs its next lines.
    void signIn() { QVERIFY(m_rig->signInToBackend()); }

    // Builds the application model on the home screen and points m_nobi at a new assistant model
    // over it. The caller has to keep the returned model for as long as it uses m_nobi, which was
    // given a plain pointer to it.
    std::unique_ptr<AppModel> makeModel()
    {
        AppModel::Services services = m_rig->services();
        // The rig's services are adjusted before they are moved into the model: no connection, the
        // rig's own assistant, and an opener that starts no real browser.
        services.connection = nullptr;
        services.assistant = m_rig->assistant();
        // The lambda captures the test object and reads m_browserOpens at each call, so a test can
        // flip the switch after the model is made and the next link sees the new value.
        services.openURL = [this](const QUrl &url) {
            m_opened.append(url);
            return m_browserOpens;
        };
        auto model = std::make_unique<AppModel>(Screen::home, std::move(services));
        m_nobi = std::make_unique<AssistantModel>(model.get());
        return model;
    }

    // Filters a copy of the list by actor, which leaves the project's own list and its records
    // alone. Edits made by anyone else, such as the project's setup, don't count.
    QList<ChangeRecord *> nobiChanges(ProjectRecord *project)
    {
        QList<ChangeRecord *> changes = project->changes();
        changes.removeIf([](ChangeRecord *change) { return change->actor() != QLatin1String("nobi"); });
        return changes;
    }

private Q_SLOTS:
    // Runs before each test and before each data row, so a row never sees the projects, links or
    // backend calls of the row before it.
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_opened.clear();
        m_browserOpens = true;
    }

    void cleanup()
    {
        // The assistant model goes before the rig, because the services it works through come from
        // the rig.
        m_nobi.reset();
        m_rig.reset();
    }

    // --- full audit ------------------------------------------------------------------------------

    void fullAuditAgainstTheBackend()
    {
        signIn();
        // The reply has to be scripted before the audit starts, since the request goes out during
        // the call below.
        m_rig->backend()->setAIResult(QStringLiteral("full_audit"), auditResult());
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        // The spy is connected before the call, or the signal for the start of the run would be
        // missed.
        QSignalSpy running(m_nobi.get(), &AssistantModel::fullAuditRunningChanged);

        QCoro::waitFor(m_nobi->runFullAudit(std::nullopt, true));

        // One signal for the start and one for the end. Together with the flag being false
        // afterwards, this shows that the run was announced and finished.
        QCOMPARE(running.count(), 2);
        QVERIFY(!m_nobi->fullAuditRunning());
        QCOMPARE(m_nobi->fullAuditError(), std::nullopt);
        // makeModel() starts on the home screen, so it was the audit that moved it here.
        QCOMPARE(model->screen(), Screen::audit);

        const QList<QJsonObject> calls = m_rig->backend()->aiCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].value("task").toString(), QStringLiteral("full_audit"));
        // With no session given, the key is left out altogether rather than sent empty. The
        // refused audit further down passes "pilot-1" and finds it under this same key.
        QVERIFY(!calls[0].contains("autopilot_session"));
        const QJsonObject input = calls[0].value("input").toObject();
        QCOMPARE(input.value("fields").toObject().value("subtitle").toString(), QStringLiteral("Count things"));
        // A missing key and an empty text both read as an empty string here, so either form
        // satisfies the check.
        QCOMPARE(input.value("fields").toObject().value("whatsNew").toString(), QString());
        // The project has two locales, but the primary one already travels in "fields"; only de-DE
        // is listed.
        QCOMPARE(input.value("locales").toArray().size(), 1);
        QCOMPARE(input.value("locales").toArray()[0].toObject().value("code").toString(), QStringLiteral("de-DE"));
        QVERIFY(!input.value("ruleFindings").toArray().isEmpty());

        const std::optional<StoredAIAudit> audit = project->aiAudit();
        QVERIFY(audit);
        QCOMPARE(audit->summary, QStringLiteral("Clear name, thin screenshots."));
        QCOMPARE(audit->findings.size(), 1);
        const Finding &finding = audit->findings[0];
        // The stored id is the reply's key with "AI-" in front, which is also how the finding is
        // recognised in the scorecard below.
        QCOMPARE(finding.id, QStringLiteral("AI-shots"));
        // The reply asked for 9 points and 5 were stored, so the service's number is not taken
        // over as it stands.
        QCOMPARE(finding.points, 5);
        QCOMPARE(finding.fixLabel, std::nullopt);
        QCOMPARE(finding.target, std::optional(EditTarget::screenshots()));
        QCOMPARE(finding.concession->wouldAccept, QStringLiteral("A caption"));
        QCOMPARE(audit->screenshotsReviewed, 3);

        // One checkpoint, scored with the assistant's finding in the card.
        const QList<SnapshotRecord *> snapshots = project->snapshots();
        // The baseline from addProject() and the audit's own checkpoint.
        QCOMPARE(snapshots.size(), 2);
        QCOMPARE(snapshots.last()->label(), QStringLiteral("Nobi full audit"));
        QCOMPARE(snapshots.last()->kind(), QStringLiteral("checkpoint"));
        const Scorecard card = model->scorecard(project);
        QVERIFY(std::any_of(card.findings.begin(), card.findings.end(),
                            [](const Finding &f) { return f.id == QLatin1String("AI-shots"); }));
        // The checkpoint's score equals that of a card computed now, after the findings were
        // stored. A checkpoint taken from a card without them could record a different number.
        QCOMPARE(snapshots.last()->score(), std::optional<qint64>(card.score()));
        QVERIFY(m_rig->settings().value("velmo.firstAuditTracked").toBool());
    }

    // A refusal sets the error text and otherwise leaves things as they were: no stored audit, no
    // snapshot besides the baseline, the same screen. The first-audit flag stays unset too.
    void failedAuditKeepsTheProjectAndTheFirstAuditFlag()
    {
        signIn();
        m_rig->backend()->setAIResponder(QStringLiteral("full_audit"), {}); // no result for the task: it refuses it
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        QCoro::waitFor(m_nobi->runFullAudit(QStringLiteral("pilot-1"), false));
        QCOMPARE(m_nobi->fullAuditErrorText(), QStringLiteral("This version of Velmo needs an update for that."));
        QVERIFY(!m_nobi->fullAuditRunning());
        QCOMPARE(project->aiAudit(), std::nullopt);
        QCOMPARE(project->snapshots().size(), 1);
        QVERIFY(!m_rig->settings().value("velmo.firstAuditTracked").toBool());
        // The refused request did reach the backend, and it carried the session name it was given.
        QCOMPARE(m_rig->backend()->aiCalls().at(0).value("autopilot_session").toString(), QStringLiteral("pilot-1"));
        QCOMPARE(model->screen(), Screen::home);
    }

    // Being signed out is not treated as a failed audit: the sign-in prompt is raised, the running
    // flag is down and the error stays empty.
    void auditWithoutSessionAsksForSignIn()
    {
        addProject("Tally");
        auto model = makeModel();
        QCoro::waitFor(m_nobi->runFullAudit(std::nullopt, true));
        QVERIFY(model->showSignIn());
        QVERIFY(!m_nobi->fullAuditRunning());
        QCOMPARE(m_nobi->fullAuditError(), std::nullopt);
    }

    // --- the conversation ------------------------------------------------------------------------

    void concedingReplyStoresTheConcession()
    {
        signIn();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"),
                               QJsonDocument::fromJson(R"({"reply":"Fair point.","concede":true,"remaining_points":0,
                                                           "confidence":"high"})").object());
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        // The card is kept in a local because the iterator found below points into its findings
        // and is read until the end of the test.
        const Scorecard card = model->scorecard(project);
        const auto open = std::find_if(card.findings.begin(), card.findings.end(), [](const Finding &f) {
            return f.points > 0 && f.type != FindingType::experiment;
        });
        QVERIFY(open != card.findings.end());
        m_nobi->openFindingThread(*open);
        // The blanks and the line break around the question are there to be trimmed; the backend
        // must receive just "Why?".
        m_nobi->setThreadDraft(QStringLiteral("  Why?\n"));

        QCoro::waitFor(m_nobi->askNobi());

        const QJsonArray sent = m_rig->backend()->aiCalls().at(0).value("input").toObject().value("messages").toArray();
        QCOMPARE(sent.last().toObject().value("text").toString(), QStringLiteral("Why?"));
        const NobiThread &thread = *m_nobi->thread();
        QVERIFY(!thread.sending);
        // The message that opens the conversation, the question, and the reply.
        QCOMPARE(thread.messages.size(), 3);
        const NobiThread::Message &reply = thread.messages.last();
        QCOMPARE(reply.text, QStringLiteral("Fair point."));
        QCOMPARE(reply.confidence, std::nullopt); // only the capitalised words count
        // Conceding lowers what the finding costs, and the reply shows the difference as a gain.
        // With remaining_points at 0 the payload drops to 0 as well, so a follow-up question
        // starts from the new value.
        QVERIFY(reply.delta && *reply.delta > 0);
        QCOMPARE(thread.payload->points, 0);
        QCOMPARE(project->concessions().size(), 1);
        QCOMPARE(project->concessions()[0].reason, QStringLiteral("Fair point."));
        // The concession is stored under the finding's id, which ties it to that finding and not
        // to the conversation.
        QCOMPARE(project->concessions()[0].findingID, open->id);
    }

    // A draft of a space, a line break and a tab is empty once trimmed. No request is made, and
    // the conversation keeps just its opening message.
    void blankDraftIsNotSent()
    {
        signIn();
        addProject("Tally");
        auto model = makeModel();
        m_nobi->openGeneralThread();
        m_nobi->setThreadDraft(QStringLiteral(" \n\t"));
        QCoro::waitFor(m_nobi->askNobi());
        QVERIFY(m_rig->backend()->aiCalls().isEmpty());
        QCOMPARE(m_nobi->thread()->messages.size(), 1);
    }

    void categoryAndNoteConversations_data()
    {
        QTest::addColumn<bool>("note");
        QTest::newRow("category") << false;
        QTest::newRow("note") << true;
    }

    // Only a finding can be conceded: the same conceding reply elsewhere stores nothing.
    void categoryAndNoteConversations()
    {
        QFETCH(bool, note);
        signIn();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), concedingReply());
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        // Leaves a message from an earlier option in place, so the check after opening shows that
        // a new conversation clears it.
        m_nobi->setOptionMessage(QStringLiteral("Applied to your draft."));
        if (note)
            m_nobi->openNoteThread(QStringLiteral("Research"), QStringLiteral("Demand for \"tally\" is low."));
        else
            m_nobi->openCategoryThread(ScoreCategory::conversion);
        QCOMPARE(m_nobi->optionMessage(), std::nullopt);
        // A copy, not a reference: it keeps the conversation as it was opened, to compare with
        // what is sent and with what remains after the reply.
        const NobiThread opened = *m_nobi->thread();
        QCOMPARE(opened.subject, note ? NobiThread::Subject::note(QStringLiteral("Research"))
                                      : NobiThread::Subject::forCategory(ScoreCategory::conversion));
        QCOMPARE(opened.messages.size(), 1);
        QVERIFY(opened.payload);
        if (note) {
            QCOMPARE(opened.title, QStringLiteral("Research"));
            QCOMPARE(opened.messages[0].text, QStringLiteral("Demand for \"tally\" is low."));
            QCOMPARE(opened.messages[0].confidence, std::optional(Confidence::medium));
            // A note has no finding behind it, so the payload is made from its title and text,
            // with 0 points and medium confidence.
            QCOMPARE(*opened.payload,
                     AskNobiInput::Finding(QStringLiteral("Research"), QStringLiteral("Demand for \"tally\" is low."), {},
                                           QStringLiteral("Demand for \"tally\" is low."), 0, QStringLiteral("Medium"),
                                           QString()));
        }

        m_nobi->setThreadDraft(QStringLiteral("Is that fair?"));
        QCoro::waitFor(m_nobi->askNobi());

        const QJsonObject input = m_rig->backend()->aiCalls().at(0).value("input").toObject();
        // The service gets the payload under "finding" even when the subject is a category or a
        // note.
        QCOMPARE(input.value("finding").toObject(), opened.payload->toJson());
        QCOMPARE(input.value("listing").toObject().value("subtitle").toString(), QStringLiteral("Count things"));
        const NobiThread &thread = *m_nobi->thread();
        QCOMPARE(thread.messages.size(), 3);
        const NobiThread::Message &reply = thread.messages.last();
        QCOMPARE(reply.text, QStringLiteral("You have a point."));
        QCOMPARE(reply.confidence, std::optional(Confidence::low));
        // The reply says concede and remaining_points 0, yet no change in points is shown and the
        // payload stays as opened. Text, confidence and options are still taken over.
        QCOMPARE(reply.delta, std::nullopt);
        QCOMPARE(reply.options.size(), 1);
        QCOMPARE(reply.options[0].title, QStringLiteral("Shorter"));
        QCOMPARE(thread.payload, opened.payload);
        QVERIFY(project->concessions().isEmpty());
    }

    // The reply belongs to a finding, but by the time it arrives a note is open. It must not
    // appear there, neither as a message nor as an error.
    void lateReplyIsDroppedWhenTheConversationChanged()
    {
        signIn();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), concedingReply());
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        const std::optional<Finding> finding = openFinding(model->scorecard(project));
        QVERIFY(finding);
        m_nobi->openFindingThread(*finding);
        m_nobi->setThreadDraft(QStringLiteral("Why?"));

        // The coroutine runs up to its first wait before it returns the task, so the question is
        // already in the conversation and marked as sending on the next line.
        auto asking = m_nobi->askNobi();
        QVERIFY(m_nobi->thread()->sending);
        m_nobi->openNoteThread(QStringLiteral("Research"), QStringLiteral("Demand is low."));
        // The task is moved because it can't be copied; waiting on it lets the pending reply
        // arrive.
        QCoro::waitFor(std::move(asking));

        QCOMPARE(m_rig->backend()->aiCalls().size(), 1);
        const NobiThread &thread = *m_nobi->thread();
        QCOMPARE(thread.subject, NobiThread::Subject::note(QStringLiteral("Research")));
        // Just the note's own opening message. The new conversation was never sending, and
        // dropping the reply leaves no error in it.
        QCOMPARE(thread.messages.size(), 1);
        QVERIFY(!thread.sending);
        QCOMPARE(thread.error, std::nullopt);
        // The concession was saved before the reply was dropped.
        QCOMPARE(project->concessions().size(), 1);
        QCOMPARE(project->concessions()[0].findingID, finding->id);
        QCOMPARE(project->concessions()[0].reason, QStringLiteral("Fair"));
    }

    // A reply that comes late changes the conversation as it is then: what was typed and the option
    // applied meanwhile stay, and the points move.
    void lateReplyKeepsWhatChangedMeanwhile()
    {
        signIn();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), concedingReply());
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        const std::optional<Finding> finding = openFinding(model->scorecard(project));
        QVERIFY(finding);
        m_nobi->openFindingThread(*finding);
        m_nobi->setThreadDraft(QStringLiteral("Why?"));

        auto asking = m_nobi->askNobi();
        QVERIFY(m_nobi->thread()->sending);
        // The question was taken from the draft when the request started, so this text is a new
        // draft and must survive the reply.
        m_nobi->setThreadDraft(QStringLiteral("And the icon"));
        const NobiOption applied = option(QStringLiteral("Calmer"), {{QStringLiteral("subtitle"), QStringLiteral("Count calmly")}});
        // Marks an option as applied while the request is still open. Had the reply been written
        // onto a copy of the conversation made at the start, this mark and the new draft would be
        // lost.
        m_nobi->applyOption(applied);
        QVERIFY(m_nobi->thread()->applied.contains(applied.id()));
        QCoro::waitFor(std::move(asking));

        const NobiThread &thread = *m_nobi->thread();
        QVERIFY(!thread.sending);
        QCOMPARE(thread.draft, QStringLiteral("And the icon"));
        QCOMPARE(thread.applied, QSet<QString>{applied.id()});
        // Opening message, question and reply, in that order: applying the option added no message
        // of its own.
        QCOMPARE(thread.messages.size(), 3);
        QCOMPARE(thread.messages[1].text, QStringLiteral("Why?"));
        QCOMPARE(thread.messages[2].text, QStringLiteral("You have a point."));
        QCOMPARE(thread.payload->points, 0);
    }

    // Closing the conversation and opening it afresh while the reply is under way: the new one
    // does not hold the question, so the answer is dropped (the concession is kept).
    void lateReplyToAReopenedConversationIsDropped()
    {
        signIn();
        m_rig->backend()->setAIResult(QStringLiteral("ask_nobi"), concedingReply());
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        const std::optional<Finding> finding = openFinding(model->scorecard(project));
        QVERIFY(finding);
        m_nobi->openFindingThread(*finding);
        m_nobi->setThreadDraft(QStringLiteral("Why?"));

        auto asking = m_nobi->askNobi();
        model->assistantSession().setThread(std::nullopt);
        // The reopened conversation has the same finding as its subject, so comparing subjects
        // alone would let the old reply in. What tells the two apart is that the question "Why?"
        // is not in the new one.
        m_nobi->openFindingThread(*finding);
        m_nobi->setThreadDraft(QStringLiteral("Start again"));
        QCoro::waitFor(std::move(asking));

        const NobiThread &thread = *m_nobi->thread();
        QCOMPARE(thread.messages.size(), 1);
        QVERIFY(!thread.sending);
        QCOMPARE(thread.draft, QStringLiteral("Start again"));
        // Dropping the answer affects only the conversation; the project still gets its
        // concession.
        QCOMPARE(project->concessions().size(), 1);
    }

    // A refused question leaves the question in the conversation and shows the service's sentence;
    // what was typed while it was under way stays.
    void failedReplyShowsTheSentence()
    {
        signIn();
        // Affects the next matching request only. The service's 502 is turned into the sentence
        // checked below instead of showing its raw error code.
        m_rig->backend()->failNext("POST", "/functions/v1/ai", FakeBackend::aiError(502, "provider_error"));
        addProject("Tally");
        auto model = makeModel();
        m_nobi->openGeneralThread();
        m_nobi->setThreadDraft(QStringLiteral("What should I fix first?"));
        auto asking = m_nobi->askNobi();
        m_nobi->setThreadDraft(QStringLiteral("Also"));
        QCoro::waitFor(std::move(asking));

        const NobiThread &thread = *m_nobi->thread();
        QVERIFY(!thread.sending);
        QCOMPARE(thread.error, std::optional(QStringLiteral("Nobi couldn't answer just now.")));
        // The opening message and the question; a refusal adds no reply, and its sentence is kept
        // in the error field instead.
        QCOMPARE(thread.messages.size(), 2);
        QCOMPARE(thread.messages.last().text, QStringLiteral("What should I fix first?"));
        QCOMPARE(thread.draft, QStringLiteral("Also"));
    }

    // --- options -----------------------------------------------------------------------------------

    void optionIsWrittenIntoThePrimaryDraft()
    {
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        // Starts on the other locale, to show that an option is written to the primary one and
        // that the listing switches there with it.
        model->setListingLocale("de-DE");
        m_nobi->openGeneralThread();
        QSignalSpy checks(model.get(), &AppModel::urlCheckRequested);
        // Three changes, of which two count: field names are matched exactly, so "Subtitle" with a
        // capital is passed over. Had it been accepted, "ignored" would have replaced the subtitle
        // written just before it.
        const NobiOption chosen = option("Sharper", {{"subtitle", "Count anything fast"},
                                                     {"supportURL", "https://tally.example/help"},
                                                     {"Subtitle", "ignored"}});
        m_nobi->applyOption(chosen);

        QCOMPARE(model->listingLocale(), QStringLiteral("en-US"));
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count anything fast"));
        const QList<ChangeRecord *> changes = nobiChanges(project);
        QCOMPARE(changes.size(), 2);
        for (ChangeRecord *change : changes)
            QCOMPARE(change->note(), std::optional(QStringLiteral("Nobi option: Sharper")));
        // Only the support address is a link, so one check is requested for two written fields.
        QCOMPARE(checks.count(), 1);
        QCOMPARE(checks[0][0].toString(), QStringLiteral("https://tally.example/help"));
        QVERIFY(m_nobi->thread()->applied.contains(chosen.id()));
        QCOMPARE(m_nobi->optionMessage(),
                 std::optional(QStringLiteral("Applied to your draft. Review it in Preview & apply before it goes to Apple.")));
    }

    // Two ways for an option to change nothing: its text equals the draft, or its field name
    // matches no listing field.
    void optionThatChangesNothingIsNotMarkedApplied_data()
    {
        QTest::addColumn<NobiOption>("chosen");
        QTest::newRow("same text as the draft") << option("Same", {{"subtitle", "Count things"}});
        QTest::newRow("no field matches exactly") << option("Capital", {{"Subtitle", "Count anything"}});
    }

    void optionThatChangesNothingIsNotMarkedApplied()
    {
        QFETCH(NobiOption, chosen);
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        m_nobi->openGeneralThread();
        m_nobi->applyOption(chosen);
        QVERIFY(nobiChanges(project).isEmpty());
        // The option stays unmarked because nothing was written, and the message says so instead
        // of claiming a change.
        QVERIFY(m_nobi->thread()->applied.isEmpty());
        QCOMPARE(m_nobi->optionMessage(),
                 std::optional(QStringLiteral("Nothing to change: your draft already reads like this option.")));
    }

    void optionThatCannotApplyIsIgnored_data()
    {
        QTest::addColumn<NobiOption>("chosen");
        NobiOption over = option("Long", {{"subtitle", "far too long"}});
        // The flag decides, not the length: "far too long" has 12 characters and the limit is 30,
        // yet the option is refused.
        over.changes[0].overLimit = true;
        QTest::newRow("over its limit") << over;
        QTest::newRow("no changes") << option("Empty", {});
    }

    void optionThatCannotApplyIsIgnored()
    {
        QFETCH(NobiOption, chosen);
        ProjectRecord *project = addProject("Tally");
        auto model = makeModel();
        m_nobi->applyOption(chosen);
        QVERIFY(nobiChanges(project).isEmpty());
        // These options are ignored without a word, unlike one that repeats the draft, which gets
        // a message. They are not parked for a later version either.
        QCOMPARE(m_nobi->optionMessage(), std::nullopt);
        QVERIFY(!m_nobi->hasOptionNeedingVersion());
    }

    // The name is locked on a live version and the promotional text is not, but the two belong to
    // one option. Neither is written, so the draft never holds half of an option.
    void lockedFieldParksTheWholeOption()
    {
        ProjectRecord *project = addLiveProject("Tally");
        auto model = makeModel();
        const NobiOption both = option("Both", {{"name", "Tally Pro"}, {"promotionalText", "Now faster"}});
        m_nobi->applyOption(both);
        QCOMPARE(m_nobi->optionNeedingVersion(), std::optional(both));
        QVERIFY(nobiChanges(project).isEmpty());
        QCOMPARE(m_nobi->optionMessage(), std::nullopt);

        // Promotional text is never locked.
        m_nobi->applyOption(option("Promo", {{"promotionalText", "Now faster"}}));
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::promotionalText, "en-US"), QStringLiteral("Now faster"));
        // Applying another option, even successfully, does not clear the one that waits.
        QCOMPARE(m_nobi->optionNeedingVersion(), std::optional(both));
    }

    void startingTheVersionAppliesTheParkedOption()
    {
        ProjectRecord *project = addLiveProject("Tally");
        auto model = makeModel();
        // With no option parked the call does nothing: no version is planned. An empty result
        // means that there is no refusal to show, not that a version was started.
        QCOMPARE(m_nobi->startVersionForOption(QStringLiteral("1.1")), std::nullopt);
        QCOMPARE(project->plannedVersion(), std::nullopt);

        const NobiOption renamed = option("Renamed", {{"name", "Tally Pro"}, {"subtitle", "Count anything"}});
        m_nobi->applyOption(renamed);
        QVERIFY(m_nobi->hasOptionNeedingVersion());

        // A refused version leaves the option parked and nothing written.
        const std::optional<QString> refused = m_nobi->startVersionForOption(QStringLiteral("0.9"));
        QVERIFY(refused);
        QCOMPARE(m_nobi->optionNeedingVersion(), std::optional(renamed));
        QCOMPARE(project->plannedVersion(), std::nullopt);
        QVERIFY(nobiChanges(project).isEmpty());

        QCOMPARE(m_nobi->startVersionForOption(QStringLiteral("1.1")), std::nullopt);
        QVERIFY(!m_nobi->hasOptionNeedingVersion());
        QCOMPARE(project->plannedVersion(), std::optional(QStringLiteral("1.1")));
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::name, "en-US"), QStringLiteral("Tally Pro"));
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::subtitle, "en-US"), QStringLiteral("Count anything"));
        const QList<ChangeRecord *> changes = nobiChanges(project);
        // One change for the name and one for the subtitle, both under the option's title, just as
        // if it had been applied directly.
        QCOMPARE(changes.size(), 2);
        for (ChangeRecord *change : changes)
            QCOMPARE(change->note(), std::optional(QStringLiteral("Nobi option: Renamed")));
        QCOMPARE(m_nobi->optionMessage(),
                 std::optional(QStringLiteral("Started 1.1 on this computer and applied the change. Nothing is in App "
                                              "Store Connect yet: push 1.1 from Updates when you're ready.")));
    }

    void parkedOptionThatChangesNothingSaysSo()
    {
        ProjectRecord *project = addLiveProject("Tally");
        auto model = makeModel();
        // The name is already "Tally", but the option is parked all the same: the lock is looked
        // at before the texts are compared. That nothing differs only shows once 1.1 has been
        // started.
        m_nobi->applyOption(option("Same", {{"name", "Tally"}}));
        QCOMPARE(m_nobi->startVersionForOption(QStringLiteral("1.1")), std::nullopt);
        QVERIFY(nobiChanges(project).isEmpty());
        QCOMPARE(m_nobi->optionMessage(),
                 std::optional(QStringLiteral("Started 1.1 on this computer. Nothing to change: your draft already "
                                              "reads like this option.")));
    }

    // A parked option belongs to the project it was made for. If it outlived the switch, starting
    // a version would write Tally's new name into the other project.
    void openingAnotherProjectDropsTheConversationAndTheParkedOption()
    {
        addLiveProject("Tally");
        auto model = makeModel();
        m_nobi->openGeneralThread();
        m_nobi->applyOption(option("Renamed", {{"name", "Tally Pro"}}));
        QVERIFY(m_nobi->thread() && m_nobi->hasOptionNeedingVersion());
        ProjectRecord *other = addProject("Other");
        model->openProject(other);
        QCOMPARE(m_nobi->thread(), std::nullopt);
        QVERIFY(!m_nobi->hasOptionNeedingVersion());
        // The same call that applies a parked option finds none here, so the other project gets no
        // planned version.
        QCOMPARE(m_nobi->startVersionForOption(QStringLiteral("1.1")), std::nullopt);
        QCOMPARE(other->plannedVersion(), std::nullopt);
    }

    // --- skips and fixes ---------------------------------------------------------------------------

    void openFixGoesWhereTheFindingIsFixed_data()
    {
        QTest::addColumn<Finding>("finding");
        QTest::addColumn<bool>("withAssistant");
        QTest::addColumn<Screen>("screen");
        // The field the listing is expected to put in focus; empty when no field is.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fixField"); // empty: no fix request
        QTest::addColumn<bool>("fixWithAssistant");
        QTest::newRow("subtitle with the assistant")
            << Finding{.id = "D-sub", .target = EditTarget::field(ListingFieldKey::subtitle)} << true << Screen::listing
            << "subtitle" << "en-US" << "subtitle" << true;
        QTest::newRow("copyright never with the assistant")
            << Finding{.id = "R-copy", .target = EditTarget::field(ListingFieldKey::copyright)} << true
            << Screen::listing << "copyright" << "en-US" << "copyright" << false;
        // A locale the project has is opened in the listing. One it lacks leads to the languages
        // screen, and the listing stays on en-US.
        QTest::newRow("a locale the project has")
            << Finding{.id = "L-de", .target = EditTarget::locale("de-DE")} << false << Screen::listing << ""
            << "de-DE" << "" << false;
        QTest::newRow("a locale it lacks")
            << Finding{.id = "L-fr", .target = EditTarget::locale("fr-FR")} << false << Screen::languages << ""
            << "en-US" << "" << false;
        QTest::newRow("code") << Finding{.id = "R-code", .target = EditTarget::code()} << false << Screen::code << ""
                              << "en-US" << "" << false;
    }

    void openFixGoesWhereTheFindingIsFixed()
    {
        QFETCH(Finding, finding);
        QFETCH(bool, withAssistant);
        QFETCH(Screen, screen);
        QFETCH(QString, focus);
        QFETCH(QString, locale);
        QFETCH(QString, fixField);
        QFETCH(bool, fixWithAssistant);
        addProject("Tally");
        auto model = makeModel();
        model->setListingLocale("de-DE");
        // Ends on en-US, so the row that expects de-DE can only pass if openFix() made the switch.
        model->setListingLocale("en-US");
        QSignalSpy fixes(model.get(), &AppModel::fixRequested);
        model->openFix(finding, withAssistant);
        QCOMPARE(model->screen(), screen);
        QCOMPARE(model->listingFocus(), focus);
        QCOMPARE(model->listingLocale(), locale);
        // Opening the right screen and asking for a fix are separate: findings about a locale or
        // code navigate without a request.
        QCOMPARE(fixes.count(), fixField.isEmpty() ? 0 : 1);
        if (!fixField.isEmpty()) {
            QCOMPARE(fixes[0][0].toString(), fixField);
            QCOMPARE(fixes[0][2].toBool(), fixWithAssistant);
        }
    }

    // Both halves pass the same finding and end on the screenshots screen; they differ only in
    // whether the create flow starts, which a live version prevents.
    void designWithNobiOpensTheStudioUnlessTheVersionIsLive()
    {
        const Finding finding{.id = "C-shots", .fixLabel = QStringLiteral("Design with Nobi"),
                              .target = EditTarget::screenshots()};
        addProject("Draft");
        auto model = makeModel();
        model->openFix(finding, false);
        QCOMPARE(model->screen(), Screen::screenshots);
        QCOMPARE(model->flow(), std::optional(AssistantFlow::create));

        // Clears the flow left by the first half, so the last check can't be decided by it.
        model->setFlow(std::nullopt);
        model->openProject(addLiveProject("Live"));
        model->openFix(finding, false);
        QCOMPARE(model->screen(), Screen::screenshots);
        QCOMPARE(model->flow(), std::nullopt);
    }

    // --- links -------------------------------------------------------------------------------------

    void onlyHttpsLinksAreOpened_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https page") << QUrl("https://velmo.app/changelog") << true;
        QTest::newRow("plain http") << QUrl("http://velmo.app/changelog") << false;
        QTest::newRow("local file") << QUrl("file:///etc/passwd") << false;
        QTest::newRow("script") << QUrl("javascript:alert(1)") << false;
        // The scheme is right here but the address names no host, so checking the scheme alone
        // would let it through.
        QTest::newRow("no host") << QUrl("https:///path") << false;
    }

    void onlyHttpsLinksAreOpened()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, opened);
        auto model = makeModel();
        QCOMPARE(model->openExternalURL(url), opened);
        // A refused link never reaches the opener, and an accepted one reaches it once.
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
    }

    // A link no browser opened says so in one sentence, which the next link that opens puts away.
    void aLinkNoBrowserOpenedIsSaid()
    {
        auto model = makeModel();
        QSignalSpy said(model.get(), &AppModel::linkFailureChanged);
        const QUrl page(QStringLiteral("https://appstoreconnect.apple.com/apps"));
        m_browserOpens = false;
        QVERIFY(!model->openExternalURL(page));
        QCOMPARE(model->linkFailure(),
                 QStringLiteral("No web browser could open https://appstoreconnect.apple.com/apps; copy the address into one."));
        // The sentence was announced once for the one failed link.
        QCOMPARE(said.count(), 1);
        m_browserOpens = true;
        QVERIFY(model->openExternalURL(page));
        // The earlier sentence goes away by itself when a link opens; the failure that follows is
        // put away by hand instead.
        QVERIFY(model->linkFailure().isEmpty());
        m_browserOpens = false;
        QVERIFY(!model->openExternalURL(page));
        model->dismissLinkFailure();
        QVERIFY(model->linkFailure().isEmpty());
    }

    // The desktop's opener takes the link and only then finds no browser for it (xdg-open exits
    // with 3): that failure is said too, and an opener that succeeds says nothing.
    void anOpenerThatFailsAfterStartingIsSaid_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("said");
        QTest::newRow("no browser") << 3 << true;
        QTest::newRow("opened") << 0 << false;
    }

    void anOpenerThatFailsAfterStartingIsSaid()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, said);
        // The folder and the script in it are deleted when this goes out of scope, which is after
        // the opener has been waited for.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile script(folder.filePath(QStringLiteral("opener")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // A two-line shell script plays the opener: it starts normally and ends with the row's
        // exit code, 3 or 0.
        script.write("#!/bin/sh\nexit " + QByteArray::number(exitCode) + "\n");
        // Closing writes out the buffered text, and on Linux a file that is still open for writing
        // can't be executed.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        auto model = makeModel();
        const QUrl page(QStringLiteral("https://appstoreconnect.apple.com/apps"));
        // Called directly with the script as its program, this bypasses the recording opener set
        // up in makeModel(). The wait lasts until the script's exit has been dealt with, so the
        // sentence can be checked at once.
        QCoro::waitFor(AppModel::openInDesktopBrowser(model.get(), page, script.fileName()));
        QCOMPARE(model->linkFailure(), said ? AppModel::linkFailureSentence(page) : QString());
    }
};

// Runs the tests on a core application without a window system. The include after it is needed
// because a class with Q_OBJECT is defined in this source file, so its generated code has to be
// compiled here.
QTEST_GUILESS_MAIN(TestAssistantModel)
#include "tst_assistantmodel.moc"
