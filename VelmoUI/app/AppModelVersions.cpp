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

struct AppModel::VersionCall {
    QPointer<ProjectRecord> project;
    std::unique_ptr<ASCClient> client;
};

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
        m_taken = !m_running.contains(m_key);
        if (m_taken)
            m_running.insert(m_key);
    }
    ~StepMark()
    {
        if (m_taken && m_owner)
            m_running.remove(m_key);
    }
    StepMark(const StepMark &) = delete;
    StepMark &operator=(const StepMark &) = delete;

    [[nodiscard]] bool taken() const { return m_taken; }

private:
    QSet<QString> &m_running;
    QPointer<QObject> m_owner;
    QString m_key;
    bool m_taken = false;
};

QString stepKey(const char *operation, const ProjectRecord *project)
{
    return QLatin1String(operation) + QLatin1Char(' ') + project->id().toString(QUuid::WithoutBraces);
}

QString buildListFailure(const ASCError &error)
{
    const QString sentence = error.errorDescription();
    return sentence.isEmpty() ? QStringLiteral("Couldn't list builds.") : sentence;
}

} // namespace

std::optional<AppModel::VersionCall> AppModel::versionCall(bool needsAppID, bool needsVersionID)
{
    if (!m_project || !m_connection)
        return std::nullopt;
    if ((needsAppID && !m_project->ascAppID()) || (needsVersionID && !m_project->ascVersionID()))
        return std::nullopt;
    std::unique_ptr<ASCClient> client = m_connection->client();
    if (!client)
        return std::nullopt;
    return VersionCall{m_project, std::move(client)};
}

void AppModel::recordVersionStep(ProjectRecord *project, const QString &field, const QString &before,
                                 const QString &after, const QString &note)
{
    project->appendChange(
        new ChangeRecord(std::nullopt, field, before, after, userActor, note, m_services.clock->now()));
    // Saved at once: the re-import that follows may fail.
    if (m_store)
        m_store->save();
}

std::optional<QString> AppModel::startVersion(const QString &version)
{
    if (!m_store || !m_project)
        return std::nullopt;
    ProjectRecord *project = m_project;
    if (std::optional<QString> problem = VersionNumber::validate(version, project->version()))
        return problem;
    const QString current = project->version();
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
    std::optional<VersionCall> call = versionCall(true, false);
    if (!call)
        co_return connectFirstSentence;
    const StepMark mark(m_versionSteps, this, stepKey("push", call->project));
    if (!mark.taken())
        co_return alreadyRunningSentence;
    const QPointer<AppModel> self(this);
    const QString planned = *call->project->plannedVersion();
    const QString app = *call->project->ascAppID();
    const QString platform = ascPlatform(call->project->platform());
    Writer writer(*call->client, m_services.sleeper);
    auto creating = writer.createVersion(app, platform, planned);
    const ASCResult<std::optional<QString>> created = co_await creating;
    if (!created)
        co_return created.error().errorDescription();
    if (!self || !call->project)
        co_return std::nullopt;
    call->project->setPlannedVersion(std::nullopt);
    recordVersionStep(call->project, QStringLiteral("version"), QString(), planned,
                      QStringLiteral("Pushed version ") + planned + QStringLiteral(" to App Store Connect"));
    auto reimporting = m_connection->reimportAndWait(call->project);
    co_await reimporting;
    co_return std::nullopt;
}

void AppModel::discardPlannedVersion(bool keepDrafts)
{
    if (!m_store || !m_project || !m_project->plannedVersion())
        return;
    ProjectRecord *project = m_project;
    const QString planned = *project->plannedVersion();
    if (!keepDrafts)
        m_store->discardAll(project);
    project->setPlannedVersion(std::nullopt);
    recordVersionStep(project, QStringLiteral("version"), planned, QString(),
                      QStringLiteral("Discarded version ") + planned + QStringLiteral(" (it was only on this computer)"));
}

QCoro::Task<std::optional<QString>> AppModel::renumberVersion(QString version)
{
    std::optional<VersionCall> call =
        m_project && m_project->ascVersionEditable() ? versionCall(false, true) : std::nullopt;
    if (!call)
        co_return QStringLiteral("Only a version that's still being prepared can be renumbered.");
    const StepMark mark(m_versionSteps, this, stepKey("renumber", call->project));
    if (!mark.taken())
        co_return alreadyRunningSentence;
    const QPointer<AppModel> self(this);
    const QString before = call->project->version();
    const QString versionID = *call->project->ascVersionID();
    Writer writer(*call->client, m_services.sleeper);
    auto updating = writer.updateVersionString(versionID, version);
    const ASCResult<void> updated = co_await updating;
    if (!updated)
        co_return updated.error().errorDescription();
    if (!self || !call->project)
        co_return std::nullopt;
    recordVersionStep(call->project, QStringLiteral("version"), before, version,
                      QStringLiteral("Renumbered ") + before + QStringLiteral(" to ") + version
                          + QStringLiteral(" in App Store Connect"));
    auto reimporting = m_connection->reimportAndWait(call->project);
    co_await reimporting;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppModel::cancelReview()
{
    std::optional<VersionCall> call = versionCall(true, false);
    if (!call)
        co_return connectFirstSentence;
    const StepMark mark(m_versionSteps, this, stepKey("cancelReview", call->project));
    if (!mark.taken())
        co_return alreadyRunningSentence;
    const QPointer<AppModel> self(this);
    const QString app = *call->project->ascAppID();
    const QString platform = ascPlatform(call->project->platform());
    Writer writer(*call->client, m_services.sleeper);
    auto finding = writer.inFlightReviewSubmission(app, platform);
    const ASCResult<std::optional<Writer::InFlightSubmission>> inFlight = co_await finding;
    if (!inFlight)
        co_return inFlight.error().errorDescription();
    if (!inFlight.value())
        co_return QStringLiteral("Nothing is waiting for or in review right now.");
    if (!call->project)
        co_return std::nullopt;
    const QString stateBefore = call->project->ascVersionState().value_or(QString());
    const QString version = call->project->version();
    const QString submissionID = inFlight.value()->id;
    auto canceling = writer.cancelReviewSubmission(submissionID);
    const ASCResult<void> canceled = co_await canceling;
    if (!canceled)
        co_return canceled.error().errorDescription();
    if (!self || !call->project)
        co_return std::nullopt;
    call->project->setUserMarkedSubmittedAt(std::nullopt);
    recordVersionStep(call->project, QStringLiteral("submission"), stateBefore, QStringLiteral("canceled"),
                      QStringLiteral("Removed ") + version + QStringLiteral(" from App Review"));
    auto reimporting = m_connection->reimportAndWait(call->project);
    co_await reimporting;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppModel::releaseVersion()
{
    std::optional<VersionCall> call = versionCall(false, true);
    if (!call)
        co_return connectFirstSentence;
    const StepMark mark(m_versionSteps, this, stepKey("release", call->project));
    if (!mark.taken())
        co_return alreadyRunningSentence;
    const QPointer<AppModel> self(this);
    const QString version = call->project->version();
    const QString versionID = *call->project->ascVersionID();
    Writer writer(*call->client, m_services.sleeper);
    auto releasing = writer.releaseVersion(versionID);
    const ASCResult<void> released = co_await releasing;
    if (!released)
        co_return released.error().errorDescription();
    if (!self || !call->project)
        co_return std::nullopt;
    recordVersionStep(call->project, QStringLiteral("release"), QString(), version,
                      QStringLiteral("Released ") + version);
    auto reimporting = m_connection->reimportAndWait(call->project);
    co_await reimporting;
    co_return std::nullopt;
}

QCoro::Task<Expected<QList<Writer::Build>, AppModel::VersionError>> AppModel::buildsForVersion()
{
    std::optional<VersionCall> call = versionCall(true, false);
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
        co_return VersionError{buildListFailure(builds.error())};
    co_return std::move(builds).value();
}

QCoro::Task<Expected<QList<Writer::BuildInfo>, AppModel::VersionError>> AppModel::recentBuilds()
{
    std::optional<VersionCall> call = versionCall(true, false);
    if (!call)
        co_return VersionError{connectFirstSentence};
    const QString app = *call->project->ascAppID();
    Writer writer(*call->client, m_services.sleeper);
    auto listing = writer.buildInfos(app);
    ASCResult<QList<Writer::BuildInfo>> builds = co_await listing;
    if (!builds)
        co_return VersionError{buildListFailure(builds.error())};
    co_return std::move(builds).value();
}

QCoro::Task<std::optional<QString>> AppModel::attachBuild(Writer::BuildInfo build)
{
    std::optional<VersionCall> call = versionCall(false, true);
    if (!call)
        co_return connectFirstSentence;
    const StepMark mark(m_versionSteps, this, stepKey("attachBuild", call->project));
    if (!mark.taken())
        co_return alreadyRunningSentence;
    const QPointer<AppModel> self(this);
    const QString versionID = *call->project->ascVersionID();
    Writer writer(*call->client, m_services.sleeper);
    auto attaching = writer.attachBuild(versionID, build.id);
    const ASCResult<void> attached = co_await attaching;
    if (!attached)
        co_return attached.error().errorDescription();
    if (!self || !call->project)
        co_return std::nullopt;
    // No history entry: the re-import brings the build in.
    auto reimporting = m_connection->reimportAndWait(call->project);
    co_await reimporting;
    co_return std::nullopt;
}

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
    QString version = newest->label();
    version.remove(QStringLiteral("Live "));
    version = version.section(QLatin1Char(','), 0, 0);
    if (version.isEmpty())
        return std::nullopt;
    return version;
}
