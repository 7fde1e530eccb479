/*
 * Holds the state of a TestFlight screen for the open project and carries out its actions: groups,
 * testers, builds, notes, review and test information. Loaders fetch through a Writer on a client
 * of their own, fill the members and emit stateChanged, from which the row and text getters are
 * computed afresh. User actions pass through act(), which counts them as running and records a
 * message or an error, after which the affected part is loaded again. The loaders and act() note
 * m_epoch before waiting and drop their answer when resetState() has raised it meanwhile. Deleting
 * a group and removing a tester first go through m_pending and confirm().
 */
#include "testflight/TestFlightModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/FollowApp.h"

#include "ASCClient.h"
#include "ProjectRecord.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString processed = QStringLiteral("VALID");

// Builds that are still processing, failed processing or have expired stay in m_builds but are
// left out of the picker and of the automatic choice.
bool isListed(const Writer::BuildInfo &build)
{
    return build.processingState == processed && !build.expired;
}

} // namespace

TestFlightModel::TestFlightModel(QObject *parent)
    : QObject(parent)
{
}

TestFlightModel::~TestFlightModel() = default;

void TestFlightModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app)
        followApp(*m_app, this, &TestFlightModel::followProject, &TestFlightModel::stateChanged);
    // Remembered so that followProject() can tell a real change of project from a mere change
    // within the same one.
    m_project = project();
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
    load();
}

// Null without an app or while the app has no listing, so callers have one pointer to test for
// both cases.
ProjectRecord *TestFlightModel::project() const
{
    return m_app && m_app->listing() ? m_app->project() : nullptr;
}

// Gives the caller a client it owns, or null without a connection. Each coroutine keeps its own
// for as long as its requests run.
std::unique_ptr<ASCClient> TestFlightModel::client() const
{
    return m_app && m_app->connection() ? m_app->connection()->client() : nullptr;
}

// Another project: nothing of the previous one stays (lists, choices, typed texts, sentences, a
// question), and whatever is still running for it is dropped when it answers.
void TestFlightModel::followProject()
{
    ProjectRecord *now = project();
    // The same project may still have changed inside, such as its name or app ID, so the getters
    // are read again but typed texts and choices stay.
    if (now == m_project) {
        Q_EMIT stateChanged();
        return;
    }
    m_project = now;
    // Must come before load(), which notes the epoch at its start; raising it afterwards would
    // make the new load discard its own answers.
    resetState();
    Q_EMIT stateChanged();
    load();
}

void TestFlightModel::resetState()
{
    // Turns the requests in flight stale: one started at epoch 4 finds 5 when it answers and
    // leaves without touching the members.
    ++m_epoch;
    m_groups.clear();
    m_selectedGroup.reset();
    m_testers.clear();
    m_builds.clear();
    m_selectedBuild.reset();
    m_groupBuilds.clear();
    m_whatToTest.clear();
    m_whatToTestID.reset();
    m_buildRead = false;
    m_reviewState.reset();
    m_reviewRead = false;
    m_infoID.reset();
    m_infoDescription.clear();
    m_feedbackEmail.clear();
    m_newGroup.clear();
    m_newGroupInternal = false;
    m_email.clear();
    m_firstName.clear();
    m_lastName.clear();
    m_linkLimit.clear();
    // Stale actions return from act() without counting themselves down, so the count has to be
    // zeroed here.
    m_running = 0;
    m_loaded = false;
    m_message.reset();
    m_error.reset();
    m_pending.reset();
}

// True only with an open project that has an app ID and a connection reporting itself connected;
// project() being set implies m_app is too.
bool TestFlightModel::manages() const
{
    ProjectRecord *open = project();
    return open && open->ascAppID() && m_app->connection() && m_app->connection()->isConnected();
}

QString TestFlightModel::caption() const
{
    ProjectRecord *open = project();
    return QStringLiteral("TestFlight · ") + (open ? open->name() : QString());
}

// --- groups ------------------------------------------------------------------------------------

std::optional<BetaGroup> TestFlightModel::group(const QString &id) const
{
    for (const BetaGroup &candidate : m_groups) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

std::optional<BetaGroup> TestFlightModel::shownGroup() const
{
    // Looked up by ID at each call, so the result follows the latest m_groups and is empty when
    // the chosen group is no longer in the list.
    return m_selectedGroup ? group(*m_selectedGroup) : std::nullopt;
}

QString TestFlightModel::groupSubtitle(const BetaGroup &group)
{
    if (group.isInternal)
        return QStringLiteral("Internal · your team, no review");
    return QStringLiteral("External · anyone you invite")
           + (group.publicLinkEnabled ? QStringLiteral(" · public link on") : QString());
}

QList<BetaGroupRow> TestFlightModel::groupRows() const
{
    QList<BetaGroupRow> rows;
    // With no group chosen the comparison with an empty optional is false, so no row is marked as
    // selected.
    for (const BetaGroup &group : m_groups)
        rows.append(BetaGroupRow{.id = group.id,
                                 .name = group.name,
                                 .subtitle = groupSubtitle(group),
                                 .selected = m_selectedGroup == group.id});
    return rows;
}

void TestFlightModel::setNewGroup(const QString &text)
{
    if (m_newGroup == text)
        return;
    m_newGroup = text;
    Q_EMIT stateChanged();
}

void TestFlightModel::setNewGroupInternal(bool internal)
{
    if (m_newGroupInternal == internal)
        return;
    m_newGroupInternal = internal;
    Q_EMIT stateChanged();
}

bool TestFlightModel::canCreateGroup() const
{
    // A name of blanks alone counts as empty, and a running action blocks a second one.
    return !Text::trimmedWhitespace(m_newGroup).isEmpty() && !busy();
}

void TestFlightModel::selectGroup(const QString &groupID)
{
    // The testers of the group left behind go at once, so no row can act on them under another name.
    if (m_selectedGroup != groupID) {
        m_selectedGroup = groupID;
        m_testers.clear();
        Q_EMIT stateChanged();
    }
    // Runs even when the group was already chosen, which refreshes its testers. The task starts at
    // once and goes on after the returned object is dropped.
    loadTesters(groupID);
}

// --- group detail ------------------------------------------------------------------------------

QString TestFlightModel::detailTitle() const
{
    const std::optional<BetaGroup> shown = shownGroup();
    if (!shown)
        return {};
    // Counts the testers loaded so far, so it is zero from the moment another group is chosen
    // until its testers arrive.
    const qsizetype count = m_testers.size();
    return shown->name + QStringLiteral(" · ") + Phrase::counted(count, u"tester");
}

bool TestFlightModel::detailInternal() const
{
    const std::optional<BetaGroup> shown = shownGroup();
    return shown && shown->isInternal;
}

bool TestFlightModel::publicLinkEnabled() const
{
    const std::optional<BetaGroup> shown = shownGroup();
    return shown && shown->publicLinkEnabled;
}

QString TestFlightModel::publicLink() const
{
    const std::optional<BetaGroup> shown = shownGroup();
    // The link is given out only while it is enabled; a stored but disabled link reads as empty,
    // which also stops copyLink().
    return shown && shown->publicLinkEnabled ? shown->publicLink.value_or(QString()) : QString();
}

void TestFlightModel::setLinkLimit(const QString &text)
{
    if (m_linkLimit == text)
        return;
    m_linkLimit = text;
    Q_EMIT stateChanged();
}

QString TestFlightModel::constantWords(const std::optional<QString> &constant)
{
    // Turns a service constant into words: "IN_REVIEW" first becomes "IN REVIEW" and is then
    // lowered. A missing constant gives an empty text.
    QString words = constant.value_or(QString());
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return Text::lowered(words);
}

QList<BetaTesterRow> TestFlightModel::testerRows() const
{
    QList<BetaTesterRow> rows;
    for (const BetaTester &tester : m_testers)
        rows.append(BetaTesterRow{
            .id = tester.id, .email = tester.email, .name = tester.name, .stateText = constantWords(tester.state)});
    return rows;
}

void TestFlightModel::setEmail(const QString &text)
{
    if (m_email == text)
        return;
    m_email = text;
    Q_EMIT stateChanged();
}

void TestFlightModel::setFirstName(const QString &text)
{
    if (m_firstName == text)
        return;
    m_firstName = text;
    Q_EMIT stateChanged();
}

void TestFlightModel::setLastName(const QString &text)
{
    if (m_lastName == text)
        return;
    m_lastName = text;
    Q_EMIT stateChanged();
}

bool TestFlightModel::canInvite() const
{
    // Only the presence of an @ is asked for here; judging the address is left to the service,
    // whose refusal is shown as the error.
    return m_email.contains(QLatin1Char('@')) && !busy();
}

void TestFlightModel::copyLink()
{
    const QString link = publicLink();
    if (link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(link);
}

// --- builds ------------------------------------------------------------------------------------

QList<Writer::BuildInfo> TestFlightModel::listedBuilds() const
{
    QList<Writer::BuildInfo> listed;
    for (const Writer::BuildInfo &build : m_builds) {
        if (isListed(build))
            listed.append(build);
    }
    return listed;
}

QString TestFlightModel::buildLabel(const Writer::BuildInfo &build)
{
    // Version "1.2" with number "45" gives "1.2 (45)"; without a version it gives "? (45)".
    return build.version.value_or(QStringLiteral("?")) + QStringLiteral(" (") + build.number + QStringLiteral(")");
}

QList<BetaBuildOption> TestFlightModel::buildOptions() const
{
    QList<BetaBuildOption> options;
    for (const Writer::BuildInfo &build : listedBuilds()) {
        // The limit is applied after filtering, so expired or unprocessed builds take up no places
        // in the picker.
        if (options.size() == pickerLimit)
            break;
        options.append(BetaBuildOption{.id = build.id, .label = buildLabel(build)});
    }
    return options;
}

QStringList TestFlightModel::buildLabels() const
{
    QStringList labels;
    for (const BetaBuildOption &option : buildOptions())
        labels.append(option.label);
    return labels;
}

int TestFlightModel::buildIndex() const
{
    // The position within buildOptions(), or -1 when no build is chosen or the chosen one is not
    // among the options, for instance because it lies past pickerLimit.
    if (!m_selectedBuild)
        return -1;
    const QList<BetaBuildOption> options = buildOptions();
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).id == *m_selectedBuild)
            return i;
    }
    return -1;
}

QList<GroupBuildRow> TestFlightModel::groupBuildRows() const
{
    QList<GroupBuildRow> rows;
    if (!m_selectedBuild)
        return rows;
    for (const BetaGroup &group : m_groups) {
        GroupBuildRow row;
        row.groupID = group.id;
        row.name = group.name;
        // An entry exists only for a group whose build IDs were read. A missing entry therefore
        // means unknown, while an empty set means the group has no builds.
        const auto entry = m_groupBuilds.constFind(group.id);
        if (entry != m_groupBuilds.cend() && entry->contains(*m_selectedBuild))
            row.ending = QStringLiteral("✓ testing");
        else if (!group.isInternal || group.publicLinkEnabled || entry != m_groupBuilds.cend())
            row.canAdd = true;
        else
            row.ending = QStringLiteral("gets every build");
        rows.append(row);
    }
    return rows;
}

void TestFlightModel::setWhatToTest(const QString &text)
{
    if (m_whatToTest == text)
        return;
    m_whatToTest = text;
    Q_EMIT stateChanged();
}

QString TestFlightModel::reviewText() const
{
    if (!m_reviewState)
        return QStringLiteral("Not submitted for Beta App Review");
    return QStringLiteral("Beta App Review: ") + constantWords(m_reviewState);
}

bool TestFlightModel::canSubmitForReview() const
{
    // An empty m_reviewState alone could also mean that it has not been read yet. m_reviewRead
    // tells the two apart, so a build already submitted is not offered again while its state is
    // loading.
    return m_selectedBuild && m_reviewRead && !m_reviewState && !needsTestInfo();
}

// A build of its own: the notes and review state of the one before go at once, and Save stays off
// until this build's notes have been read, so they can only be saved to this build.
void TestFlightModel::selectBuild(const QString &buildID)
{
    // Choosing the same build again must not wipe the notes being typed.
    if (m_selectedBuild == buildID)
        return;
    m_selectedBuild = buildID;
    m_whatToTest.clear();
    m_whatToTestID.reset();
    m_buildRead = false;
    m_reviewState.reset();
    m_reviewRead = false;
    Q_EMIT stateChanged();
}

void TestFlightModel::chooseBuild(const QString &buildID)
{
    if (buildID.isEmpty())
        return;
    // Selection comes first, because loadBuild() drops its answers unless buildID is the chosen
    // build.
    selectBuild(buildID);
    loadBuild(buildID);
}

void TestFlightModel::chooseBuildAt(int index)
{
    const QList<BetaBuildOption> options = buildOptions();
    // Picker positions refer to the limited list of buildOptions(), not to m_builds. An index
    // outside it, such as -1 for no choice, is ignored.
    if (index >= 0 && index < options.size())
        chooseBuild(options.at(index).id);
}

// --- test information --------------------------------------------------------------------------

void TestFlightModel::setInfoDescription(const QString &text)
{
    if (m_infoDescription == text)
        return;
    m_infoDescription = text;
    Q_EMIT stateChanged();
}

void TestFlightModel::setFeedbackEmail(const QString &text)
{
    if (m_feedbackEmail == text)
        return;
    m_feedbackEmail = text;
    Q_EMIT stateChanged();
}

bool TestFlightModel::canSaveTestInfo() const
{
    return !m_infoDescription.isEmpty() && m_feedbackEmail.contains(QLatin1Char('@'));
}

// --- loading -----------------------------------------------------------------------------------

QCoro::Task<> TestFlightModel::load(bool readInfo)
{
    // Reads groups, builds and test information one after another, showing each as it arrives,
    // then fills in a group and a build if none is chosen. Choices already made survive a reload.
    // With readInfo false the test information texts are left as typed.
    const QPointer<ProjectRecord> open = project();
    std::unique_ptr<ASCClient> ascClient = client();
    if (!open || !open->ascAppID() || !ascClient) {
        // With nothing to ask, loading still counts as finished.
        m_loaded = true;
        Q_EMIT stateChanged();
        co_return;
    }
    const quint64 epoch = m_epoch;
    const QPointer<TestFlightModel> self(this);
    // self has to be tested first: once the model is destroyed, reading m_epoch would touch freed
    // memory. open also turns null if the project record is destroyed while waiting.
    const auto current = [&] { return self && epoch == m_epoch && open; };
    const QString appID = *open->ascAppID();
    const QString locale = open->primaryLocale();
    // The client is declared earlier and so outlives the writer, which is built on a reference to
    // it.
    Writer writer(*ascClient, m_app->services().sleeper);

    const ASCResult<QList<BetaGroup>> groups = co_await writer.betaGroups(appID);
    if (!current())
        co_return;
    // A failed request leaves an empty list here, unlike in reloadGroups(), which keeps the
    // previous one.
    m_groups = groups ? *groups : QList<BetaGroup>();
    Q_EMIT stateChanged();

    const ASCResult<QList<Writer::BuildInfo>> builds = co_await writer.buildInfos(appID);
    if (!current())
        co_return;
    m_builds = builds ? *builds : QList<Writer::BuildInfo>();
    Q_EMIT stateChanged();

    const ASCResult<Writer::BetaTestInfo> info = co_await writer.betaTestInfo(appID, locale);
    if (!current())
        co_return;
    if (info && readInfo) {
        // Texts of another locale are shown, but a save creates the project's own locale.
        m_infoID = info->locale == locale ? info->id : std::nullopt;
        m_infoDescription = info->description;
        m_feedbackEmail = info->feedbackEmail;
        Q_EMIT stateChanged();
        // A slot connected to the signal may destroy the model, and the next lines read members.
        // The earlier emits need no such test, since what follows them uses only locals until
        // current() is checked.
        if (!self)
            co_return;
    }

    if (!m_selectedGroup && !m_groups.isEmpty()) {
        m_selectedGroup = m_groups.first().id;
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    if (m_selectedGroup) {
        // The ID is copied into the called coroutine, so a choice of another group during the wait
        // does not change which testers are asked for.
        co_await loadTesters(*m_selectedGroup);
        if (!current())
            co_return;
    }

    if (!m_selectedBuild) {
        const QList<Writer::BuildInfo> listed = listedBuilds();
        if (!listed.isEmpty()) {
            // Has to precede loadBuild(), which compares its buildID with m_selectedBuild after
            // each answer.
            selectBuild(listed.first().id);
            if (!self)
                co_return;
            // If the user picks another build during this wait, loadBuild() drops its answer but
            // this load goes on, since current() here does not look at the chosen build.
            co_await loadBuild(listed.first().id);
            if (!current())
                co_return;
        }
    }

    co_await loadGroupBuilds();
    if (!current())
        co_return;
    // Set only after the last request, so a load cut short by a change of project does not report
    // the new project as loaded.
    m_loaded = true;
    Q_EMIT stateChanged();
}

QCoro::Task<> TestFlightModel::loadTesters(QString groupID)
{
    // groupID is taken by value because the coroutine outlives the call that started it; a
    // reference could dangle after the first wait.
    std::unique_ptr<ASCClient> ascClient = client();
    if (!ascClient)
        co_return;
    const quint64 epoch = m_epoch;
    const QPointer<TestFlightModel> self(this);
    Writer writer(*ascClient, m_app->services().sleeper);
    const ASCResult<QList<BetaTester>> testers = co_await writer.betaTesters(groupID);
    // Testers of a group no longer chosen would show, and be removed, under another group.
    if (!self || epoch != m_epoch || m_selectedGroup != groupID)
        co_return;
    // A failed request shows an empty list rather than testers that may be out of date.
    m_testers = testers ? *testers : QList<BetaTester>();
    Q_EMIT stateChanged();
}

QCoro::Task<> TestFlightModel::loadBuild(QString buildID, bool readText)
{
    const QPointer<ProjectRecord> open = project();
    std::unique_ptr<ASCClient> ascClient = client();
    if (!open || !ascClient)
        co_return;
    const quint64 epoch = m_epoch;
    const QPointer<TestFlightModel> self(this);
    // Besides the epoch, the build must still be the chosen one: when the user goes from build A
    // to build B, A's late answers are dropped instead of filling B's fields.
    const auto current = [&] { return self && epoch == m_epoch && m_selectedBuild == buildID; };
    const QString locale = open->primaryLocale();
    Writer writer(*ascClient, m_app->services().sleeper);

    const ASCResult<Writer::WhatToTest> note = co_await writer.whatToTest(buildID, locale);
    if (!current())
        co_return;
    // With a failed request or readText false, the typed notes, their ID and m_buildRead stay as
    // they are, and only the review state below is refreshed.
    if (note && readText) {
        // Another locale's notes are shown, but a save creates the project's own locale.
        m_whatToTestID = note->locale == locale ? note->id : std::nullopt;
        m_whatToTest = note->whatsNew;
        // Marks the notes and their ID as belonging to this build; selectBuild() takes the mark
        // away again.
        m_buildRead = true;
        Q_EMIT stateChanged();
    }

    const std::optional<QString> state = co_await writer.betaReviewState(buildID);
    if (!current())
        co_return;
    m_reviewState = state;
    // Set together with the state, so that from here on an empty state means not submitted.
    m_reviewRead = true;
    Q_EMIT stateChanged();
}

QCoro::Task<> TestFlightModel::loadGroupBuilds()
{
    std::unique_ptr<ASCClient> ascClient = client();
    if (!ascClient)
        co_return;
    const quint64 epoch = m_epoch;
    const QPointer<TestFlightModel> self(this);
    // A copy, because m_groups can be replaced by a reload while the loop is waiting, which would
    // invalidate its iteration.
    const QList<BetaGroup> groups = m_groups;
    Writer writer(*ascClient, m_app->services().sleeper);
    // Collected aside and put in place in one go, so the rows do not mix old and new answers while
    // the groups are asked one by one.
    QHash<QString, QSet<QString>> found;
    for (const BetaGroup &group : groups) {
        const ASCResult<QSet<QString>> ids = co_await writer.groupBuildIDs(group.id);
        if (!self || epoch != m_epoch)
            co_return;
        // A failed group gets no entry instead of an empty set, a difference groupBuildRows()
        // relies on.
        if (ids)
            found.insert(group.id, *ids);
    }
    m_groupBuilds = found;
    Q_EMIT stateChanged();
}

QCoro::Task<> TestFlightModel::reloadGroups()
{
    const QPointer<ProjectRecord> open = project();
    std::unique_ptr<ASCClient> ascClient = client();
    if (!open || !open->ascAppID() || !ascClient)
        co_return;
    const quint64 epoch = m_epoch;
    const QPointer<TestFlightModel> self(this);
    Writer writer(*ascClient, m_app->services().sleeper);
    const ASCResult<QList<BetaGroup>> groups = co_await writer.betaGroups(*open->ascAppID());
    // On failure the known groups stay in view. Selection, testers and builds are not touched,
    // which makes this the lighter choice after a change to a single group.
    if (!self || epoch != m_epoch || !groups)
        co_return;
    m_groups = *groups;
    Q_EMIT stateChanged();
}

// --- actions -----------------------------------------------------------------------------------

QCoro::Task<TestFlightModel::ActOutcome> TestFlightModel::act(Call call, QString done)
{
    // Runs one change against the service and tells the caller how it ended. On stale the caller
    // must stop at once, as the model may be gone or show another project; on failed it may still
    // reload.
    std::unique_ptr<ASCClient> ascClient = client();
    // Leaves before the running count is raised, so there is nothing to take back.
    if (!ascClient)
        co_return ActOutcome::notSent;
    const quint64 epoch = m_epoch;
    const QPointer<TestFlightModel> self(this);
    // Raised before the emit, so that the listeners already see the action as running.
    ++m_running;
    m_error.reset();
    Q_EMIT stateChanged();
    if (!self)
        co_return ActOutcome::stale;
    Writer writer(*ascClient, m_app->services().sleeper);
    // call lives in this coroutine's frame until the wait is over. That keeps the closure alive,
    // and what it captures by reference stays valid because the caller's frame is suspended on
    // act().
    const ASCResult<void> result = co_await call(writer);
    // The count is deliberately left alone: after a reset it is already 0, and lowering it would
    // give -1.
    if (!self || epoch != m_epoch)
        co_return ActOutcome::stale;
    --m_running;
    if (result)
        m_message = done;
    else
        m_error = result.error().errorDescription();
    Q_EMIT stateChanged();
    co_return result ? ActOutcome::succeeded : ActOutcome::failed;
}

void TestFlightModel::startCreateGroup()
{
    if (!canCreateGroup())
        return;
    // Passes copies of the fields, so typing on during the request changes neither the name sent
    // nor the one in the message.
    createGroup(m_newGroup, m_newGroupInternal);
}

QCoro::Task<> TestFlightModel::createGroup(QString name, bool internal)
{
    const QPointer<ProjectRecord> open = project();
    if (!open)
        co_return;
    const std::optional<QString> appID = open->ascAppID();
    const QPointer<TestFlightModel> self(this);
    // Stays notSent when the project has no app ID; the create request is then skipped, but the
    // reload at the end still runs.
    ActOutcome outcome = ActOutcome::notSent;
    if (appID) {
        // Creating answers with an optional ID while a Call must yield a plain success or error,
        // so this wrapper passes on the error and drops the ID.
        Call create = [&](Writer &writer) -> QCoro::Task<ASCResult<void>> {
            const ASCResult<std::optional<QString>> created = co_await writer.createBetaGroup(*appID, name, internal);
            if (!created)
                co_return created.error();
            co_return {};
        };
        QString done = QStringLiteral("Created ") + name + QStringLiteral(".");
        outcome = co_await act(std::move(create), std::move(done));
    }
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // A refused name stays in the field beside the error.
    if (outcome == ActOutcome::succeeded) {
        m_newGroup.clear();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    // Also reached after a refusal, so the list shows what the service really holds.
    co_await load();
}

void TestFlightModel::askDeleteGroup()
{
    if (const std::optional<BetaGroup> shown = shownGroup()) {
        // Keeps a copy of the group, so the one deleted is the one named in the question even if
        // the selection changes before the answer.
        m_pending = Pending{.ask = Ask::deleteGroup, .group = *shown};
        Q_EMIT stateChanged();
    }
}

QCoro::Task<> TestFlightModel::deleteGroup(BetaGroup group)
{
    const QPointer<TestFlightModel> self(this);
    Call remove = [&](Writer &writer) { return writer.deleteBetaGroup(group.id); };
    QString done = QStringLiteral("Deleted ") + group.name + QStringLiteral(".");
    const ActOutcome outcome = co_await act(std::move(remove), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    co_await load();
}

void TestFlightModel::startSetPublicLink(bool enabled)
{
    // The limit is parsed from the typed text at this moment and sent along whether the link is
    // switched on or off.
    if (const std::optional<BetaGroup> shown = shownGroup())
        setPublicLink(*shown, enabled, Text::parseInt64(m_linkLimit));
}

QCoro::Task<> TestFlightModel::setPublicLink(BetaGroup group, bool enabled, std::optional<qint64> limit)
{
    const QPointer<TestFlightModel> self(this);
    Call update = [&](Writer &writer) { return writer.updateBetaGroup(group.id, enabled, limit); };
    QString done = enabled ? QStringLiteral("Public link on.") : QStringLiteral("Public link off.");
    const ActOutcome outcome = co_await act(std::move(update), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // The switch and the link are shown from the group record, so they change only once the
    // service's own version has been read.
    co_await reloadGroups();
}

void TestFlightModel::askRemoveTester(const QString &testerID)
{
    const std::optional<BetaGroup> shown = shownGroup();
    if (!shown)
        return;
    // Only a tester in the list on show can be asked about; an ID that has disappeared meanwhile
    // raises no question.
    for (const BetaTester &tester : m_testers) {
        if (tester.id == testerID) {
            m_pending = Pending{.ask = Ask::removeTester, .group = *shown, .tester = tester};
            Q_EMIT stateChanged();
            return;
        }
    }
}

QCoro::Task<> TestFlightModel::removeTester(BetaTester tester, BetaGroup group)
{
    const QPointer<TestFlightModel> self(this);
    Call remove = [&](Writer &writer) { return writer.removeBetaTester(tester.id, group.id); };
    QString done = QStringLiteral("Removed ") + tester.email + QStringLiteral(".");
    const ActOutcome outcome = co_await act(std::move(remove), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // If another group was chosen during the removal, loadTesters() drops this answer and that
    // group's list stays.
    co_await loadTesters(group.id);
}

void TestFlightModel::startInvite()
{
    const std::optional<BetaGroup> shown = shownGroup();
    // Tested again here, so a call arriving while another action is running or without an @ in the
    // field sends nothing.
    if (!shown || !canInvite())
        return;
    invite(*shown, m_email, m_firstName, m_lastName);
}

QCoro::Task<> TestFlightModel::invite(BetaGroup group, QString email, QString firstName, QString lastName)
{
    const QPointer<TestFlightModel> self(this);
    Call inviting = [&](Writer &writer) { return writer.inviteBetaTester(group.id, email, firstName, lastName); };
    QString done = QStringLiteral("Invited ") + email + QStringLiteral(". TestFlight emails them.");
    const ActOutcome outcome = co_await act(std::move(inviting), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // A refused invitation keeps what was typed beside the error.
    if (outcome == ActOutcome::succeeded) {
        m_email.clear();
        m_firstName.clear();
        m_lastName.clear();
        Q_EMIT stateChanged();
        if (!self)
            co_return;
    }
    // Asked for after a refusal too; only the clearing of the fields depends on success.
    co_await loadTesters(group.id);
}

void TestFlightModel::startAddBuild(const QString &groupID)
{
    const std::optional<BetaGroup> found = group(groupID);
    // Both are resolved before the request starts, so a later change of the chosen build does not
    // alter what is added.
    if (found && m_selectedBuild)
        addBuild(*found, *m_selectedBuild);
}

QCoro::Task<> TestFlightModel::addBuild(BetaGroup group, QString buildID)
{
    const QPointer<TestFlightModel> self(this);
    Call add = [&](Writer &writer) { return writer.addBuildToGroup(buildID, group.id); };
    QString done = QStringLiteral("Added the build to ") + group.name + QStringLiteral(".");
    const ActOutcome outcome = co_await act(std::move(add), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // The new row ending comes from this reading, not from assuming that the addition worked.
    co_await loadGroupBuilds();
}

void TestFlightModel::startSaveWhatToTest()
{
    if (canSaveWhatToTest())
        saveWhatToTest(*m_selectedBuild, m_whatToTestID, m_whatToTest);
}

QCoro::Task<> TestFlightModel::saveWhatToTest(QString buildID, std::optional<QString> localizationID, QString text)
{
    // The build, ID and text arrive as copies from the moment of saving. Without an ID the text is
    // saved as a new entry in the project's own locale.
    const QPointer<ProjectRecord> open = project();
    if (!open)
        co_return;
    const QString locale = open->primaryLocale();
    const QPointer<TestFlightModel> self(this);
    Call save = [&](Writer &writer) { return writer.setWhatToTest(buildID, localizationID, locale, text); };
    QString done = QStringLiteral("Saved What to Test.");
    const ActOutcome outcome = co_await act(std::move(save), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // After a failure the notes are not read back, which would replace the typed text with the old
    // one. After a success the reading also brings the ID of a newly created entry, so the next
    // save updates it.
    co_await loadBuild(buildID, outcome != ActOutcome::failed);
}

void TestFlightModel::startSubmitForReview()
{
    if (canSubmitForReview())
        submitForReview(*m_selectedBuild);
}

QCoro::Task<> TestFlightModel::submitForReview(QString buildID)
{
    const QPointer<TestFlightModel> self(this);
    Call submit = [&](Writer &writer) { return writer.submitForBetaReview(buildID); };
    QString done =
        QStringLiteral("Submitted for Beta App Review. External testers get it once approved (usually within a day).");
    const ActOutcome outcome = co_await act(std::move(submit), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // Fetches the new review state; once it is set, canSubmitForReview() turns false.
    co_await loadBuild(buildID);
}

void TestFlightModel::startSaveTestInfo()
{
    // m_infoID is empty when the texts on show came from another locale or none were stored.
    if (canSaveTestInfo())
        saveTestInfo(m_infoID, m_infoDescription, m_feedbackEmail);
}

QCoro::Task<> TestFlightModel::saveTestInfo(std::optional<QString> localizationID, QString description,
                                             QString feedbackEmail)
{
    const QPointer<ProjectRecord> open = project();
    if (!open || !open->ascAppID())
        co_return;
    const QString appID = *open->ascAppID();
    const QString locale = open->primaryLocale();
    const QPointer<TestFlightModel> self(this);
    Call save = [&](Writer &writer) {
        return writer.setBetaTestInfo(appID, localizationID, locale, description, feedbackEmail);
    };
    QString done = QStringLiteral("Saved test information.");
    const ActOutcome outcome = co_await act(std::move(save), std::move(done));
    if (!self || outcome == ActOutcome::stale)
        co_return;
    // As with the notes, a failed save reloads everything except the typed texts; passing true
    // would discard them.
    co_await load(outcome != ActOutcome::failed);
}

// --- confirmations -----------------------------------------------------------------------------

Confirmation TestFlightModel::confirmation() const
{
    Confirmation asked;
    // Without a pending question the default Confirmation is returned, with no title set here.
    if (!m_pending)
        return asked;
    switch (m_pending->ask) {
    case Ask::deleteGroup:
        asked.title = QStringLiteral("Delete “") + m_pending->group.name + QStringLiteral("” and remove its testers' access?");
        asked.confirmTitle = QStringLiteral("Delete group");
        asked.destructive = true;
        break;
    case Ask::removeTester: {
        // A tester without an email is named by their name instead, so the quotes in the title are
        // not left empty when a name is known.
        const QString who = m_pending->tester.email.isEmpty() ? m_pending->tester.name : m_pending->tester.email;
        asked.title = QStringLiteral("Remove “") + who + QStringLiteral("” from “") + m_pending->group.name + QStringLiteral("”?");
        asked.message = QStringLiteral("They can no longer install this group's builds.");
        asked.confirmTitle = QStringLiteral("Remove");
        asked.destructive = true;
        break;
    }
    }
    return asked;
}

void TestFlightModel::confirm()
{
    if (!m_pending)
        return;
    // Copied and cleared before anything runs, so a second confirm() finds no question and cannot
    // start the same action twice.
    const Pending pending = *m_pending;
    m_pending.reset();
    Q_EMIT stateChanged();
    switch (pending.ask) {
    case Ask::deleteGroup:
        deleteGroup(pending.group);
        break;
    case Ask::removeTester:
        removeTester(pending.tester, pending.group);
        break;
    }
}

void TestFlightModel::cancelConfirmation()
{
    // Drops the question together with its copies of the group and tester; nothing has been sent
    // at this point.
    m_pending.reset();
    Q_EMIT stateChanged();
}
