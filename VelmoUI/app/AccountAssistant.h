/*
 * Lets code that knows only AssistantLink reach the account store, which is forward-declared to
 * keep its header out of this one.
 */
#pragma once

#include "app/AssistantLink.h"

class AccountStore;

// The assistant as the signed-in account offers it.
class AccountAssistant final : public AssistantLink
{
public:
    explicit AccountAssistant(AccountStore &account) : m_account(account) {}

    [[nodiscard]] bool hasSession() const override;
    [[nodiscard]] bool isGuest() const override;
    void track(const QString &event, const QMap<QString, QString> &properties) override;
    [[nodiscard]] NobiClient &nobi() override;

private:
    // Not owned; the store must outlive this object.
    AccountStore &m_account;
};
