#include "studio/CreateWithNobiFlowModel.h"

#include "app/AppModel.h"

#include <utility>

// --- shot editor -----------------------------------------------------------------------------------

void CreateWithNobiFlowModel::editChosen(const std::function<void(ShotDirection &)> &change)
{
    if (m_round < 0 || m_round >= m_rounds.size())
        return;
    QList<ShotDirection> &round = m_rounds[m_round];
    if (m_chosen < 0 || m_chosen >= round.size())
        return;
    change(round[m_chosen]);
    Q_EMIT roundsChanged();
}

void CreateWithNobiFlowModel::setSelectedShot(std::optional<int> shot)
{
    if (shot && *shot < 0)
        shot.reset();
    if (m_selectedShot == shot)
        return;
    m_selectedShot = shot;
    Q_EMIT selectedShotChanged();
}

void CreateWithNobiFlowModel::toggleSelectedShot(int shot)
{
    setSelectedShot(m_selectedShot == shot ? std::nullopt : std::optional<int>(shot));
}

void CreateWithNobiFlowModel::removeMascot()
{
    if (!m_mascot)
        return;
    m_mascot.reset();
    Q_EMIT mascotChanged();
    Q_EMIT stateChanged();
}

void CreateWithNobiFlowModel::removeReference(int index)
{
    if (index < 0 || index >= m_references.size())
        return;
    m_references.removeAt(index);
    Q_EMIT referencesChanged();
    Q_EMIT stateChanged();
}

// --- finished set ----------------------------------------------------------------------------------

void CreateWithNobiFlowModel::setFinals(const QList<StudioFinal> &finals)
{
    m_finals = finals;
    Q_EMIT finalsChanged();
}

void CreateWithNobiFlowModel::setChecks(const std::optional<ShotFinalResult> &checks)
{
    m_checks = checks;
    m_checkedShots.clear();
    for (const StudioFinal &final : std::as_const(m_finals))
        m_checkedShots.append(final.shot);
    Q_EMIT finalsChanged();
}

void CreateWithNobiFlowModel::setSaveError(const std::optional<QString> &error)
{
    if (m_saveError == error)
        return;
    m_saveError = error;
    Q_EMIT saveErrorChanged();
}
