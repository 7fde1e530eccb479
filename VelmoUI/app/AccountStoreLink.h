#pragma once

#include "app/AccountLink.h"

class AccountStore;

// The cloud account as the application model sees it.
class AccountStoreLink final : public AccountLink
{
public:
    explicit AccountStoreLink(AccountStore &account) : m_account(account) {}

    // Any session the backend accepts, guests included: the feed and usage events take them all.
    [[nodiscard]] bool isSignedIn() const override;
    void track(const QString &event, const Properties &properties = {}) override;
    [[nodiscard]] QCoro::Task<ReviewEventPage> fetchReviewEvents(qint64 lastSeenID) override;

private:
    AccountStore &m_account;
};
