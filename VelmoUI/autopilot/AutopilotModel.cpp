/*
 * Drives one project's launch through its stages by running build and push steps one after another
 * as coroutines. build() and push() each make a list of rows and hand every step to runStep(),
 * which calls the step's body and writes the outcome back through changeStep(). Finished build
 * steps go into the stored settings, so a later launch of the same project passes over them, while
 * push rows live only in memory. Because other code can run at each co_await, rows are looked up
 * again by id and the project is checked again before it is written.
 */
#include "autopilot/AutopilotModel.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"

using Autopilot::Stage;
using Autopilot::Status;
using Autopilot::Step;

AutopilotModel::AutopilotModel(Services services, ProjectRecord *project, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_project(project)
{
    // Without a project the model still works as an object: project() stays null, so build()
    // returns quietly and push() sets an error.
    if (!project)
        return;
    m_projectID = project->id();
    const std::optional<QByteArray> stored = project->autopilotData();
    if (!stored)
        return;
    const std::optional<AutopilotSettings> read = AutopilotSettings::fromJson(*stored);
    if (!read) {
        // Starting afresh here would let the next save erase the launch's progress.
        m_resumeFailed = true;
        m_error = resumeFailedSentence;
        return;
    }
    m_settings = *read;
    // Pushed is tested first because a pushed launch is also built. With built true and pushed
    // false the launch opens at review; with neither it stays at intro, even when some steps are
    // already in doneSteps.
    if (m_settings.pushed)
        m_stage = Stage::done;
    else if (m_settings.built)
        m_stage = Stage::review;
}

ProjectRecord *AutopilotModel::project() const
{
    // The record may have been deleted meanwhile; the store's answer is the one to trust.
    if (!m_project || m_project->id() != m_projectID)
        return nullptr;
    // With no store set, the guarded pointer and the id check above have to be enough.
    if (m_services.store && m_services.store->project(m_projectID) != m_project)
        return nullptr;
    return m_project;
}

void AutopilotModel::setStage(Stage stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    Q_EMIT stageChanged();
}

void AutopilotModel::setSettings(const AutopilotSettings &settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    Q_EMIT settingsChanged();
}

void AutopilotModel::setInterview(const Interview &interview)
{
    // Emits on every call, unlike the setters around it, since Interview declares no equality to
    // compare with.
    m_interview = interview;
    Q_EMIT interviewChanged();
}

void AutopilotModel::setFill(const std::optional<FillResult> &fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    Q_EMIT fillChanged();
}

void AutopilotModel::setPlan(const std::optional<PlanResult> &plan)
{
    if (m_plan == plan)
        return;
    m_plan = plan;
    Q_EMIT planChanged();
}

void AutopilotModel::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void AutopilotModel::startOver()
{
    if (!m_resumeFailed)
        return;
    // The flag drops before either signal goes out, so a slot that reads resumeFailed() from
    // errorChanged already sees the new state. The unreadable bytes remain in the project until
    // the next saveSettings() replaces them.
    m_resumeFailed = false;
    setError(std::nullopt);
    Q_EMIT resumeFailedChanged();
}

bool AutopilotModel::buildFailed() const
{
    return std::any_of(m_buildSteps.begin(), m_buildSteps.end(),
                       [](const Step &step) { return step.status == Status::failed; });
}

bool AutopilotModel::pushFailed() const
{
    return std::any_of(m_pushSteps.begin(), m_pushSteps.end(),
                       [](const Step &step) { return step.status == Status::failed; });
}

void AutopilotModel::saveSettings()
{
    ProjectRecord *record = project();
    if (!record || m_resumeFailed)
        return;
    record->setAutopilotData(m_settings.toJson());
    if (m_services.store)
        m_services.store->save();
}

void AutopilotModel::changeStep(Run run, qsizetype index, const Step &step)
{
    // The index must be valid. Writing an equal row is dropped here, so views hear only of real
    // changes.
    if (rows(run).at(index) == step)
        return;
    rows(run)[index] = step;
    if (run == Run::build)
        Q_EMIT buildStepsChanged();
    else
        Q_EMIT pushStepsChanged();
}

// The arguments are taken by value because the coroutine outlives the call expression: id and body
// must stay alive in its frame while the body is awaited.
QCoro::Task<> AutopilotModel::runStep(QString id, Run run, Body body)
{
    const auto find = [&]() -> qsizetype {
        const QList<Step> &list = rows(run);
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).id == id)
                return i;
        }
        return -1;
    };
    qsizetype index = find();
    if (index < 0)
        co_return;
    const bool buildStep = run == Run::build;
    Step step = rows(run).at(index);
    // Only build steps look at doneSteps. Both runs have a "listing" step, so without the
    // buildStep test a finished draft would make the push's listing step look done.
    if (buildStep && m_settings.doneSteps.contains(id)) {
        step.status = Status::done;
        step.detail = QStringLiteral("Done earlier.");
        changeStep(run, index, step);
        co_return;
    }
    step.status = Status::running;
    // A retried row must not keep the sentence of its previous failure while it runs.
    step.failure.clear();
    changeStep(run, index, step);

    // A body awaited inside ?: trips GCC 12's coroutine lowering (a temporary freed twice).
    StepResult result{std::optional<QString>()};
    // With no body, the result stays a success without detail, which marks the row skipped below.
    if (body)
        result = co_await body();
    // A new run may have replaced the rows while this body awaited.
    index = find();
    if (index < 0)
        co_return;
    step = rows(run).at(index);
    if (!result) {
        step.status = Status::failed;
        step.failure = result.error().message;
        changeStep(run, index, step);
        setError(result.error().message);
        co_return;
    }
    // "2 added" gives done with that text; an empty optional gives skipped.
    step.status = result.value() ? Status::done : Status::skipped;
    step.detail = result.value();
    changeStep(run, index, step);
    if (buildStep) {
        // Skipped build steps are recorded too, so they don't run again on resuming. Saving after
        // each step means an interruption loses at most the step under way.
        m_settings.doneSteps.append(id);
        Q_EMIT settingsChanged();
        saveSettings();
    }
}

QCoro::Task<> AutopilotModel::build()
{
    if (!m_services.signedIn()) {
        m_services.showSignIn();
        co_return;
    }
    if (!project())
        co_return;
    if (m_resumeFailed) {
        setError(resumeFailedSentence);
        co_return;
    }
    setError(std::nullopt);
    setStage(Stage::building);
    m_buildSteps = Autopilot::buildSteps(m_settings, m_services.titleFacts());
    Q_EMIT buildStepsChanged();
    saveSettings();

    // The loop walks a copy: runStep() writes to m_buildSteps, and another run may replace it
    // during an await, which would invalidate iterators into it.
    const QList<Step> steps = m_buildSteps;
    for (const Step &step : steps) {
        Body body = m_services.buildBodies.value(step.id);
        co_await runStep(step.id, Run::build, std::move(body));
        if (buildFailed())
            co_return;
        // Every later step runs under the session: without one they wait, with no failure shown.
        if (step.id == QLatin1String("session") && !m_settings.sessionID)
            co_return;
    }
    m_settings.built = true;
    Q_EMIT settingsChanged();
    saveSettings();
    setStage(Stage::review);
}

QCoro::Task<> AutopilotModel::push()
{
    if (m_resumeFailed) {
        setError(resumeFailedSentence);
        co_return;
    }
    if (!project()) {
        setError(QStringLiteral("Connect App Store Connect and import the app first."));
        co_return;
    }
    if (const std::optional<QString> blocker = m_services.pushBlocker()) {
        setError(blocker);
        co_return;
    }
    setError(std::nullopt);
    setStage(Stage::pushing);
    // A retry keeps what went through and sends only what failed or never ran: sending a product
    // twice would create it twice.
    const bool retry = pushFailed();
    // The retry flag is read before the rows are touched, since rebuilding them would wipe the
    // failures it depends on. With listing done and products failed, only products runs again.
    if (!retry) {
        m_pushSteps = Autopilot::pushSteps(m_settings, m_services.titleFacts());
        Q_EMIT pushStepsChanged();
    }
    const QList<Step> steps = m_pushSteps;
    for (const Step &step : steps) {
        // The copy holds the statuses from before this run, so the test isn't affected by steps
        // that finish during it.
        if (retry && (step.status == Status::done || step.status == Status::skipped))
            continue;
        Body body = m_services.pushBodies.value(step.id);
        co_await runStep(step.id, Run::push, std::move(body));
        if (step.id == QLatin1String("version") && pushFailed())
            co_return;
    }
    // Runs even after failed steps, because those that succeeded have already changed App Store
    // Connect.
    co_await m_services.reimport();
    if (pushFailed()) {
        for (const Step &step : std::as_const(m_pushSteps)) {
            // Each failing step overwrote the error in turn; this puts back the first failure in
            // row order.
            if (step.status == Status::failed) {
                setError(step.failure);
                break;
            }
        }
        co_return;
    }
    m_settings.pushed = true;
    Q_EMIT settingsChanged();
    saveSettings();
    setStage(Stage::done);
}
