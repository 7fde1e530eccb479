#include "release/UpdatesScreenModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/ImportMappings.h"
#include "app/LocaleNames.h"
#include "release/ReleaseRules.h"
#include "release/UpdatesModel.h"

#include "ChangeRecord.h"
#include "Clock.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StateWording.h"
#include "VersionLocks.h"
#include "text/Phrase.h"

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

namespace {

bool isOneOf(const QString &state, std::initializer_list<const char *> states)
{
    for (const char *s : states) {
        if (state == QLatin1String(s))
            return true;
    }
    return false;
}

} // namespace

UpdatesScreenModel::UpdatesScreenModel(QObject *parent) : UpdatesScreenModel(nullptr, parent) {}

UpdatesScreenModel::UpdatesScreenModel(AppModel *app, QObject *parent) : QObject(parent)
{
    const QPointer<UpdatesScreenModel> self(this);
    m_reviewList = new ReviewList(nullptr, [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        auto loading = self->loadReviews();
        co_await loading;
    }, this);
    setApp(app);
}

void UpdatesScreenModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    m_reviewList->setApp(app);
    follow();
    Q_EMIT appChanged();
    Q_EMIT changed();
    projectMayHaveChanged();
    if (m_app && m_app->focusVersion())
        clearFocusLater();
}

void UpdatesScreenModel::follow()
{
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    if (!m_app)
        return;
    m_links << connect(m_app, &AppModel::projectChanged, this, &UpdatesScreenModel::projectMayHaveChanged);
    m_links << connect(m_app, &AppModel::listingChanged, this, &UpdatesScreenModel::changed);
    m_links << connect(m_app, &AppModel::projectDataChanged, this, &UpdatesScreenModel::changed);
    m_links << connect(m_app, &AppModel::focusVersionChanged, this, [this] {
        Q_EMIT changed();
        if (m_app->focusVersion())
            clearFocusLater();
    });
}

void UpdatesScreenModel::projectMayHaveChanged()
{
    ProjectRecord *open = project();
    const QString id = open ? open->id().toString() : QString();
    Q_EMIT changed();
    if (id == m_projectID)
        return;
    m_projectID = id;
    // Another app's reviews are never shown under this one, not even while its own load runs.
    m_reviews.clear();
    m_reviewsError.reset();
    m_reviewList->setReviews({});
    Q_EMIT changed();
    if (open)
        loadReviews();
}

QCoro::Task<> UpdatesScreenModel::clearFocusLater()
{
    const int round = ++m_focusRound;
    const QPointer<UpdatesScreenModel> self(this);
    const QPointer<AppModel> app = m_app;
    if (!app || !app->services().sleeper)
        co_return;
    auto waiting = app->services().sleeper->sleep(focusSeconds);
    co_await waiting;
    // A newer request restarted the wait; a page that went away cleared nothing either way.
    if (!self || !app || round != m_focusRound)
        co_return;
    app->setFocusVersion(false);
}

ProjectRecord *UpdatesScreenModel::project() const
{
    if (!m_app || !m_app->store() || !m_app->listing())
        return nullptr;
    return m_app->project();
}

bool UpdatesScreenModel::isAvailable() const
{
    return project() != nullptr;
}

QString UpdatesScreenModel::headerLabel() const
{
    const ProjectRecord *open = project();
    return open ? QStringLiteral("Updates · ") + open->platform() + QLatin1Char(' ') + open->version() : QString();
}

QString UpdatesScreenModel::state() const
{
    const ProjectRecord *open = project();
    return open ? open->ascVersionState().value_or(QString()) : QString();
}

bool UpdatesScreenModel::linked() const
{
    const ProjectRecord *open = project();
    return open && open->ascAppID();
}

bool UpdatesScreenModel::editable() const
{
    const ProjectRecord *open = project();
    return open && open->ascVersionEditable();
}

bool UpdatesScreenModel::gateOnTop() const
{
    const ProjectRecord *open = project();
    if (!open)
        return false;
    return VersionLocks::isLockedUntilNextVersion(*open) || VersionLocks::hasUnpushedVersion(*open)
           || m_app->focusVersion();
}

bool UpdatesScreenModel::gateOutlined() const
{
    return m_app && m_app->focusVersion();
}

bool UpdatesScreenModel::submissionOnTop() const
{
    return linked() && (editable() || settled());
}

bool UpdatesScreenModel::summaryShown() const
{
    const ProjectRecord *open = project();
    return open && (editable() || VersionLocks::hasUnpushedVersion(*open) || !linked());
}

bool UpdatesScreenModel::releaseShown() const
{
    const ProjectRecord *open = project();
    return open && linked() && !VersionLocks::hasUnpushedVersion(*open);
}

int UpdatesScreenModel::stage() const
{
    ProjectRecord *open = project();
    return open ? ReleaseRules::reviewStage(*open) : 0;
}

QStringList UpdatesScreenModel::stageNames()
{
    return ReleaseRules::stageNames();
}

QString UpdatesScreenModel::stateTag() const
{
    const ProjectRecord *open = project();
    if (!open || !open->ascVersionState())
        return QStringLiteral("Local project");
    return StateWording::stateTitle(*open->ascVersionState());
}

QString UpdatesScreenModel::userMarkedLine() const
{
    const ProjectRecord *open = project();
    if (!open || !open->userMarkedSubmittedAt() || stage() != 2 || inReview())
        return {};
    return QStringLiteral("Submitted · user-marked on ") + LocaleNames::mediumDate(*open->userMarkedSubmittedAt())
           + QStringLiteral(". Refresh to read Apple's state.");
}

QString UpdatesScreenModel::latestSubmissionLine() const
{
    const ProjectRecord *open = project();
    if (!open || !open->reviewSubmissionState())
        return {};
    return QStringLiteral("Latest review submission: ") + StateWording::stateTitle(*open->reviewSubmissionState());
}

int UpdatesScreenModel::blockers() const
{
    ProjectRecord *open = project();
    return open ? int(m_app->scorecard(open).blockers().size()) : 0;
}

int UpdatesScreenModel::pending() const
{
    ProjectRecord *open = project();
    if (!open)
        return 0;
    int count = 0;
    for (const PendingChange &change : pendingChanges(open)) {
        if (!change.lockedReason)
            ++count;
    }
    return count;
}

bool UpdatesScreenModel::resubmit() const
{
    return isOneOf(state(), {"DEVELOPER_REJECTED", "REJECTED", "METADATA_REJECTED", "INVALID_BINARY"});
}

bool UpdatesScreenModel::inReview() const
{
    return isOneOf(state(), {"WAITING_FOR_REVIEW", "IN_REVIEW"});
}

bool UpdatesScreenModel::settled() const
{
    return isOneOf(state(), {"WAITING_FOR_REVIEW", "IN_REVIEW", "PENDING_DEVELOPER_RELEASE"});
}

QString UpdatesScreenModel::version() const
{
    const ProjectRecord *open = project();
    return open ? open->version() : QString();
}

bool UpdatesScreenModel::canSubmit() const
{
    return linked() && editable() && m_app->connection() && m_app->connection()->isConnected();
}

QString UpdatesScreenModel::submitTitle() const
{
    return (resubmit() ? QStringLiteral("Resubmit ") : QStringLiteral("Submit ")) + version()
           + QStringLiteral(" for App Review");
}

QString UpdatesScreenModel::resubmitLine() const
{
    if (!resubmit())
        return {};
    if (state() == QLatin1String("DEVELOPER_REJECTED"))
        return QStringLiteral("You pulled ") + version()
               + QStringLiteral(" back from review. Make your changes, apply them, then resubmit the same version.");
    return QStringLiteral("Apple sent ") + version()
           + QStringLiteral(" back. Fix what App Review asked for (see Resolution Center in App Store Connect), then "
                            "resubmit the same version.");
}

QString UpdatesScreenModel::inReviewLine() const
{
    if (!inReview())
        return {};
    return version() + QStringLiteral(" is ") + StateWording::stateTitle(state()).toLower()
           + QStringLiteral(". Need to change something? Pull it back, edit, and resubmit the same version.");
}

QString UpdatesScreenModel::awaitingLine() const
{
    if (state() != QLatin1String("PENDING_DEVELOPER_RELEASE"))
        return {};
    return QStringLiteral("Approved and waiting for you. Customers get ") + version()
           + QStringLiteral(" when you release it.");
}

QString UpdatesScreenModel::releaseButtonTitle() const
{
    return QStringLiteral("Release ") + version() + QStringLiteral(" now…");
}

QString UpdatesScreenModel::blockersLine() const
{
    const int count = blockers();
    if (count <= 0)
        return {};
    return QStringLiteral("\u26A0\uFE0E ") + Phrase::counted(count, u"blocking finding") + QStringLiteral(" in Audit. ")
           + Phrase::byCount(count, u"Fix it before you ship; it would likely come back from review.",
                             u"Fix them before you ship; they would likely come back from review.");
}

QString UpdatesScreenModel::readyLine() const
{
    if (pending() != 0 || blockers() != 0 || !canSubmit() || settled())
        return {};
    return QStringLiteral("✓ Everything is in App Store Connect and nothing is blocking. Ready to submit for review.");
}

QString UpdatesScreenModel::pendingLine() const
{
    const int count = pending();
    if (count < 1)
        return {};
    return Phrase::counted(count, u"change") + Phrase::byCount(count, u" isn't", u" aren't")
           + Phrase::byCount(count, u" in App Store Connect yet. Send it first.", u" in App Store Connect yet. Send them first.");
}

QString UpdatesScreenModel::notEditableLine() const
{
    if (!linked() || editable())
        return {};
    return QStringLiteral("Version ") + version() + QStringLiteral(" isn't in an editable state, so there's nothing to submit.");
}

QString UpdatesScreenModel::notLinkedLine() const
{
    const ProjectRecord *open = project();
    if (!open || linked())
        return {};
    return open->name()
           + QStringLiteral(" isn't in App Store Connect yet. Velmo can register its bundle ID and link the app you "
                            "create there.");
}

QString UpdatesScreenModel::markTitle() const
{
    const ProjectRecord *open = project();
    return open && open->userMarkedSubmittedAt() ? QStringLiteral("Clear user mark")
                                                  : QStringLiteral("I submitted it myself");
}

void UpdatesScreenModel::setConfirmText(const QString &text)
{
    if (m_confirmText == text)
        return;
    m_confirmText = text;
    Q_EMIT changed();
}

QString UpdatesScreenModel::sheetTitle() const
{
    const ProjectRecord *open = project();
    return open ? QStringLiteral("Submit ") + open->name() + QLatin1Char(' ') + open->version()
                      + QStringLiteral(" for App Review?")
                : QString();
}

QString UpdatesScreenModel::sheetBody() const
{
    const ProjectRecord *open = project();
    if (!open)
        return {};
    return QStringLiteral("This creates a review submission for ") + open->name() + QStringLiteral(" (")
           + open->platform() + QLatin1Char(' ') + open->version()
           + QStringLiteral(") and sends it to Apple. You can't edit most metadata while it's in review. It does not "
                            "release the app.");
}

QString UpdatesScreenModel::typePrompt() const
{
    return QStringLiteral("Type ") + version() + QStringLiteral(" to confirm.");
}

bool UpdatesScreenModel::canSubmitToApple() const
{
    // Exact: no trimming, no case folding.
    return !m_submitting && isAvailable() && m_confirmText == version();
}

QString UpdatesScreenModel::submitButtonTitle() const
{
    return m_submitting ? QStringLiteral("Submitting…") : QStringLiteral("Submit to Apple");
}

Confirmation UpdatesScreenModel::removeConfirmation() const
{
    const QString v = version();
    return Confirmation{
        .title = QStringLiteral("Remove ") + v + QStringLiteral(" from App Review?"),
        .message = QStringLiteral("Apple stops reviewing ") + v
                   + QStringLiteral(" and it becomes editable (Developer Rejected). Your live version isn't affected. "
                                    "Resubmitting later puts it back in the queue."),
        .confirmTitle = QStringLiteral("Remove from review"),
        .destructive = true,
    };
}

Confirmation UpdatesScreenModel::releaseConfirmation() const
{
    const QString v = version();
    return Confirmation{
        .title = QStringLiteral("Release ") + v + QStringLiteral(" to customers now?"),
        .message = QStringLiteral("Everyone on the App Store gets ") + v
                   + QStringLiteral(" (phased release, if you set it, still applies). This can't be undone."),
        .confirmTitle = QStringLiteral("Release now"),
    };
}

QString UpdatesScreenModel::reviewsEmptyText() const
{
    if (!m_reviews.isEmpty() || m_reviewsError)
        return {};
    return linked() ? QStringLiteral("No customer reviews yet.") : QStringLiteral("Reviews appear after launch.");
}

QString UpdatesScreenModel::ratingSummary() const
{
    return ReleaseRules::ratingSummary(m_reviews);
}

QList<ActivityItem> UpdatesScreenModel::activity() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    const QDateTime now = m_app->clock()->now();
    QList<ActivityItem> items;
    for (const ReleaseRules::ActivityEvent &event : ReleaseRules::activity(*open)) {
        if (items.size() == activityShown)
            break;
        items.append({event.glyph, event.text, LocaleNames::relativeDate(event.date, now)});
    }
    return items;
}

void UpdatesScreenModel::openSubmit()
{
    m_showSubmit = true;
    Q_EMIT changed();
}

void UpdatesScreenModel::closeSubmit()
{
    m_showSubmit = false;
    m_confirmText.clear();
    Q_EMIT changed();
}

QCoro::Task<> UpdatesScreenModel::submitToApple()
{
    ProjectRecord *open = project();
    if (!open || !canSubmitToApple() || !m_app->connection() || !open->ascAppID() || !open->ascVersionID())
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QPointer<UpdatesScreenModel> self(this);
    const QPointer<AppModel> app = m_app;
    const QPointer<ProjectRecord> submitted(open);
    const QString v = open->version();
    m_submitting = true;
    Q_EMIT changed();
    Writer writer(*client, app->services().sleeper);
    auto sending = writer.submitForReview(*open->ascAppID(), ascPlatform(open->platform()),
                                          QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"),
                                          *open->ascVersionID());
    const ASCResult<Writer::SubmitResult> result = co_await sending;
    std::optional<QString> sentence;
    if (result) {
        sentence = QStringLiteral("Apple reports: ") + StateWording::stateTitle(result.value().state)
                   + QStringLiteral(". Submitted isn't approved; I'll show Apple's state after each refresh.");
        // The project's record of the submission is kept even when the page went away meanwhile.
        if (app && submitted) {
            submitted->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("submission"), QString(),
                                                     result.value().state, QStringLiteral("user"),
                                                     QStringLiteral("Submitted for review (")
                                                         + result.value().submissionID + QLatin1Char(')'),
                                                     app->clock()->now()));
            // Apple holds the submitted version in review with its submission: not editable, whatever
            // the read-back that follows finds or fails to find.
            submitted->setAscVersionState(result.value().state);
            submitted->setAscVersionEditable(false);
            // A submission sends no listing text: the snapshot holds App Store Connect's listing, so
            // drafts waiting to be applied stay waiting.
            if (app->store())
                app->store()->snapshotHeld(submitted, QStringLiteral("Submitted ") + v + QStringLiteral(" for review"),
                                           QStringLiteral("applied"), app->scorecard(submitted).score());
            if (app->connection()) {
                auto reimporting = app->connection()->reimportAndWait(submitted);
                co_await reimporting;
            }
        }
    } else {
        sentence = failureSentence(result.error(), QStringLiteral("App Store Connect refused the request."));
    }
    if (!self)
        co_return;
    m_submitResult = sentence;
    m_showSubmit = false;
    m_confirmText.clear();
    m_submitting = false;
    Q_EMIT changed();
}

void UpdatesScreenModel::askRemove()
{
    m_confirmRemove = true;
    Q_EMIT changed();
}

void UpdatesScreenModel::askRelease()
{
    m_confirmRelease = true;
    Q_EMIT changed();
}

void UpdatesScreenModel::cancelConfirmations()
{
    m_confirmRemove = false;
    m_confirmRelease = false;
    Q_EMIT changed();
}

QCoro::Task<> UpdatesScreenModel::removeFromReview()
{
    const QPointer<UpdatesScreenModel> self(this);
    cancelConfirmations();
    if (!self || !m_app)
        co_return;
    UpdatesModel updates(m_app);
    auto cancelling = updates.cancelReview();
    const std::optional<QString> failure = co_await cancelling;
    if (!self)
        co_return;
    m_reviewAction = failure ? *failure
                             : QStringLiteral("Pulled back. ") + version()
                                   + QStringLiteral(" is editable again; resubmit when ready.");
    Q_EMIT changed();
}

QCoro::Task<> UpdatesScreenModel::releaseNow()
{
    const QPointer<UpdatesScreenModel> self(this);
    cancelConfirmations();
    if (!self || !m_app)
        co_return;
    UpdatesModel updates(m_app);
    auto releasing = updates.releaseVersion();
    const std::optional<QString> failure = co_await releasing;
    if (!self)
        co_return;
    m_reviewAction = failure.value_or(QStringLiteral("Release requested. The App Store updates within a few hours."));
    Q_EMIT changed();
}

void UpdatesScreenModel::toggleUserMark()
{
    ProjectRecord *open = project();
    if (!open)
        return;
    open->setUserMarkedSubmittedAt(open->userMarkedSubmittedAt() ? std::nullopt
                                                                 : std::optional<QDateTime>(m_app->clock()->now()));
    m_app->store()->save();
    Q_EMIT changed();
}

void UpdatesScreenModel::openPreview()
{
    if (m_app)
        m_app->navigate(Screen::preview);
}

void UpdatesScreenModel::openAppStoreSetup()
{
    if (m_app)
        m_app->setShowAppStoreSetup(true);
}

QCoro::Task<> UpdatesScreenModel::loadReviews()
{
    ProjectRecord *open = project();
    if (!open || !open->ascAppID() || !m_app->connection())
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QPointer<UpdatesScreenModel> self(this);
    const QString projectID = open->id().toString();
    Writer writer(*client, m_app->services().sleeper);
    auto loading = writer.customerReviews(*open->ascAppID(), reviewsLoaded);
    const ASCResult<QList<CustomerReview>> loaded = co_await loading;
    // A late answer for a project no longer open is dropped.
    if (!self || projectID != m_projectID)
        co_return;
    if (loaded) {
        m_reviews = loaded.value();
        m_reviewsError.reset();
        m_reviewList->setReviews(m_reviews);
    } else {
        m_reviewsError = failureSentence(loaded.error(), QStringLiteral("App Store Connect refused the request."));
    }
    Q_EMIT changed();
}
