/*
 * Drives the release updates screen through a ScreenRig against a loopback App Store Connect peer,
 * comparing pictures with stored goldens and clicking through replies, version changes and
 * submission. Each test or data row gets a fresh rig from init, fills it with makeFixture, and
 * only then shows the QML page, so changes to the project's state are made and saved in between.
 * Results are read in three places: the QML items found by name, the project and app models, and
 * the requests the peer has recorded. Much of the screen updates asynchronously, so the tests poll
 * with the QTRY macros before they touch an item that appears later.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "distribution/ReleaseCardModel.h"

#include "ChangeRecord.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QCoroSignal>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <unicode/locid.h>

namespace {

// VELMO_SOURCE_DIR has to be a macro holding a string literal, because it is joined to the literal
// after it at compile time.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/release");
}

// The build picker's minute-long waits never end here.
class NeverSleeper final : public QObject, public Sleeper
{
    Q_OBJECT
public:
    // Suspends on a signal that nothing here emits, so code awaiting a sleep stays at that point
    // whatever duration it passed.
    QCoro::Task<> sleep(double) override { co_await qCoro(this, &NeverSleeper::never); }
Q_SIGNALS:
    void never();
};

} // namespace

class TestReleaseViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Handed to the app services by address, so it has to outlive the app. It does: cleanup drops
    // the rig after each row, while this member lives as long as the test object.
    NeverSleeper m_sleeper;
    // Set by makeFixture from the current rig. Cleanup does not clear it, so a test may use it
    // only after its own makeFixture call has succeeded.
    ProjectRecord *m_project = nullptr;

    // The linked sample, its version being prepared in App Store Connect with two customer reviews
    // (one answered) on the loopback peer, a submission record and an applied snapshot.
    bool makeFixture()
    {
        ConnectionModel *asc = m_rig->connectAppStoreConnect();
        if (!asc)
            return false;
        // The peer and the app then tell time by the same rig clock.
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        // The connection and the sleeper have to be in place before makeApp, which receives this
        // set of services.
        AppModel::Services services = m_rig->services();
        services.connection = asc;
        services.sleeper = &m_sleeper;
        m_rig->makeApp(Screen::updates, services);
        m_project = m_rig->openLinkedSample();
        using Key = FakeASCAppModel::Key;
        FakeASCAppModel &apps = *m_rig->ascApps();
        const QString app = *m_project->ascAppID();
        apps.addApp(app, QJsonObject{{"name", m_project->name()}, {"bundleId", "com.loop.app"}});
        // rev-1 is both the newer review and the first one related to the app, and the tests rely
        // on it being row 0 with rev-2 as row 1: they look for deleteReply:0 and reply:1.
        apps.put("customerReviews", "rev-1",
                 QJsonObject{{"rating", 5}, {"title", "Finally a calorie app that gets it"},
                             {"body", "Snap, done. The portions are spot on and it never nags me."},
                             {"reviewerNickname", "kimcooks"}, {"territory", "USA"},
                             {"createdDate", "2031-05-02T10:00:00-07:00"}});
        apps.put("customerReviewResponses", "resp-1",
                 QJsonObject{{"responseBody", "Thank you, Kim! Portion sizes got smarter in 2.4."}, {"state", "PENDING_PUBLISH"}});
        // This relation is what makes rev-1 an answered review. rev-2 gets none, so its row offers
        // a reply instead.
        apps.relateOne(Key{"customerReviews", "rev-1"}, "response", Key{"customerReviewResponses", "resp-1"});
        apps.put("customerReviews", "rev-2",
                 QJsonObject{{"rating", 3}, {"title", "Good, but"}, {"body", "Please add a widget for the home screen."},
                             {"reviewerNickname", "theo"}, {"territory", "DEU"},
                             {"createdDate", "2031-04-28T08:00:00+02:00"}});
        apps.relate(Key{"apps", app}, "customerReviews", Key{"customerReviews", "rev-1"});
        apps.relate(Key{"apps", app}, "customerReviews", Key{"customerReviews", "rev-2"});
        // The version string comes from the project, so the peer and the local record agree, and
        // the id must match the one set on the project below.
        apps.addVersion(app, QStringLiteral("ver-1"),
                        QJsonObject{{"versionString", m_project->version()}, {"releaseType", "AFTER_APPROVAL"}});
        m_project->setAscVersionID(QStringLiteral("ver-1"));
        m_project->setAscVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        ProjectStore &store = m_rig->store();
        store.snapshot(m_project, QStringLiteral("Applied 2.4"), QStringLiteral("applied"), 64);
        // Dated from the rig's clock, 10800 seconds back, so the record is three hours old by that
        // clock whatever the real time is.
        m_project->appendChange(new ChangeRecord(std::nullopt, QStringLiteral("submission"), QString(),
                                                 QStringLiteral("canceled"), QStringLiteral("user"),
                                                 QStringLiteral("Removed 2.4 from App Review"),
                                                 m_rig->clock().now().addSecs(-3 * 3600)));
        store.save();
        return true;
    }

    std::unique_ptr<QQuickView> show(QSize size, ScreenRig::Scheme scheme)
    {
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("release/UpdatesScreen.qml")), size, scheme);
    }

    // Gives an item's place in scene coordinates, rounded outwards to whole pixels and widened by
    // 4 on the left, top and right and by 10 at the bottom. An item of 600 by 200 at (20, 100)
    // becomes 608 by 214 at (16, 96). A name that is not found gives an empty rectangle, which the
    // caller checks before cropping.
    static QRect itemRect(QQuickView &view, const QString &name)
    {
        QQuickItem *item = ScreenRig::find(view, name);
        if (!item)
            return {};
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect().adjusted(-4, -4, 4, 10);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // ICU functions do nothing when the status they are given already holds a failure, so it
        // has to start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
        // The locale and time zone are process-wide and are set before the first rig exists, so
        // formatted dates and numbers do not follow the machine's settings. In UTC, the first
        // review's 10:00 at -07:00 is 17:00 on the same day.
        qputenv("TZ", "UTC");
    }

    // Qt Test calls init and cleanup around each data row, not just each function, so requests and
    // project changes do not carry over from one row to the next.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    void goldens_data()
    {
        // QFETCH looks columns up by name and type, so these have to match the variables in
        // goldens exactly.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << QSize(1100, 2600) << ScreenRig::Scheme::light << "light-full";
        QTest::newRow("dark full") << QSize(1100, 2600) << ScreenRig::Scheme::dark << "dark-full";
        // The narrower window is also taller, 3400 against 2600, since the crops below need the
        // lower cards inside the picture.
        QTest::newRow("light compact") << QSize(720, 3400) << ScreenRig::Scheme::light << "light-compact";
        QTest::newRow("dark compact") << QSize(720, 3400) << ScreenRig::Scheme::dark << "dark-compact";
    }

    // The top of the screen (header, the submission card and the checklist), the reviews card and
    // the release card.
    void goldens()
    {
        QFETCH(QSize, size);
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(QString, name);
        QVERIFY(makeFixture());
        auto view = show(size, scheme);
        QVERIFY(view);
        // This button belongs to the answered review, so its appearance shows that the reviews and
        // the reply have arrived from the peer.
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("deleteReply:0")));
        QQuickItem *releaseCard = ScreenRig::find(*view, QStringLiteral("releaseSlot"));
        QVERIFY(releaseCard);
        auto *releaseModel = releaseCard->property("model").value<ReleaseCardModel *>();
        QVERIFY(releaseModel);
        // The release card loads separately from the reviews. Without this wait the picture could
        // catch it half filled.
        QTRY_VERIFY(releaseModel->loaded());
        // All three crops come from this one settled picture, so they show the same moment. The
        // row "light full" yields updates-light-full.png, reviews-light-full.png and
        // releaseslot-light-full.png.
        const QImage picture = ScreenRig::settle(*view);
        VELMO_COMPARE_GOLDEN(picture.copy(0, 0, size.width(), 1400), goldenDir(), "updates-" + name + ".png");
        const QRect reviews = itemRect(*view, QStringLiteral("reviewsCard"));
        QVERIFY(!reviews.isEmpty());
        VELMO_COMPARE_GOLDEN(picture.copy(reviews), goldenDir(), "reviews-" + name + ".png");
        // The release settings of the distribution area, in their slot below the review alerts.
        const QRect release = itemRect(*view, QStringLiteral("releaseSlot"));
        QVERIFY(!release.isEmpty());
        VELMO_COMPARE_GOLDEN(picture.copy(release), goldenDir(), "releaseslot-" + name + ".png");
    }

    // A reply is typed and posted from its row; deleting one asks first.
    void reviewRepliesByHand()
    {
        QVERIFY(makeFixture());
        auto view = show({1100, 2600}, ScreenRig::Scheme::light);
        QVERIFY(view);
        FakeAppStoreConnect &asc = *m_rig->appStoreConnect();
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("reply:1")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("reply:1")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("draft:1")));
        // An empty draft must not be postable; the button is enabled only once text has been
        // typed.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("postReply:1"))->isEnabled());
        QVERIFY(ScreenRig::type(*view, QStringLiteral("draft:1"), QStringLiteral("A widget is on its way.")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("postReply:1"))->isEnabled());
        QVERIFY(ScreenRig::click(*view, QStringLiteral("postReply:1")));
        // Waits for the request to reach the peer, then for the editor to close, so the delete
        // steps start from a finished reply.
        QTRY_COMPARE(asc.requests("POST", "/v1/customerReviewResponses").size(), 1);
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("draft:1")));

        QVERIFY(ScreenRig::click(*view, QStringLiteral("deleteReply:0")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmTitle")));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("confirmTitle"))->property("text").toString(),
                 QStringLiteral("Delete your reply to “Finally a calorie app that gets it”?"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("cancelButton")));
        // The dialog has to be gone before the button beneath it is clicked again. Cancelling must
        // also have sent nothing, hence the count of zero before the second round confirms.
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("confirmTitle")));
        QCOMPARE(asc.requests("DELETE", "/v1/customerReviewResponses/resp-1").size(), 0);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("deleteReply:0")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmButton")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("confirmButton")));
        QTRY_COMPARE(asc.requests("DELETE", "/v1/customerReviewResponses/resp-1").size(), 1);
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("deleteReply:0")));
    }

    // A locked project starts its next version from the gate through the next-version sheet.
    void nextVersionFromTheGate()
    {
        QVERIFY(makeFixture());
        // Overrides the editable state left by makeFixture before the view is built, so the screen
        // opens on the gate.
        m_project->setAscVersionEditable(false);
        m_project->setAscVersionState(QStringLiteral("READY_FOR_SALE"));
        m_rig->store().save();
        auto view = show({1100, 1400}, ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("startNextVersion")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("createVersion")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("createVersion")));
        // Creating the version shows up first as a planned version in the project; the sheet then
        // closes and the screen offers to push it.
        QTRY_VERIFY(m_project->plannedVersion().has_value());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("createVersion")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("pushVersion")));
    }

    // The submission card's rows with a button or link of their own show with their state, and
    // they act: pulling the version back and releasing it ask first; changes not yet in App Store
    // Connect link to Preview & apply.
    void submissionRowButtons_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("in review") << "WAITING_FOR_REVIEW" << true << "removeFromReview" << "confirm";
        QTest::newRow("awaiting release") << "PENDING_DEVELOPER_RELEASE" << true << "releaseVersion" << "confirm";
        QTest::newRow("not linked") << "PREPARE_FOR_SUBMISSION" << false << "putOnAppStore" << "setup";
        // Needs no setup beyond makeFixture, which already leaves the project linked and in this
        // state.
        QTest::newRow("changes waiting") << "PREPARE_FOR_SUBMISSION" << true << "openPreview" << "preview";
    }
    void submissionRowButtons()
    {
        QFETCH(QString, state);
        QFETCH(bool, linked);
        QFETCH(QString, button);
        QFETCH(QString, outcome);
        QVERIFY(makeFixture());
        m_project->setAscVersionState(state);
        // Unlinking has to follow makeFixture, which dereferences the app id to fill the peer.
        if (!linked)
            m_project->setAscAppID(std::nullopt);
        m_rig->store().save();
        auto view = show({1100, 1400}, ScreenRig::Scheme::light);
        QVERIFY(view);
        QTRY_VERIFY(ScreenRig::find(*view, button));
        // An item can exist in the QML tree while hidden, so visibility is checked apart from
        // finding it.
        QVERIFY(ScreenRig::find(*view, button)->isVisible());
        QVERIFY(ScreenRig::click(*view, button));
        // The outcome column selects what to check: a confirmation dialog, the setup flag on the
        // app model, or the current screen. The first two may take a moment and are polled, while
        // the screen must already have changed when the click returns.
        if (outcome == u"confirm")
            QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmTitle")));
        else if (outcome == u"setup")
            QTRY_VERIFY(m_rig->app()->showAppStoreSetup());
        else
            QCOMPARE(m_rig->app()->screen(), Screen::preview);
    }

    // The submit sheet: typing the version arms the button; closing it clears the text.
    void submitSheetByHand()
    {
        QVERIFY(makeFixture());
        auto view = show({1100, 1400}, ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("submitForReview")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmVersion")));
        // Typing the project's own version keeps the test in step with the sample if its number
        // changes.
        QVERIFY(ScreenRig::type(*view, QStringLiteral("confirmVersion"), m_project->version()));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("submitToApple"))->isEnabled());
        QVERIFY(ScreenRig::click(*view, QStringLiteral("cancelSubmit")));
        // Waiting for the field to vanish makes sure the next lookup finds the reopened sheet's
        // field and not the one being closed. The submit button itself is never clicked.
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("confirmVersion")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("submitForReview")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("confirmVersion")));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("confirmVersion"))->property("text").toString(), QString());
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("submitToApple"))->isEnabled());
    }
};

// The classes with Q_OBJECT are defined in this source file, so their moc output is included after
// them, where the full definitions are known.
QTEST_MAIN(TestReleaseViews)
#include "tst_releaseviews.moc"
