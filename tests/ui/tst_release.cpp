/*
 * Drives the models of the updates screen, such as the submission card, checklist, version gate,
 * build lists, review replies and alerts, and checks their texts, the requests they send and the
 * project records they change. A test gets a new rig, makes the app, opens the linked sample
 * project and then builds a model over that app. Tests that need App Store Connect start from
 * linkOnPeers(), which sets up the loopback servers before the app is made. Dates come from the
 * rig's clock, and a held sleeper lets a test step through refresh rounds by hand. Many tests set
 * states on the record directly and expect the model to follow.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "distribution/ReleaseCardModel.h"
#include "release/BuildPickerModel.h"
#include "release/BuildsCardModel.h"
#include "release/SubmissionSummaryModel.h"
#include "release/ReleaseRules.h"
#include "release/ReviewAlertsModel.h"
#include "release/UpdatesScreenModel.h"
#include "release/VersionGateModel.h"

#include "AccountStore.h"
#include "ChangeRecord.h"
#include "ImportedListing.h"
#include "json/StoredJSON.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "SnapshotRecord.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <unicode/locid.h>

// Lets a BuildInfo travel in a QVariant, which is how the data table of buildBadges() stores its
// column. The macro specialises a template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer::BuildInfo)

namespace {

// linkOnPeers() gives this ID both to the version on the fake and to the project, and the request
// paths checked below are built from it.
const QString versionID = QStringLiteral("ver-1");

// Waits are held until the test lets them go, one round at a time.
class HeldSleeper final : public QObject, public Sleeper
{
    Q_OBJECT
public:
    // Counts the waits begun since the last release(). A wait whose coroutine is destroyed is not
    // taken off again, so the number says how many were started, not how many are still alive.
    int waiting = 0;
    // Ignores the asked duration: the caller stays suspended until the next released(). The count
    // goes up before the suspension, so a test that sees it rise knows that the work before the
    // wait is done.
    QCoro::Task<> sleep(double) override
    {
        ++waiting;
        co_await qCoro(this, &HeldSleeper::released);
    }
    // Lets every current waiter go at once. The count is cleared before the signal, because a
    // waiter that resumed within the emission and reached its next sleep() would otherwise have
    // its new wait wiped out.
    void release()
    {
        waiting = 0;
        Q_EMIT released();
    }
Q_SIGNALS:
    void released();
};

// Fills in an empty old value and "x" as the new one, since the activity list is checked only for
// field, actor, locale, note and date.
ChangeRecord *change(const QString &field, const QString &actor, const std::optional<QString> &locale,
                     const std::optional<QString> &note, const QDateTime &date)
{
    return new ChangeRecord(locale, field, QString(), QStringLiteral("x"), actor, note, date);
}

// Hands the alert poll one page of events.
class FeedAccount final : public AccountLink
{
public:
    // Must be in rising order of ID, because the last entry's ID is handed out as the position to
    // read on from.
    QList<ReviewEvent> events;
    [[nodiscard]] bool isSignedIn() const override { return true; }
    void track(const QString &, const Properties &) override {}
    // A first call with 0 gets the whole list. With events 1 to 6 it also gets 6 as the new
    // position, and a later call with 6 gets an empty page and the same position back, so no event
    // is delivered twice.
    QCoro::Task<ReviewEventPage> fetchReviewEvents(qint64 lastSeenID) override
    {
        if (lastSeenID > 0 || events.isEmpty())
            co_return ReviewEventPage{{}, lastSeenID, 0};
        co_return ReviewEventPage{events, events.last().id, events.size()};
    }
};

// The record keeps these facts as JSON bytes, so a test fills the struct and goes through the same
// serialisation instead of writing the JSON by hand.
void storeSubmission(ProjectRecord *project, const ImportedListing::Submission &submission)
{
    project->setSubmissionData(QJsonDocument(submission.toJson()).toJson(QJsonDocument::Compact));
}

// Flattens a row into one string, so that a single comparison covers its mark, title and action. A
// failed row with an action reads "✕ App Review contact missing [Edit review info →]"; without an
// action label the brackets are left out. The row's detail text is not included.
QStringList checkTitles(const SubmissionSummaryModel &summary)
{
    QStringList titles;
    for (const ChecklistRow &row : summary.checks())
        titles << (row.ok ? QStringLiteral("✓ ") : QStringLiteral("✕ ")) + row.title
                      + (row.actionLabel.isEmpty() ? QString() : QStringLiteral(" [") + row.actionLabel + QLatin1Char(']'));
    return titles;
}

} // namespace

class TestRelease : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Lives as long as the test object, so it outlasts each rig and app that was given its
    // address. Its count carries over from one test to the next, as only release() clears it; a
    // test that may follow another held one should compare with the count it finds.
    HeldSleeper m_held;

    // The linked sample on the loopback App Store Connect, with its version there, signed in on the
    // loopback backend; `held` makes the model's waits the test's.
    ProjectRecord *linkOnPeers(bool held = false)
    {
        // Both connections have to exist before services() is changed and the app is made, since
        // the app gets its services at that point. A failure is returned as null for the caller to
        // check: QVERIFY returns without a value and can't be used in a function that returns a
        // pointer.
        ConnectionModel *asc = m_rig->connectAppStoreConnect();
        AccountStore *account = m_rig->signInToBackend();
        if (!asc || !account)
            return nullptr;
        // The fake dates what it makes by the rig's clock, so its times agree with the ones the
        // app compares them with.
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        AppModel::Services services = m_rig->services();
        services.connection = asc;
        services.accountStore = account;
        if (held)
            services.sleeper = &m_held;
        m_rig->makeApp(Screen::updates, services);
        ProjectRecord *project = m_rig->openLinkedSample();
        FakeASCAppModel &apps = *m_rig->ascApps();
        // The fake is filled under the project's own app ID, version and name, so that what the
        // models look up for this project is found there.
        apps.addApp(*project->ascAppID(), QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}});
        apps.addVersion(*project->ascAppID(), versionID,
                        QJsonObject{{"versionString", project->version()}, {"platform", "IOS"}});
        // Ties the project to the version just added, and the save makes the link part of the
        // stored project before a test builds its model.
        project->setAscVersionID(versionID);
        m_rig->store().save();
        return project;
    }

    // linkOnPeers() with the version being prepared and one processed build of it, number 11.
    ProjectRecord *linkWithAProcessedBuild()
    {
        ProjectRecord *project = linkOnPeers();
        if (!project)
            return nullptr;
        // Sets the state on the project's record only; the version on the fake keeps the state it
        // was added with.
        project->setAscVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        FakeASCAppModel &apps = *m_rig->ascApps();
        // A build carries only its own number, here 11. The version it belongs to comes from the
        // pre-release version it is linked to, so "pre-1" has to carry the project's version for
        // the build to match.
        apps.addPreReleaseVersion(*project->ascAppID(), "pre-1", project->version(), "IOS");
        apps.addBuild(*project->ascAppID(), "b-1", {{"version", "11"}, {"uploadedDate", "2031-05-04T08:00:00Z"},
                                                     {"processingState", "VALID"}, {"expired", false}}, "pre-1");
        return project;
    }

    // Looks at the App Store Connect fake only, not at the backend. The count adds up over a whole
    // test, which is why a second post is checked as 2 and not as 1.
    int requestCount(const QByteArray &method, const QString &path) const
    {
        return int(m_rig->appStoreConnect()->requests(method, path).size());
    }

    // Counts DELETE requests on any path, so a test can state that nothing at all was deleted
    // without naming what might have been.
    int deletions() const
    {
        int count = 0;
        for (const RecordedRequest &request : m_rig->appStoreConnect()->requests())
            count += request.method == "DELETE" ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // ICU reads this variable as well as writing it: a call that starts with an error code
        // does nothing, so it has to begin as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
        // Expected texts such as "May 1, 2031" and "checked 10:00 AM" depend on the process's
        // locale and time zone, so both are fixed before the first rig is made.
        qputenv("TZ", "UTC");
    }

    // Runs before each data row too, so changes that one row makes to the sample project don't
    // reach the next.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    void reviewStage_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("stage");
        // The stage runs from 0 to 4, and the state read from Apple outranks local signs:
        // IN_REVIEW with an applied snapshot gives 3, not the snapshot's 1. Without a state the
        // snapshot alone gives 1. The user's own mark lifts a rejected version to 2, the same
        // stage as waiting for review.
        QTest::newRow("nothing is a draft") << QString() << false << false << 0;
        QTest::newRow("an applied snapshot") << QString() << false << true << 1;
        QTest::newRow("rejected but marked by the user") << "REJECTED" << true << false << 2;
        QTest::newRow("waiting for review") << "WAITING_FOR_REVIEW" << false << false << 2;
        QTest::newRow("in review") << "IN_REVIEW" << false << true << 3;
        QTest::newRow("ready for sale") << "READY_FOR_SALE" << false << false << 4;
        QTest::newRow("accepted") << "ACCEPTED" << false << false << 4;
        QTest::newRow("state words are exact") << "in_review" << false << false << 0;
    }

    void reviewStage()
    {
        QFETCH(QString, state);
        QFETCH(bool, marked);
        QFETCH(bool, applied);
        QFETCH(int, stage);
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        // A table column of type QString can't hold a missing value, so the empty string stands
        // for a project without a state.
        project->setAscVersionState(state.isEmpty() ? std::nullopt : std::optional<QString>(state));
        if (marked)
            project->setUserMarkedSubmittedAt(m_rig->clock().now());
        if (applied)
            m_rig->store().snapshot(project, QStringLiteral("Applied"), QStringLiteral("applied"));
        QCOMPARE(ReleaseRules::reviewStage(*project), stage);
    }

    void reviewStateCardLines()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        UpdatesScreenModel screen(m_rig->app());
        QCOMPARE(screen.stateTag(), QStringLiteral("Local project"));
        // The state is set on the record with no save in between, and the screen's texts have to
        // follow it all the same.
        project->setAscVersionState(QStringLiteral("REJECTED"));
        project->setUserMarkedSubmittedAt(QDateTime(QDate(2031, 5, 1), QTime(9, 0), Qt::UTC));
        QCOMPARE(screen.stateTag(), QStringLiteral("Rejected"));
        QCOMPARE(screen.userMarkedLine(),
                 QStringLiteral("Submitted · user-marked on May 1, 2031. Refresh to read Apple's state."));
        // The mark is still on the record, yet its line goes away: once Apple reports the version
        // as waiting, the user's own word is no longer needed.
        project->setAscVersionState(QStringLiteral("WAITING_FOR_REVIEW"));
        QCOMPARE(screen.stage(), 2);
        QCOMPARE(screen.userMarkedLine(), QString());
    }

    void activityNewestFirst()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        const QDateTime t = m_rig->clock().now();
        // The sample's own history goes first, so that only this fixture is read.
        for (ChangeRecord *c : project->changes())
            c->setActor(QStringLiteral("user"));
        // The list leaves out ordinary changes by the user, so giving the sample's changes that
        // actor removes them. Snapshots are listed whoever made them, so these are moved five
        // years back, behind the five entries compared.
        for (SnapshotRecord *s : project->snapshots())
            s->setDate(t.addYears(-5));
        // The records are appended out of date order, so a list that merely kept or reversed the
        // order of entry would fail. The baseline and the price change share a date to test the
        // tie.
        project->appendSnapshot(new SnapshotRecord(QStringLiteral("Baseline"), QStringLiteral("baseline"), {}, std::nullopt, t.addDays(-3)));
        project->appendChange(change(QStringLiteral("subtitle"), QStringLiteral("user"), QStringLiteral("en-US"), std::nullopt, t.addDays(-1)));
        project->appendChange(change(QStringLiteral("submission"), QStringLiteral("user"), std::nullopt, QStringLiteral("Submitted for review (s-1)"), t.addDays(-1)));
        project->appendChange(change(QStringLiteral("description"), QStringLiteral("nobi"), QStringLiteral("fr-FR"), QStringLiteral("Warmer"), t.addDays(-2)));
        project->appendChange(change(QStringLiteral("subtitle"), QStringLiteral("import"), QStringLiteral("de-DE"), std::nullopt, t.addDays(-4)));
        project->appendChange(change(QStringLiteral("price tier"), QStringLiteral("velmo"), std::nullopt, std::nullopt, t.addDays(-3)));
        // The user's edit of the en-US subtitle is a day old but missing from the result, while
        // the user's submission of the same date is there. That is the one kind of user change
        // this list expects to see.
        const QList<ReleaseRules::ActivityEvent> events = ReleaseRules::activity(*project);
        QStringList lines;
        for (const ReleaseRules::ActivityEvent &event : events.mid(0, 5))
            lines << event.glyph + QLatin1Char(' ') + event.text;
        // A line is the glyph, the field in title case, the locale if there is one, and then the
        // note or, without a note, the actor. So the price change, with neither locale nor note,
        // reads "Price Tier · velmo", while the description shows "Warmer" in place of its actor.
        QCOMPARE(lines, (QStringList{
                            "↺ Submission · Submitted for review (s-1)",
                            "✦ Description · fr-FR · Warmer",
                            "⇣ Baseline",              // a snapshot before a change of the same date
                            "↺ Price Tier · velmo",
                            "⇣ Subtitle · de-DE · import",
                        }));
    }

    void reviewTexts()
    {
        const auto review = [](qint64 rating, const QString &title) {
            CustomerReview review;
            review.id = title;
            review.rating = rating;
            review.title = title;
            return review;
        };
        // 5 + 4 + 4 is 13, and 13 / 3 is 4.33, shown with one decimal as 4.3.
        QCOMPARE(ReleaseRules::ratingSummary({review(5, "a"), review(4, "b"), review(4, "c")}),
                 QStringLiteral("4.3 ★ across the latest 3"));
        QCOMPARE(ReleaseRules::starsLine(review(4, "Nice")), QStringLiteral("★★★★☆  Nice"));
        // A rating of 0 still draws five stars, all of them empty, so the titles stay in line.
        QCOMPARE(ReleaseRules::starsLine(review(0, "Meh")), QStringLiteral("☆☆☆☆☆  Meh"));
    }

    void buildBadges_data()
    {
        QTest::addColumn<Writer::BuildInfo>("build");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("attachable");
        // The ID and the number are the same in every row because neither the badge nor the
        // attachable check is expected to depend on them. What varies is the version, the
        // processing state, the expiry and the use by a released version.
        const auto info = [](std::optional<QString> version, std::optional<QString> processing, bool expired = false,
                             std::optional<QString> usedBy = std::nullopt, std::optional<QString> usedState = std::nullopt) {
            return Writer::BuildInfo{.id = "b", .number = "7", .version = version, .processingState = processing,
                                     .expired = expired, .usedByVersion = usedBy, .usedByState = usedState};
        };
        // The test body sets the project to version 2.4, so only a build of 2.4 can be attachable.
        // The badge and the permission are separate answers: a build without a processing state
        // has the same "Ready" badge as a valid one, but can't be attached.
        QTest::newRow("valid build of the version") << info("2.4", "VALID") << "Ready · TestFlight" << true;
        QTest::newRow("another version") << info("2.3", "VALID") << "Ready · TestFlight" << false;
        QTest::newRow("no processing state") << info("2.4", std::nullopt) << "Ready · TestFlight" << false;
        QTest::newRow("processing") << info("2.4", "PROCESSING") << "Processing" << false;
        QTest::newRow("failed") << info("2.4", "FAILED") << "Invalid" << false;
        QTest::newRow("expired") << info("2.4", "VALID", true) << "Expired" << false;
        // Use by an App Store version is shown before expiry, so this build reads "In App Store
        // 2.3" and not "Expired". The next row shows that a build in use can't be attached even
        // when it is valid and of the right version.
        QTest::newRow("expired but used names the version")
            << info("2.4", "VALID", true, "2.3", "READY_FOR_SALE") << "In App Store 2.3 · Ready For Sale" << false;
        QTest::newRow("used without a state") << info("2.4", "VALID", false, "2.4") << "In App Store 2.4 · " << false;
    }

    void buildBadges()
    {
        QFETCH(Writer::BuildInfo, build);
        QFETCH(QString, badge);
        QFETCH(bool, attachable);
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        project->setVersion(QStringLiteral("2.4"));
        QCOMPARE(ReleaseRules::buildBadge(build).text, badge);
        QCOMPARE(ReleaseRules::isAttachable(build, *project), attachable);
    }

    void submissionCardSentences()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        UpdatesScreenModel screen(m_rig->app());
        // Copied from the sample, so the expected sentences hold whatever version the sample
        // project has.
        const QString v = project->version();
        // Both rejected states lead to a resubmission but differ in who acted: here the developer
        // pulled the version back, while with METADATA_REJECTED below Apple sent it back. The
        // sentence has to name the right side.
        project->setAscVersionState(QStringLiteral("DEVELOPER_REJECTED"));
        QCOMPARE(screen.submitTitle(), "Resubmit " + v + " for App Review");
        QVERIFY(screen.resubmitLine().startsWith("You pulled " + v));
        project->setAscVersionState(QStringLiteral("METADATA_REJECTED"));
        QVERIFY(screen.resubmitLine().startsWith("Apple sent " + v));
        project->setAscVersionState(QStringLiteral("WAITING_FOR_REVIEW"));
        QCOMPARE(screen.inReviewLine(), v + " is waiting for review. Need to change something? Pull it back, edit, "
                                            "and resubmit the same version.");
        QCOMPARE(screen.readyLine(), QString());
        QVERIFY(screen.submissionOnTop());
        project->setAscVersionState(QStringLiteral("PENDING_DEVELOPER_RELEASE"));
        // An approved version that waits for its developer is locked for editing. The card stays
        // on top because it offers the release, but the summary is hidden and the text says that
        // there is nothing to submit.
        project->setAscVersionEditable(false);
        QCOMPARE(screen.releaseButtonTitle(), "Release " + v + " now…");
        QVERIFY(screen.submissionOnTop());
        QVERIFY(!screen.summaryShown());
        QCOMPARE(screen.notEditableLine(), "Version " + v + " isn't in an editable state, so there's nothing to submit.");
        // Without an app ID there is nothing to submit to, whatever the state says: the state set
        // above is still on the record, yet the card leaves the top.
        project->setAscAppID(std::nullopt);
        QVERIFY(!screen.canSubmit());
        QVERIFY(screen.notLinkedLine().startsWith(project->name() + " isn't in App Store Connect yet."));
        QVERIFY(!screen.submissionOnTop());

        // The user's own mark: twice is none again, and each press saves.
        QSignalSpy saves(&m_rig->store(), &ProjectStore::revisionChanged);
        screen.toggleUserMark();
        QCOMPARE(screen.markTitle(), QStringLiteral("Clear user mark"));
        screen.toggleUserMark();
        QCOMPARE(project->userMarkedSubmittedAt(), std::nullopt);
        // The spy was made after all the changes above, so these two signals come from the two
        // presses alone.
        QCOMPARE(saves.size(), 2);
    }

    // Closing the sheet in any way clears what was typed, so a later opening never starts armed.
    void typedConfirmation()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        project->setVersion(QStringLiteral("1.4.0"));
        UpdatesScreenModel screen(m_rig->app());
        screen.openSubmit();
        // The text must match the version exactly. A trailing space isn't trimmed, a leading part
        // isn't enough, and the letter O doesn't pass for the zero.
        for (const QString &typed : {QStringLiteral("1.4.0 "), QStringLiteral("1.4"), QStringLiteral("1.4.O")}) {
            screen.setConfirmText(typed);
            QVERIFY2(!screen.canSubmitToApple(), qPrintable(typed));
        }
        screen.setConfirmText(QStringLiteral("1.4.0"));
        QVERIFY(screen.canSubmitToApple());
        screen.closeSubmit();
        QVERIFY(!screen.showSubmit());
        screen.openSubmit();
        // canSubmitToApple() was true just before the sheet closed, so only a cleared text can
        // make it false here.
        QCOMPARE(screen.confirmText(), QString());
        QVERIFY(!screen.canSubmitToApple());
    }

    void submissionThroughTheChecklist()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        UpdatesScreenModel screen(m_rig->app());
        QVERIFY(screen.canSubmit());
        // The sample project brings a history of its own, so the counts are taken first and the
        // submission is checked as one more of each. That also makes last() below the record which
        // the submission added.
        const qsizetype snapshots = project->snapshots().size();
        const qsizetype changes = project->changes().size();
        screen.openSubmit();
        screen.setConfirmText(project->version());
        // waitFor() runs an event loop until the coroutine ends, which the loopback server needs
        // in order to answer. When it returns, the requests have been sent and the records
        // written.
        QCoro::waitFor(screen.submitToApple());
        QVERIFY2(screen.submitResult().startsWith(QStringLiteral("Apple reports: ")), qPrintable(screen.submitResult()));
        QVERIFY(screen.submitResult().endsWith(QStringLiteral(". Submitted isn't approved; I'll show Apple's state after each refresh.")));
        QVERIFY(!screen.showSubmit());
        QCOMPARE(screen.confirmText(), QString());
        // A submission is created first, and the version is then added to it as an item. One
        // request of each kind shows that no step was repeated.
        QCOMPARE(requestCount("POST", "/v1/reviewSubmissions"), 1);
        QCOMPARE(requestCount("POST", "/v1/reviewSubmissionItems"), 1);
        QCOMPARE(project->changes().size(), changes + 1);
        const ChangeRecord *record = project->changes().last();
        QCOMPARE(record->field(), QStringLiteral("submission"));
        QCOMPARE(record->actor(), QStringLiteral("user"));
        QVERIFY(record->note()->startsWith(QStringLiteral("Submitted for review (")));
        QCOMPARE(project->snapshots().size(), snapshots + 1);
        // The kind matters beyond this list: reviewStage() counts an applied snapshot as stage 1
        // when no state has been read from Apple.
        QCOMPARE(project->snapshots().last()->kind(), QStringLiteral("applied"));
        QCOMPARE(project->snapshots().last()->label(), "Submitted " + project->version() + " for review");
    }

    // A submission sends no listing text: a draft waiting for Preview & apply stays waiting, and the
    // version Apple now holds in review is no longer offered for submission.
    void aSubmissionKeepsTheWaitingChanges()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        m_rig->store().edit(QStringLiteral("carré,rouge"), ListingFieldKey::keywords, project, project->primaryLocale(),
                            QStringLiteral("user"));
        const QString keywords = project->primaryLocale() + QStringLiteral("/keywords");
        // Works the list out anew on each call, so the same lambda shows the waiting changes
        // before and after the submission. An ID is the locale and the field joined by a slash, as
        // in "en-US/keywords".
        const auto ids = [project] {
            QStringList out;
            for (const PendingChange &change : pendingChanges(project))
                out.append(change.id);
            return out;
        };
        // Without this check the one after the submission would say nothing, since the edit might
        // never have been waiting.
        QVERIFY(ids().contains(keywords));

        UpdatesScreenModel screen(m_rig->app());
        QVERIFY(screen.canSubmit());
        screen.openSubmit();
        screen.setConfirmText(project->version());
        QCoro::waitFor(screen.submitToApple());
        QVERIFY2(screen.submitResult().startsWith(QStringLiteral("Apple reports: Waiting For Review")),
                 qPrintable(screen.submitResult()));
        // Read from the fake and not from the model, so the sentence above is backed by what the
        // server really holds.
        QCOMPARE(m_rig->ascApps()->attributes({"appStoreVersions", versionID}).value("appVersionState").toString(),
                 QStringLiteral("WAITING_FOR_REVIEW"));
        QVERIFY(ids().contains(keywords));
        QCOMPARE(project->snapshots().last()->label(), "Submitted " + project->version() + " for review");
        QVERIFY(!screen.canSubmit());
    }

    void releaseAfterApproval()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        // App Review passed: Apple holds the version for its developer.
        m_rig->ascApps()->setVersionState(versionID, QStringLiteral("PENDING_DEVELOPER_RELEASE"));
        // The record gets the same state as the fake, so that the screen offers the release and
        // the server accepts it.
        project->setAscVersionState(QStringLiteral("PENDING_DEVELOPER_RELEASE"));
        UpdatesScreenModel screen(m_rig->app());
        // Only opens the confirmation. The request goes out with releaseNow(), which also closes
        // the confirmation again.
        screen.askRelease();
        QVERIFY(screen.confirmRelease());
        QCOMPARE(screen.releaseConfirmation().confirmTitle, QStringLiteral("Release now"));
        QCoro::waitFor(screen.releaseNow());
        QVERIFY(!screen.confirmRelease());
        QCOMPARE(screen.reviewAction(), QStringLiteral("Release requested. The App Store updates within a few hours."));
        QCOMPARE(requestCount("POST", "/v1/appStoreVersionReleaseRequests"), 1);
        QCOMPARE(m_rig->ascApps()->attributes({"appStoreVersions", versionID}).value("appStoreState").toString(),
                 QStringLiteral("READY_FOR_SALE"));
    }

    // An edit posts once (App Store Connect replaces the reply); a deletion asks first.
    void replyPostedAndDeleted()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        FakeASCAppModel &apps = *m_rig->ascApps();
        using Key = FakeASCAppModel::Key;
        apps.put("customerReviews", "rev-1", QJsonObject{{"rating", 5}, {"title", "Love it"}, {"body", "Counts for me"},
                                                         {"reviewerNickname", "kim"}, {"territory", "USA"},
                                                         {"createdDate", "2031-05-01T10:00:00-07:00"}});
        // Storing a review on the fake isn't enough. It has to be related to the app before a
        // listing of that app's reviews returns it.
        apps.relate(Key{"apps", *project->ascAppID()}, "customerReviews", Key{"customerReviews", "rev-1"});
        apps.put("customerReviews", "rev-2", QJsonObject{{"rating", 3}, {"title", "Fine"}, {"body", "Ok"}});
        apps.relate(Key{"apps", *project->ascAppID()}, "customerReviews", Key{"customerReviews", "rev-2"});

        UpdatesScreenModel screen(m_rig->app());
        // The screen starts to load the reviews by itself, so the test waits for both rows before
        // it reads any. Their average is (5 + 3) / 2, shown as 4.0.
        QVERIFY(QTest::qWaitFor([&] { return screen.reviews().size() == 2; }));
        QCOMPARE(screen.ratingSummary(), QStringLiteral("4.0 ★ across the latest 2"));
        ReviewList &rows = *screen.reviewList();
        QCOMPARE(rows.data(rows.index(0), ReviewList::ReplyTitleRole).toString(), QStringLiteral("Reply"));

        // Three drafts that can't be posted follow: an empty one, one of white space only, and one
        // of 5971 characters, which also turns on the counter's warning.
        rows.startReply(0);
        QVERIFY(!rows.data(rows.index(0), ReviewList::CanPostRole).toBool());
        rows.setDraft(0, QStringLiteral(" \t "));
        QVERIFY(!rows.data(rows.index(0), ReviewList::CanPostRole).toBool());
        rows.setDraft(0, QString(5971, QLatin1Char('a')));
        QVERIFY(rows.data(rows.index(0), ReviewList::CounterOverRole).toBool());
        QVERIFY(!rows.data(rows.index(0), ReviewList::CanPostRole).toBool());
        // The leading spaces are kept on purpose. White space is ignored when the model decides
        // whether a draft is empty, but the text itself is sent and shown as it was typed.
        rows.setDraft(0, QStringLiteral("  Thanks, Kim!"));
        QCoro::waitFor(rows.post(0));
        const QList<RecordedRequest> posts = m_rig->appStoreConnect()->requests("POST", "/v1/customerReviewResponses");
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.first().body.contains("\"  Thanks, Kim!\""));
        // The state is looked up by the review's ID, while the other calls take a row. A reply
        // being written therefore belongs to a review and not to a place in the list.
        QCOMPARE(rows.state("rev-1").replying, false);
        QCOMPARE(rows.data(rows.index(0), ReviewList::ResponseTextRole).toString(), QStringLiteral("  Thanks, Kim!"));
        QCOMPARE(rows.data(rows.index(0), ReviewList::ReplyTitleRole).toString(), QStringLiteral("Edit reply"));

        // Editing: one more post, never a deletion.
        rows.startReply(0);
        // Opening an answered review again puts the posted reply into the draft, so the user edits
        // it instead of starting over.
        QCOMPARE(rows.state("rev-1").draft, QStringLiteral("  Thanks, Kim!"));
        rows.setDraft(0, QStringLiteral("Thanks again"));
        QCoro::waitFor(rows.post(0));
        QCOMPARE(requestCount("POST", "/v1/customerReviewResponses"), 2);
        QCOMPARE(deletions(), 0);

        QSignalSpy asked(&rows, &ReviewList::deletingChanged);
        // Asking only opens the confirmation. Cancelling has to leave the number of deletions at
        // 0, and the same question asked again and confirmed makes it exactly 1.
        rows.askDelete(0);
        QVERIFY(rows.isDeleting());
        QCOMPARE(rows.deleteConfirmation().title, QStringLiteral("Delete your reply to “Love it”?"));
        QVERIFY(rows.deleteConfirmation().destructive);
        rows.cancelDelete();
        QCOMPARE(deletions(), 0);
        rows.askDelete(0);
        QCoro::waitFor(rows.confirmDelete());
        QCOMPARE(deletions(), 1);
        // With the reply gone the row goes back to its first form: nothing to delete, and "Reply"
        // instead of "Edit reply".
        QCOMPARE(rows.data(rows.index(0), ReviewList::CanDeleteRole).toBool(), false);
        QCOMPARE(rows.data(rows.index(0), ReviewList::ReplyTitleRole).toString(), QStringLiteral("Reply"));
    }

    // A switch-on whose link confirmation fails removes the webhook it made, so a retry leaves one.
    void alertsRetryLeavesOneWebhook()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        // The number of "linked" calls that still fail. The handler compares before it counts
        // down: the first call sees 1 and answers 500, the second sees 0 and succeeds.
        int linkFailures = 1;
        bool enabled = false;
        m_rig->backend()->handle("POST", QStringLiteral("/functions/v1/asc-webhook"), [&](const RecordedRequest &request) {
            // One endpoint serves every step, and the action in the body says which. A switch-on
            // asks for "register" to get the address and secret, makes the webhook at App Store
            // Connect, and then confirms it with "linked".
            const QString action = QJsonDocument::fromJson(request.body).object().value("action").toString();
            if (action == "register")
                return ScriptedAnswer::json(200, "{\"url\":\"https://hooks.example/a\",\"secret\":\"s3\"}");
            if (action == "linked") {
                if (linkFailures-- > 0)
                    return ScriptedAnswer::json(500, "{\"error\":\"down\"}");
                enabled = true;
                return ScriptedAnswer::json(200, "{\"ok\":true}");
            }
            if (action == "status")
                return ScriptedAnswer::json(200, enabled ? "{\"enabled\":true,\"email_alerts\":false}" : "{\"enabled\":false,\"email_alerts\":true}");
            return ScriptedAnswer::json(200, "{\"ok\":true}");
        });
        ReviewAlertsModel alerts(m_rig->app());
        // The state has no value until the first status answer arrives. Waiting for isEnabled()
        // wouldn't do, since false can also mean that nothing is known yet.
        QVERIFY(QTest::qWaitFor([&] { return alerts.enabledState().has_value(); }));
        QVERIFY(!alerts.isEnabled());

        QCoro::waitFor(alerts.setAlerts(true));
        QVERIFY(!alerts.isEnabled());
        QCOMPARE(alerts.error(), QStringLiteral("Review alerts are unavailable right now. Try again later."));
        // The webhook was already made when the confirmation failed, so the failed attempt shows
        // as one post and one deletion.
        QCOMPARE(requestCount("POST", "/v1/webhooks"), 1);
        QCOMPARE(deletions(), 1);

        QCoro::waitFor(alerts.setAlerts(true));
        QVERIFY(alerts.isEnabled());
        QCOMPARE(alerts.error(), QString());
        // Two posts against one deletion leave a single webhook, the one whose link was confirmed.
        QCOMPARE(requestCount("POST", "/v1/webhooks"), 2);
        QCOMPARE(deletions(), 1);
        const QJsonObject created = QJsonDocument::fromJson(
            m_rig->appStoreConnect()->requests("POST", "/v1/webhooks").last().body).object();
        QCOMPARE(created["data"]["attributes"]["name"].toString(), QStringLiteral("Velmo review alerts"));
    }

    // The switch-off follows the backend: gone there is off, even when App Store Connect keeps the webhook.
    void alertsOffFollowsTheBackend()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        bool removeFails = true;
        m_rig->backend()->handle("POST", QStringLiteral("/functions/v1/asc-webhook"), [&](const RecordedRequest &request) {
            const QString action = QJsonDocument::fromJson(request.body).object().value("action").toString();
            // Says "enabled" for the whole test, even after the removal. That the switch ends up
            // off must therefore come from the answer to "remove" and not from a status read
            // again.
            if (action == "status")
                return ScriptedAnswer::json(200, "{\"enabled\":true,\"email_alerts\":true}");
            if (action == "email")
                return ScriptedAnswer::json(500, "{\"error\":\"down\"}");
            if (action == "remove")
                return removeFails ? ScriptedAnswer::json(500, "{\"error\":\"down\"}")
                                   : ScriptedAnswer::json(200, "{\"asc_webhook_id\":\"wh-gone\"}");
            return ScriptedAnswer::json(200, "{\"ok\":true}");
        });
        // Makes App Store Connect refuse to delete the webhook that the backend names in its
        // answer, which sets up the last case of the test.
        m_rig->appStoreConnect()->enqueue("DELETE", "/v1/webhooks/wh-gone",
                                          ScriptedAnswer::json(500, "{\"errors\":[{\"status\":\"500\",\"code\":\"UNEXPECTED_ERROR\",\"title\":\"x\",\"detail\":\"x\"}]}"));
        ReviewAlertsModel alerts(m_rig->app());
        QVERIFY(QTest::qWaitFor([&] { return alerts.isEnabled(); }));
        QCoro::waitFor(alerts.setEmail(false));
        QCOMPARE(alerts.error(), QStringLiteral("Couldn't change email alerts."));
        // The email switch shows what the backend holds: after a failed change it is back at its
        // earlier value.
        QVERIFY(alerts.email());
        // The backend refuses this first attempt, so the alerts stay on and the error says why.
        QCoro::waitFor(alerts.setAlerts(false));
        QVERIFY(alerts.isEnabled());
        QVERIFY(!alerts.error().isEmpty());
        removeFails = false;
        QCoro::waitFor(alerts.setAlerts(false));
        QVERIFY(!alerts.isEnabled());
        // Off and an error together: the backend has dropped the alerts, but the webhook at App
        // Store Connect could not be deleted, and the user is told so.
        QVERIFY(!alerts.error().isEmpty());
    }

    void alertsNeedSignInAndAKey()
    {
        m_rig->makeApp(Screen::updates);
        m_rig->openLinkedSample();
        ReviewAlertsModel alerts(m_rig->app());
        QCoro::waitFor(alerts.setAlerts(true));
        QVERIFY(m_rig->app()->showSignIn()); // no account at all: the sheet says why
        AccountStore *account = m_rig->signInToBackend();
        QVERIFY(account);
        // Signed in, but with no App Store Connect connection set up. This gets past the sign-in
        // check, so the missing key is what stops the switch-on.
        AppModel::Services services = m_rig->services();
        services.accountStore = account;
        m_rig->makeApp(Screen::updates, services);
        m_rig->openLinkedSample();
        ReviewAlertsModel keyless(m_rig->app());
        QCoro::waitFor(keyless.setAlerts(true));
        QCOMPARE(keyless.error(), QStringLiteral("Connect App Store Connect first."));
        // Stopping early has to clear the busy state as well, or the switch would stay blocked.
        QVERIFY(!keyless.isBusy());
    }

    void buildsAppearOnTheRefresh()
    {
        ProjectRecord *project = linkOnPeers(true);
        QVERIFY(project);
        BuildPickerModel picker(m_rig->app(), project->version());
        // One held wait means that the picker has read the list once, found it empty and is
        // waiting for its next round. Nothing more is fetched until release().
        QVERIFY(QTest::qWaitFor([&] { return m_held.waiting == 1; }));
        QCOMPARE(picker.ready().size(), 0);
        QVERIFY(picker.emptyLine().startsWith("No " + project->version() + " build yet."));
        QCOMPARE(picker.checkedLine(), QStringLiteral("checked 10:00 AM"));

        FakeASCAppModel &apps = *m_rig->ascApps();
        apps.addPreReleaseVersion(*project->ascAppID(), "pre-1", project->version(), "IOS");
        apps.addBuild(*project->ascAppID(), "b-2", {{"version", "12"}, {"uploadedDate", "2031-05-04T09:00:00Z"},
                                                     {"processingState", "PROCESSING"}, {"expired", false}}, "pre-1");
        apps.addBuild(*project->ascAppID(), "b-1", {{"version", "11"}, {"uploadedDate", "2031-05-04T08:00:00Z"},
                                                     {"processingState", "VALID"}, {"expired", false}}, "pre-1");
        m_held.release();
        // release() cleared the count, so reaching 1 again shows that the second round has been
        // read to its end.
        QVERIFY(QTest::qWaitFor([&] { return m_held.waiting == 1; }));
        QCOMPARE(picker.processing().size(), 1);
        QCOMPARE(picker.processing().first().title, project->version() + " (12) · processing at Apple");
        QCOMPARE(picker.ready().size(), 1);
        QCOMPARE(picker.ready().first().title, project->version() + " (11)");
        // Uploaded at 08:00 and read at 10:00 by the rig's clock, which makes 2 hours. Build 12 is
        // the newer one, but as Apple is still processing it, it belongs to the other list.
        QCOMPARE(picker.ready().first().uploaded, QStringLiteral("uploaded 2 hours ago"));
        QCOMPARE(picker.emptyLine(), QString());
    }

    // A sheet can close as the list comes in: its picker goes in the middle of telling about it.
    void aPickerGoneWithItsFirstListWaitsNoMore()
    {
        ProjectRecord *project = linkOnPeers(true);
        QVERIFY(project);
        // Earlier tests may have left a count behind, so the check at the end compares with this
        // number and not with 0.
        const int waitingBefore = m_held.waiting;
        // A raw pointer, because the handler below deletes the picker while the picker is still
        // emitting. After telling of a change, the model must therefore check that it still exists
        // before it touches its own members or starts another wait.
        auto *picker = new BuildPickerModel(m_rig->app(), project->version());
        bool told = false;
        QObject::connect(picker, &BuildPickerModel::changed, [&] {
            told = true;
            delete picker;
        });
        QVERIFY(QTest::qWaitFor([&] { return told; }));
        // Gives a coroutine that ran on after the deletion time to reach sleep(), where it would
        // be counted.
        QTest::qWait(20);
        QCOMPARE(m_held.waiting, waitingBefore);
    }

    void checklistOfAFirstSubmission()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        SubmissionSummaryModel summary(m_rig->app());
        QVERIFY(summary.title().startsWith(QStringLiteral("First submission · ")));
        QCOMPARE(summary.subtitle(), QStringLiteral("Everything below is what customers will see at launch."));
        QCOMPARE(summary.changesHeading(), QStringLiteral("Listing"));
        const QStringList titles = checkTitles(summary);
        QCOMPARE(titles.size(), 4); // no What's New, age rating, content rights or price
        QCOMPARE(titles.at(0), "✕ Needs a " + project->version() + " build");
        QCOMPARE(titles.at(3), QStringLiteral("✕ App Review contact missing [Edit review info →]"));
        // Without an attached build the card offers the build picker; checklistOfAnUpdate() shows
        // that it goes once a build is there.
        QVERIFY(summary.pickerShown());
        // The number is the row's place in the list, so 3 is the contact row checked above. Its
        // action goes to the listing screen and names the part to bring into view.
        summary.runAction(3);
        QCOMPARE(m_rig->app()->listingFocus(), QStringLiteral("review"));
        QCOMPARE(m_rig->app()->screen(), Screen::listing);
    }

    void checklistOfAnUpdate()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        // Some facts are left incomplete on purpose: a demo account is required but has an empty
        // name, 3 of 5 age questions are answered, and content rights are not set at all. Each has
        // to give a failed row, while the base price "0.0" counts as answered and reads "Free".
        ImportedListing::Submission facts(true, true);
        facts.buildNumber = QStringLiteral("37");
        facts.reviewContactEmail = QStringLiteral("a@b.c");
        facts.reviewContactPhone = QStringLiteral("+1 555");
        facts.demoAccountRequired = true;
        facts.demoAccountName = QString();
        facts.ageRatingAnswered = 3;
        facts.ageRatingQuestions = 5;
        facts.basePrice = QStringLiteral("0.0");
        storeSubmission(project, facts);
        SubmissionSummaryModel summary(m_rig->app());
        const QStringList titles = checkTitles(summary);
        QCOMPARE(titles.at(0), "✓ Build " + project->version() + " (37) attached");
        QVERIFY(titles.contains(QStringLiteral("✕ Demo account missing [Edit review info →]")));
        // The questionnaire is answered in Velmo: the row leads to it.
        const qsizetype age = titles.indexOf(QStringLiteral("✕ Age rating: 3/5 answered [Answer it →]"));
        // indexOf() gives -1 when the row is missing, and at() must not be called with that, so
        // this check comes first.
        QVERIFY(age >= 0);
        QVERIFY(!summary.checks().at(age).detail.contains(QStringLiteral("App Store Connect")));
        QVERIFY(titles.contains(QStringLiteral("✕ Content rights not declared")));
        QVERIFY(titles.contains(QStringLiteral("✓ Price: Free")));
        QVERIFY(!summary.pickerShown());
        summary.runAction(int(age));
        QCOMPARE(m_rig->app()->screen(), Screen::distribution);
        QCOMPARE(m_rig->app()->screenFocus(), QStringLiteral("age"));
        m_rig->app()->navigate(Screen::updates);
        const auto ok = std::count_if(titles.begin(), titles.end(), [](const QString &t) { return t.startsWith("✓"); });
        // The expected count is taken from the marks of the rows themselves, so the sentence and
        // the list can't drift apart.
        QCOMPARE(summary.readiness(), QString::number(ok) + " of " + QString::number(titles.size()) + " ready");

        // A version planned on this computer: the push row first, and the build counts no more.
        project->setAscVersionEditable(false);
        // Build 37 belongs to the version already at Apple, so it doesn't count for 9.0 and the
        // row asks for a build again. The push row comes before it, because 9.0 does not exist at
        // App Store Connect yet.
        project->setPlannedVersion(QStringLiteral("9.0"));
        QVERIFY(summary.title().endsWith(QStringLiteral("(on this computer) · what goes to App Review")));
        QCOMPARE(checkTitles(summary).at(0), QStringLiteral("✕ Version 9.0 is only on this computer [Push 9.0… →]"));
        QCOMPARE(checkTitles(summary).at(1), QStringLiteral("✕ Needs a 9.0 build"));
        summary.runAction(0);
        QVERIFY(m_rig->app()->focusVersion());
        QCOMPARE(m_rig->app()->screen(), Screen::updates);
    }

    // The checklist tells of a save only when something it shows changed, and not at all while its
    // page is hidden; shown again, it catches up.
    void checklistFollowsSavesWhileActive()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        SubmissionSummaryModel summary(m_rig->app());
        QSignalSpy changed(&summary, &SubmissionSummaryModel::changed);
        const auto editDescription = [&](const QString &text) {
            m_rig->store().edit(text, ListingFieldKey::description, project, project->primaryLocale(),
                                QStringLiteral("user"));
        };
        const QString before = summary.readiness();
        QVERIFY(!summary.changes().isEmpty());

        // A save of what the card doesn't show: the project's colour.
        const qint64 revision = m_rig->store().revision();
        // Picks whichever of the two colours the project doesn't have, so the save always has a
        // real change to store.
        project->setColorHex(project->colorHex() == QStringLiteral("#123456") ? QStringLiteral("#654321")
                                                                               : QStringLiteral("#123456"));
        m_rig->store().save();
        // Shows that a save really took place. Without it, a count of 0 below could just mean that
        // nothing had been stored.
        QVERIFY(m_rig->store().revision() != revision);
        QCOMPARE(changed.count(), 0);

        editDescription(QStringLiteral("A description written for the checklist test"));
        QCOMPARE(changed.count(), 1);
        const QList<SubmissionChangeRow> shown = summary.changes();

        summary.setActive(false);
        editDescription(QStringLiteral("Another description, saved while the page is hidden"));
        QCOMPARE(changed.count(), 1);
        // Catching up happens within this call, so the count is 2 straight away, with no wait.
        summary.setActive(true);
        QCOMPARE(changed.count(), 2);
        QVERIFY(summary.changes() != shown);
        // A rewritten description changes the rows of what customers will see, but not how many
        // checks pass.
        QCOMPARE(summary.readiness(), before);
        // Nothing new since: shown again, it stays quiet.
        summary.setActive(false);
        summary.setActive(true);
        QCOMPARE(changed.count(), 2);
    }

    // The version gate and the release card follow saves only while their page shows, and catch
    // up once when it shows again.
    void gateAndReleaseCardWaitWhileHidden()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        VersionGateModel gate(m_rig->app());
        ReleaseCardModel release;
        release.setApp(m_rig->app());
        QSignalSpy gateChanged(&gate, &VersionGateModel::changed);
        QSignalSpy releaseChanged(&release, &ReleaseCardModel::stateChanged);
        const auto save = [&](const QString &text) {
            m_rig->store().edit(text, ListingFieldKey::description, project, project->primaryLocale(),
                                QStringLiteral("user"));
        };

        save(QStringLiteral("A description saved while the page shows"));
        // Only "at least one" is asked here, since a single save may lead to more than one signal
        // while the page shows. The exact count matters for catching up.
        QVERIFY(gateChanged.count() > 0);
        QVERIFY(releaseChanged.count() > 0);

        gate.setActive(false);
        release.setActive(false);
        // Cleared after the models were switched off, so a signal sent by the switch itself would
        // not be counted against the saves.
        gateChanged.clear();
        releaseChanged.clear();
        // Two saves while hidden, so the single signal expected later shows that catching up
        // happens once and not once for each save.
        save(QStringLiteral("One saved while it is hidden"));
        save(QStringLiteral("And another"));
        QCOMPARE(gateChanged.count(), 0);
        QCOMPARE(releaseChanged.count(), 0);

        gate.setActive(true);
        release.setActive(true);
        QCOMPARE(gateChanged.count(), 1);
        QCOMPARE(releaseChanged.count(), 1);
        // Nothing new since: hidden and shown again, they stay quiet.
        gate.setActive(false);
        release.setActive(false);
        gate.setActive(true);
        release.setActive(true);
        QCOMPARE(gateChanged.count(), 1);
        QCOMPARE(releaseChanged.count(), 1);
    }

    // Another screen asks for the gate: it goes on top with its outline, and back after the wait.
    void focusMovesTheGate()
    {
        AppModel::Services services = m_rig->services();
        // The gate stays on top for as long as a wait lasts. Holding that wait gives the test time
        // to look at the outlined state, however slow the machine is.
        services.sleeper = &m_held;
        m_rig->makeApp(Screen::updates, services);
        m_rig->openLinkedSample();
        UpdatesScreenModel screen(m_rig->app());
        QVERIFY(!screen.gateOnTop());
        m_rig->app()->setFocusVersion(true);
        QVERIFY(screen.gateOnTop());
        QVERIFY(screen.gateOutlined());
        QTRY_VERIFY(m_held.waiting >= 1);
        m_held.release();
        // When the wait ends the app's own flag is cleared, and the gate's place and outline
        // follow it. The check polls because the waiting coroutine may resume only later.
        QTRY_VERIFY(!m_rig->app()->focusVersion());
        QVERIFY(!screen.gateOnTop());
        QVERIFY(!screen.gateOutlined());
    }

    // The release settings show for a linked project, the live one's rollout included, but not while
    // a next version waits on this computer to be pushed.
    void releaseSlotFollowsTheVersion()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        UpdatesScreenModel screen(m_rig->app());
        project->setAscVersionEditable(true);
        QVERIFY(screen.releaseShown());
        project->setAscVersionEditable(false);
        QVERIFY(screen.releaseShown());
        project->setPlannedVersion(QStringLiteral("9.0"));
        QVERIFY(!screen.releaseShown());
        // The planned version is taken away again, so that the missing app ID is the only thing
        // left that can hide the settings.
        project->setPlannedVersion(std::nullopt);
        project->setAscAppID(std::nullopt);
        QVERIFY(!screen.releaseShown());
    }

    void alertEventsOfTheApp()
    {
        FeedAccount feed;
        // Event n is 7 - n hours old: event 5 is 2 hours old and event 1 is 6 hours old. Event 6
        // is the newest but belongs to another app.
        for (qint64 id = 1; id <= 6; ++id) {
            ReviewEvent event;
            event.id = id;
            event.app_id = id == 6 ? QStringLiteral("other") : QStringLiteral("6450000000");
            event.event_type = QStringLiteral("appStoreVersionAppVersionStateUpdated");
            event.new_value = QStringLiteral("STATE_") + QString::number(id);
            event.created_at = m_rig->clock().now().addSecs(-3600 * (7 - id));
            feed.events.append(event);
        }
        AppModel::Services services = m_rig->services();
        services.account = &feed;
        m_rig->makeApp(Screen::updates, services);
        m_rig->openLinkedSample();
        // The poll is finished before the model is made, so the events are already with the app
        // and no waiting is needed.
        QCoro::waitFor(m_rig->app()->pollReviewAlerts());
        ReviewAlertsModel alerts(m_rig->app());
        QStringList rows;
        for (const ReviewEventRow &row : alerts.events())
            rows << row.title + " · " + row.when;
        // Newest first and four at most: event 6 is dropped for its app and event 1 because the
        // list is full. "STATE_5" is shown as "State 5".
        QCOMPARE(rows, (QStringList{"State 5 · 2 hours ago", "State 4 · 3 hours ago", "State 3 · 4 hours ago",
                                    "State 2 · 5 hours ago"}));
    }

    void buildsCardLists()
    {
        ProjectRecord *project = linkOnPeers(true);
        QVERIFY(project);
        FakeASCAppModel &apps = *m_rig->ascApps();
        apps.addPreReleaseVersion(*project->ascAppID(), "pre-1", project->version(), "IOS");
        // One build a day from May 1 to May 20, with the day padded to two digits, so build 3 is
        // dated 2031-05-03. Twenty are more than the card shows, and 15 rows are expected.
        for (int n = 1; n <= 20; ++n)
            apps.addBuild(*project->ascAppID(), QStringLiteral("b-%1").arg(n),
                          {{"version", QString::number(n)}, {"uploadedDate", QStringLiteral("2031-05-%1T09:00:00Z").arg(n, 2, 10, QLatin1Char('0'))},
                           {"processingState", "VALID"}, {"expired", false}}, "pre-1");
        BuildsCardModel card(m_rig->app());
        QTRY_VERIFY(card.isListed());
        QCOMPARE(card.rows().size(), 15);
        QVERIFY(card.rows().first().attachable);
        QCOMPARE(card.rows().first().attachTitle, "Attach to " + project->version());

        // A failed listing keeps the rows and says why.
        m_rig->appStoreConnect()->enqueue("GET", "/v1/builds",
                                          ScriptedAnswer::json(403, "{\"errors\":[{\"status\":\"403\",\"code\":\"FORBIDDEN_ERROR\",\"title\":\"x\",\"detail\":\"No.\"}]}"));
        // This load gets the refusal queued above. The rows have to survive it, as an empty list
        // would read as if there were no builds.
        QCoro::waitFor(card.load());
        QCOMPARE(card.rows().size(), 15);
        QVERIFY(!card.error().isEmpty());
    }

    void removalFromReview()
    {
        ProjectRecord *project = linkOnPeers();
        QVERIFY(project);
        project->setAscVersionState(QStringLiteral("WAITING_FOR_REVIEW"));
        project->setUserMarkedSubmittedAt(m_rig->clock().now());
        UpdatesScreenModel screen(m_rig->app());
        QCOMPARE(screen.removeConfirmation().title, "Remove " + project->version() + " from App Review?");
        QVERIFY(screen.removeConfirmation().destructive);
        // The record says "waiting", but the fake holds no submission yet. The answer has to come
        // from what App Store Connect lists and not from the record.
        QCoro::waitFor(screen.removeFromReview());
        QCOMPARE(screen.reviewAction(), QStringLiteral("Nothing is waiting for or in review right now."));

        m_rig->ascApps()->addReviewSubmission(*project->ascAppID(), "sub-1",
                                               QJsonObject{{"state", "WAITING_FOR_REVIEW"}, {"platform", "IOS"}});
        screen.askRemove();
        QCoro::waitFor(screen.removeFromReview());
        QVERIFY(!screen.confirmRemove());
        QCOMPARE(screen.reviewAction(), "Pulled back. " + project->version() + " is editable again; resubmit when ready.");
        // The version is no longer submitted, so the user's own mark goes with it; left in place
        // it would still put the project at stage 2.
        QCOMPARE(project->userMarkedSubmittedAt(), std::nullopt);
    }

    void gateAttachesAProcessedBuild()
    {
        QVERIFY(linkWithAProcessedBuild());
        VersionGateModel gate(m_rig->app());
        QCOMPARE(gate.gateState(), QStringLiteral("connected"));
        QVERIFY(gate.renumberOffered());
        // The buttons appear once the builds have been listed, and the number passed to attach()
        // below is a place in this list, so the test waits for exactly this one entry.
        QTRY_COMPARE(gate.buildButtons(), QStringList{QStringLiteral("Attach build 11")});
        QCoro::waitFor(gate.attach(0));
        QCOMPARE(gate.error(), QString());
        // Attaching sets the version's build relationship and changes nothing on the build itself,
        // so the path carries the version's ID.
        QCOMPARE(requestCount("PATCH", "/v1/appStoreVersions/" + versionID + "/relationships/build"), 1);
    }

    // A gate can go as it turns busy: then no build is attached.
    void aGateGoneAsItStartsAttachingSendsNothing()
    {
        QVERIFY(linkWithAProcessedBuild());
        auto *gate = new VersionGateModel(m_rig->app());
        QTRY_COMPARE(gate->buildButtons(), QStringList{QStringLiteral("Attach build 11")});
        // The signal can come for other reasons too, so the gate is deleted only once it says that
        // it is working: after attach() has begun but before anything is sent.
        QObject::connect(gate, &VersionGateModel::changed, [gate] {
            if (gate->isWorking())
                delete gate;
        });
        // The task has to come to its end although the gate is gone, or this wait would never
        // return.
        QCoro::waitFor(gate->attach(0));
        QTest::qWait(20);
        QCOMPARE(requestCount("PATCH", "/v1/appStoreVersions/" + versionID + "/relationships/build"), 0);
    }

    void versionGateTexts()
    {
        m_rig->makeApp(Screen::updates);
        ProjectRecord *project = m_rig->openLinkedSample();
        // With only two parts the missing third counts as 0: patch makes 1.2.1, minor 1.3 and
        // major 2.0.
        project->setVersion(QStringLiteral("1.2"));
        project->setAscVersionEditable(false);
        project->setAscVersionState(QStringLiteral("READY_FOR_DISTRIBUTION"));
        VersionGateModel gate(m_rig->app());
        QCOMPARE(gate.gateState(), QStringLiteral("locked"));
        QCOMPARE(gate.title(), project->name() + " 1.2 is ready for distribution. Start the next version to change your listing.");
        QVERIFY(gate.hint().startsWith("You choose patch (1.2.1), minor (1.3) or major (2.0)."));
        gate.startNextVersion();
        QVERIFY(gate.sheet());
        // Nothing was chosen in the sheet, so this also checks that the patch step is the preset:
        // 1.2 becomes 1.2.1. The version is only planned on this computer, which is why the gate
        // turns "local" and not "connected".
        QCoro::waitFor(gate.sheet()->create());
        QCOMPARE(project->plannedVersion(), QStringLiteral("1.2.1"));
        QTRY_VERIFY(!gate.sheet());
        QCOMPARE(gate.gateState(), QStringLiteral("local"));
        QCOMPARE(gate.title(), QStringLiteral("Version 1.2.1 · on this computer only"));
        QVERIFY(gate.canPush());
        // Changes the rig's connection under a gate that already exists, so canPush() has to look
        // at the connection on each call.
        m_rig->connection.connected = false;
        QVERIFY(!gate.canPush());

        // Discarding the planned version but keeping the drafts locks the listing again.
        m_rig->store().edit(QStringLiteral("A new description"), ListingFieldKey::description, project,
                            project->primaryLocale(), QStringLiteral("user"));
        // The edit above gives the project a draft to keep, which the choice "keep my drafts" is
        // about.
        gate.askDiscardVersion();
        QCOMPARE(gate.discardTitle(), QStringLiteral("Discard version 1.2.1?"));
        QCOMPARE(gate.discardKeepTitle(), QStringLiteral("Discard 1.2.1, keep my drafts"));
        // The argument keeps the drafts. The planned version goes, so the gate is locked again as
        // it was at the start, but it now offers to discard the local changes that remain.
        gate.discardVersion(true);
        QVERIFY(!gate.discarding());
        QCOMPARE(project->plannedVersion(), std::nullopt);
        QCOMPARE(gate.gateState(), QStringLiteral("locked"));
        QVERIFY(gate.discardLocalTitle().startsWith(QStringLiteral("Discard ")));
        QCOMPARE(project->changes().last()->note(), QStringLiteral("Discarded version 1.2.1 (it was only on this computer)"));
    }
};

// The .moc include has to follow both Q_OBJECT classes defined above, HeldSleeper and the test
// itself, because the generated code needs their full definitions.
QTEST_MAIN(TestRelease)
#include "tst_release.moc"
