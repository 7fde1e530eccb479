/*
 * Answers each assistant question by asking the account store at that moment, so no session state
 * is kept here that could go stale.
 */
#include "app/AccountAssistant.h"

#include "AccountStore.h"

bool AccountAssistant::hasSession() const
{
    return m_account.phase() == AccountStore::Phase::signedIn;
}

bool AccountAssistant::isGuest() const
{
    return m_account.isGuest();
}

void AccountAssistant::track(const QString &event, const QMap<QString, QString> &properties)
{
    m_account.track(event, properties);
}

NobiClient &AccountAssistant::nobi()
{
    return m_account.nobi();
}
