/*
 * Sends the selected pending changes of the open project through an Applier and publishes how the
 * run goes. The apply state moves from running to finished, or straight to failed when there is no
 * applier, while m_applying keeps a second run out. Failure texts outlive the run in
 * m_applyFailures, keyed by project id and then by change id, and applyFailure reads them back for
 * one change. The baseline scorecard is worked out apart from any run.
 */
#include "app/AppModel.h"

#include "app/ConnectionLink.h"
#include "app/ProjectScorecards.h"

#include "AuditInputs.h"
#include "PendingChangeList.h"
#include "ProjectStore.h"
#include "SnapshotRecord.h"
#include "audit/AuditEngine.h"

// An equal state is dropped, so a progress report that changes nothing emits no signal.
void AppModel::setApplyState(const ApplyState &state)
{
    if (m_applyState == state)
        return;
    m_applyState = state;
    Q_EMIT applyStateChanged();
}

// Turning the list into a set drops duplicate ids; the order handed to the applier is that of
// pendingChanges, not of this list.
void AppModel::startApply(const QStringList &changeIDs)
{
    apply(QSet<QString>(changeIDs.cbegin(), changeIDs.cend()));
}

QCoro::Task<> AppModel::apply(QSet<QString> changeIDs)
{
    // A second run would send the same changes again.
    if (m_applying)
        co_return;
    std::unique_ptr<Applier> applier = m_project && m_connection ? m_connection->makeApplier() : nullptr;
    if (!applier) {
        setApplyState(ApplyState::failed(connectFirstSentence));
        co_return;
    }
    const QPointer<ProjectRecord> project = m_project;
    // Copied before the wait, because failures are filed under this id even if the project is
    // deleted meanwhile.
    const QUuid projectID = project->id();
    QList<PendingChange> selected;
    if (m_store) {
        for (const PendingChange &change : pendingChanges(project)) {
            // Ids that are no longer pending match nothing here and are left out.
            if (changeIDs.contains(change.id))
                selected.append(change);
        }
    }
    // Only a snapshot this run adds gets the new score.
    QSet<QUuid> earlierSnapshots;
    for (const SnapshotRecord *snapshot : project->snapshots())
        earlierSnapshots.insert(snapshot->id());

    // Set after the early exits above, so none of them has to reset it.
    m_applying = true;
    setApplyState(ApplyState::running({}));
    const QPointer<AppModel> self(this);
    const Applier::Progress progress = [self](const QList<Applier::Step> &steps) {
        if (self)
            self->setApplyState(ApplyState::running(steps));
    };
    // Started in a statement of its own: GCC 12 mishandles temporaries that live across a suspension.
    auto applying = applier->apply(selected, project, progress);
    const Applier::Report report = co_await applying;
    if (!self)
        co_return;
    m_applying = false;

    // Starts from the failures of earlier runs. A change that failed in run one and is skipped in
    // run two keeps its message; only a done step removes it.
    QHash<QString, QString> failures = m_applyFailures.value(projectID);
    for (const Applier::Step &step : report.steps) {
        switch (step.state.stateCase()) {
        case Applier::Step::State::Case::failed:
            failures.insert(step.id, step.state.text());
            break;
        case Applier::Step::State::Case::done:
            failures.remove(step.id);
            break;
        case Applier::Step::State::Case::skipped:
        case Applier::Step::State::Case::pending:
        case Applier::Step::State::Case::running:
            break;
        }
    }
    m_applyFailures.insert(projectID, failures);
    Q_EMIT applyFailuresChanged();

    if (project) {
        const QList<SnapshotRecord *> snapshots = project->snapshots();
        SnapshotRecord *last = snapshots.isEmpty() ? nullptr : snapshots.last();
        if (last && last->kind() == QLatin1String("applied") && !earlierSnapshots.contains(last->id()))
            last->setScore(scorecard(project).score());
    }
    if (m_store)
        m_store->save();
    setApplyState(ApplyState::finished(report));
}

std::optional<QString> AppModel::applyFailure(const PendingChange &change) const
{
    if (!m_project)
        return std::nullopt;
    const auto project = m_applyFailures.constFind(m_project->id());
    if (project == m_applyFailures.constEnd())
        return std::nullopt;
    const auto failure = project->constFind(change.id);
    if (failure == project->constEnd())
        return std::nullopt;
    return *failure;
}

std::optional<Scorecard> AppModel::baselineScorecard()
{
    if (!m_store || !m_project)
        return std::nullopt;
    std::optional<AuditInput> input = baselineAuditInput(*m_store, m_project);
    if (!input)
        return std::nullopt;
    input->urlHealth = ProjectScorecards::urlChecks(m_knownURLHealth);
    const std::optional<StoredAIAudit> aiAudit = m_project->aiAudit();
    // Without a stored AI audit the engine gets an empty list of findings.
    return AuditEngine::run(*input, aiAudit ? aiAudit->findings : QList<Finding>());
}
