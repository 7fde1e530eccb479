/*
 * Works out which of four states the open project's version is in ("none", "locked", "local" or
 * "connected") and derives the card's texts, buttons and dialogs from it. The texts are computed
 * on each read; stored are the loaded builds, the sheet, the dialog flags, the busy flags and the
 * last error. Signals of the app model go through projectMayHaveChanged() to
 * versionMayHaveChanged(), which announces the change and may start listing builds. Discarding and
 * pushing first raise a dialog flag, while renumbering and starting a version go through a sheet.
 * The member coroutines test a QPointer to the model after each suspension, because it can be
 * destroyed while a request runs.
 */
#include "release/VersionGateModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "release/ReleaseRules.h"
#include "release/UpdatesModel.h"

#include "ImportedSubmission.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StateWording.h"
#include "VersionLocks.h"
#include "listing/VersionNumber.h"
#include "text/Phrase.h"

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

VersionGateModel::VersionGateModel(QObject *parent) : QObject(parent) {}

// Goes through setApp() to make the links, so a build listing can already start here. The signals
// sent during construction have no listeners yet.
VersionGateModel::VersionGateModel(AppModel *app, QObject *parent) : QObject(parent)
{
    setApp(app);
}

void VersionGateModel::setApp(AppModel *app)
{
    // Setting the same app again must not add a second set of links, which would run the slot
    // twice for each signal.
    if (m_app == app)
        return;
    // Without this, signals of the previous app would go on refreshing the card. std::as_const
    // keeps the loop from detaching the implicitly shared list.
    for (const QMetaObject::Connection &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_app = app;
    if (m_app) {
        m_links << connect(m_app, &AppModel::projectChanged, this, &VersionGateModel::projectMayHaveChanged);
        m_links << connect(m_app, &AppModel::listingChanged, this, &VersionGateModel::projectMayHaveChanged);
        // Sent after every save of the store too.
        m_links << connect(m_app, &AppModel::projectDataChanged, this, &VersionGateModel::projectMayHaveChanged);
    }
    Q_EMIT appChanged();
    // Called directly, not through projectMayHaveChanged(), so a new app is taken up even while
    // m_shown doesn't follow.
    versionMayHaveChanged();
}

void VersionGateModel::setActive(bool active)
{
    // The second callback goes through projectMayHaveChanged(), so a refresh asked for here still
    // has to pass the follows() test.
    m_shown.setActive(active, [this] { Q_EMIT activeChanged(); }, [this] { projectMayHaveChanged(); });
}

void VersionGateModel::projectMayHaveChanged()
{
    // While m_shown doesn't follow, a signal is dropped, not queued: no changed() is sent and no
    // build listing starts.
    if (m_shown.follows())
        versionMayHaveChanged();
}

void VersionGateModel::versionMayHaveChanged()
{
    // Sent before the early return below, because the texts of every state depend on the project,
    // not just those of a connected version.
    Q_EMIT changed();
    // The automatic build listing of a version being prepared, again whenever its id changes.
    const ProjectRecord *open = project();
    const std::optional<QString> versionID = open ? open->ascVersionID() : std::nullopt;
    // m_versionSeen tells "nothing seen yet" from "seen, but without an id". With only the ids to
    // compare, a first version without an id would equal an empty m_versionID and its builds would
    // not be listed.
    if (gateState() != QLatin1String("connected") || (m_versionSeen && versionID == m_versionID))
        return;
    // Recorded before loadBuilds(), which emits changed() at once: a call that comes back in here
    // with the same id stops at the test above. A failed listing isn't repeated automatically for
    // that id either.
    m_versionSeen = true;
    m_versionID = versionID;
    if (!buildAttached())
        loadBuilds();
}

// Returns the open project only when there is an app with a listing and the project has an App
// Store Connect app id. A project without that id counts as no project, so its state is "none".
ProjectRecord *VersionGateModel::project() const
{
    if (!m_app || !m_app->listing())
        return nullptr;
    ProjectRecord *open = m_app->project();
    return open && open->ascAppID() ? open : nullptr;
}

// The order decides when both tests hold: "locked" wins over "local". Any result but "none"
// implies that project() is not null, which is why the getters below use the project without a
// test of their own after checking the state.
QString VersionGateModel::gateState() const
{
    const ProjectRecord *open = project();
    if (!open)
        return QStringLiteral("none");
    if (VersionLocks::isLockedUntilNextVersion(*open))
        return QStringLiteral("locked");
    if (VersionLocks::hasUnpushedVersion(*open))
        return QStringLiteral("local");
    return QStringLiteral("connected");
}

// Looks at whether a build number is present, not at its text. Without a store the answer is false
// even if the project has a submission.
bool VersionGateModel::buildAttached() const
{
    const ProjectRecord *open = project();
    if (!open || !m_app->store())
        return false;
    const std::optional<ImportedListing::Submission> submission = importedSubmission(*open);
    return submission && submission->buildNumber;
}

QString VersionGateModel::planned() const
{
    const ProjectRecord *open = project();
    return open ? open->plannedVersion().value_or(QString()) : QString();
}

// No project and no store both give 0, which empties discardLocalTitle().
int VersionGateModel::pendingCount() const
{
    ProjectRecord *open = project();
    return open && m_app->store() ? int(m_app->pendingChanges(open).size()) : 0;
}

QString VersionGateModel::title() const
{
    const ProjectRecord *open = project();
    const QString state = gateState();
    // The state's title is lowered because it stands in the middle of a sentence. A project
    // without a version state is worded through the key "live".
    if (state == QLatin1String("locked")) {
        const QString words = StateWording::stateTitle(open->ascVersionState().value_or(QStringLiteral("live")));
        return open->name() + QLatin1Char(' ') + open->version() + QStringLiteral(" is ") + words.toLower()
               + QStringLiteral(". Start the next version to change your listing.");
    }
    if (state == QLatin1String("local"))
        return QStringLiteral("Version ") + planned() + QStringLiteral(" · on this computer only");
    if (state == QLatin1String("connected"))
        return QStringLiteral("Version ") + open->version() + QStringLiteral(" · ")
               + StateWording::stateTitle(open->ascVersionState().value_or(QString()));
    return {};
}

QString VersionGateModel::body() const
{
    const ProjectRecord *open = project();
    const QString state = gateState();
    if (state == QLatin1String("locked"))
        return QStringLiteral("On a live version Apple only accepts Promotional Text and App Review info, and you can "
                              "edit those now. Name, subtitle, description, keywords, What's New, URLs, category, "
                              "copyright and screenshots need a new version.");
    if (state == QLatin1String("local"))
        return QStringLiteral("Edit the listing and screenshots for ") + planned()
               + QStringLiteral(" freely. App Store Connect doesn't know about it yet, and ") + open->version()
               + QStringLiteral(" stays live. When you're happy, push it: that creates ") + planned()
               + QStringLiteral(" in App Store Connect so your changes can be applied and a build attached.");
    if (state == QLatin1String("connected")) {
        const QString v = open->version();
        // The same test empties buildButtons() and noBuildsLine(), so the advice to upload and
        // attach goes away together with the attach controls.
        if (buildAttached())
            return QStringLiteral("Listing changes you apply go to ") + v
                   + QStringLiteral(". Submit from the card below when you're ready.");
        return v + QStringLiteral(" needs a build before it can go to review. Upload one with version ") + v
               + QStringLiteral(" from Xcode (Product → Archive → Distribute) or Transporter; processing takes 5–30 "
                                "minutes. Then attach it here.");
    }
    return {};
}

QString VersionGateModel::hint() const
{
    const ProjectRecord *open = project();
    if (gateState() != QLatin1String("locked"))
        return {};
    const QString v = open->version();
    using VersionNumber::Kind;
    return QStringLiteral("You choose patch (") + VersionNumber::bump(v, Kind::patch).version + QStringLiteral("), minor (")
           + VersionNumber::bump(v, Kind::minor).version + QStringLiteral(") or major (")
           + VersionNumber::bump(v, Kind::major).version
           + QStringLiteral("). It starts on this computer only: edit freely, then push it to App Store Connect when "
                            "you're ready.");
}

QString VersionGateModel::buildPill() const
{
    if (gateState() != QLatin1String("connected") || !buildAttached())
        return {};
    // Both dereferences rest on the test above: "connected" implies a project, and buildAttached()
    // implies a submission with a number.
    return QStringLiteral("Build ") + importedSubmission(*project())->buildNumber.value_or(QString())
           + QStringLiteral(" attached");
}

QString VersionGateModel::discardLocalTitle() const
{
    // With 3 pending changes, a connected version gets the plain title and a locked or local one
    // gets the count in it. With 0 the title is empty.
    const int count = pendingCount();
    if (count <= 0)
        return {};
    if (gateState() == QLatin1String("connected"))
        return QStringLiteral("Discard local changes…");
    return QStringLiteral("Discard ") + Phrase::counted(count, u"local change") + QStringLiteral("…");
}

bool VersionGateModel::renumberOffered() const
{
    // A missing version state never equals the text, so renumbering isn't offered until the state
    // is known to be this one.
    const ProjectRecord *open = project();
    return gateState() == QLatin1String("connected")
           && open->ascVersionState() == QStringLiteral("PREPARE_FOR_SUBMISSION");
}

QString VersionGateModel::pushTitle() const
{
    // The conditional binds more loosely than +, so the whole "Push … to App Store Connect…" text
    // is the second branch.
    return m_working ? QStringLiteral("Pushing…")
                     : QStringLiteral("Push ") + planned() + QStringLiteral(" to App Store Connect…");
}

bool VersionGateModel::canPush() const
{
    // The tests run from left to right, so the connection is only asked once the app and the
    // connection exist.
    return !m_working && m_app && m_app->connection() && m_app->connection()->isConnected();
}

QString VersionGateModel::discardVersionTitle() const
{
    return QStringLiteral("Discard ") + planned() + QStringLiteral("…");
}

QStringList VersionGateModel::buildButtons() const
{
    QStringList titles;
    // An unset m_builds means that no listing has succeeded yet, which is different from a listing
    // that came back empty.
    if (gateState() != QLatin1String("connected") || buildAttached() || !m_builds)
        return titles;
    // The titles keep the order of m_builds from its start, so the position of a button is the
    // index attach() expects. Sorting or filtering here would attach the wrong build.
    for (const Writer::Build &build : m_builds->mid(0, buildButtonsShown))
        titles.append(m_working ? QStringLiteral("Attaching…") : QStringLiteral("Attach build ") + build.number);
    return titles;
}

QString VersionGateModel::noBuildsLine() const
{
    // Shown only after a listing succeeded with zero builds. Before the first success the line
    // stays empty, so it doesn't claim that there are none.
    if (gateState() != QLatin1String("connected") || buildAttached() || !m_builds || !m_builds->isEmpty())
        return {};
    return QStringLiteral("No processed ") + project()->version() + QStringLiteral(" builds yet.");
}

QString VersionGateModel::checkTitle() const
{
    return m_loadingBuilds ? QStringLiteral("Checking…") : QStringLiteral("↻ Check for builds");
}

Confirmation VersionGateModel::discardLocalConfirmation() const
{
    const int count = pendingCount();
    return Confirmation{
        .title = QStringLiteral("Discard ") + Phrase::counted(count, u"local change") + QStringLiteral("?"),
        .message = QStringLiteral("Drafts, new languages and new screenshots that only exist on this computer go back "
                                  "to what App Store Connect has. App Store Connect isn't touched."),
        .confirmTitle = QStringLiteral("Discard all local changes"),
        .destructive = true,
    };
}

Confirmation VersionGateModel::pushConfirmation() const
{
    const QString p = planned();
    return Confirmation{
        .title = QStringLiteral("Push version ") + p + QStringLiteral(" to App Store Connect?"),
        .message = QStringLiteral("Creates ") + p
                   + QStringLiteral(" in App Store Connect as “Prepare for Submission”. Customers don't see it and "
                                    "nothing is submitted. Apple doesn't allow deleting an update version afterwards; "
                                    "you can only change its number or submit it."),
        .confirmTitle = QStringLiteral("Push ") + p,
    };
}

QString VersionGateModel::discardTitle() const
{
    return QStringLiteral("Discard version ") + planned() + QStringLiteral("?");
}

QString VersionGateModel::discardMessage() const
{
    return planned() + QStringLiteral(" only exists on this computer, so App Store Connect isn't touched.");
}

void VersionGateModel::closeSheet()
{
    if (!m_sheet)
        return;
    // Later: the sheet's own create run may still be on the stack.
    m_sheet->deleteLater();
    // Cleared before the signal, so whoever reads the sheet in response finds none, and a new one
    // can be opened while the old one waits for its deletion. A second close then stops at the
    // test above.
    m_sheet = nullptr;
    Q_EMIT sheetChanged();
}

void VersionGateModel::startNextVersion()
{
    const ProjectRecord *open = project();
    // One sheet at a time: a second click would otherwise overwrite m_sheet, and the first sheet
    // would stay alive as a child with nothing left to close it.
    if (!open || m_sheet)
        return;
    const QPointer<VersionGateModel> self(this);
    const QPointer<AppModel> app = m_app;
    // There is no co_await in the body, so the version is started within the call itself; it is a
    // coroutine to fit the handler type that renumbering needs too. An error is handed back to the
    // sheet, which then stays open, while an unset result closes it.
    auto onCreate = [self, app](QString version) -> QCoro::Task<std::optional<QString>> {
        if (!app)
            co_return std::nullopt;
        const std::optional<QString> error = UpdatesModel::startVersion(*app, version);
        if (!error && self)
            self->closeSheet();
        co_return error;
    };
    m_sheet = new NextVersionSheetModel(open->name(), open->version(), std::nullopt, QStringLiteral("Start version"),
                                        std::nullopt, onCreate, this);
    connect(m_sheet, &NextVersionSheetModel::cancelled, this, &VersionGateModel::closeSheet);
    Q_EMIT sheetChanged();
}

void VersionGateModel::startRenumber()
{
    const ProjectRecord *open = project();
    if (!open || m_sheet)
        return;
    const QPointer<VersionGateModel> self(this);
    const QPointer<AppModel> app = m_app;
    auto onCreate = [self, app](QString version) -> QCoro::Task<std::optional<QString>> {
        if (!app)
            co_return std::nullopt;
        // A local of the coroutine, so it lives in the frame and is still there when the awaited
        // call resumes. The version parameter is taken by value for the same reason.
        UpdatesModel updates(app);
        auto renumbering = updates.renumberVersion(version);
        const std::optional<QString> error = co_await renumbering;
        if (!error && self)
            self->closeSheet();
        co_return error;
    };
    const QString v = open->version();
    // The sheet gets the live version as its current number and names the renamed one only in its
    // texts. With 1.4 live and 1.5 in preparation it gets 1.4 and "to rename 1.5". With no live
    // version, v is used for both.
    const QString current = UpdatesModel(m_app).liveVersion().value_or(v);
    m_sheet = new NextVersionSheetModel(
        open->name(), current, QStringLiteral("to rename ") + v, QStringLiteral("Renumber to"),
        QStringLiteral("Changes ") + v
            + QStringLiteral("'s number in App Store Connect. Apple doesn't allow deleting an update version, but you "
                             "can rename it or leave it unsubmitted; customers never see it."),
        onCreate, this);
    connect(m_sheet, &NextVersionSheetModel::cancelled, this, &VersionGateModel::closeSheet);
    Q_EMIT sheetChanged();
}

void VersionGateModel::askDiscardLocal()
{
    // Only raises the dialog; nothing is discarded until discardLocalChanges() is called. Pushing
    // and discarding the version are split in the same way.
    m_discardingLocal = true;
    Q_EMIT changed();
}

void VersionGateModel::askPush()
{
    m_pushing = true;
    Q_EMIT changed();
}

void VersionGateModel::askDiscardVersion()
{
    m_discarding = true;
    Q_EMIT changed();
}

// Lowers all three flags at once. The confirmed actions call it as well, so a dialog closes before
// its work starts.
void VersionGateModel::cancelDialogs()
{
    m_discardingLocal = m_pushing = m_discarding = false;
    Q_EMIT changed();
}

void VersionGateModel::discardLocalChanges()
{
    ProjectRecord *open = project();
    cancelDialogs();
    if (open && m_app->store())
        m_app->store()->discardAll(open);
}

void VersionGateModel::discardVersion(bool keepDrafts)
{
    cancelDialogs();
    if (m_app)
        UpdatesModel(m_app).discardPlannedVersion(keepDrafts);
}

QCoro::Task<> VersionGateModel::push()
{
    // Taken before cancelDialogs(), because a slot on changed() may already destroy the model.
    // That is why self is tested first below, before any member is read, and again after each
    // signal that is followed by more work.
    const QPointer<VersionGateModel> self(this);
    cancelDialogs();
    if (!self || !m_app || m_working)
        co_return;
    // One busy flag for pushing and attaching, so neither can start while the other runs. Listing
    // builds has its own flag and isn't held up.
    m_working = true;
    Q_EMIT changed();
    if (!self)
        co_return;
    UpdatesModel updates(m_app);
    auto pushing = updates.pushPlannedVersion();
    const std::optional<QString> failure = co_await pushing;
    if (!self)
        co_return;
    // Assigned on success too: an unset result clears the error of an earlier attempt. Both fields
    // are set before the one signal, so no reader sees the new error with the old busy state.
    m_error = failure;
    m_working = false;
    Q_EMIT changed();
}

QCoro::Task<> VersionGateModel::loadBuilds()
{
    // Turns repeated clicks and the automatic listing into one request: while one runs, further
    // calls return without queuing another.
    if (!m_app || m_loadingBuilds)
        co_return;
    const QPointer<VersionGateModel> self(this);
    m_loadingBuilds = true;
    Q_EMIT changed();
    if (!self)
        co_return;
    UpdatesModel updates(m_app);
    auto listing = updates.buildsForVersion();
    const Expected<QList<Writer::Build>, UpdatesModel::VersionError> listed = co_await listing;
    if (!self)
        co_return;
    // A failure leaves m_builds alone. A list loaded earlier keeps its buttons, and after a failed
    // first try it stays unset, so the error appears without the "no builds" line.
    if (listed) {
        m_builds = listed.value();
        m_error.reset();
    } else {
        m_error = listed.error().message;
    }
    m_loadingBuilds = false;
    Q_EMIT changed();
}

QCoro::Task<> VersionGateModel::attach(int index)
{
    // Refuses an index that no longer fits, such as 2 after a new listing returned only two
    // builds, for which 0 and 1 are valid.
    if (!m_app || m_working || !m_builds || index < 0 || index >= m_builds->size())
        co_return;
    // Copied before the signal and the suspension, since a listing that finishes meanwhile
    // replaces m_builds.
    const Writer::Build build = m_builds->at(index);
    const QPointer<VersionGateModel> self(this);
    m_working = true;
    Q_EMIT changed();
    if (!self)
        co_return;
    UpdatesModel updates(m_app);
    auto attaching = updates.attachBuild(Writer::BuildInfo{.id = build.id, .number = build.number, .uploaded = build.uploaded});
    const std::optional<QString> failure = co_await attaching;
    if (!self)
        co_return;
    // Nothing here marks the build as attached. buildAttached() reads the imported submission, so
    // the pill and the buttons switch when that record has a build number.
    m_error = failure;
    m_working = false;
    Q_EMIT changed();
}
