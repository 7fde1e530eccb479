/*
 * Hands out tickets from one rising counter, kept as a child of the AppModel, and remembers the
 * latest per project.
 */
#include "products/PlanRequests.h"

#include "app/AppModel.h"

PlanRequests::PlanRequests(QObject *parent)
    : QObject(parent)
{
}

PlanRequests &PlanRequests::of(AppModel &app)
{
    if (PlanRequests *tickets = app.findChild<PlanRequests *>(QString(), Qt::FindDirectChildrenOnly))
        return *tickets;
    return *new PlanRequests(&app);
}

quint64 PlanRequests::issue(const QUuid &projectID)
{
    m_newest.insert(projectID, ++m_next);
    return m_next;
}

bool PlanRequests::isNewest(const QUuid &projectID, quint64 ticket) const
{
    // Tickets start at 1, so the default 0 matches none issued.
    return m_newest.value(projectID) == ticket;
}
