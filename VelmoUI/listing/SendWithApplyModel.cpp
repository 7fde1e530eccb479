/*
 * Counts the open project's sendable changes and words them for the footer. A project switch and a
 * store revision are both passed on as stateChanged, after which the getters count again, as no
 * number is cached. go() only opens the preview screen and sends nothing.
 */
#include "listing/SendWithApplyModel.h"

#include "app/AppModel.h"

#include "ProjectStore.h"
#include "text/Phrase.h"

#include <algorithm>

SendWithApplyModel::SendWithApplyModel(QObject *parent)
    : QObject(parent)
{
}

void SendWithApplyModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    // The sender here is the store, so disconnecting from the app above does not cover it.
    disconnect(m_storeConnection);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::projectChanged, this, &SendWithApplyModel::stateChanged);
        if (ProjectStore *store = m_app->store())
            m_storeConnection = connect(store, &ProjectStore::revisionChanged, this, &SendWithApplyModel::stateChanged);
    }
    Q_EMIT stateChanged();
}

void SendWithApplyModel::setSaved(const QString &saved)
{
    if (m_saved == saved)
        return;
    m_saved = saved;
    Q_EMIT stateChanged();
}

int SendWithApplyModel::count() const
{
    if (!m_app || !m_app->project())
        return 0;
    const QList<PendingChange> changes = m_app->pendingChanges(m_app->project());
    // Three pending changes, one of them with a lockedReason, count as 2.
    return int(std::count_if(changes.cbegin(), changes.cend(), [](const PendingChange &change) { return !change.lockedReason; }));
}

QString SendWithApplyModel::countLine() const
{
    const int n = count();
    if (n == 0)
        return QStringLiteral("Nothing waiting to send.");
    return Phrase::counted(n, u"change")
        + Phrase::byCount(n, u" waiting. Send it to App Store Connect from Preview & apply.",
                          u" waiting. Send them to App Store Connect together from Preview & apply.");
}

void SendWithApplyModel::go()
{
    if (m_app)
        m_app->navigate(Screen::preview);
}
