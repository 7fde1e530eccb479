#include "app/AppModel.h"

#include "app/AccountLink.h"
#include "app/ConnectionLink.h"

#include "Notifier.h"
#include "Settings.h"

#include <algorithm>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

bool isAnnounced(const ReviewEvent &event)
{
    return event.event_type == QLatin1String("appStoreVersionAppVersionStateUpdated")
        || event.new_value == QLatin1String("COMPLETE") || event.new_value == QLatin1String("FAILED");
}

} // namespace

QCoro::Task<> AppModel::pollReviewAlerts()
{
    if (!m_account || !m_account->isSignedIn())
        co_return;
    const QPointer<AppModel> self(this);
    Q_EMIT reviewAlertsDue();
    if (!self)
        co_return;
    AccountLink *account = m_account;
    const qint64 lastSeen = m_services.settings->value(Settings::lastEventIDKey, 0).toLongLong();
    // A first pass on this computer takes the whole feed as read, however long it is.
    const bool firstPass = lastSeen <= 0;

    auto fetching = account->fetchReviewEvents(lastSeen);
    ReviewEventPage page = co_await fetching;
    if (!self)
        co_return;
    QList<ReviewEvent> received = page.events;
    qint64 newest = page.lastSeenID;
    while (firstPass && page.rows >= AccountLink::reviewEventPageSize && page.lastSeenID > lastSeen) {
        const qint64 after = page.lastSeenID;
        auto fetchingMore = account->fetchReviewEvents(after);
        page = co_await fetchingMore;
        if (!self)
            co_return;
        if (page.lastSeenID <= after)
            break;
        received += page.events;
        newest = page.lastSeenID;
    }
    // Rows that could not be read still move the mark on, so they are not read again.
    if (received.isEmpty() && newest <= lastSeen)
        co_return;

    if (!received.isEmpty()) {
        m_reviewEvents += received;
        if (m_reviewEvents.size() > reviewEventsKept)
            m_reviewEvents.remove(0, m_reviewEvents.size() - reviewEventsKept);
        Q_EMIT reviewEventsChanged();
        if (!self)
            co_return;
    }
    if (!firstPass && !received.isEmpty()) {
        auto announcing = announceReviewEvents(received);
        co_await announcing;
        if (!self)
            co_return;
    }
    m_services.settings->setValue(Settings::lastEventIDKey, newest);
}

QCoro::Task<> AppModel::announceReviewEvents(QList<ReviewEvent> events)
{
    const QPointer<AppModel> self(this);
    if (Notifier *notifier = m_services.notifier) {
        for (const ReviewEvent &event : events) {
            if (!isAnnounced(event))
                continue;
            const QString app = event.app_name.isEmpty() ? QStringLiteral("Your app") : event.app_name;
            Notification notification{
                .identifier = QStringLiteral("asc-") + QString::number(event.id),
                .title = app + QStringLiteral(": ") + event.displayTitle(),
                .body = QStringLiteral("Open Velmo \u2192 Updates for details."),
                .defaultSound = true,
            };
            // A refused notification is dropped; the event still counts as read.
            auto posting = notifier->post(std::move(notification));
            (void)co_await posting;
            if (!self)
                co_return;
        }
    }
    const QPointer<ProjectRecord> project = m_project;
    if (!project || !project->ascAppID() || !m_connection)
        co_return;
    const QString appID = *project->ascAppID();
    const bool aboutOpenApp = std::any_of(events.cbegin(), events.cend(),
                                          [&appID](const ReviewEvent &event) { return event.app_id == appID; });
    if (aboutOpenApp) {
        auto reimporting = m_connection->reimportAndWait(project);
        co_await reimporting;
    }
}
