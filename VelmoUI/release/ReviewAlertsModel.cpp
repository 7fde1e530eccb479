/*
 * Drives the review alerts card, keeping a webhook in App Store Connect in step with a
 * registration held by the backend. A project switch reads the backend's status; the switch then
 * runs a chain of awaited steps across both services. Each step depends on the one before, and the
 * steps only fill local results, which are copied to the members at the end if the model still
 * exists. m_busy is set during a change, which disables the switch and turns away a second
 * setAlerts.
 */
#include "release/ReviewAlertsModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/LocaleNames.h"

#include "AccountStore.h"
#include "Clock.h"
#include "ProjectRecord.h"
#include "Writer.h"

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

// The sentence of a refused backend step; none when the step needs a sign-in instead.
std::optional<QString> alertsSentence(const AccountStore::AlertsError &error)
{
    // The missing sentence is a signal: setAlerts opens the sign-in sheet for it instead of
    // showing an error.
    if (error.kind == AccountStore::AlertsError::Kind::signInRequired)
        return std::nullopt;
    return error.text;
}

} // namespace

ReviewAlertsModel::ReviewAlertsModel(QObject *parent) : QObject(parent) {}

ReviewAlertsModel::ReviewAlertsModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

// Connections to the former app are cut first, so its signals no longer reach this model. The
// final call reads the status for the new app's project.
void ReviewAlertsModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_app = app;
    if (m_app) {
        m_links << connect(m_app, &AppModel::projectChanged, this, &ReviewAlertsModel::projectMayHaveChanged);
        m_links << connect(m_app, &AppModel::reviewEventsChanged, this, &ReviewAlertsModel::changed);
    }
    Q_EMIT appChanged();
    projectMayHaveChanged();
}

// Bindings refresh on each call, but the status is read again only when the project's id has
// changed.
void ReviewAlertsModel::projectMayHaveChanged()
{
    Q_EMIT changed();
    const ProjectRecord *open = m_app ? m_app->project() : nullptr;
    const QString id = open ? open->id().toString() : QString();
    if (id == m_projectID)
        return;
    m_projectID = id;
    loadStatus();
}

QString ReviewAlertsModel::subtitle() const
{
    const ProjectRecord *open = m_app ? m_app->project() : nullptr;
    return QStringLiteral("Know the moment App Review starts, approves or rejects ") + (open ? open->name() : QString())
           + QStringLiteral(", and when a new build finishes processing. Apple tells Velmo directly; no need to keep "
                            "checking.");
}

QList<ReviewEventRow> ReviewAlertsModel::events() const
{
    const ProjectRecord *open = m_app ? m_app->project() : nullptr;
    if (!open || !open->ascAppID())
        return {};
    QList<ReviewEventRow> rows;
    const QList<ReviewEvent> &all = m_app->reviewEvents();
    const QDateTime now = m_app->clock()->now();
    // Walks from the back of the list, so the entries added last come first. The app is tested
    // before a row is added: events of other apps do not use up the limit of four.
    for (auto it = all.crbegin(); it != all.crend() && rows.size() < eventsShown; ++it) {
        if (it->app_id == *open->ascAppID())
            rows.append({it->displayTitle(), LocaleNames::relativeDate(it->created_at, now)});
    }
    return rows;
}

// Reads the backend's view of the open app. m_enabled goes from unset to a value here, which is
// what makes the switch usable.
QCoro::Task<> ReviewAlertsModel::loadStatus()
{
    const ProjectRecord *open = m_app ? m_app->project() : nullptr;
    AccountStore *account = m_app ? m_app->services().accountStore : nullptr;
    if (!open || !open->ascAppID() || !account || account->phase() != AccountStore::Phase::signedIn) {
        // Off rather than unset, so a signed-out user can still press the switch and be led to
        // sign in by setAlerts.
        m_enabled = false;
        Q_EMIT changed();
        co_return;
    }
    const QPointer<ReviewAlertsModel> self(this);
    const QString projectID = m_projectID;
    auto reading = account->reviewAlertsStatus(*open->ascAppID());
    const std::optional<AccountStore::AlertsStatus> status = co_await reading;
    // The project may have changed during the wait; an answer for the former one must not be shown
    // for the new one.
    if (!self || projectID != m_projectID)
        co_return;
    // A status that could not be read shows as off, with e-mail copies at their default of on.
    m_enabled = status ? status->enabled : false;
    m_email = status ? status->emailAlerts : true;
    Q_EMIT changed();
}

// Switching on removes a leftover webhook, registers with the backend, creates the webhook with
// the registration's URL and secret, confirms the link and pings. Switching off goes the other way
// round: the backend first, then the webhook it names. The chain goes on even if the card is
// destroyed midway, so the two services are not left half linked; members are therefore touched
// only after checking `self`.
QCoro::Task<> ReviewAlertsModel::setAlerts(bool on)
{
    const ProjectRecord *open = m_app ? m_app->project() : nullptr;
    AccountStore *account = m_app ? m_app->services().accountStore : nullptr;
    if (!open || !open->ascAppID() || m_busy)
        co_return;
    // Without an account store the sheet says why there are no alerts.
    if (!account || account->phase() != AccountStore::Phase::signedIn) {
        m_app->setShowSignIn(true);
        co_return;
    }
    std::unique_ptr<ASCClient> client = m_app->connection() ? m_app->connection()->client() : nullptr;
    if (!client) {
        // Nothing has been sent yet at this point, so leaving early needs no undoing.
        m_error = AppModel::connectFirstSentence;
        Q_EMIT changed();
        co_return;
    }
    const QPointer<ReviewAlertsModel> self(this);
    // Held separately because the sign-in sheet may have to open after this model, and m_app with
    // it, is gone.
    const QPointer<AppModel> app = m_app;
    // Copied before the first suspension, since the project record may not outlive the awaits.
    const QString appID = *open->ascAppID();
    const QString appName = open->name();
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    if (!self)
        co_return;
    // The writer works on `client`, so both stay in the coroutine's frame until the last request
    // is done.
    Writer writer(*client, m_app->services().sleeper);

    std::optional<QString> failure;
    bool signIn = false;
    // Sorts a refusal into one of two results: a sentence to show, or a request to sign in.
    const auto refused = [&](const AccountStore::AlertsError &error) {
        failure = alertsSentence(error);
        signIn = !failure;
    };
    // Stays unset when the chain cannot tell the new state, and the switch then keeps its former
    // value.
    std::optional<bool> outcome;
    if (on) {
        if (m_strayWebhook) {
            auto removing = writer.deleteWebhook(*m_strayWebhook);
            const ASCResult<void> removed = co_await removing;
            // If removal fails the id is kept, and the next switch-on tries again.
            if (self && removed)
                m_strayWebhook.reset();
        }
        auto registering = account->registerReviewAlerts(appID, appName);
        const Expected<AccountStore::WebhookRegistration, AccountStore::AlertsError> registration = co_await registering;
        if (!registration) {
            refused(registration.error());
        } else {
            auto creating = writer.createWebhook(appID, registration.value().url, registration.value().secret, webhookName);
            const ASCResult<QString> created = co_await creating;
            if (!created) {
                failure = failureSentence(created.error(), QStringLiteral("App Store Connect refused the request."));
            } else {
                auto confirming = account->confirmReviewAlertsLinked(appID, created.value());
                const Expected<void, AccountStore::AlertsError> confirmed = co_await confirming;
                if (!confirmed) {
                    refused(confirmed.error());
                    // The webhook would post to a registration the backend never linked, and a retry
                    // makes another: remove it now, or at the next switch-on.
                    auto removing = writer.deleteWebhook(created.value());
                    const ASCResult<void> removed = co_await removing;
                    if (self && !removed)
                        m_strayWebhook = created.value();
                } else {
                    // The ping's result is not looked at: the link is already confirmed, so the
                    // alerts count as on either way.
                    auto pinging = writer.pingWebhook(created.value());
                    co_await pinging;
                    outcome = true;
                }
            }
        }
    } else {
        auto removing = account->removeReviewAlerts(appID);
        const Expected<std::optional<QString>, AccountStore::AlertsError> removed = co_await removing;
        if (!removed) {
            refused(removed.error());
            // The switch follows what the backend holds: a removal that went through before its
            // answer was lost reads as off.
            auto reading = account->reviewAlertsStatus(appID);
            const std::optional<AccountStore::AlertsStatus> status = co_await reading;
            // With no status either, `outcome` stays unset and the switch remains as it was.
            if (status)
                outcome = status->enabled;
        } else {
            // The backend no longer sends alerts from here on, whatever App Store Connect answers.
            outcome = false;
            // Without a webhook id there is nothing to delete at App Store Connect. If the
            // deletion fails, the switch still shows off, with the error beside it.
            if (removed.value()) {
                auto deleting = writer.deleteWebhook(*removed.value());
                const ASCResult<void> deleted = co_await deleting;
                if (!deleted)
                    failure = failureSentence(deleted.error(), QStringLiteral("App Store Connect refused the request."));
            }
        }
    }
    // Tested before `self`, so a needed sign-in is offered even when the card has gone.
    if (signIn && app)
        app->setShowSignIn(true);
    if (!self)
        co_return;
    if (outcome)
        m_enabled = outcome;
    // Assigned even when empty, which is the case after success and after a step that needs a
    // sign-in.
    m_error = failure;
    m_busy = false;
    Q_EMIT changed();
}

// Asks the backend first and changes m_email only on success. After a refusal the old value is
// announced again, so a bound control can return to it.
QCoro::Task<> ReviewAlertsModel::setEmail(bool on)
{
    const ProjectRecord *open = m_app ? m_app->project() : nullptr;
    AccountStore *account = m_app ? m_app->services().accountStore : nullptr;
    if (!open || !open->ascAppID() || !account)
        co_return;
    const QPointer<ReviewAlertsModel> self(this);
    // Also disables the alerts switch, since switchEnabled and setAlerts look at the same flag.
    m_busy = true;
    Q_EMIT changed();
    auto changing = account->setReviewAlertEmails(*open->ascAppID(), on);
    const Expected<void, AccountStore::AlertsError> changedOK = co_await changing;
    if (!self)
        co_return;
    if (changedOK)
        m_email = on;
    else
        m_error = QStringLiteral("Couldn't change email alerts.");
    m_busy = false;
    Q_EMIT changed();
}
