/*
 * Renders the guided launch's stages in two sizes and two colour schemes and compares the pictures
 * with stored golden images. A test brings the project and the scripted pilot into a fixed state,
 * shows the stage through show(), and passes the settled picture on under a name built from the
 * state and suffix(). Steps are held or made to fail so that a run stands still at the moment
 * pictured. The review tests call draftLaunch() first and then thumbnailsLoaded(), which waits for
 * exactly the three screenshots drafted there.
 */
#include "AutopilotStagesFixture.h"

#include "autopilot/AutopilotReviewModel.h"

#include "CodeLink.h"
#include "MediaVault.h"
#include "ProductPlan.h"

#include <QJsonDocument>
#include <QPainter>
#include <QTest>

using Autopilot::Stage;

namespace {

// VELMO_SOURCE_DIR has to be a string literal, as it is joined with the path at compile time.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/autopilot");
const QSize full{900, 700};
const QSize compact{600, 700};

// {900, 700} with dark gives "dark-full.png". Any size other than full is named "-compact", so a
// third size would need its own suffix here or share the compact golden images.
QString suffix(QSize size, bool dark)
{
    return QString(dark ? "dark" : "light") + (size == full ? "-full" : "-compact") + ".png";
}

} // namespace

// The guided launch's later stages as golden renders, each as the sheet's content column shows
// it: a build stopped by a failure, a push under way, the review with a plan and new screenshots,
// the push confirmation over it, and the done stage with its to-dos and the push record open.
class TestAutopilotStagesViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<AutopilotStagesFixture> m_fixture;

    AutopilotStagesFixture &f() { return *m_fixture; }

    std::unique_ptr<QQuickView> show(const QString &kind, QSize size, bool dark)
    {
        auto view = f().show(kind, size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        // A null view is passed on unfitted, and the caller's QVERIFY reports it.
        if (view)
            ScreenRig::fitToContent(*view);
        return view;
    }

    // A drafted launch: the listing text, a plan of two new products and one kept, three new
    // screenshots of the primary locale, and the interview's App Store settings.
    bool draftLaunch()
    {
        ProjectRecord *project = f().project;
        ProjectStore &store = f().rig->store();
        const QString locale = project->primaryLocale();
        store.edit(QStringLiteral("Loop: Habit Tracker"), ListingFieldKey::name, project, locale, QStringLiteral("nobi"));
        store.edit(QStringLiteral("Small steps, every day"), ListingFieldKey::subtitle, project, locale,
                   QStringLiteral("nobi"));
        store.edit(QStringLiteral("habits,streak,routine,daily,goals,tracker,reminder"), ListingFieldKey::keywords,
                   project, locale, QStringLiteral("nobi"));
        store.edit(QStringLiteral("New: weekly reviews that show how far you came."), ListingFieldKey::promotionalText,
                   project, locale, QStringLiteral("nobi"));
        PlanResult plan;
        plan.summary = QStringLiteral("A monthly and a yearly plan with a week to try, next to the lifetime unlock you sell.");
        // Two products with the keep flag off and one with it on, so the products card shows both
        // "New" and "Keeps" lines. The yearly one has no offer, which gives the shorter line.
        plan.products = {
            PlanResult::Product(QStringLiteral("Pro Monthly"), QStringLiteral("loop.pro.monthly"),
                                QStringLiteral("AUTO_RENEWABLE"), QStringLiteral("Pro Monthly"), QString(),
                                QStringLiteral("ONE_MONTH"), QStringLiteral("$4.99"), QStringLiteral("1 week free"),
                                false, {}, {}),
            PlanResult::Product(QStringLiteral("Pro Yearly"), QStringLiteral("loop.pro.yearly"),
                                QStringLiteral("AUTO_RENEWABLE"), QStringLiteral("Pro Yearly"), QString(),
                                QStringLiteral("ONE_YEAR"), QStringLiteral("$29.99"), QString(), false, {}, {}),
            PlanResult::Product(QStringLiteral("Lifetime"), QStringLiteral("loop.lifetime"),
                                QStringLiteral("NON_CONSUMABLE"), QStringLiteral("Lifetime"), QString(),
                                QStringLiteral("NONE"), QStringLiteral("$59.99"), QString(), true, {}, {})};
        project->setCommercePlanData(QJsonDocument(plan.toJson()).toJson(QJsonDocument::Compact));

        // thumbnailsLoaded() waits for exactly three new screenshots, so the sample's own are
        // cleared first.
        f().clearScreenshots();
        QStringList files;
        const QList<QColor> colours{QColor("#FF7A59"), QColor("#2F9BFF"), QColor("#35C48A")};
        for (int i = 0; i < colours.size(); ++i) {
            QImage image(1290, 2796, QImage::Format_RGB32);
            image.fill(colours.at(i));
            QPainter painter(&image);
            // Both boxes are centred on the 1290 pixels: 120 + 1050 leaves 120 on the right, and
            // 200 + 890 leaves 200.
            painter.fillRect(QRect(120, 700, 1050, 1900), QColor("#FFFFFF"));
            painter.fillRect(QRect(200, 820, 890, 160), colours.at(i).darker(130));
            // Ends the painting before the image is saved.
            painter.end();
            const QString file = f().rig->dir().filePath(QStringLiteral("launch-%1.png").arg(i + 1));
            // This helper returns bool, so it can't use QVERIFY, which returns without a value.
            // Failures go back as false for the caller to verify.
            if (!image.save(file))
                return false;
            files.append(file);
        }
        const MediaVault *vault = f().app->vault();
        // An empty result from addLocalScreenshots() counts as success; anything in it fails the
        // draft.
        if (!vault || !store.addLocalScreenshots(files, project, locale, QStringLiteral("APP_IPHONE_67"), *vault).isEmpty())
            return false;

        // These answers show in the review's settings lines: one content item marked, and "you
        // release it" for MANUAL.
        AutopilotSettings settings = f().pilot->settings();
        settings.monetization = QStringLiteral("subscription");
        settings.ageLevels = {{QStringLiteral("violenceCartoon"), QStringLiteral("INFREQUENT_OR_MILD")}};
        settings.releaseType = QStringLiteral("MANUAL");
        settings.built = true;
        f().pilot->setSettings(settings);
        // The stage is set by hand, so no build step runs and the texts above stay as written.
        f().pilot->setStage(Stage::review);
        store.save();
        return true;
    }

    // Waits until every new screenshot of the review has its picture.
    bool thumbnailsLoaded()
    {
        AutopilotReviewModel review;
        review.setApp(f().app);
        // Polls while events are processed, which lets the pictures load, and gives false when the
        // time runs out. shots() is asked anew on each try. The size check matters because all_of
        // is true for an empty list.
        return QTest::qWaitFor([&] {
            const QList<AutopilotShot> shots = review.shots();
            return shots.size() == 3 && std::all_of(shots.cbegin(), shots.cend(), [](const AutopilotShot &shot) {
                       return shot.hasImage();
                   });
        });
    }

    // Uses no fixture, because Qt Test calls the _data functions before init() has made one.
    static void addSizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light full") << full << false;
        QTest::newRow("dark full") << full << true;
        QTest::newRow("light compact") << compact << false;
        QTest::newRow("dark compact") << compact << true;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<AutopilotStagesFixture>();
        QVERIFY(m_fixture->seed());
    }
    void cleanup() { m_fixture.reset(); }

    // A build that skipped its first step and stopped at the listing with a long sentence.
    void building()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        f().script.nothingToDo = {QStringLiteral("version")};
        f().script.failing = {QStringLiteral("listing")};
        f().script.failures.insert(QStringLiteral("listing"),
                                   QStringLiteral("Nobi couldn't write the listing: the assistant took too long to "
                                                  "answer and the draft was dropped. Try again in a minute."));
        f().pilot->build();
        // The failure is waited for before the view is shown, so the picture holds the stopped run
        // and not a step on its way.
        QTRY_VERIFY(f().pilot->error().has_value());
        auto view = show(QStringLiteral("building"), size, dark);
        QVERIFY(view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "building-failed-" + suffix(size, dark));
    }
    void building_data() { addSizes(); }

    // A push halfway: two steps through, the products being created, the rest waiting.
    void pushing()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        // Without the hold the push would run on to done and there would be no half-way state to
        // picture.
        f().script.holding = {QStringLiteral("push:products")};
        f().pilot->push();
        QTRY_COMPARE(f().pilot->stage(), Stage::pushing);
        auto view = show(QStringLiteral("pushing"), size, dark);
        QVERIFY(view);
        QTRY_VERIFY(f().shown(*view, "spinner-products"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "pushing-" + suffix(size, dark));
        // Lets the held step finish, so that cleanup() doesn't destroy the fixture in the middle
        // of a push.
        f().script.release();
        QTRY_COMPARE(f().pilot->stage(), Stage::done);
    }
    void pushing_data() { addSizes(); }

    void review()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QVERIFY(draftLaunch());
        QVERIFY(thumbnailsLoaded());
        auto view = show(QStringLiteral("review"), size, dark);
        QVERIFY(view);
        // Checked before the picture is compared, so a sample that can't push fails here with a
        // clear cause instead of as a picture difference.
        QVERIFY(ScreenRig::find(*view, "pushEverything")->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "review-" + suffix(size, dark));
    }
    void review_data() { addSizes(); }

    // An app not yet in App Store Connect, with its planned version waiting: the push button off
    // and the new-app row; and the confirmation over a linked one whose next version is planned.
    void reviewUnlinkedAndConfirmation()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QVERIFY(draftLaunch());
        QVERIFY(thumbnailsLoaded());
        // Done before show(), so the review comes up unlinked, with the push button off.
        f().project->setAscAppID(std::nullopt);
        auto view = show(QStringLiteral("review"), size, dark);
        QVERIFY(view);
        QVERIFY(!ScreenRig::find(*view, "pushEverything")->isEnabled());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "review-unlinked-" + suffix(size, dark));

        // Linked again so that the push button works. The version that can't be edited, with 2.5
        // planned, makes the confirmation open with its sentence about creating a version.
        f().project->setAscAppID(QStringLiteral("6450000000"));
        f().project->setAscVersionEditable(false);
        f().project->setPlannedVersion(QStringLiteral("2.5"));
        // The new view is made first, and the assignment then destroys the old one.
        view = show(QStringLiteral("review"), size, dark);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "pushEverything"));
        // The confirmation has to be up before the picture is taken, or the golden image would be
        // compared with the bare review.
        QTRY_VERIFY(f().shown(*view, "confirmButton"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "push-confirmation-" + suffix(size, dark));
    }
    void reviewUnlinkedAndConfirmation_data() { addSizes(); }

    // After a push: the to-dos of a paid app with sign-in in its code and one blocking finding,
    // and the push record open.
    void done()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        // The scan with a sign-in hint adds the "demo" to-do, and the subscription set below adds
        // "agreement".
        CodeScan scan;
        scan.signInHints = {QStringLiteral("ASAuthorizationController")};
        scan.scannedAt = f().rig->clock().now();
        setCodeScan(*f().project, scan);
        f().rig->store().edit(QString(40, QLatin1Char('L')), ListingFieldKey::name, f().project,
                              f().project->primaryLocale(), QStringLiteral("test"));
        AutopilotSettings settings = f().pilot->settings();
        settings.monetization = QStringLiteral("subscription");
        f().pilot->setSettings(settings);
        f().script.nothingToDo = {QStringLiteral("push:countries")};
        f().pilot->push();
        QTRY_COMPARE(f().pilot->stage(), Stage::done);
        auto view = show(QStringLiteral("done"), size, dark);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "pushRecordToggle"));
        // show() fitted the window to the collapsed record. Opening it makes the content taller,
        // so the window is fitted again.
        ScreenRig::fitToContent(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "done-" + suffix(size, dark));
    }
    void done_data() { addSizes(); }
};

// As the Q_OBJECT class is defined in this .cpp, its moc output is included after it.
QTEST_MAIN(TestAutopilotStagesViews)
#include "tst_autopilotstagesviews.moc"
