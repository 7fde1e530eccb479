#include "preview/PreviewModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/ProjectScorecards.h"

#include "AuditInputs.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "audit/AuditEngine.h"

PreviewModel::PreviewModel(QObject *parent) : QObject(parent) {}

PreviewModel::PreviewModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void PreviewModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(&m_app->applyRun(), nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        connect(&m_app->applyRun(), &ApplyRun::stateChanged, this, &PreviewModel::applyStateChanged);
        connect(&m_app->applyRun(), &ApplyRun::failuresChanged, this, &PreviewModel::applyFailuresChanged);
    }
    Q_EMIT appChanged();
    Q_EMIT applyStateChanged();
}

const ApplyState &PreviewModel::applyState() const
{
    static const ApplyState idle;
    return m_app ? m_app->applyRun().state() : idle;
}

bool PreviewModel::isApplying() const
{
    return m_app && m_app->applyRun().isApplying();
}

void PreviewModel::clearApplyState()
{
    if (m_app)
        m_app->applyRun().setState(ApplyState());
}

void PreviewModel::startApply(const QStringList &changeIDs)
{
    apply(QSet<QString>(changeIDs.cbegin(), changeIDs.cend()));
}

QCoro::Task<> PreviewModel::apply(QSet<QString> changeIDs)
{
    // Only the application model is used after the wait: the page may be gone by then.
    const QPointer<AppModel> app = m_app;
    if (!app)
        co_return;
    ApplyRun &run = app->applyRun();
    // A second run would send the same changes again.
    if (run.isApplying())
        co_return;
    ConnectionLink *connection = app->connection();
    std::unique_ptr<Applier> applier = app->project() && connection ? connection->makeApplier() : nullptr;
    if (!applier) {
        run.setState(ApplyState::failed(AppModel::connectFirstSentence));
        co_return;
    }
    const QPointer<ProjectRecord> project = app->project();
    const QUuid projectID = project->id();
    QList<PendingChange> selected;
    if (app->store()) {
        for (const PendingChange &change : pendingChanges(project)) {
            if (changeIDs.contains(change.id))
                selected.append(change);
        }
    }
    // Only a snapshot this run adds gets the new score.
    QSet<QUuid> earlierSnapshots;
    for (const SnapshotRecord *snapshot : project->snapshots())
        earlierSnapshots.insert(snapshot->id());

    run.setApplying(true);
    run.setState(ApplyState::running({}));
    const Applier::Progress progress = [app](const QList<Applier::Step> &steps) {
        if (app)
            app->applyRun().setState(ApplyState::running(steps));
    };
    // Started in a statement of its own: GCC 12 mishandles temporaries that live across a suspension.
    auto applying = applier->apply(selected, project, progress);
    const Applier::Report report = co_await applying;
    if (!app)
        co_return;
    ApplyRun &finished = app->applyRun();
    finished.setApplying(false);
    finished.noteSteps(projectID, report.steps);

    if (project) {
        const QList<SnapshotRecord *> snapshots = project->snapshots();
        SnapshotRecord *last = snapshots.isEmpty() ? nullptr : snapshots.last();
        if (last && last->kind() == QLatin1String("applied") && !earlierSnapshots.contains(last->id()))
            last->setScore(app->scorecard(project).score());
    }
    if (ProjectStore *store = app->store())
        store->save();
    finished.setState(ApplyState::finished(report));
}

std::optional<QString> PreviewModel::applyFailure(const PendingChange &change) const
{
    if (!m_app || !m_app->project())
        return std::nullopt;
    const ApplyRun::Failures &failures = m_app->applyRun().failures();
    const auto project = failures.constFind(m_app->project()->id());
    if (project == failures.constEnd())
        return std::nullopt;
    const auto failure = project->constFind(change.id);
    if (failure == project->constEnd())
        return std::nullopt;
    return *failure;
}

std::optional<Scorecard> PreviewModel::baselineScorecard() const
{
    if (!m_app || !m_app->store() || !m_app->project())
        return std::nullopt;
    ProjectRecord *project = m_app->project();
    std::optional<AuditInput> input = baselineAuditInput(*m_app->store(), project);
    if (!input)
        return std::nullopt;
    input->urlHealth = ProjectScorecards::urlChecks(m_app->knownURLHealth());
    const std::optional<StoredAIAudit> aiAudit = project->aiAudit();
    return AuditEngine::run(*input, aiAudit ? aiAudit->findings : QList<Finding>());
}
