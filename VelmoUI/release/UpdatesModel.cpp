#include "release/UpdatesModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/ImportMappings.h"

#include "ASCClient.h"
#include "ChangeRecord.h"
#include "Clock.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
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

template<typename T>
std::optional<QString> refusal(const ASCResult<T> &result)
{
    if (result)
        return std::nullopt;
    return result.error().errorDescription();
}

const QString buildListFailure = QStringLiteral("Couldn't list builds.");

} // namespace

UpdatesModel::UpdatesModel(QObject *parent) : QObject(parent) {}

UpdatesModel::UpdatesModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void UpdatesModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
}

std::optional<UpdatesModel::ASCCall> UpdatesModel::ascCall(bool needsAppID, bool needsVersionID) const
{
    ProjectRecord *project = m_app ? m_app->project() : nullptr;
    if (!project || !m_app->connection())
        return std::nullopt;
    if ((needsAppID && !project->ascAppID()) || (needsVersionID && !project->ascVersionID()))
        return std::nullopt;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        return std::nullopt;
    return ASCCall{m_app, project, std::move(client)};
}

void UpdatesModel::recordVersionStep(AppModel &app, ProjectRecord *project, const QString &field,
                                     const QString &before, const QString &after, const QString &note)
{
    project->appendChange(
        new ChangeRecord(std::nullopt, field, before, after, userActor, note, app.clock()->now()));
    // Saved at once: the re-import that follows may fail.
    if (app.store())
        app.store()->save();
}

QCoro::Task<std::optional<QString>> UpdatesModel::runVersionStep(const char *operation, ASCCall call,
                                                                 VersionStepSend send,
                                                                 std::function<void(AppModel &, ProjectRecord *)> accepted)
{
    const QPointer<AppModel> app = call.app;
    const StepMark mark(app->versionStepsUnderWay(), app.data(), stepKey(operation, call.project));
    if (!mark.taken())
        co_return AppModel::alreadyRunningSentence;
    Writer writer(*call.client, app->services().sleeper);
    auto sending = send(writer, call.project);
    const std::optional<QString> refused = co_await sending;
    if (refused)
        co_return refused;
    if (!app || !call.project)
        co_return std::nullopt;
    accepted(*app, call.project);
    auto reimporting = app->connection()->reimportAndWait(call.project);
    co_await reimporting;
    co_return std::nullopt;
}

std::optional<QString> UpdatesModel::startVersion(const QString &version)
{
    if (!m_app)
        return std::nullopt;
    return startVersion(*m_app, version);
}

std::optional<QString> UpdatesModel::startVersion(AppModel &app, const QString &version)
{
    ProjectStore *store = app.store();
    ProjectRecord *project = app.project();
    if (!store || !project)
        return std::nullopt;
    if (std::optional<QString> problem = VersionNumber::validate(version, project->version()))
        return problem;
    const QString current = project->version();
    store->snapshotLive(project, version);
    project->setPlannedVersion(version);
    recordVersionStep(app, project, QStringLiteral("version"), current, version,
                      QStringLiteral("Started version ") + version + QStringLiteral(" on this computer"));
    return std::nullopt;
}
QCoro::Task<std::optional<QString>> UpdatesModel::pushPlannedVersion()
{
    if (!m_app || !m_app->project() || !m_app->project()->plannedVersion())
        co_return AppModel::connectFirstSentence;
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return AppModel::connectFirstSentence;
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
        [planned](AppModel &app, ProjectRecord *project) {
            project->setPlannedVersion(std::nullopt);
            recordVersionStep(app, project, QStringLiteral("version"), QString(), planned,
                              QStringLiteral("Pushed version ") + planned + QStringLiteral(" to App Store Connect"));
        });
    const std::optional<QString> result = co_await pushing;
    co_return result;
}

void UpdatesModel::discardPlannedVersion(bool keepDrafts)
{
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    ProjectRecord *project = m_app ? m_app->project() : nullptr;
    if (!store || !project || !project->plannedVersion())
        return;
    const QString planned = *project->plannedVersion();
    if (!keepDrafts)
        store->discardAll(project);
    project->setPlannedVersion(std::nullopt);
    recordVersionStep(*m_app, project, QStringLiteral("version"), planned, QString(),
                      QStringLiteral("Discarded version ") + planned + QStringLiteral(" (it was only on this computer)"));
}

QCoro::Task<std::optional<QString>> UpdatesModel::renumberVersion(QString version)
{
    std::optional<ASCCall> call =
        m_app && m_app->project() && m_app->project()->ascVersionEditable() ? ascCall(false, true) : std::nullopt;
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
        [before, version](AppModel &app, ProjectRecord *project) {
            recordVersionStep(app, project, QStringLiteral("version"), before, version,
                              QStringLiteral("Renumbered ") + before + QStringLiteral(" to ") + version
                                  + QStringLiteral(" in App Store Connect"));
        });
    const std::optional<QString> result = co_await renumbering;
    co_return result;
}

QCoro::Task<std::optional<QString>> UpdatesModel::cancelReview()
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return AppModel::connectFirstSentence;
    const QString app = *call->project->ascAppID();
    const QString platform = ascPlatform(call->project->platform());
    // Taken as the project stands just before the submission is cancelled.
    QString stateBefore;
    QString version;
    auto canceling = runVersionStep(
        "cancelReview", std::move(*call),
        [app, platform, &stateBefore, &version](Writer &writer,
                                                QPointer<ProjectRecord> project) -> QCoro::Task<std::optional<QString>> {
            auto finding = writer.inFlightReviewSubmission(app, platform);
            const ASCResult<std::optional<Writer::InFlightSubmission>> inFlight = co_await finding;
            if (!inFlight)
                co_return inFlight.error().errorDescription();
            if (!inFlight.value())
                co_return QStringLiteral("Nothing is waiting for or in review right now.");
            if (!project)
                co_return std::nullopt;
            stateBefore = project->ascVersionState().value_or(QString());
            version = project->version();
            auto cancelling = writer.cancelReviewSubmission(inFlight.value()->id);
            const ASCResult<void> canceled = co_await cancelling;
            co_return refusal(canceled);
        },
        [&stateBefore, &version](AppModel &app, ProjectRecord *project) {
            project->setUserMarkedSubmittedAt(std::nullopt);
            recordVersionStep(app, project, QStringLiteral("submission"), stateBefore, QStringLiteral("canceled"),
                              QStringLiteral("Removed ") + version + QStringLiteral(" from App Review"));
        });
    const std::optional<QString> result = co_await canceling;
    co_return result;
}

QCoro::Task<std::optional<QString>> UpdatesModel::releaseVersion()
{
    std::optional<ASCCall> call = ascCall(false, true);
    if (!call)
        co_return AppModel::connectFirstSentence;
    const QString version = call->project->version();
    const QString versionID = *call->project->ascVersionID();
    auto releasing = runVersionStep(
        "release", std::move(*call),
        [versionID](Writer &writer, QPointer<ProjectRecord>) -> QCoro::Task<std::optional<QString>> {
            auto requesting = writer.releaseVersion(versionID);
            const ASCResult<void> released = co_await requesting;
            co_return refusal(released);
        },
        [version](AppModel &app, ProjectRecord *project) {
            recordVersionStep(app, project, QStringLiteral("release"), QString(), version,
                              QStringLiteral("Released ") + version);
        });
    const std::optional<QString> result = co_await releasing;
    co_return result;
}

QCoro::Task<Expected<QList<Writer::Build>, UpdatesModel::VersionError>> UpdatesModel::buildsForVersion()
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return VersionError{AppModel::connectFirstSentence};
    const QString app = *call->project->ascAppID();
    // The version App Store Connect holds, not the one planned on this computer.
    const QString version = call->project->version();
    const QString platform = ascPlatform(call->project->platform());
    Writer writer(*call->client, m_app->services().sleeper);
    auto listing = writer.builds(app, version, platform);
    ASCResult<QList<Writer::Build>> builds = co_await listing;
    if (!builds)
        co_return VersionError{failureSentence(builds.error(), buildListFailure)};
    co_return std::move(builds).value();
}

QCoro::Task<Expected<QList<Writer::BuildInfo>, UpdatesModel::VersionError>> UpdatesModel::recentBuilds()
{
    std::optional<ASCCall> call = ascCall(true, false);
    if (!call)
        co_return VersionError{AppModel::connectFirstSentence};
    const QString app = *call->project->ascAppID();
    Writer writer(*call->client, m_app->services().sleeper);
    auto listing = writer.buildInfos(app);
    ASCResult<QList<Writer::BuildInfo>> builds = co_await listing;
    if (!builds)
        co_return VersionError{failureSentence(builds.error(), buildListFailure)};
    co_return std::move(builds).value();
}

QCoro::Task<std::optional<QString>> UpdatesModel::attachBuild(Writer::BuildInfo build)
{
    std::optional<ASCCall> call = ascCall(false, true);
    if (!call)
        co_return AppModel::connectFirstSentence;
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
        [](AppModel &, ProjectRecord *) {});
    const std::optional<QString> result = co_await attaching;
    co_return result;
}

std::optional<QString> UpdatesModel::liveVersion() const
{
    if (!m_app || !m_app->project())
        return std::nullopt;
    const SnapshotRecord *newest = nullptr;
    for (const SnapshotRecord *snapshot : m_app->project()->snapshots()) {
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
