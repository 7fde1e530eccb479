#include "app/AppModel.h"

#include "Clock.h"

#include <QPointer>

QCoro::Task<std::optional<AvailableUpdate>> AppModel::checkForUpdate(bool force)
{
    const QDateTime now = m_services.clock->now();
    if (!force && m_lastUpdateCheck.isValid() && m_lastUpdateCheck.secsTo(now) <= updateCheckInterval)
        co_return m_update;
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

QCoro::Task<> AppModel::checkForUpdates()
{
    const QString running = m_services.runningVersion;
    const QPointer<AppModel> self(this);
    auto checking = checkForUpdate(true);
    const std::optional<AvailableUpdate> found = co_await checking;
    if (!self)
        co_return;

    // A failed check reads the same as finding nothing.
    UpdateAlert alert;
    if (!found) {
        alert.title = QStringLiteral("Velmo is up to date");
        alert.message = QStringLiteral("You have Velmo ") + running + QStringLiteral(", the latest version.");
        alert.buttons = {QStringLiteral("OK")};
    } else {
        alert.title = QStringLiteral("Velmo ") + found->version + QStringLiteral(" is available");
        alert.message = QStringLiteral("You have ") + running
            + QStringLiteral(". Download the new version and install it in place of this one. "
                             "Your projects, key and settings stay.");
        alert.buttons = {QStringLiteral("Download"), QStringLiteral("Later")};
        if (found->notes)
            alert.buttons.append(QStringLiteral("What's New"));
        alert.update = found;
    }
    m_updateAlert = alert;
    Q_EMIT updateAlertChanged();
}

void AppModel::startCheckForUpdates()
{
    checkForUpdates();
}

void AppModel::chooseUpdateAlertButton(int index)
{
    if (!m_updateAlert)
        return;
    const std::optional<AvailableUpdate> update = m_updateAlert->update;
    m_updateAlert.reset();
    Q_EMIT updateAlertChanged();
    if (!update)
        return;
    if (index == 0)
        openExternalURL(update->url);
    else if (index == 2 && update->notes)
        openExternalURL(*update->notes);
}
