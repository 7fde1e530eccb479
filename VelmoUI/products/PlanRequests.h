#pragma once

#include <QHash>
#include <QObject>
#include <QUuid>

class AppModel;

// The newest plan request of each project. A plan drafted by the assistant is kept only when no
// newer one (another draft, or a line-up written by hand) was started for the project meanwhile,
// so a slow reply never replaces a plan made after it was asked for. Lives with the application
// model, because a draft outlives the sheet that asked for it.
class PlanRequests : public QObject
{
    Q_OBJECT

public:
    // The application's one set of tickets, made on first use.
    [[nodiscard]] static PlanRequests &of(AppModel &app);

    // A new request for the project; every earlier ticket of the project is now stale.
    [[nodiscard]] quint64 issue(const QUuid &projectID);
    [[nodiscard]] bool isNewest(const QUuid &projectID, quint64 ticket) const;

private:
    explicit PlanRequests(QObject *parent);

    QHash<QUuid, quint64> m_newest;
    quint64 m_next = 0;
};
