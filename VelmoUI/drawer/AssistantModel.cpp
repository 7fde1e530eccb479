// The assistant's full audit of the open project, the one conversation of the main window, and
// the options it proposes.
#include "drawer/AssistantModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "app/ProjectScorecards.h"
#include "release/UpdatesModel.h"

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
#include "VersionLocks.h"
#include "audit/AuditEngine.h"
#include "listing/FieldCatalog.h"
#include "text/Text.h"

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension. After a wait only the application
// model is used: the page that asked may be gone.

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

const QString nothingToChangeSentence =
    QStringLiteral("Nothing to change: your draft already reads like this option.");

} // namespace

AssistantModel::AssistantModel(QObject *parent) : QObject(parent) {}

AssistantModel::AssistantModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void AssistantModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(&m_app->assistantSession(), nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        AssistantSession *session = &m_app->assistantSession();
        connect(session, &AssistantSession::threadChanged, this, &AssistantModel::threadChanged);
        connect(session, &AssistantSession::fullAuditRunningChanged, this, &AssistantModel::fullAuditRunningChanged);
        connect(session, &AssistantSession::fullAuditErrorChanged, this, &AssistantModel::fullAuditErrorChanged);
        connect(session, &AssistantSession::optionNeedingVersionChanged, this,
                &AssistantModel::optionNeedingVersionChanged);
        connect(session, &AssistantSession::optionMessageChanged, this, &AssistantModel::optionMessageChanged);
    }
    Q_EMIT appChanged();
}

bool AssistantModel::fullAuditRunning() const
{
    return m_app && m_app->assistantSession().fullAuditRunning();
}

QString AssistantModel::fullAuditTitle() const
{
    return fullAuditRunning() ? QStringLiteral("Auditing\u2026") : QStringLiteral("Full audit");
}

std::optional<QString> AssistantModel::fullAuditError() const
{
    return m_app ? m_app->assistantSession().fullAuditError() : std::nullopt;
}

const std::optional<NobiThread> &AssistantModel::thread() const
{
    static const std::optional<NobiThread> none;
    return m_app ? m_app->assistantSession().thread() : none;
}

std::optional<NobiOption> AssistantModel::optionNeedingVersion() const
{
    return m_app ? m_app->assistantSession().optionNeedingVersion() : std::nullopt;
}

std::optional<QString> AssistantModel::optionMessage() const
{
    return m_app ? m_app->assistantSession().optionMessage() : std::nullopt;
}

void AssistantModel::setOptionMessage(const std::optional<QString> &message)
{
    if (m_app)
        m_app->assistantSession().setOptionMessage(message);
}

bool AssistantModel::assistantReady(AppModel &app)
{
    AssistantLink *assistant = app.services().assistant;
    if (assistant && assistant->hasSession())
        return true;
    app.setShowSignIn(true);
    return false;
}

QString AssistantModel::nobiFailure(AppModel &app, const NobiError &error)
{
    app.handleNobiError(error);
    return error.sentence();
}

QCoro::Task<> AssistantModel::runFullAudit(std::optional<QString> session, bool showAudit)
{
    const QPointer<AppModel> app = m_app;
    if (!app || !app->store() || !app->project() || app->assistantSession().fullAuditRunning())
        co_return;
    if (!assistantReady(*app))
        co_return;
    app->assistantSession().setFullAuditRunning(true);
    app->assistantSession().setFullAuditError(std::nullopt);

    // The rules alone: the stored assistant audit is what this run replaces.
    ProjectStore &store = *app->store();
    const QPointer<ProjectRecord> project = app->project();
    const AppModel::Services &services = app->services();
    const Scorecard rulesOnly =
        AuditEngine::run(auditInput(store, project, ProjectScorecards::urlChecks(app->knownURLHealth())), {});
    std::optional<MediaVault> vault;
    if (services.paths) {
        if (auto opened = MediaVault::open(services.paths->root(), *services.secrets))
            vault = std::move(opened).value();
    }
    FullAuditInput input = AuditPayload::fullAuditPayload(store, project, AuditPayload::appContext(store, project),
                                                          rulesOnly, vault ? &*vault : nullptr);

    AssistantLink &assistant = *services.assistant;
    const QString task = QStringLiteral("full_audit");
    const QString key = NobiClient::newIdempotencyKey();
    QCoro::Task<Expected<NobiResponse<FullAuditResult>, NobiError>> running =
        assistant.nobi().run<FullAuditResult>(task, std::move(input), key, session);
    const Expected<NobiResponse<FullAuditResult>, NobiError> reply = co_await running;
    if (!app)
        co_return;
    AssistantSession &state = app->assistantSession();
    if (!reply) {
        state.setFullAuditError(nobiFailure(*app, reply.error()));
        state.setFullAuditRunning(false);
        co_return;
    }
    // The project may have been closed meanwhile; the audit belongs to the one it was run for.
    if (project) {
        const FullAuditResult &result = reply->result;
        project->setAiAudit(StoredAIAudit{
            .date = app->clock()->now(),
            .summary = result.summary,
            .findings = AuditPayload::findings(result.findings),
            .screenshotNotes = result.screenshotStory.notes,
            .firstThreeClear = result.screenshotStory.firstThreeClear,
            .screenshotsReviewed = result.screenshotStory.reviewed,
        });
        SnapshotRecord *checkpoint = store.snapshot(project, QStringLiteral("Nobi full audit"), QStringLiteral("checkpoint"));
        if (checkpoint)
            checkpoint->setScore(app->scorecard(project).score());
        store.save();

        Settings *settings = app->settings();
        if (!settings->value(firstAuditTrackedKey).toBool()) {
            settings->setValue(firstAuditTrackedKey, true);
            assistant.track(QStringLiteral("first_audit"),
                            {{QStringLiteral("source"), project->source()},
                             {QStringLiteral("guest"), assistant.isGuest() ? QStringLiteral("1") : QStringLiteral("0")}});
        }
        if (showAudit)
            app->setScreen(Screen::audit);
    }
    state.setFullAuditRunning(false);
}

// --- the conversation ----------------------------------------------------------------------------

void AssistantModel::setThreadDraft(const QString &draft)
{
    std::optional<NobiThread> thread = this->thread();
    if (!thread)
        return;
    thread->draft = draft;
    m_app->assistantSession().setThread(thread);
}

void AssistantModel::openFindingThread(const Finding &finding)
{
    if (!m_app)
        return;
    m_app->assistantSession().setThread(NobiThread::forFinding(finding));
    setOptionMessage(std::nullopt);
}

void AssistantModel::openCategoryThread(ScoreCategory category)
{
    if (!m_app)
        return;
    m_app->assistantSession().setThread(NobiThread::forCategory(category, m_app->currentScorecard()));
    setOptionMessage(std::nullopt);
}

void AssistantModel::openNoteThread(const QString &title, const QString &text)
{
    if (!m_app)
        return;
    NobiThread thread;
    thread.subject = NobiThread::Subject::note(title);
    thread.title = title;
    NobiThread::Message opening;
    opening.role = NobiThread::Message::Role::nobi;
    opening.text = text;
    opening.confidence = Confidence::medium;
    thread.messages = {opening};
    thread.payload = AskNobiInput::Finding(title, text, {}, text, 0, QStringLiteral("Medium"), QString());
    m_app->assistantSession().setThread(thread);
    setOptionMessage(std::nullopt);
}

void AssistantModel::openGeneralThread()
{
    if (!m_app)
        return;
    m_app->openGeneralThread();
}

QMap<QString, QString> AssistantModel::listingMap(AppModel &app)
{
    QMap<QString, QString> listing;
    ProjectStore *store = app.store();
    ProjectRecord *project = app.project();
    if (!store || !project)
        return listing;
    for (ListingFieldKey key : askedFields) {
        const QString value = store->value(project, key, project->primaryLocale());
        if (!value.isEmpty())
            listing.insert(rawValue(key), value);
    }
    return listing;
}

QStringList AssistantModel::marketLines(const AppModel &app)
{
    QStringList lines;
    if (!app.project())
        return lines;
    for (const KeywordSignal &signal : app.project()->market().keywordSignals) {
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

QCoro::Task<> AssistantModel::askNobi()
{
    const std::optional<NobiThread> current = m_app ? m_app->assistantSession().thread() : std::nullopt;
    if (!current)
        co_return;
    QString question = trimmedDraft(current->draft);
    std::optional<QUuid> again;
    co_await ask(std::move(question), std::move(again));
}

std::optional<QString> AssistantModel::failedQuestion(const NobiThread &thread)
{
    if (thread.messages.isEmpty() || !failureOf(thread, thread.messages.size() - 1))
        return std::nullopt;
    return thread.messages.last().text;
}

std::optional<QString> AssistantModel::failureOf(const NobiThread &thread, qsizetype index)
{
    if (thread.sending || index < 0 || index >= thread.messages.size())
        return std::nullopt;
    const NobiThread::Message &message = thread.messages.at(index);
    if (message.role != NobiThread::Message::Role::user)
        return std::nullopt;
    if (message.error)
        return message.error;
    return index == thread.messages.size() - 1 ? thread.error : std::nullopt;
}

QCoro::Task<> AssistantModel::askAgain()
{
    const std::optional<NobiThread> current = m_app ? m_app->assistantSession().thread() : std::nullopt;
    if (!current || current->messages.isEmpty())
        co_return;
    co_await askAgain(current->messages.last().id);
}

QCoro::Task<> AssistantModel::askAgain(QUuid messageID)
{
    const std::optional<NobiThread> current = m_app ? m_app->assistantSession().thread() : std::nullopt;
    if (!current)
        co_return;
    for (qsizetype i = 0; i < current->messages.size(); ++i) {
        if (current->messages.at(i).id == messageID && failureOf(*current, i)) {
            QString question = current->messages.at(i).text;
            std::optional<QUuid> again = messageID;
            co_await ask(std::move(question), std::move(again));
            co_return;
        }
    }
}

QCoro::Task<> AssistantModel::ask(QString question, std::optional<QUuid> again)
{
    const QPointer<AppModel> app = m_app;
    if (!app)
        co_return;
    const std::optional<NobiThread> current = app->assistantSession().thread();
    if (!current || !current->payload || current->sending)
        co_return;
    if (question.isEmpty())
        co_return;
    if (!assistantReady(*app))
        co_return;

    NobiThread thread = *current;
    NobiThread::Message asked;
    asked.role = NobiThread::Message::Role::user;
    asked.text = question;
    // Asked again, the failed question leaves its place and goes last; what is typed meanwhile stays.
    if (again)
        thread.messages.removeIf([&](const NobiThread::Message &message) { return message.id == *again; });
    else
        thread.draft.clear();
    thread.messages.append(asked);
    thread.error.reset();
    thread.sending = true;
    app->assistantSession().setThread(thread);
    const NobiThread::Subject subject = thread.subject;

    ProjectStore *store = app->store();
    AskNobiInput input(*thread.payload, thread.wireMessages(), listingMap(*app),
                       store && app->project() ? AuditPayload::appContext(*store, app->project()) : NobiAppContext(),
                       marketLines(*app));
    const QPointer<ProjectRecord> project = app->project();
    const QString task = QStringLiteral("ask_nobi");
    const QString key = NobiClient::newIdempotencyKey();
    QCoro::Task<Expected<NobiResponse<NobiReply>, NobiError>> asking =
        app->services().assistant->nobi().run<NobiReply>(task, std::move(input), key);
    const Expected<NobiResponse<NobiReply>, NobiError> reply = co_await asking;
    if (!app)
        co_return;

    // The answer lands in the conversation the question was asked in, changed in place, so that
    // what was typed or applied meanwhile stays; a conversation closed or opened afresh meanwhile
    // (it no longer holds the question) drops it. A concession is saved either way.
    NobiThread::Message message;
    std::optional<QString> failure;
    std::optional<int> remainingPoints;
    if (reply) {
        const NobiReply &answer = reply->result;
        std::optional<qint64> delta;
        if (answer.concede && subject.kind == NobiThread::Subject::Kind::finding && store && project) {
            const int before = app->scorecard(project).score();
            store->saveConcession(
                StoredConcession{
                    .findingID = subject.text,
                    .remainingPoints = answer.remainingPoints,
                    .reason = answer.scoreLogReason.isEmpty() ? answer.reply : answer.scoreLogReason,
                    .date = app->clock()->now(),
                },
                project);
            delta = app->scorecard(project).score() - before;
            remainingPoints = answer.remainingPoints;
        }
        message.role = NobiThread::Message::Role::nobi;
        message.text = answer.reply;
        message.confidence = answer.confidence == QLatin1String("High")     ? std::optional(Confidence::high)
                           : answer.confidence == QLatin1String("Medium") ? std::optional(Confidence::medium)
                           : answer.confidence == QLatin1String("Low")    ? std::optional(Confidence::low)
                                                                          : std::nullopt;
        message.delta = delta;
        message.options = answer.options;
    } else {
        failure = nobiFailure(*app, reply.error());
    }
    std::optional<NobiThread> now = app->assistantSession().thread();
    const bool asksHere = now && now->subject == subject && now->sending
        && std::any_of(now->messages.cbegin(), now->messages.cend(),
                       [&asked](const NobiThread::Message &sent) { return sent.id == asked.id; });
    if (!asksHere)
        co_return;
    // A failed question keeps its own sentence, so each one stays a single bubble with its way to
    // send it again; the conversation's error is the last question's.
    if (failure) {
        now->error = failure;
        for (NobiThread::Message &sent : now->messages) {
            if (sent.id == asked.id)
                sent.error = failure;
        }
    } else
        now->messages.append(message);
    if (remainingPoints && now->payload)
        now->payload->points = *remainingPoints;
    now->sending = false;
    app->assistantSession().setThread(now);
}

// --- options -------------------------------------------------------------------------------------

void AssistantModel::applyOption(const NobiOption &option)
{
    if (m_app)
        writeOption(*m_app, option);
}

std::optional<QString> AssistantModel::startVersionForOption(const QString &version)
{
    if (!m_app || !m_app->store() || !m_app->project())
        return std::nullopt;
    AssistantSession &session = m_app->assistantSession();
    if (!session.optionNeedingVersion())
        return std::nullopt;
    const NobiOption parked = *session.optionNeedingVersion();
    if (std::optional<QString> problem = UpdatesModel::startVersion(*m_app, version))
        return problem;
    session.setOptionNeedingVersion(std::nullopt);
    // The planned version lifts the locks, so the option is written now.
    const QString started = QStringLiteral("Started ") + version + QStringLiteral(" on this computer");
    if (writeOption(*m_app, parked) == OptionOutcome::written)
        setOptionMessage(started + QStringLiteral(" and applied the change. Nothing is in App Store Connect yet: push ")
                         + version + QStringLiteral(" from Updates when you're ready."));
    else
        setOptionMessage(started + QStringLiteral(". ") + nothingToChangeSentence);
    return std::nullopt;
}

AssistantModel::OptionOutcome AssistantModel::writeOption(AppModel &app, const NobiOption &option)
{
    ProjectStore *store = app.store();
    ProjectRecord *project = app.project();
    if (!store || !project || !option.isApplicable())
        return OptionOutcome::ignored;
    AssistantSession &session = app.assistantSession();

    // Field names must match exactly; anything else is not a listing field and is left out.
    QList<std::pair<ListingFieldKey, QString>> changes;
    for (const NobiOption::Change &change : option.changes) {
        if (const std::optional<ListingFieldKey> key = fromRaw<ListingFieldKey>(change.field))
            changes.append({*key, change.value});
    }
    for (const auto &[key, value] : std::as_const(changes)) {
        if (VersionLocks::lockReason(*project, key)) {
            session.setOptionNeedingVersion(option);
            return OptionOutcome::parked;
        }
    }

    const QString locale = project->primaryLocale();
    app.setListingLocale(locale);
    bool wrote = false;
    for (const auto &[key, value] : std::as_const(changes)) {
        if (Text::equal(store->value(project, key, locale), value))
            continue;
        store->edit(value, key, project, locale, QStringLiteral("nobi"), QStringLiteral("Nobi option: ") + option.title);
        wrote = true;
        if (FieldCatalog::spec(key).isURL)
            Q_EMIT app.urlCheckRequested(value);
    }
    // An option that writes nothing is not reported as applied.
    if (!wrote) {
        session.setOptionMessage(nothingToChangeSentence);
        return OptionOutcome::unchanged;
    }
    if (std::optional<NobiThread> thread = session.thread()) {
        thread->applied.insert(option.id());
        session.setThread(thread);
    }
    session.setOptionMessage(QStringLiteral("Applied to your draft. Review it in Preview & apply before it goes to Apple."));
    return OptionOutcome::written;
}
