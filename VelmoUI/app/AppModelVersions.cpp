/*
 * Starts, pushes, renumbers, releases or discards an app version, takes it out of review, and
 * lists or attaches its builds. Steps that change App Store Connect get an ASCCall from ascCall,
 * copy out the values they need and pass runVersionStep two functions: one sends the request, the
 * other updates the project once it is accepted. runVersionStep refuses a step already under way
 * for the same project and re-imports after success. Starting and discarding a planned version
 * stay on this computer and only leave a history entry. Steps answer with a sentence to show, or
 * with nothing if there is no problem to report.
 */
#include "app/AppModel.h"

#include "app/ConnectionLink.h"
#include "app/ImportMappings.h"

#include "ASCClient.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "Writer.h"
#include "listing/VersionNumber.h"

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

const QString userActor = QStringLiteral("user");

// Marks one version step of a project as under way for as long as it lives; a second start of the
// same step meanwhile is refused rather than sent twice.
class StepMark
{
public:
    StepMark(QSet<QString> &running, QPointer<QObject> owner, QString key)
        : m_running(running)
        , m_owner(std::move(owner))
        , m_key(std::move(key))
    {
        // Whether this mark put the key in is remembered, because the destructor must not take out
        // a key that belongs to another mark.
        m_taken = !m_running.contains(m_key);
        if (m_taken)
            m_running.insert(m_key);
    }
    // A refused second start also destroys its mark; without the m_taken test it would free the
    // step while the first is still running. The owner is tested because the set is a member of
    // it: once the model is gone, the reference must not be touched.
    ~StepMark()
    {
        if (m_taken && m_owner)
            m_running.remove(m_key);
    }
    // With a copy, the key would be removed when the first of the two marks ends, while the step
    // is still running.
    StepMark(const StepMark &) = delete;
    StepMark &operator=(const StepMark &) = delete;

    [[nodiscard]] bool taken() const { return m_taken; }

private:
    QSet<QString> &m_running;
    QPointer<QObject> m_owner;
    QString m_key;
    bool m_taken = false;
};

// Joins operation and project, so pushing and renumbering the same project do not block each
// other, nor does pushing two different projects. Only the same operation on the same project
// gives the same key.
QString stepKey(const char *operation, const ProjectRecord *project)
{
    return QLatin1String(operation) + QLatin1Char(' ') + project->id().toString(QUuid::WithoutBraces);
}

// Reduces a result of any value type to what a step reports: nothing on success, otherwise the
// error's description. The value itself is dropped.
template<typename T>
std::optional<QString> refusal(const ASCResult<T> &result)
{
    if (result)
        return std::nullopt;
    return result.error().errorDescription();
}

const QString buildListFailure = QStringLiteral("Couldn't list builds.");

} // namespace

// The gate in front of each request. It gives a call only when there is a project, a connection,
// the IDs asked for and a client. Callers may therefore dereference ascAppID or ascVersionID
// without a test, but only the one they asked for.
std::optional<AppModel::ASCCall> AppModel::ascCall(bool needsAppID, bool needsVersionID)
{
    if (!m_project || !m_connection)
        return std::nullopt;
    if ((needsAppID && !m_project->ascAppID()) || (needsVersionID && !m_project->ascVersionID()))
        return std::nullopt;
    std::unique_ptr<ASCClient> client = m_connection->client();
    if (!client)
        return std::nullopt;
    // The call owns the client. The coroutine that holds the call keeps the client alive across
    // its awaits, for the Writer built on it.
    return ASCCall{m_project, std::move(client)};
}

// Callers change the project first and record last, so the save here covers both the change and
// its history entry.
void AppModel::recordVersionStep(ProjectRecord *project, const QString &field, const QString &before,
                                 const QString &after, const QString &note)
{
    project->appendChange(
        new ChangeRecord(std::nullopt, field, before, after, userActor, note, m_services.clock->now()));
    // Saved at once: the re-import that follows may fail.
    if (m_store)
        m_store->save();
}

// Runs one step in a fixed order: mark it, send, record, re-import. The call and both functions
// are taken by value so that they live in this coroutine's frame; the lambdas passed as send are
// coroutines themselves and use their captures after a suspension.
QCoro::Task<std::optional<QString>> AppModel::runVersionStep(const char *operation, ASCCall call, VersionStepSend send,
                                                             std::function<void(ProjectRecord *)> accepted)
{
    // Held until the coroutine ends, so the same step is refused during the re-import too, not
    // only while the request is out.
    const StepMark mark(m_versionSteps, this, stepKey(operation, call.project));
    if (!mark.taken())
        co_return alreadyRunningSentence;
    const QPointer<AppModel> self(this);
    Writer writer(*call.client, m_services.sleeper);
    auto sending = send(writer, call.project);
    const std::optional<QString> refused = co_await sending;
    // After a refusal the project is left as it was: no history entry and no re-import.
    if (refused)
        co_return refused;
    // Model or project may have gone away during the wait. The request was accepted by then, so
    // there is no problem to report and nothing left here to update.
    if (!self || !call.project)
        co_return std::nullopt;
    // Runs before the re-import, so the accepted step is recorded whatever the re-import brings.
    accepted(call.project);
    auto reimporting = m_connection->reimportAndWait(call.project);
    co_await reimporting;
    co_return std::nullopt;
}

// Purely local: nothing is sent until pushPlannedVersion. The result is a problem with the number,
// or nothing; without a store or project it is also nothing.
std::optional<QString> AppModel::startVersion(const QString &version)
{
    if (!m_store || !m_project)
        return std::nullopt;
    ProjectRecord *project = m_project;
    if (std::optional<QString> problem = VersionNumber::validate(version, project->version()))
        return problem;
    const QString current = project->version();
    // Taken before the planned number is set, so the snapshot sees the project as it stood before
    // this plan.
    m_store->snapshotLive(project, version);
    project->setPlannedVersion(version);
    recordVersionStep(project, QStringLiteral("version"), current, version,
                      QStringLiteral("Started version ") + version + QStringLiteral(" on this computer"));
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppModel::pushPlannedVersion()
{
    if (!m_project || !m_project->plannedVersion())
        co_return connectFirstSentence;
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return connectFirstSentence;
    // These values are copied out before the call is moved into runVersionStep, after which it
    // must not be used. The history entry therefore names the number that was sent, even if the
    // plan changes during the wait.
    const QString planned = *call->project->plannedVersion();
    const QString app = *call->project->ascAppID();
    const QString platform = ascPlatform(call->project->platform());
    auto pushing = runVersionStep(
        "push", std::move(*call),
        [app, platform, planned](Writer &writer, QPointer<ProjectRecord>) -> QCoro::Task<std::optional<QString>> {
            auto creating = writer.createVersion(app, platform, planned);
            const ASCResult<std::optional<QString>> created = co_await creating;
            co_return refusal(created);
        },
        [this, planned](ProjectRecord *project) {
            // Cleared only once the version was created: after a refusal the plan is still there
            // and can be pushed again.
            project->setPlannedVersion(std::nullopt);
            recordVersionStep(project, QStringLiteral("version"), QString(), planned,
                              QStringLiteral("Pushed version ") + planned + QStringLiteral(" to App Store Connect"));
        });
    const std::optional<QString> result = co_await pushing;
    co_return result;
}

// Does nothing without a planned version. With keepDrafts only the number is dropped; without it
// the project's drafts are discarded as well.
void AppModel::discardPlannedVersion(bool keepDrafts)
{
    if (!m_store || !m_project || !m_project->plannedVersion())
        return;
    ProjectRecord *project = m_project;
    // Copied because the entry below still names the number after the plan is cleared.
    const QString planned = *project->plannedVersion();
    if (!keepDrafts)
        m_store->discardAll(project);
    project->setPlannedVersion(std::nullopt);
    recordVersionStep(project, QStringLiteral("version"), planned, QString(),
                      QStringLiteral("Discarded version ") + planned + QStringLiteral(" (it was only on this computer)"));
}

// The version is taken by value: a reference could dangle once the coroutine has suspended and its
// caller has moved on.
QCoro::Task<std::optional<QString>> AppModel::renumberVersion(QString version)
{
    // ascCall is only asked when the version is editable. A missing project, connection or version
    // ID ends in the same sentence as a version that can no longer be edited.
    std::optional<ASCCall> call = m_project && m_project->ascVersionEditable() ? ascCall(false, true) : std::nullopt;
    if (!call)
        co_return QStringLiteral("Only a version that's still being prepared can be renumbered.");
    const QString before = call->project->version();
    const QString versionID = *call->project->ascVersionID();
    auto renumbering = runVersionStep(
        "renumber", std::move(*call),
        [versionID, version](Writer &writer, QPointer<ProjectRecord>) -> QCoro::Task<std::optional<QString>> {
            auto updating = writer.updateVersionString(versionID, version);
            const ASCResult<void> updated = co_await updating;
            co_return refusal(updated);
        },
        [this, before, version](ProjectRecord *project) {
            recordVersionStep(project, QStringLiteral("version"), before, version,
                              QStringLiteral("Renumbered ") + before + QStringLiteral(" to ") + version
                                  + QStringLiteral(" in App Store Connect"));
        });
    const std::optional<QString> result = co_await renumbering;
    co_return result;
}

// Needs two requests: the first finds the submission in flight for the app and platform, the
// second cancels it by its ID. Both run inside one step, so one mark covers them.
QCoro::Task<std::optional<QString>> AppModel::cancelReview()
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return connectFirstSentence;
    const QString app = *call->project->ascAppID();
    const QString platform = ascPlatform(call->project->platform());
    // Taken as the project stands just before the submission is cancelled.
    QString stateBefore;
    QString version;
    // Both functions capture the two strings by reference: the sending one fills them and the
    // accepting one reads them for the history entry. They live in this coroutine's frame, which
    // waits for the step to end before it returns.
    auto canceling = runVersionStep(
        "cancelReview", std::move(*call),
        [app, platform, &stateBefore, &version](Writer &writer,
                                                QPointer<ProjectRecord> project) -> QCoro::Task<std::optional<QString>> {
            auto finding = writer.inFlightReviewSubmission(app, platform);
            const ASCResult<std::optional<Writer::InFlightSubmission>> inFlight = co_await finding;
            // An error means the lookup failed; a result with an empty optional means it worked
            // and found nothing. Each returns its own sentence, which ends the step before
            // anything is cancelled or recorded.
            if (!inFlight)
                co_return inFlight.error().errorDescription();
            if (!inFlight.value())
                co_return QStringLiteral("Nothing is waiting for or in review right now.");
            // An empty answer is not a refusal, so it is runVersionStep's own test of the project
            // that ends the step.
            if (!project)
                co_return std::nullopt;
            stateBefore = project->ascVersionState().value_or(QString());
            version = project->version();
            auto cancelling = writer.cancelReviewSubmission(inFlight.value()->id);
            const ASCResult<void> canceled = co_await cancelling;
            co_return refusal(canceled);
        },
        [this, &stateBefore, &version](ProjectRecord *project) {
            // The user's own mark of having submitted no longer holds. It is cleared before the
            // entry is recorded, so the same save covers it.
            project->setUserMarkedSubmittedAt(std::nullopt);
            recordVersionStep(project, QStringLiteral("submission"), stateBefore, QStringLiteral("canceled"),
                              QStringLiteral("Removed ") + version + QStringLiteral(" from App Review"));
        });
    const std::optional<QString> result = co_await canceling;
    co_return result;
}

// The version's state is not tested here; if the request is refused, the reason comes back as the
// answer.
QCoro::Task<std::optional<QString>> AppModel::releaseVersion()
{
    std::optional<ASCCall> call = ascCall(false, true);
    if (!call)
        co_return connectFirstSentence;
    const QString version = call->project->version();
    const QString versionID = *call->project->ascVersionID();
    auto releasing = runVersionStep(
        "release", std::move(*call),
        [versionID](Writer &writer, QPointer<ProjectRecord>) -> QCoro::Task<std::optional<QString>> {
            auto requesting = writer.releaseVersion(versionID);
            const ASCResult<void> released = co_await requesting;
            co_return refusal(released);
        },
        [this, version](ProjectRecord *project) {
            recordVersionStep(project, QStringLiteral("release"), QString(), version,
                              QStringLiteral("Released ") + version);
        });
    const std::optional<QString> result = co_await releasing;
    co_return result;
}

// Only reads, so it does without runVersionStep: no mark, no history entry, no re-import, and two
// listings may run at once. An error carries the sentence to show instead of a list.
QCoro::Task<Expected<QList<Writer::Build>, AppModel::VersionError>> AppModel::buildsForVersion()
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return VersionError{connectFirstSentence};
    const QString app = *call->project->ascAppID();
    // The version App Store Connect holds, not the one planned on this computer.
    const QString version = call->project->version();
    const QString platform = ascPlatform(call->project->platform());
    Writer writer(*call->client, m_services.sleeper);
    auto listing = writer.builds(app, version, platform);
    ASCResult<QList<Writer::Build>> builds = co_await listing;
    if (!builds)
        co_return VersionError{failureSentence(builds.error(), buildListFailure)};
    co_return std::move(builds).value();
}

// Asks by app alone, unlike buildsForVersion, which narrows the list to one version and platform.
QCoro::Task<Expected<QList<Writer::BuildInfo>, AppModel::VersionError>> AppModel::recentBuilds()
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return VersionError{connectFirstSentence};
    const QString app = *call->project->ascAppID();
    Writer writer(*call->client, m_services.sleeper);
    auto listing = writer.buildInfos(app);
    ASCResult<QList<Writer::BuildInfo>> builds = co_await listing;
    if (!builds)
        co_return VersionError{failureSentence(builds.error(), buildListFailure)};
    co_return std::move(builds).value();
}

// The accepting function is empty but has to be given: runVersionStep calls it without a test, and
// calling an empty std::function throws.
QCoro::Task<std::optional<QString>> AppModel::attachBuild(Writer::BuildInfo build)
{
    std::optional<ASCCall> call = ascCall(false, true);
    if (!call)
        co_return connectFirstSentence;
    const QString versionID = *call->project->ascVersionID();
    const QString buildID = build.id;
    // No history entry: the re-import brings the build in.
    auto attaching = runVersionStep(
        "attachBuild", std::move(*call),
        [versionID, buildID](Writer &writer, QPointer<ProjectRecord>) -> QCoro::Task<std::optional<QString>> {
            auto sending = writer.attachBuild(versionID, buildID);
            const ASCResult<void> attached = co_await sending;
            co_return refusal(attached);
        },
        [](ProjectRecord *) {});
    const std::optional<QString> result = co_await attaching;
    co_return result;
}

// Reads the number back out of the label of the newest snapshot of kind "live"; the project's own
// version is not consulted. Without such a snapshot there is no answer.
std::optional<QString> AppModel::liveVersion()
{
    if (!m_project)
        return std::nullopt;
    const SnapshotRecord *newest = nullptr;
    for (const SnapshotRecord *snapshot : m_project->snapshots()) {
        // Of two with the same date, the earlier in the list.
        if (snapshot->kind() == QLatin1String("live") && (!newest || snapshot->date() > newest->date()))
            newest = snapshot;
    }
    if (!newest)
        return std::nullopt;
    // A label such as "Live 2.1, first import" becomes "2.1, first import" and then "2.1". A label
    // without a comma is kept whole after the prefix is removed.
    QString version = newest->label();
    version.remove(QStringLiteral("Live "));
    version = version.section(QLatin1Char(','), 0, 0);
    // A label with nothing before the comma counts as no known version.
    if (version.isEmpty())
        return std::nullopt;
    return version;
}
