// The assistant's full audit of the open project and the one conversation of the main window.
#include "app/AppModel.h"

#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "app/ProjectScorecards.h"

#include "AppPaths.h"
#include "AuditInputs.h"
#include "Clock.h"
#include "MediaVault.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SecureStore.h"
#include "Settings.h"
#include "SnapshotRecord.h"
#include "audit/AuditEngine.h"
#include "text/Text.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcAppModel)

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

const QString firstAuditTrackedKey = QStringLiteral("velmo.firstAuditTracked");

const QList<ListingFieldKey> askedFields = {ListingFieldKey::name,     ListingFieldKey::subtitle,
                                            ListingFieldKey::keywords, ListingFieldKey::promotionalText,
                                            ListingFieldKey::description, ListingFieldKey::whatsNew};

// Spaces, tabs and line breaks at both ends.
QString trimmedDraft(const QString &draft)
{
    qsizetype begin = 0;
    qsizetype end = draft.size();
    while (begin < end && draft.at(begin).isSpace())
        ++begin;
    while (end > begin && draft.at(end - 1).isSpace())
        --end;
    return draft.mid(begin, end - begin);
}

} // namespace

QString AppModel::fullAuditTitle() const
{
    return m_fullAuditRunning ? QStringLiteral("Auditing\u2026") : QStringLiteral("Full audit");
}

void AppModel::setFullAuditRunning(bool running)
{
    assign(m_fullAuditRunning, running, &AppModel::fullAuditRunningChanged);
}

void AppModel::setFullAuditError(const std::optional<QString> &error)
{
    assign(m_fullAuditError, error, &AppModel::fullAuditErrorChanged);
}

void AppModel::handleNobiError(const NobiError &error)
{
    if (error.kind == NobiError::Kind::signInRequired)
        setShowSignIn(true);
}

bool AppModel::assistantReady()
{
    if (m_services.assistant && m_services.assistant->hasSession())
        return true;
    setShowSignIn(true);
    return false;
}

QString AppModel::nobiFailure(const NobiError &error)
{
    handleNobiError(error);
    return error.sentence();
}

QCoro::Task<> AppModel::runFullAudit(std::optional<QString> session, bool showAudit)
{
    if (!m_store || !m_project || m_fullAuditRunning)
        co_return;
    if (!assistantReady())
        co_return;
    setFullAuditRunning(true);
    setFullAuditError(std::nullopt);

    // The rules alone: the stored assistant audit is what this run replaces.
    ProjectStore &store = *m_store;
    const QPointer<ProjectRecord> project = m_project;
    const Scorecard rulesOnly =
        AuditEngine::run(auditInput(store, project, ProjectScorecards::urlChecks(m_knownURLHealth)), {});
    std::optional<MediaVault> vault;
    if (m_services.paths) {
        if (auto opened = MediaVault::open(m_services.paths->root(), *m_services.secrets))
            vault = std::move(opened).value();
    }
    FullAuditInput input = AuditPayload::fullAuditPayload(store, project, AuditPayload::appContext(store, project),
                                                          rulesOnly, vault ? &*vault : nullptr);

    const QPointer<AppModel> self(this);
    AssistantLink &assistant = *m_services.assistant;
    const QString task = QStringLiteral("full_audit");
    const QString key = NobiClient::newIdempotencyKey();
    QCoro::Task<Expected<NobiResponse<FullAuditResult>, NobiError>> running =
        assistant.nobi().run<FullAuditResult>(task, std::move(input), key, session);
    const Expected<NobiResponse<FullAuditResult>, NobiError> reply = co_await running;
    if (!self)
        co_return;
    if (!reply) {
        setFullAuditError(nobiFailure(reply.error()));
        setFullAuditRunning(false);
        co_return;
    }
    // The project may have been closed meanwhile; the audit belongs to the one it was run for.
    if (project) {
        const FullAuditResult &result = reply->result;
        project->setAiAudit(StoredAIAudit{
            .date = m_services.clock->now(),
            .summary = result.summary,
            .findings = AuditPayload::findings(result.findings),
            .screenshotNotes = result.screenshotStory.notes,
            .firstThreeClear = result.screenshotStory.firstThreeClear,
            .screenshotsReviewed = result.screenshotStory.reviewed,
        });
        SnapshotRecord *checkpoint = store.snapshot(project, QStringLiteral("Nobi full audit"), QStringLiteral("checkpoint"));
        if (checkpoint)
            checkpoint->setScore(scorecard(project).score());
        store.save();

        if (!m_services.settings->value(firstAuditTrackedKey).toBool()) {
            m_services.settings->setValue(firstAuditTrackedKey, true);
            assistant.track(QStringLiteral("first_audit"),
                            {{QStringLiteral("source"), project->source()},
                             {QStringLiteral("guest"), assistant.isGuest() ? QStringLiteral("1") : QStringLiteral("0")}});
        }
        if (showAudit)
            setScreen(Screen::audit);
    }
    setFullAuditRunning(false);
}

// --- the conversation ----------------------------------------------------------------------------

void AppModel::setThread(const std::optional<NobiThread> &thread)
{
    assign(m_thread, thread, &AppModel::threadChanged);
}

void AppModel::setThreadDraft(const QString &draft)
{
    if (!m_thread)
        return;
    NobiThread thread = *m_thread;
    thread.draft = draft;
    setThread(thread);
}

void AppModel::openFindingThread(const Finding &finding)
{
    setThread(NobiThread::forFinding(finding));
    setOptionMessage(std::nullopt);
}

void AppModel::openCategoryThread(ScoreCategory category)
{
    setThread(NobiThread::forCategory(category, currentScorecard()));
    setOptionMessage(std::nullopt);
}

void AppModel::openNoteThread(const QString &title, const QString &text)
{
    NobiThread thread;
    thread.subject = NobiThread::Subject::note(title);
    thread.title = title;
    NobiThread::Message opening;
    opening.role = NobiThread::Message::Role::nobi;
    opening.text = text;
    opening.confidence = Confidence::medium;
    thread.messages = {opening};
    thread.payload = AskNobiInput::Finding(title, text, {}, text, 0, QStringLiteral("Medium"), QString());
    setThread(thread);
    setOptionMessage(std::nullopt);
}

void AppModel::openGeneralThread()
{
    if (!m_project)
        return;
    if (m_thread && m_thread->subject == NobiThread::Subject::general())
        return;
    setThread(NobiThread::general(m_project->name(), scorecard(m_project)));
    setOptionMessage(std::nullopt);
}

QMap<QString, QString> AppModel::listingMap()
{
    QMap<QString, QString> listing;
    if (!m_store || !m_project)
        return listing;
    for (ListingFieldKey key : askedFields) {
        const QString value = m_store->value(m_project, key, m_project->primaryLocale());
        if (!value.isEmpty())
            listing.insert(rawValue(key), value);
    }
    return listing;
}

QStringList AppModel::marketLines() const
{
    QStringList lines;
    if (!m_project)
        return lines;
    for (const KeywordSignal &signal : m_project->market().keywordSignals) {
        if (lines.size() == 15)
            break;
        lines.append(signal.term + QStringLiteral(": demand ")
                     + (signal.demand ? QString::number(*signal.demand) + QStringLiteral("/100") : QStringLiteral("unknown"))
                     + QStringLiteral(", ")
                     + (signal.yourRank ? QStringLiteral("rank #") + QString::number(*signal.yourRank)
                                        : QStringLiteral("not in top 200")));
    }
    return lines;
}

QCoro::Task<> AppModel::askNobi()
{
    if (!m_thread || !m_thread->payload || m_thread->sending)
        co_return;
    const QString question = trimmedDraft(m_thread->draft);
    if (question.isEmpty())
        co_return;
    if (!assistantReady())
        co_return;

    NobiThread thread = *m_thread;
    NobiThread::Message asked;
    asked.role = NobiThread::Message::Role::user;
    asked.text = question;
    thread.messages.append(asked);
    thread.draft.clear();
    thread.error.reset();
    thread.sending = true;
    setThread(thread);
    const NobiThread::Subject subject = thread.subject;

    AskNobiInput input(*thread.payload, thread.wireMessages(), listingMap(),
                       m_store && m_project ? AuditPayload::appContext(*m_store, m_project) : NobiAppContext(),
                       marketLines());
    const QPointer<AppModel> self(this);
    const QPointer<ProjectRecord> project = m_project;
    const QString task = QStringLiteral("ask_nobi");
    const QString key = NobiClient::newIdempotencyKey();
    QCoro::Task<Expected<NobiResponse<NobiReply>, NobiError>> asking =
        m_services.assistant->nobi().run<NobiReply>(task, std::move(input), key);
    const Expected<NobiResponse<NobiReply>, NobiError> reply = co_await asking;
    if (!self)
        co_return;

    if (reply) {
        const NobiReply &answer = reply->result;
        std::optional<qint64> delta;
        if (answer.concede && subject.kind == NobiThread::Subject::Kind::finding && m_store && project) {
            const int before = scorecard(project).score();
            m_store->saveConcession(
                StoredConcession{
                    .findingID = subject.text,
                    .remainingPoints = answer.remainingPoints,
                    .reason = answer.scoreLogReason.isEmpty() ? answer.reply : answer.scoreLogReason,
                    .date = m_services.clock->now(),
                },
                project);
            delta = scorecard(project).score() - before;
            if (thread.payload)
                thread.payload->points = answer.remainingPoints;
        }
        NobiThread::Message message;
        message.role = NobiThread::Message::Role::nobi;
        message.text = answer.reply;
        message.confidence = answer.confidence == QLatin1String("High")     ? std::optional(Confidence::high)
                           : answer.confidence == QLatin1String("Medium") ? std::optional(Confidence::medium)
                           : answer.confidence == QLatin1String("Low")    ? std::optional(Confidence::low)
                                                                          : std::nullopt;
        message.delta = delta;
        message.options = answer.options;
        thread.messages.append(message);
        thread.sending = false;
    } else {
        thread.error = nobiFailure(reply.error());
        thread.sending = false;
    }
    // A reply to a conversation the user has left is dropped; its concession stays saved.
    if (m_thread && m_thread->subject == subject) {
        thread.draft = m_thread->draft;
        thread.applied = m_thread->applied;
        setThread(thread);
    }
}

// --- links ---------------------------------------------------------------------------------------

bool AppModel::openExternalURL(const QUrl &url)
{
    // Update and help addresses come from a manifest and the build; nothing but a web page opens.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qCWarning(lcAppModel) << "[Links] Refused to open a link that is not https";
        return false;
    }
    if (m_services.openURL)
        m_services.openURL(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}
