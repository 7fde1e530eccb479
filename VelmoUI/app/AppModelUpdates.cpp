#include "app/AppModel.h"

#include "Clock.h"

#include <QPointer>

QCoro::Task<std::optional<AvailableUpdate>> AppModel::checkForUpdate(bool force)
{
    const QDateTime now = m_services.clock->now();
    if (!force && m_lastUpdateCheck.isValid() && m_lastUpdateCheck.secsTo(now) <= updateCheckInterval)
        co_return std::optional(m_update); // a copy: QCoro's task would move from the member
    // Before the request: a second unforced check while this one waits is answered from the cache.
    m_lastUpdateCheck = now;

    std::optional<AvailableUpdate> found;
    if (m_services.fetchUpdate) {
        const QPointer<AppModel> self(this);
        auto fetching = m_services.fetchUpdate();
        found = co_await fetching;
        if (!self)
            co_return found;
    }
    if (m_update != found) {
        m_update = found;
        Q_EMIT updateChanged();
    }
    co_return found;
}

void AppModel::checkForUpdateQuietly()
{
    checkForUpdate(false);
}

