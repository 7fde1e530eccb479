/*
 * Forwards the application model's account calls to the account store and keeps no state of its
 * own.
 */
#include "app/AccountStoreLink.h"

#include "AccountStore.h"

// The interface repeats the page size; a differing value in the store stops the build.
static_assert(AccountLink::reviewEventPageSize == AccountStore::reviewEventPageSize);

bool AccountStoreLink::isSignedIn() const
{
    return m_account.phase() == AccountStore::Phase::signedIn;
}

void AccountStoreLink::track(const QString &event, const Properties &properties)
{
    m_account.track(event, properties);
}

QCoro::Task<ReviewEventPage> AccountStoreLink::fetchReviewEvents(qint64 lastSeenID)
{
    auto fetching = m_account.fetchReviewEvents(lastSeenID);
    co_return co_await fetching;
}
