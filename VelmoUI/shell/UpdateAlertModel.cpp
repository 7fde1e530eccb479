#include "shell/UpdateAlertModel.h"

#include "app/AppModel.h"

UpdateAlertModel::UpdateAlertModel(QObject *parent) : QObject(parent) {}

UpdateAlertModel::UpdateAlertModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void UpdateAlertModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        connect(m_app, &AppModel::updateCheckRequested, this, [this] { checkForUpdates(); });
    Q_EMIT appChanged();
}

QCoro::Task<> UpdateAlertModel::checkForUpdates()
{
    if (!m_app)
        co_return;
    const QString running = m_app->runningVersion();
    const QPointer<UpdateAlertModel> self(this);
    auto checking = m_app->checkForUpdate(true);
    const std::optional<AvailableUpdate> found = co_await checking;
    if (!self)
        co_return;

    // A failed check reads the same as finding nothing.
    Alert alert;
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
    m_alert = alert;
    Q_EMIT alertChanged();
}

void UpdateAlertModel::choose(int index)
{
    if (!m_alert)
        return;
    const std::optional<AvailableUpdate> update = m_alert->update;
    m_alert.reset();
    Q_EMIT alertChanged();
    if (!update || !m_app)
        return;
    if (index == 0)
        m_app->openExternalURL(update->url);
    else if (index == 2 && update->notes)
        m_app->openExternalURL(*update->notes);
}

void UpdateAlertModel::dismiss()
{
    if (m_alert)
        choose(m_alert->buttons.size() > 1 ? 1 : 0);
}
