/*
 * Checks the home page's model without a window: what its cards, counts, relative times, icons and
 * removal prompt show for a given store, and what the new project sheet creates. A rig made anew
 * for each test supplies the store, a clock moved by hand and a connection whose flags a test sets
 * directly. Tests that need existing projects usually insert and save them first, then make the
 * app model, then put a HomeModel on top, and read results back through the model or the records.
 * Cards are plain values, so a list taken earlier keeps its old contents and has to be read again
 * after a change.
 */
#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "home/HomeModel.h"
#include "home/NewProjectModel.h"
#include "home/ProjectCards.h"

#include "FakePublicStore.h"
#include "LocaleRecord.h"
#include "Market.h"
#include "MarketState.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "ScreenRig.h"

#include <QBuffer>
#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Encodes a real picture, since the icon fetch keeps only bytes that are an image. The result is
// also compared byte for byte with what a project stores, so an icon has to be kept as downloaded
// and not encoded again.
QByteArray pngBytes()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestHomeModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Inserts a project with one primary locale, en-US, that holds just a name, and gives it a
    // baseline snapshot. A project without `ascAppID` counts as local: its card offers no refresh
    // and no icon is looked up for it. Nothing else is filled in, which is why such projects have
    // blocking findings. The record belongs to the store's context once inserted.
    ProjectRecord *addProject(const QString &name, std::optional<QString> state = std::nullopt,
                              std::optional<QString> ascAppID = std::nullopt)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}}));
        project->setAscVersionState(state);
        project->setAscAppID(ascAppID);
        // Callers get the pointer that insert returns, so they go on with the record the context
        // holds.
        project = m_rig->store().context()->insert(project);
        m_rig->store().snapshot(project, "Project created", "baseline");
        // Gives the next project a later creation time. Tests address cards by position and count
        // on the oldest coming first, which equal times would leave undecided.
        m_rig->manualClock.advance(1);
        return project;
    }

    // Gives the first card with this name, or -1 when there is none. Some callers use the result
    // directly as an index, so there the name has to be on a card.
    static int indexOf(const QList<ProjectCardValue> &cards, const QString &name)
    {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards[i].name == name)
                return int(i);
        }
        return -1;
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // Runs after the test function has returned, also when a check failed midway, so the models a
    // test keeps as locals are gone before the rig they point into.
    void cleanup() { m_rig.reset(); }

    void emptyHomeCountsNothingAndOffersTheSample()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        QCOMPARE(home.appCount(), 0);
        QCOMPARE(home.appLabel(), QStringLiteral("apps"));
        QCOMPARE(home.inReviewCount(), 0);
        QCOMPARE(home.blockingCount(), 0);
        QVERIFY(!home.hasProjects());
        QVERIFY(home.cards().isEmpty());
        // The manual clock stands at 4 May 2031; the line is British whatever the locale.
        QCOMPARE(home.dateLine(), QStringLiteral("All apps \u00B7 4 May 2031"));

        // Adds the sample to the store, makes it the current project and moves on to the audit
        // screen. The counts below follow at once, without a wait for the event loop.
        home.exploreSample();
        QCOMPARE(home.appCount(), 1);
        QCOMPARE(home.appLabel(), QStringLiteral("app"));
        const ProjectCardValue card = home.cards().first();
        QCOMPARE(card.pill, (StatePill{"Sample app", "draft"}));
        QVERIFY(!card.showsRefresh);
        QCOMPARE(app.screen(), Screen::audit);
    }

    // A save tells the page only when a card or a count changed, and not at all while the page
    // is hidden; shown again, it catches up.
    void cardsFollowSavesWhileActive()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        home.exploreSample();
        ProjectRecord *sample = app.project();
        QVERIFY(sample);
        QSignalSpy changed(&home, &HomeModel::cardsChanged);

        // Something no card shows.
        const qint64 revision = m_rig->store().revision();
        sample->setCodeFactsForNobi(!sample->codeFactsForNobi());
        m_rig->store().save();
        // Shows that the save did reach the store. Without this, a silent signal could just mean
        // that nothing had been saved.
        QVERIFY(m_rig->store().revision() != revision);
        QCOMPARE(changed.count(), 0);

        sample->setName(QStringLiteral("Renamed"));
        m_rig->store().save();
        // The spy is read straight after the save, so the signal has to come within the call and
        // not from a later turn of the event loop.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(home.cards().first().name, QStringLiteral("Renamed"));

        home.setActive(false);
        sample->setName(QStringLiteral("Renamed while hidden"));
        m_rig->store().save();
        // Still the one signal from the first rename: the save made while hidden is not announced.
        QCOMPARE(changed.count(), 1);
        home.setActive(true);
        // Becoming active compares with what was last shown and tells the page once, however the
        // change came about while it was hidden.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(home.cards().first().name, QStringLiteral("Renamed while hidden"));
    }

    void withoutAStoreEverythingIsZero()
    {
        AppModel::Services services = m_rig->services();
        services.store = nullptr;
        services.connection = nullptr;
        AppModel &app = m_rig->makeApp(Screen::home, services);
        HomeModel home(&app);
        QCOMPARE(home.appCount(), 0);
        QCOMPARE(home.blockingCount(), 0);
        QVERIFY(home.cards().isEmpty());
        // With no store there is nowhere to put the sample, so the call has to do nothing rather
        // than fail.
        home.exploreSample();
        QCOMPARE(home.appCount(), 0);
    }

    void statePill_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        // A null string stands for a project without a state, which the test turns into an empty
        // optional.
        QTest::newRow("none") << QString() << "Local draft" << "draft";
        QTest::newRow("ready for sale") << "READY_FOR_SALE" << "Ready For Sale" << "ok";
        QTest::newRow("ready for distribution") << "READY_FOR_DISTRIBUTION" << "Ready For Distribution" << "ok";
        QTest::newRow("accepted") << "ACCEPTED" << "Accepted" << "ok";
        QTest::newRow("waiting") << "WAITING_FOR_REVIEW" << "Waiting For Review" << "review";
        QTest::newRow("in review") << "IN_REVIEW" << "In Review" << "review";
        QTest::newRow("rejected") << "REJECTED" << "Rejected" << "bad";
        QTest::newRow("metadata rejected") << "METADATA_REJECTED" << "Metadata Rejected" << "bad";
        QTest::newRow("invalid binary") << "INVALID_BINARY" << "Invalid Binary" << "bad";
        // A state outside the ok, review and bad groups falls back to the draft tone, while its
        // words are still made from its name: split at the underscores, the first character of
        // each piece kept and the rest in lower case.
        QTest::newRow("pending release") << "PENDING_DEVELOPER_RELEASE" << "Pending Developer Release" << "draft";
        // Compared exactly; the words keep a piece's first character as it stands.
        QTest::newRow("lower case") << "in_review" << "in review" << "draft";
    }

    void statePill()
    {
        QFETCH(QString, state);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        ProjectRecord *project = addProject("Timer", state.isNull() ? std::nullopt : std::optional(state));
        QCOMPARE(ProjectCards::statePill(*project), (StatePill{label, tone}));
    }

    void sampleStaysASampleWhateverItsState()
    {
        ProjectRecord *sample = SampleProjects::insert(m_rig->store());
        sample->setAscVersionState(QStringLiteral("REJECTED"));
        // Being a sample is decided before the state is looked at. An ordinary project in this
        // state would get "Rejected" with the tone "bad".
        QCOMPARE(ProjectCards::statePill(*sample), (StatePill{"Sample app", "draft"}));
    }

    void metaLine_data()
    {
        QTest::addColumn<int>("blocking");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("refreshFailed");
        QTest::addColumn<QString>("line");
        // In these rows -1 days stands for a project that was never imported, which reads as a
        // local project.
        QTest::newRow("local, nothing") << 0 << -1 << false << QStringLiteral("nothing blocking \u00B7 local project");
        QTest::newRow("one blocking") << 1 << -1 << false << QStringLiteral("1 blocking \u00B7 local project");
        QTest::newRow("yesterday") << 2 << 1 << false << QStringLiteral("2 blocking \u00B7 imported yesterday");
        QTest::newRow("three days") << 0 << 3 << false << QStringLiteral("nothing blocking \u00B7 imported 3 days ago");
        QTest::newRow("refresh failed")
            << 0 << 3 << true << QStringLiteral("nothing blocking \u00B7 refresh failed, last imported 3 days ago");
    }

    void metaLine()
    {
        QFETCH(int, blocking);
        QFETCH(int, daysAgo);
        QFETCH(bool, refreshFailed);
        QFETCH(QString, line);
        const QDateTime now(QDate(2031, 5, 4), QTime(10, 0), Qt::UTC);
        // A negative count gives no date at all; otherwise the date lies that many whole days
        // before `now`, so 1 reads "yesterday" and 3 reads "3 days ago".
        const std::optional<QDateTime> imported = daysAgo < 0 ? std::nullopt : std::optional(now.addDays(-daysAgo));
        // Fixes the language of the relative words, so the expected lines hold on a machine set to
        // another one. The default applies to the whole process and stays set after this test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(ProjectCards::metaLine(blocking, imported, now, refreshFailed), line);
    }

    // The meta lines follow the clock while the page shows, and stop while it is hidden.
    void metaLinesFollowTheClock()
    {
        ProjectRecord *live = addProject("Live", "READY_FOR_SALE", "222");
        // Taken from the clock after `addProject` has moved it, so the age is 11 seconds when the
        // model first builds the line.
        live->setLastImportedAt(m_rig->manualClock.now().addSecs(-11));
        m_rig->store().save();
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        QCOMPARE(home.metaLines().size(), 1);
        QVERIFY2(home.metaLines().first().endsWith(QStringLiteral("imported 11 seconds ago")),
                 qPrintable(home.metaLines().first()));
        QSignalSpy ticked(&home, &HomeModel::metaLinesChanged);
        m_rig->manualClock.advance(5);
        // The model's timer runs in real time while the text is worked out from the manual clock.
        // The wait only lets the timer fire; however long it takes, the age is 11 + 5 = 16
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!ticked.isEmpty(), 3000);
        QVERIFY(home.metaLines().first().endsWith(QStringLiteral("imported 16 seconds ago")));

        home.setActive(false);
        // Cleared after hiding, so that only ticks made while hidden are counted.
        ticked.clear();
        m_rig->manualClock.advance(5);
        // Longer than the one second after which a line counting seconds would be due, so a timer
        // left running would show up here.
        QTest::qWait(1500);
        QVERIFY(ticked.isEmpty());
    }

    // The page wakes for the next change of a relative time and not before: never for local projects
    // alone, and not at all while hidden.
    void clockWakesOnlyWhenALineWillChange_data()
    {
        QTest::addColumn<qint64>("importedSecondsAgo"); // -1: a local project
        QTest::addColumn<bool>("shown");
        QTest::addColumn<qint64>("wakesInMs");          // -1: the timer stands
        QTest::newRow("local project") << qint64(-1) << true << qint64(-1);
        // A line that counts seconds changes with the next second, hence 1000 ms.
        QTest::newRow("imported 11 seconds ago") << qint64(11) << true << qint64(1000);
        // 90 seconds reads as one minute and changes at 120, so 30 seconds remain.
        QTest::newRow("imported 90 seconds ago") << qint64(90) << true << qint64(30000);
        // 3 days and 2 hours reads as 3 days until the fourth is full, 22 hours later. In
        // milliseconds that is 79,200,000, which still fits the int a QTimer takes as interval.
        QTest::newRow("imported 3 days and 2 hours ago") << qint64(3 * 86400 + 7200) << true << qint64(22 * 3600 * 1000);
        QTest::newRow("hidden") << qint64(11) << false << qint64(-1);
    }

    void clockWakesOnlyWhenALineWillChange()
    {
        QFETCH(qint64, importedSecondsAgo);
        QFETCH(bool, shown);
        QFETCH(qint64, wakesInMs);
        ProjectRecord *project = addProject("Live", "READY_FOR_SALE", "222");
        if (importedSecondsAgo >= 0)
            project->setLastImportedAt(m_rig->manualClock.now().addSecs(-importedSecondsAgo));
        m_rig->store().save();
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        home.setActive(shown);
        // Finds the timer by type among the model's children, so it has to stay a child of the
        // model. A second QTimer child could be the one found instead.
        auto *tick = home.findChild<QTimer *>();
        QVERIFY(tick);
        QCOMPARE(tick->isActive(), wakesInMs >= 0);
        // The interval can be compared exactly because the manual clock stands still between
        // setting the import date and starting the timer.
        if (wakesInMs >= 0)
            QCOMPARE(qint64(tick->interval()), wakesInMs);
    }

    void relativeDateChangesIn_data()
    {
        QTest::addColumn<qint64>("aheadMs"); // negative in the past
        QTest::addColumn<qint64>("changesIn");
        // 500 ms later the age is 60 seconds and the wording goes over to minutes.
        QTest::newRow("59.5 s ago: the next second") << qint64(-59500) << qint64(500);
        QTest::newRow("59 min 30 s ago: the hour") << qint64(-(59 * 60 + 30) * 1000) << qint64(30000);
        // Half a day more makes 30 days, where the wording turns to months. Counting on in weeks
        // would give 35 days, so the nearer change has to win.
        QTest::newRow("29.5 days ago: months before the fifth week") << qint64(-(29 * 86400 + 43200) * 1000LL)
                                                                     << qint64(43200 * 1000LL);
        // 400 days reads as one year until 730 days are full: 730 - 400 = 330.
        QTest::newRow("400 days ago: the next year") << qint64(-400 * 86400 * 1000LL) << qint64(330 * 86400 * 1000LL);
        // After 30000 ms exactly 60 seconds remain, which still reads as one minute. One
        // millisecond more takes it below, hence 30001.
        QTest::newRow("90 s ahead: until under a minute") << qint64(90000) << qint64(30001);
    }

    void relativeDateChangesIn()
    {
        QFETCH(qint64, aheadMs);
        QFETCH(qint64, changesIn);
        const QDateTime now(QDate(2031, 5, 4), QTime(10, 0), Qt::UTC);
        const QDateTime date = now.addMSecs(aheadMs);
        QCOMPARE(LocaleNames::relativeDateChangesIn(date, now), changesIn);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The date stays fixed and `now` moves on, as it does for a card on the page. The text
        // must be the same one millisecond before the change and different at it, so a wait that
        // is too long or too short fails.
        QVERIFY(LocaleNames::relativeDate(date, now) == LocaleNames::relativeDate(date, now.addMSecs(changesIn - 1)));
        QVERIFY(LocaleNames::relativeDate(date, now) != LocaleNames::relativeDate(date, now.addMSecs(changesIn)));
    }

    // Five projects in mixed states: order, counts, search data, refresh and the card texts.
    void fiveProjectsInMixedStates()
    {
        ProjectRecord *sample = SampleProjects::insert(m_rig->store());
        // The sample does not go through `addProject`, so the clock is moved here to keep the
        // sample the oldest and therefore the first card.
        m_rig->manualClock.advance(1);
        ProjectRecord *waiting = addProject("Waiter", "WAITING_FOR_REVIEW", "111");
        ProjectRecord *live = addProject("Live", "READY_FOR_SALE", "222");
        addProject("Pending", "PENDING_DEVELOPER_RELEASE", "333");
        ProjectRecord *local = addProject("local notes");
        live->setLastImportedAt(m_rig->manualClock.now().addDays(-3));
        // Edits a copy of the market state, which reaches the record only through `setMarket`. A
        // single keyword signal is enough for the card to report search data.
        MarketState market = local->market();
        market.keywordSignals.append(KeywordSignal{.term = "notes", .storefront = "us",
                                                   .observedAt = m_rig->manualClock.now()});
        local->setMarket(market);
        m_rig->store().save();

        AppModel &app = m_rig->makeApp(Screen::home);
        m_rig->connection.connected = false;
        HomeModel home(&app);
        const QList<ProjectCardValue> cards = home.cards();
        QCOMPARE(cards.size(), 5);
        QCOMPARE(cards[0].id, sample->id());
        QCOMPARE(cards[1].name, QStringLiteral("Waiter"));
        QCOMPARE(cards[4].name, QStringLiteral("local notes"));
        QCOMPARE(home.appLabel(), QStringLiteral("apps"));
        // Only "Waiter" counts. A version pending the developer's release has already left review.
        QCOMPARE(home.inReviewCount(), 1);

        // Adds up the cards by hand, so the total the page shows is tied to what the single cards
        // say.
        int blocking = 0;
        for (const ProjectCardValue &card : cards) {
            blocking += card.blocking;
            QCOMPARE(card.accessibleName, card.name + ", score " + QString::number(card.score) + ", "
                         + QString::number(card.readiness) + "% ready");
            QVERIFY(card.readiness >= 0 && card.readiness <= 100);
            QVERIFY(card.metaLine.startsWith(card.blocking > 0 ? QString::number(card.blocking) + " blocking"
                                                               : QStringLiteral("nothing blocking")));
        }
        QCOMPARE(home.blockingCount(), blocking);
        QVERIFY(blocking > 0); // bare local projects lack what a submission needs

        // The name starts with a small letter; the initial is its capital.
        QCOMPARE(cards[4].initial, QStringLiteral("L"));
        QCOMPARE(cards[4].subtitle, QStringLiteral("iOS 1.0 \u00B7 en-US"));
        QVERIFY(cards[4].hasSearchData);
        QVERIFY(!cards[1].hasSearchData);
        QVERIFY(cards[2].metaLine.endsWith(QStringLiteral("imported 3 days ago")));
        QVERIFY(cards[4].metaLine.endsWith(QStringLiteral("local project")));

        // Linked projects show a refresh item, enabled only while connected and not importing.
        QVERIFY(cards[1].showsRefresh);
        // This card comes from the list read while the connection was off. The checks below call
        // `cards()` again, since this list does not change with the flags.
        QVERIFY(!cards[1].canRefresh);
        QVERIFY(!cards[4].showsRefresh);
        m_rig->connection.connected = true;
        QVERIFY(home.cards()[1].canRefresh);
        home.refreshProject(waiting->id().toString());
        QCOMPARE(m_rig->connection.reimported, QList<ProjectRecord *>{waiting});
        m_rig->connection.importing = true;
        QVERIFY(home.cards()[1].importing);
        QVERIFY(!home.cards()[1].canRefresh);
        home.refreshProject(waiting->id().toString());
        // Still one entry: a refresh asked for during an import is dropped, not queued.
        QCOMPARE(m_rig->connection.reimported.size(), 1);
        // A refresh that was refused says why on the card, and only on linked ones.
        QVERIFY(home.cards()[1].refreshNote.isEmpty());
        m_rig->connection.refreshFailed = QStringLiteral("App Store Connect didn't accept the key.");
        QCOMPARE(home.cards()[1].refreshNote, m_rig->connection.refreshFailed);
        QVERIFY(home.cards()[4].refreshNote.isEmpty());

        // A card opens its project's audit.
        home.openProject(live->id().toString());
        QCOMPARE(app.project(), live);
        QCOMPARE(app.screen(), Screen::audit);
        // Opening a project leaves the order of the cards as it was.
        QCOMPARE(indexOf(home.cards(), "Live"), 2);
    }

    void withoutAConnectionNoRefreshOrProgress()
    {
        // Linked and in review, so the missing refresh item below can only come from the missing
        // connection.
        addProject("Linked", "IN_REVIEW", "1");
        AppModel::Services services = m_rig->services();
        services.connection = nullptr;
        AppModel &app = m_rig->makeApp(Screen::home, services);
        HomeModel home(&app);
        const ProjectCardValue card = home.cards().first();
        QVERIFY(!card.showsRefresh);
        QVERIFY(!card.importing);
        QCOMPARE(home.importSubtitle(), QStringLiteral("Connect a Team Key first"));
        home.importFromAppStoreConnect();
        // Without a connection the import leads to the connect sheet.
        QVERIFY(app.showConnect());
    }

    void addCardsSetTheModelsFlags()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        QCOMPARE(home.importSubtitle(), QStringLiteral("Your apps, with everything already live"));
        home.startNewProject();
        QVERIFY(app.showNewProject());
    }

    void removalWaitsForConfirmation()
    {
        addProject("Timer");
        ProjectRecord *other = addProject("Other");
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        // The older of the two projects comes first, so this is the id of "Timer". It is kept as
        // text, the form in which the page passes ids.
        const QString timerID = home.cards().first().idText();

        QSignalSpy removing(&home, &HomeModel::removingChanged);
        home.askToRemove(timerID);
        QVERIFY(home.removing());
        const Confirmation asked = home.removeConfirmation();
        QCOMPARE(asked.title, QStringLiteral("Remove Timer from Velmo?"));
        QCOMPARE(asked.message, QStringLiteral("Deletes the local project, history and downloaded media. Nothing "
                                               "changes in App Store Connect."));
        QCOMPARE(asked.confirmTitle, QStringLiteral("Remove from this computer"));
        QVERIFY(asked.destructive);

        // Cancelling has to leave both projects in the store; only `confirmRemove` deletes.
        home.cancelRemove();
        QVERIFY(!home.removing());
        QCOMPARE(home.appCount(), 2);

        home.askToRemove(timerID);
        home.confirmRemove();
        QVERIFY(!home.removing());
        QCOMPARE(home.appCount(), 1);
        QCOMPARE(home.cards().first().id, other->id());
        // Two requests, one cancel and one confirm each switch `removing`. More signals than these
        // four are allowed.
        QVERIFY(removing.size() >= 4);
    }

    void iconsAreFetchedOneAtATimeForLinkedProjectsWithoutOne()
    {
        ProjectRecord *first = addProject("First", "READY_FOR_SALE", "1");
        addProject("Local");
        ProjectRecord *withIcon = addProject("Iconic", "READY_FOR_SALE", "2");
        // Any stored bytes count as an icon here. They need not decode, because the project is
        // skipped before anything is fetched.
        withIcon->setStoreIconData(QByteArray("png"));
        ProjectRecord *third = addProject("Third", "READY_FOR_SALE", "3");
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        QList<ProjectRecord *> asked;
        int running = 0;
        int most = 0;
        // Stands in for the real download and records who was asked for. It refers to the test's
        // locals after it resumes, which holds because `waitFor` returns only once the whole run
        // is over.
        home.setIconFetch([&](ProjectRecord *project) -> QCoro::Task<> {
            asked.append(project);
            most = std::max(most, ++running);
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            // Hands control back to the event loop for a moment. If fetches were started together,
            // the second would begin during this wait and `most` would reach 2; without a
            // suspension each would finish first and an overlap could not be seen.
            co_await timer;
            --running;
        });
        QCoro::waitFor(home.fetchMissingIcons());
        QCOMPARE(asked, (QList<ProjectRecord *>{first, third}));
        QCOMPARE(most, 1);
    }

    // Against the loopback public store: by id, else by bundle id; a refused download, bytes
    // that are no image, a project without an app and one with an icon are left as they are.
    void iconsComeFromThePublicStore()
    {
        FakePublicStore publicStore;
        QVERIFY(publicStore.start());
        const QString base = publicStore.baseURL().toString();
        const QByteArray png = pngBytes();
        publicStore.server().route("GET", "/art/good.png", {200, {{"Content-Type", "image/png"}}, png});
        // Answers with success, so only an attempt to read the bytes as a picture can tell that
        // this is no icon. The next route fails at the download itself.
        publicStore.server().route("GET", "/art/text.png", ScriptedAnswer::text(200, "not a picture"));
        publicStore.server().route("GET", "/art/gone.png", ScriptedAnswer::text(404, "Not Found"));
        publicStore.addToCatalog({{.id = 111, .name = "Linked", .iconURL = base + "/art/good.png"},
                                  {.id = 444, .name = "Bundled", .bundleID = "com.example.bundled",
                                   .iconURL = base + "/art/good.png"},
                                  {.id = 222, .name = "Refused", .iconURL = base + "/art/gone.png"},
                                  {.id = 333, .name = "Text", .iconURL = base + "/art/text.png"}});
        // Both addresses point to the loopback server, so lookups and downloads stay on this
        // machine.
        Market market(&m_rig->network, publicStore.baseURL(), publicStore.baseURL(), &m_rig->clock());

        // The oldest project is opened with the model: an unlinked one, so that the opening
        // fetches no icon of its own.
        ProjectRecord *local = addProject("Local");
        ProjectRecord *linked = addProject("Linked", "READY_FOR_SALE", "111");
        // The catalog has no app with id 999. The first lookup finds nothing and the second, by
        // bundle id, finds the entry 444.
        ProjectRecord *bundled = addProject("Bundled", "READY_FOR_SALE", "999");
        bundled->setBundleID(QStringLiteral("com.example.bundled"));
        ProjectRecord *refused = addProject("Refused", "READY_FOR_SALE", "222");
        ProjectRecord *text = addProject("Text", "READY_FOR_SALE", "333");
        ProjectRecord *iconic = addProject("Iconic", "READY_FOR_SALE", "555");
        // Not a picture, so it would differ from any downloaded icon: finding it unchanged shows
        // that it was not replaced.
        iconic->setStoreIconData(QByteArray("kept"));
        m_rig->store().save();

        AppModel::Services services = m_rig->services();
        services.publicStore = &market;
        services.network = &m_rig->network;
        AppModel &app = m_rig->makeApp(Screen::home, services);
        HomeModel home(&app);
        QSignalSpy cards(&home, &HomeModel::cardsChanged);
        QCoro::waitFor(home.fetchMissingIcons());

        QCOMPARE(linked->storeIconData(), std::optional<QByteArray>(png));
        QCOMPARE(bundled->storeIconData(), std::optional<QByteArray>(png));
        QVERIFY(!refused->storeIconData());
        QVERIFY(!text->storeIconData());
        QVERIFY(!local->storeIconData());
        QCOMPARE(iconic->storeIconData(), std::optional<QByteArray>("kept"));
        QVERIFY(cards.size() >= 2); // each stored icon is saved, and the cards follow
        QVERIFY(home.cards()[indexOf(home.cards(), "Linked")].iconSource.startsWith(QStringLiteral("data:image;base64,")));

        const QList<RecordedRequest> lookups = publicStore.requests(FakePublicStore::Route::lookup);
        QStringList asked;
        for (const RecordedRequest &request : lookups) {
            QCOMPARE(request.queryValue("country"), QStringLiteral("us"));
            asked.append(request.hasQueryItem("id") ? request.queryValue("id") : request.queryValue("bundleId"));
        }
        // One lookup per linked project in order of creation, with a second for "Bundled" after
        // its id was not found. "Local" and "Iconic" are never asked about, while 222 and 333 are
        // found and fail only at their pictures.
        QCOMPARE(asked, (QStringList{"111", "999", "com.example.bundled", "222", "333"}));

        // Shown again, only the projects still without an icon are asked about.
        publicStore.server().clearRequests();
        QCoro::waitFor(home.fetchMissingIcons());
        // "Refused" and "Text" are asked about again: a failed fetch is not remembered, so an icon
        // that appears later can still be picked up.
        QCOMPARE(publicStore.requests(FakePublicStore::Route::lookup).size(), 2);
    }

    void folderNote_data()
    {
        QTest::addColumn<QString>("link"); // "none", "there" or "gone"
        QTest::addColumn<QString>("note");
        QTest::newRow("not linked") << "none" << "";
        QTest::newRow("linked and there") << "there" << "";
        QTest::newRow("folder gone") << "gone" << "The linked code folder is no longer there. Link it again.";
    }

    // A card says when its project's linked code folder can no longer be used.
    void folderNote()
    {
        QFETCH(QString, link);
        QFETCH(QString, note);
        ProjectRecord *project = addProject("Linked");
        const QString folder = m_rig->dir().filePath("code");
        QVERIFY(QDir().mkpath(folder));
        if (link != u"none") {
            // A linked folder is stored both as a bookmark and as a path, so both are set here.
            project->setCodeBookmark(folder.toUtf8());
            project->setCodePath(folder);
        }
        // Removed after linking and before the model is made, so the record still names a folder
        // that is gone.
        if (link == u"gone")
            QVERIFY(QDir(folder).removeRecursively());
        m_rig->store().save();
        AppModel &app = m_rig->makeApp(Screen::home);
        HomeModel home(&app);
        QCOMPARE(home.cards().first().folderNote, note);
    }

    // --- new project sheet ---------------------------------------------------------------------

    void newProjectName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: the button stays disabled
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces and tabs") << " \t  " << "";
        QTest::newRow("only line breaks") << "\n\n" << "";
        // Only the ends are trimmed; the space inside the name stays.
        QTest::newRow("surrounded") << " \tFood Cal \n" << "Food Cal";
    }

    void newProjectName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        AppModel &app = m_rig->makeApp(Screen::home);
        app.setShowNewProject(true);
        NewProjectModel sheet;
        sheet.setApp(&app);
        // The sheet's starting values, checked before anything is typed.
        QCOMPARE(sheet.platform(), QStringLiteral("iOS"));
        QCOMPARE(sheet.category(), QStringLiteral("Productivity"));
        QCOMPARE(sheet.locale(), QStringLiteral("en-US"));
        QVERIFY(sheet.categoryChoices().contains(sheet.category()));
        sheet.setName(typed);
        QCOMPARE(sheet.canCreate(), !stored.isEmpty());
        // Called even when the button would be disabled, so `create` has to refuse an empty name
        // by itself and leave the sheet open.
        sheet.create();
        if (stored.isEmpty()) {
            QVERIFY(app.projects().isEmpty());
            QVERIFY(app.showNewProject());
            return;
        }
        QCOMPARE(app.projects().size(), 1);
        ProjectRecord *project = app.projects().first();
        QCOMPARE(project->name(), stored);
        QCOMPARE(project->platform(), QStringLiteral("iOS"));
        QCOMPARE(project->primaryLocale(), QStringLiteral("en-US"));
        QVERIFY(!app.showNewProject());
        QCOMPARE(app.screen(), Screen::audit);
    }

    // Creating fails without a store, and the sheet then stays open with the typed name still in
    // it. Cancelling closes it all the same.
    void newProjectWithoutAStoreStaysOpen()
    {
        AppModel::Services services = m_rig->services();
        services.store = nullptr;
        services.connection = nullptr;
        AppModel &app = m_rig->makeApp(Screen::home, services);
        app.setShowNewProject(true);
        NewProjectModel sheet;
        sheet.setApp(&app);
        sheet.setName(QStringLiteral("Timer"));
        sheet.create();
        QVERIFY(app.showNewProject());
        QCOMPARE(sheet.name(), QStringLiteral("Timer"));
        sheet.cancel();
        QVERIFY(!app.showNewProject());
    }
};

// Makes the application object, which the timers and coroutines above need for their event loop,
// and runs the private slots, taking the rows for a test from the slot with the same name and
// `_data`. The include after it brings in the meta-object code of a Q_OBJECT class declared in a
// .cpp file; without it the test does not link.
QTEST_MAIN(TestHomeModel)
#include "tst_homemodel.moc"
