/*
 * Keeps the progress of an apply run and, per project, the last failure of each change. Finished
 * steps are folded into the stored failures, where a new failure replaces the old one and a
 * success removes it. Signals tell observers to read the values again.
 */
#include "preview/ApplyRun.h"

void ApplyRun::setState(const ApplyState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ApplyRun::noteSteps(const QUuid &projectID, const QList<Applier::Step> &steps, const QList<PendingChange> &sent)
{
    // Steps carry only the change's id, so the sent values are looked up by it. For an id that was
    // not sent, value() gives an empty string.
    QHash<QString, QString> values;
    for (const PendingChange &change : sent)
        values.insert(change.id, change.after);
    // Starts from the earlier failures, so changes that are not part of this run keep theirs.
    QHash<QString, Failure> failures = m_failures.value(projectID);
    for (const Applier::Step &step : steps) {
        switch (step.state.stateCase()) {
        case Applier::Step::State::Case::failed:
            failures.insert(step.id, {step.state.text(), values.value(step.id), step.state.isUnreached()});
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
    m_failures.insert(projectID, failures);
    Q_EMIT failuresChanged();
}

void ApplyRun::forget(const QUuid &projectID, const QString &changeID)
{
    const auto project = m_failures.find(projectID);
    // Removing through the iterator edits the stored hash in place. Unknown projects and changes
    // without a failure send no signal.
    if (project == m_failures.end() || !project->remove(changeID))
        return;
    Q_EMIT failuresChanged();
}
