#include "AutopilotStagesFixture.h"

#include "autopilot/AutopilotDoneModel.h"
#include "autopilot/AutopilotPushConfirmationModel.h"
#include "autopilot/AutopilotReviewModel.h"
#include "autopilot/AutopilotRunRows.h"
#include "autopilot/AutopilotTodos.h"

#include "CodeLink.h"
#include "Devices.h"
#include "ImportedListing.h"
#include "ProductPlan.h"
#include "ScreenshotRecord.h"
#include "audit/Scorecard.h"
#include "listing/FieldCatalog.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QTest>

using Autopilot::Stage;

namespace {

// The name fills two constructor arguments, and the kind and period are fixed. A "Pro Yearly" or
// "Lifetime" built here is therefore still AUTO_RENEWABLE with ONE_MONTH, so tests using it can
// check names, prices, offers, IDs and the keep flag, but not the kind or period.
PlanResult::Product product(const QString &name, const QString &price, const QString &offer, bool keep,
                            const QString &id)
{
    return PlanResult::Product(name, id, QStringLiteral("AUTO_RENEWABLE"), name, QString(), QStringLiteral("ONE_MONTH"),
                               price, offer, keep, {}, {});
}

// Goes through PlanResult::toJson(), so the stored bytes follow the plan's own format and the code
// under test has to parse them back. An empty product list still gives a readable plan.
QByteArray storedPlan(const QString &summary, const QList<PlanResult::Product> &products)
{
    PlanResult plan;
    plan.summary = summary;
    plan.products = products;
    return QJsonDocument(plan.toJson()).toJson(QJsonDocument::Compact);
}

// Keeps the order of the list, so comparing the result checks the order of the to-dos as well as
// which ones are there.
QStringList idsOf(const QList<Autopilot::Todo> &todos)
{
    QStringList out;
    for (const Autopilot::Todo &todo : todos)
        out.append(todo.id);
    return out;
}

// Returns a pointer into the caller's list, or null when no item has the ID. The list has to
// outlive the pointer and stay unchanged while it is used.
const Autopilot::Todo *todo(const QList<Autopilot::Todo> &todos, const QString &id)
{
    for (const Autopilot::Todo &item : todos) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

} // namespace

// The guided launch's later stages, each view shown alone over an engine with scripted steps:
// the run rows and their marks while a build or push goes, the error row and "Try again", the
// review's cards, links and ways forward, the push confirmation, and the done stage's to-dos.
class TestAutopilotStages : public QObject
{
    Q_OBJECT

    std::unique_ptr<AutopilotStagesFixture> m_fixture;

    // Dereferences without a check, so it may be called only between init() and cleanup(), when
    // m_fixture is set.
    AutopilotStagesFixture &f() { return *m_fixture; }

private Q_SLOTS:
    // Runs again for each data row, so changes made by one row don't reach the next. When seed()
    // fails here, Qt Test skips the test function itself.
    void init()
    {
        m_fixture = std::make_unique<AutopilotStagesFixture>();
        QVERIFY(m_fixture->seed());
    }
    // The views are local to the test functions, so they are gone by the time the fixture they
    // were shown from is destroyed.
    void cleanup() { m_fixture.reset(); }

    // While the build runs: the finished steps ticked with their details, the running one with a
    // spinner and a bold title, the waiting ones "○"; a step with nothing to do shows "–" and no
    // second line, and no error row shows. At the end the stage moves on to the review.
    void buildRowsFollowTheRun()
    {
        // "listing" stays unfinished until release(), which stops the run at a known point.
        // Without the hold the run could reach the review before the half-way rows are read.
        f().script.holding = {QStringLiteral("listing")};
        f().script.nothingToDo = {QStringLiteral("version")};
        AutopilotRunRows rows;
        // Attached before setPilot(), so the row changes caused by setting the pilot and by the
        // run are checked too. In QtTest mode a broken model rule counts as a test failure.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setPilot(f().pilot.get());
        // Shown before build(), so the view has to follow the run through change signals instead
        // of reading a finished state.
        auto view = f().show(QStringLiteral("building"));
        QVERIFY(view);
        QCOMPARE(f().text(*view, "runHeading"), QStringLiteral("Nobi is building your launch"));
        f().pilot->build();
        // Compared without waiting: the rows for all build steps have to be there as soon as
        // build() returns, including those that haven't started.
        QCOMPARE(rows.rowCount(), int(AutopilotStagesFixture::buildIDs.size()));
        // This wait is the sync point. Once "listing" spins, the steps before it are settled and
        // the run is held, so the checks below need no waiting.
        QTRY_VERIFY(f().shown(*view, "spinner-listing"));

        QCOMPARE(f().text(*view, "mark-version"), QStringLiteral("–"));
        QVERIFY(!f().shown(*view, "detail-version"));
        QCOMPARE(f().text(*view, "mark-session"), QStringLiteral("✓"));
        QCOMPARE(f().text(*view, "detail-session"), QStringLiteral("session ok"));
        // The spinner takes the mark's place, so the running row has no visible mark.
        QVERIFY(!f().shown(*view, "mark-listing"));
        QCOMPARE(ScreenRig::find(*view, "title-listing")->property("font").value<QFont>().weight(), QFont::Bold);
        QCOMPARE(f().text(*view, "mark-keywords"), QStringLiteral("○"));
        QCOMPARE(f().text(*view, "mark-audit"), QStringLiteral("○"));
        QVERIFY(!f().shown(*view, "errorRow"));

        f().script.release();
        // The pilot has moved on, but this view was shown for the building stage and keeps its
        // rows, so the finished listing row can still be read. Its title drops from bold to
        // medium.
        QTRY_COMPARE(f().pilot->stage(), Stage::review);
        QCOMPARE(f().text(*view, "mark-listing"), QStringLiteral("✓"));
        QCOMPARE(ScreenRig::find(*view, "title-listing")->property("font").value<QFont>().weight(), QFont::Medium);
        QVERIFY(!f().shown(*view, "errorRow"));
    }

    // A failed third step: "✓", "✓", "✕" with its sentence, the rest "○", and the error row.
    // "Try again" runs the build again: the first two come back "Done earlier." while the third
    // runs anew.
    void failedBuildTriesAgain()
    {
        // failing decides which step stops the run, and failures gives the sentence it stops with.
        // Both have to be set before build().
        f().script.failing = {QStringLiteral("listing")};
        f().script.failures.insert(QStringLiteral("listing"),
                                   QStringLiteral("Nobi couldn't write the listing: the assistant took too long to "
                                                  "answer and the draft was dropped. Try again in a minute."));
        auto view = f().show(QStringLiteral("building"));
        QVERIFY(view);
        f().pilot->build();
        QTRY_VERIFY(f().shown(*view, "errorRow"));
        QCOMPARE(f().text(*view, "mark-version"), QStringLiteral("✓"));
        QCOMPARE(f().text(*view, "mark-session"), QStringLiteral("✓"));
        QCOMPARE(f().text(*view, "mark-listing"), QStringLiteral("✕"));
        QVERIFY(f().text(*view, "failure-listing").startsWith(QStringLiteral("Nobi couldn't write the listing")));
        // These are the steps after "listing". The run stops at the first failure, so they stay
        // waiting.
        for (const char *waiting : {"mark-keywords", "mark-plan", "mark-shots", "mark-audit"})
            QCOMPARE(f().text(*view, waiting), QStringLiteral("○"));
        // The long sentence wraps under the title; the mark column keeps its width.
        QVERIFY(ScreenRig::find(*view, "failure-listing")->property("lineCount").toInt() >= 1);
        // The width is read from the mark's parent, the column that holds it, and not from the
        // glyph. QCOMPARE needs the same type on both sides, hence 20.0 for a qreal.
        QCOMPARE(ScreenRig::find(*view, "mark-listing")->parentItem()->width(), 20.0);

        // The failure is cleared and the hold set before the click, so the second run stops inside
        // "listing". That leaves time to see the spinner return and the error row go.
        f().script.failing.clear();
        f().script.holding = {QStringLiteral("listing")};
        QVERIFY(ScreenRig::click(*view, "tryAgain"));
        QTRY_VERIFY(f().shown(*view, "spinner-listing"));
        QVERIFY(!f().shown(*view, "errorRow"));
        QCOMPARE(f().text(*view, "detail-version"), QStringLiteral("Done earlier."));
        QCOMPARE(f().text(*view, "detail-session"), QStringLiteral("Done earlier."));
        // The script's calls cover both runs. "version" was called once, as the second run skipped
        // it, while "listing" was called twice: the failure and the new try.
        QCOMPARE(f().script.calls.count(QStringLiteral("version")), 1);
        QCOMPARE(f().script.calls.count(QStringLiteral("listing")), 2);
        f().script.release();
        QTRY_COMPARE(f().pilot->stage(), Stage::review);
    }

    // In the pushing stage the same failure shows the same error row, and "Try again" runs the
    // push again, never the build.
    void failedPushTriesThePushAgain()
    {
        // Script IDs of push steps carry the "push:" prefix, but row names in the view don't:
        // "push:rights" shows up as "mark-rights" and "failure-rights".
        f().script.failing = {QStringLiteral("push:rights")};
        auto view = f().show(QStringLiteral("pushing"));
        QVERIFY(view);
        QCOMPARE(f().text(*view, "runHeading"), QStringLiteral("Pushing to App Store Connect"));
        f().pilot->push();
        QTRY_VERIFY(f().shown(*view, "errorRow"));
        QCOMPARE(f().text(*view, "mark-rights"), QStringLiteral("✕"));
        // No sentence was put into failures for this step, so the text is the script's own "<id>
        // failed".
        QCOMPARE(f().text(*view, "failure-rights"), QStringLiteral("push:rights failed"));
        QCOMPARE(f().text(*view, "mark-release"), QStringLiteral("✓"));

        f().script.failing.clear();
        // Emptied before the retry so that the list compared below holds nothing from the first
        // push.
        f().script.calls.clear();
        QVERIFY(ScreenRig::click(*view, "tryAgain"));
        QTRY_COMPARE(f().pilot->stage(), Stage::done);
        // The exact list proves several things at once: the push steps that had finished weren't
        // called again, no build step ran, and no step was left to call after "rights".
        QCOMPARE(f().script.calls, QStringList{QStringLiteral("push:rights")});
    }

    // The listing card shows the primary locale's four short fields and the description; the
    // products card the plan's new products (with and without an intro offer) and the kept ones.
    void reviewCards()
    {
        ProjectStore &store = f().rig->store();
        const QString locale = f().project->primaryLocale();
        store.edit(QStringLiteral("Loop: Habit Tracker"), ListingFieldKey::name, f().project, locale, QStringLiteral("nobi"));
        store.edit(QStringLiteral("Small steps, every day"), ListingFieldKey::subtitle, f().project, locale,
                   QStringLiteral("nobi"));
        // Covers the three kinds of line: new with an offer, new without one, and kept. The last
        // bool is the keep flag, which decides between the "New" and "Keeps" lists.
        f().project->setCommercePlanData(storedPlan(
            QStringLiteral("A monthly plan with a trial, and the lifetime unlock you already sell."),
            {product(QStringLiteral("Pro Monthly"), QStringLiteral("$4.99"), QStringLiteral("1 week free"), false,
                     QStringLiteral("loop.pro.monthly")),
             product(QStringLiteral("Pro Yearly"), QStringLiteral("$29.99"), QString(), false,
                     QStringLiteral("loop.pro.yearly")),
             product(QStringLiteral("Lifetime"), QStringLiteral("$59.99"), QString(), true, QStringLiteral("loop.lifetime"))}));

        AutopilotReviewModel review;
        review.setApp(f().app);
        review.setPilot(f().pilot.get());
        QCOMPARE(review.listingTitle(), QStringLiteral("Listing · ") + locale);
        // The order counts: name at 0, subtitle at 1 and promotional text at 3. Labels are taken
        // from FieldCatalog, so rewording one there doesn't break this test.
        const QList<AutopilotFieldRow> rows = review.fieldRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).label, FieldCatalog::spec(ListingFieldKey::name).label);
        QCOMPARE(rows.at(0).value, QStringLiteral("Loop: Habit Tracker"));
        QCOMPARE(rows.at(1).value, QStringLiteral("Small steps, every day"));
        QCOMPARE(rows.at(3).label, FieldCatalog::spec(ListingFieldKey::promotionalText).label);
        QCOMPARE(review.description(), store.value(f().project, ListingFieldKey::description, locale));
        // The expected line is built from the app's own scorecard instead of fixed numbers, so it
        // stays right when the sample or an audit rule changes the score.
        const Scorecard card = f().app->scorecard(f().project);
        QCOMPARE(review.scoreLine(), QStringLiteral("Score %1 · %2 blocking").arg(card.score()).arg(card.blockers().size()));

        QVERIFY(review.showsProducts());
        // Parts are joined with " · ", and an empty offer leaves out its part altogether: "Pro
        // Yearly" goes from "$29.99" straight to its ID, with no doubled separator.
        QCOMPARE(review.newProductLines(),
                 (QStringList{QStringLiteral("• New: Pro Monthly · $4.99 · 1 week free · loop.pro.monthly"),
                              QStringLiteral("• New: Pro Yearly · $29.99 · loop.pro.yearly")}));
        // A kept product's line leaves out the plan's price: "$59.99" was stored above but must
        // not show, since the push doesn't change it.
        QCOMPARE(review.keptProductLines(),
                 QStringList{QStringLiteral("• Keeps: Lifetime · loop.lifetime · already in App Store Connect, price unchanged")});

        // Only kept products: no "New" line; no products, no plan or an unreadable one: no card.
        f().project->setCommercePlanData(storedPlan(QStringLiteral("Kept"), {product(QStringLiteral("Lifetime"),
            QStringLiteral("$59.99"), QString(), true, QStringLiteral("loop.lifetime"))}));
        // The same model is asked after each new plan, without another setApp(), so it must not
        // hold on to an answer worked out from the earlier plan.
        QVERIFY(review.showsProducts());
        QVERIFY(review.newProductLines().isEmpty());
        f().project->setCommercePlanData(storedPlan(QStringLiteral("Nothing"), {}));
        QVERIFY(!review.showsProducts());
        // Three different ways to have no card: a readable plan without products, bytes that don't
        // parse, and no stored plan at all.
        f().project->setCommercePlanData(QByteArray("{not json"));
        QVERIFY(!review.showsProducts());
        f().project->setCommercePlanData(std::nullopt);
        QVERIFY(!review.showsProducts());
    }

    // Qt Test calls a _data function before init(), while m_fixture is still null. The rows may
    // therefore hold only plain values, and f() must not be used here.
    void reviewSettingsLines_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("defaults") << QByteArray("{}")
                                  << QStringList{"Age rating: 0 content items marked; 0 features flagged",
                                                 "Content rights: none", "Countries: all, plus new ones automatically",
                                                 "Release: automatically after approval"};
        // Levels other than "NONE" count as marked: violenceCartoon and gambling do, horror
        // doesn't, which gives 2. Flags count when true: gambling and unrestrictedWebAccess, but
        // not lootBox, which gives 2 again.
        QTest::newRow("answered")
            << QByteArray(R"({"ageLevels":{"violenceCartoon":"INFREQUENT_OR_MILD","horror":"NONE","gambling":"FREQUENT_OR_INTENSE"},)"
                          R"("ageFlags":{"gambling":true,"lootBox":false,"unrestrictedWebAccess":true},)"
                          R"("thirdPartyContent":true,"allCountries":false,"releaseType":"MANUAL"})")
            << QStringList{"Age rating: 2 content items marked; 2 features flagged",
                           "Content rights: uses third-party content", "Countries: unchanged", "Release: you release it"};
        // "SCHEDULED" has no wording of its own: the line reads the same as with no release type
        // stored.
        QTest::newRow("scheduled release") << QByteArray(R"({"releaseType":"SCHEDULED"})")
                                           << QStringList{"Age rating: 0 content items marked; 0 features flagged",
                                                          "Content rights: none",
                                                          "Countries: all, plus new ones automatically",
                                                          "Release: automatically after approval"};
    }
    void reviewSettingsLines()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, lines);
        // The fixture's pilot existed before this JSON was stored, so a new one is made to read
        // it. setPilot() has to come after makePilot(), or the model would be given the pilot that
        // was replaced.
        f().project->setAutopilotData(stored);
        f().makePilot();
        AutopilotReviewModel review;
        review.setApp(f().app);
        review.setPilot(f().pilot.get());
        QCOMPARE(review.settingsLines(), lines);
    }

    void reviewScreenshotsTitle_data()
    {
        QTest::addColumn<QList<int>>("families");
        QTest::addColumn<QString>("title");
        QTest::newRow("iPhone") << QList<int>{int(DeviceFamily::iPhone)} << "Screenshots · iPhone";
        // The title names the first chosen family and leaves out the rest: {mac, iPad} gives
        // "Mac".
        QTest::newRow("Mac first") << QList<int>{int(DeviceFamily::mac), int(DeviceFamily::iPad)} << "Screenshots · Mac";
        QTest::newRow("Vision") << QList<int>{int(DeviceFamily::vision)} << "Screenshots · Apple Vision Pro";
    }
    void reviewScreenshotsTitle()
    {
        QFETCH(QList<int>, families);
        QFETCH(QString, title);
        QList<DeviceFamily> chosen;
        // The families travel through the data table as ints and become DeviceFamily again here,
        // in the same order, as the title depends on which comes first.
        for (const int family : families)
            chosen.append(DeviceFamily(family));
        setDevices(f().rig->store(), chosen, f().project);
        AutopilotReviewModel review;
        // No pilot is set: the title has to come from the project's devices alone.
        review.setApp(f().app);
        QCOMPARE(review.screenshotsTitle(), title);
    }

    // Only local screenshots of the primary locale, by their order, and at most five shown.
    void reviewScreenshotsAreTheNewOnes()
    {
        // The sample's own screenshots would upset the exact count and order below, so the test
        // starts from none.
        f().clearScreenshots();
        QVERIFY(f().project->screenshots().isEmpty());
        const QString locale = f().project->primaryLocale();
        // A null ascID makes the record a local one, and code is its locale. The record goes to
        // the project through appendScreenshot(), and the test doesn't delete it.
        const auto add = [&](const std::optional<QString> &ascID, const QString &code, qint64 order) {
            auto *shot = new ScreenshotRecord(ascID, code, QStringLiteral("APP_IPHONE_67"), order, 1290, 2796,
                                              QStringLiteral("shot-%1.png").arg(order), std::nullopt);
            f().project->appendScreenshot(shot);
            return shot;
        };
        QList<ScreenshotRecord *> local;
        // Added out of order, as 105, 103, 101, 102, 104, 106, so the ascending 101 to 106
        // expected below can't come from the order of insertion.
        for (const qint64 order : {5, 3, 1, 2, 4, 6})
            local.append(add(std::nullopt, locale, order + 100));
        // Two records that must be left out: one already in App Store Connect, one in another
        // locale. With order 0 they would sort to the front, so letting one through breaks both
        // the count and the first order.
        add(QStringLiteral("asc-1"), locale, 0);
        add(std::nullopt, QStringLiteral("de-DE"), 0);
        AutopilotReviewModel review;
        review.setApp(f().app);
        const QList<ScreenshotRecord *> shots = review.newScreenshots();
        QCOMPARE(shots.size(), 6);
        for (qsizetype i = 0; i < shots.size(); ++i)
            QCOMPARE(shots.at(i)->order(), 101 + i);
        // newScreenshots() gives all six; the cap applies to shots(), the list meant for display.
        QCOMPARE(review.shots().size(), AutopilotReviewModel::shownShots);
        // Without pictures each stands in as a plain fill.
        QVERIFY(!review.shots().first().hasImage());
    }

    void reviewLinksCloseFirst_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<Screen>("screen");
        QTest::newRow("listing") << "listingCardLink" << Screen::listing;
        QTest::newRow("screenshots") << "screenshotsCardLink" << Screen::screenshots;
        QTest::newRow("products") << "productsCardLink" << Screen::inAppPurchases;
    }
    // Each card's link asks the sheet to close and shows its screen.
    void reviewLinksCloseFirst()
    {
        QFETCH(QString, link);
        QFETCH(Screen, screen);
        // The products card shows only for a plan that has products, so without this one the
        // "products" row would have no link to click.
        f().project->setCommercePlanData(storedPlan(QStringLiteral("One"), {product(QStringLiteral("Pro"),
            QStringLiteral("$4.99"), QString(), false, QStringLiteral("loop.pro"))}));
        auto view = f().show(QStringLiteral("review"), {1100, 1400});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, link));
        // The root object counts close requests instead of closing, so the view stays usable and
        // the count can be compared exactly.
        QCOMPARE(view->rootObject()->property("closes").toInt(), 1);
        QCOMPARE(f().app->screen(), screen);
    }

    void reviewWaysForward_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("canPush");
        QTest::newRow("connected and linked") << true << true << true;
        QTest::newRow("key not connected") << false << true << false;
        QTest::newRow("not in App Store Connect") << true << false << false;
    }
    // The push button needs a connected key and an app in App Store Connect; without an app the
    // row offering the new-app setup shows, and its button closes the sheet and raises the setup.
    void reviewWaysForward()
    {
        QFETCH(bool, connected);
        QFETCH(bool, linked);
        QFETCH(bool, canPush);
        // The key and the app ID are changed before show(), so the view comes up in the state
        // under test.
        f().rig->connection.connected = connected;
        if (!linked)
            f().project->setAscAppID(std::nullopt);
        auto view = f().show(QStringLiteral("review"), {1100, 1400});
        QVERIFY(view);
        QCOMPARE(ScreenRig::find(*view, "pushEverything")->isEnabled(), canPush);
        QCOMPARE(f().shown(*view, "notInAppStoreConnect"), !linked);
        QObject *stage = view->rootObject();

        // Keeping the drafts has to work in all three rows, so it is clicked whether or not a push
        // is possible.
        QVERIFY(ScreenRig::click(*view, "keepDrafts"));
        QCOMPARE(stage->property("closes").toInt(), 1);
        QCOMPARE(f().app->screen(), Screen::audit);
        if (canPush) {
            QVERIFY(ScreenRig::click(*view, "pushEverything"));
            QCOMPARE(stage->property("pushRequests").toInt(), 1);
        }
        if (!linked) {
            // Checked before the click, so that the flag found set afterwards can only come from
            // this button.
            QVERIFY(!f().app->showAppStoreSetup());
            QVERIFY(ScreenRig::click(*view, "putOnAppStore"));
            // The second close request in this view: "keepDrafts" made the first.
            QCOMPARE(stage->property("closes").toInt(), 2);
            // Waited for, unlike the close count, so the setup may be raised a moment after the
            // sheet was asked to close.
            QTRY_VERIFY(f().app->showAppStoreSetup());
        }
    }

    void pushConfirmationMessage_data()
    {
        QTest::addColumn<bool>("unpushed");
        QTest::addColumn<QString>("message");
        const QString common = QStringLiteral(
            "Applies the listing and screenshots, creates the products with prices, countries and trial, and saves age "
            "rating, content rights, countries and release settings. Nothing is submitted for review.");
        // The first sentence appears only when the push has to create the version, which can't be
        // undone. The rest of the message is the same in both rows.
        QTest::newRow("planned version") << true
                                         << QStringLiteral("Creates version 2.5 (it can't be deleted later, only renumbered). ") + common;
        QTest::newRow("version editable") << false << common;
    }
    void pushConfirmationMessage()
    {
        QFETCH(bool, unpushed);
        QFETCH(QString, message);
        if (unpushed) {
            f().project->setAscVersionEditable(false);
            f().project->setPlannedVersion(QStringLiteral("2.5"));
        } else {
            // The same version is planned here too. The missing first sentence therefore comes
            // from the version still being editable, not from the lack of a plan.
            f().project->setPlannedVersion(QStringLiteral("2.5"));
        }
        AutopilotPushConfirmationModel model;
        model.setApp(f().app);
        model.setPilot(f().pilot.get());
        const Confirmation confirmation = model.confirmation();
        QCOMPARE(confirmation.title, QStringLiteral("Push the whole launch to App Store Connect?"));
        QCOMPARE(confirmation.message, message);
        QCOMPARE(confirmation.confirmTitle, QStringLiteral("Push everything"));
        QVERIFY(!confirmation.destructive);
    }

    // From the review: the push button raises the confirmation; cancelling sends nothing, and
    // "Push everything" starts the push run.
    void pushConfirmationStartsThePush()
    {
        // settings() is copied, changed and written back with setSettings(); changing the copy
        // alone does nothing. Setting the stage by hand skips the build, so script.calls is still
        // empty when the cancelled push is checked.
        AutopilotSettings settings = f().pilot->settings();
        settings.built = true;
        f().pilot->setSettings(settings);
        f().pilot->setStage(Stage::review);
        auto view = f().show(QStringLiteral("review"), {1100, 1400});
        QVERIFY(view);
        QObject *stage = view->rootObject();
        QVERIFY(ScreenRig::click(*view, "pushEverything"));
        QTRY_VERIFY(f().shown(*view, "confirmMessage"));
        QCOMPARE(f().text(*view, "confirmTitle"), QStringLiteral("Push the whole launch to App Store Connect?"));
        QVERIFY(ScreenRig::click(*view, "cancelButton"));
        QCOMPARE(stage->property("cancellations").toInt(), 1);
        QTRY_VERIFY(!f().shown(*view, "confirmMessage"));
        QVERIFY(f().script.calls.isEmpty());

        // Raised a second time in the same view, which also shows that cancelling leaves the
        // button and the confirmation working.
        QVERIFY(ScreenRig::click(*view, "pushEverything"));
        QTRY_VERIFY(f().shown(*view, "confirmButton"));
        QVERIFY(ScreenRig::click(*view, "confirmButton"));
        QCOMPARE(stage->property("confirmations").toInt(), 1);
        // The test itself doesn't call push(), so reaching done proves that the confirm button
        // started the run.
        QTRY_COMPARE(f().pilot->stage(), Stage::done);
        QCOMPARE(f().script.calls.count(QStringLiteral("push:version")), 1);
    }

    void todos_data()
    {
        QTest::addColumn<QString>("monetization");
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<QStringList>("signIn");
        QTest::addColumn<QString>("submission"); // "", "demo", "build 42"
        QTest::addColumn<QStringList>("ids");
        // Without a scan there is no "demo" to-do, and "free" leaves out "agreement".
        QTest::newRow("free, no code")
            << "free" << false << QStringList{} << "" << QStringList{"build", "privacy", "blockers", "submit"};
        QTest::newRow("paid, code with sign-in")
            << "subscription" << true << QStringList{"SignInWithAppleButton"} << ""
            << QStringList{"build", "privacy", "agreement", "demo", "blockers", "submit"};
        // The app has sign-in, but the stored submission already requires a demo account, so
        // "demo" drops out. "paid" keeps "agreement", just as "subscription" does.
        QTest::newRow("demo account already given")
            << "paid" << true << QStringList{"FirebaseAuth"} << "demo"
            << QStringList{"build", "privacy", "agreement", "blockers", "submit"};
        // An attached build keeps its to-do in the list, only ticked, and has no effect on "demo".
        QTest::newRow("build attached, demo not required")
            << "free" << true << QStringList{"FirebaseAuth"} << "build 42"
            << QStringList{"build", "privacy", "demo", "blockers", "submit"};
    }
    // Which to-dos are due: "agreement" for anything not free, "demo" only with a code scan that
    // found sign-in and no demo account required yet.
    void todos()
    {
        QFETCH(QString, monetization);
        QFETCH(bool, scanned);
        QFETCH(QStringList, signIn);
        QFETCH(QString, submission);
        QFETCH(QStringList, ids);
        if (scanned) {
            CodeScan scan;
            scan.signInHints = signIn;
            scan.scannedAt = f().rig->clock().now();
            setCodeScan(*f().project, scan);
        }
        if (!submission.isEmpty()) {
            // "demo" stores a required demo account and no build; "build 42" stores the build
            // number with the account not required. For "" no submission is stored.
            ImportedListing::Submission imported(false, false);
            imported.demoAccountRequired = submission == QLatin1String("demo");
            if (submission == QLatin1String("build 42"))
                imported.buildNumber = QStringLiteral("42");
            f().project->setSubmissionData(QJsonDocument(imported.toJson()).toJson());
        }
        AutopilotSettings settings;
        settings.monetization = monetization;
        const QList<Autopilot::Todo> list = Autopilot::todos(*f().app, settings);
        QCOMPARE(idsOf(list), ids);

        // Used without a null check: "build" and "privacy" are in all the expected ID lists, and
        // the QCOMPARE above leaves the function when the lists differ.
        const Autopilot::Todo *build = todo(list, QStringLiteral("build"));
        const QString version = f().project->version();
        QCOMPARE(build->title, submission == QLatin1String("build 42")
                                   ? QStringLiteral("Build 42 attached")
                                   : QStringLiteral("Upload a ") + version + QStringLiteral(" build and attach it"));
        QCOMPARE(build->done, submission == QLatin1String("build 42"));
        QCOMPARE(build->actionLabel, QStringLiteral("Open Updates"));
        const Autopilot::Todo *privacy = todo(list, QStringLiteral("privacy"));
        // Without a scan there is nothing to draft from, so the detail ends with the hint about
        // linking the project and there is no action. With a scan the hint goes and "See draft"
        // appears.
        QCOMPARE(privacy->detail.endsWith(QStringLiteral("Link your Xcode project for a draft.")), !scanned);
        QCOMPARE(privacy->actionLabel, scanned ? QStringLiteral("See draft") : QString());
        QCOMPARE(privacy->link.toString(),
                 QStringLiteral("https://appstoreconnect.apple.com/apps/6450000000/distribution/privacy"));
        // "agreement" is missing in the free rows, so the link is checked only where the to-do
        // exists.
        if (const Autopilot::Todo *agreement = todo(list, QStringLiteral("agreement")))
            QCOMPARE(agreement->link.toString(), QStringLiteral("https://appstoreconnect.apple.com/business"));
    }

    void blockerTitles_data()
    {
        QTest::addColumn<bool>("fullShots");   // a 6.9-inch screenshot clears the sample's one blocker
        QTest::addColumn<QStringList>("overLong"); // fields written past their limit
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("done");
        QTest::newRow("none") << true << QStringList{} << "Nothing blocking in the audit" << true;
        QTest::newRow("one") << false << QStringList{} << "Fix 1 blocking finding" << false;
        // The sample's one blocker plus one for each over-long field: 1 + 2 = 3. The row before
        // covers the singular "finding".
        QTest::newRow("three") << false << QStringList{"name", "subtitle"} << "Fix 3 blocking findings" << false;
    }
    void blockerTitles()
    {
        QFETCH(bool, fullShots);
        QFETCH(QStringList, overLong);
        QFETCH(QString, title);
        QFETCH(bool, done);
        ProjectStore &store = f().rig->store();
        const QString locale = f().project->primaryLocale();
        if (fullShots) {
            // Only the record is added and no picture is written, so the finding has to clear on
            // the record's type, locale and size alone.
            f().project->appendScreenshot(new ScreenshotRecord(std::nullopt, locale, QStringLiteral("APP_IPHONE_67"), 0,
                                                               1290, 2796, QStringLiteral("home.png"), std::nullopt));
            store.save();
        }
        for (const QString &field : overLong) {
            const ListingFieldKey key = field == QLatin1String("name") ? ListingFieldKey::name : ListingFieldKey::subtitle;
            // 200 characters are past the limit of both name and subtitle, so one text serves for
            // either field.
            store.edit(QString(200, QLatin1Char('x')), key, f().project, locale, QStringLiteral("test"));
        }
        const QList<Autopilot::Todo> list = Autopilot::todos(*f().app, AutopilotSettings{});
        const Autopilot::Todo *blockers = todo(list, QStringLiteral("blockers"));
        QVERIFY(blockers);
        QCOMPARE(blockers->title, title);
        QCOMPARE(blockers->done, done);
        QCOMPARE(blockers->actionLabel, done ? QString() : QStringLiteral("Open Audit"));
        // The branch also keeps first() away from an empty list. With several blockers the detail
        // still names just the first, while the title gives their number.
        if (done)
            QCOMPARE(blockers->detail, QStringLiteral("Rule checks all pass."));
        else
            QCOMPARE(blockers->detail, f().app->scorecard(f().project).blockers().first().title);
    }

    void submitTicked_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("done");
        QTest::newRow("waiting for review") << "WAITING_FOR_REVIEW" << true;
        QTest::newRow("in review") << "IN_REVIEW" << true;
        // "READY_FOR_REVIEW" isn't a submitted state yet, despite its name, so the to-do stays
        // open.
        QTest::newRow("ready for review") << "READY_FOR_REVIEW" << false;
        QTest::newRow("prepare for submission") << "PREPARE_FOR_SUBMISSION" << false;
    }
    void submitTicked()
    {
        QFETCH(QString, state);
        QFETCH(bool, done);
        f().project->setAscVersionState(state);
        // The pointer leads into a temporary list, which lives until the end of the full
        // expression. Reading done within the same expression is fine, but keeping the pointer for
        // a later line would not be.
        QCOMPARE(todo(Autopilot::todos(*f().app, AutopilotSettings{}), QStringLiteral("submit"))->done, done);
    }

    // The done stage: a to-do's button closes the sheet and then shows its screen (the demo one
    // at the review details); a link opens in the browser and leaves the sheet open; the push
    // record is collapsed at first and lists each step with its detail.
    void doneStage()
    {
        // Sign-in in the code makes the "demo" to-do due; without it there would be no button to
        // click at the end.
        CodeScan scan;
        scan.signInHints = {QStringLiteral("ASAuthorizationController")};
        scan.scannedAt = f().rig->clock().now();
        setCodeScan(*f().project, scan);
        f().script.nothingToDo = {QStringLiteral("push:countries")};
        // A real run, finished before the view is shown: its rows are what the push record lists.
        f().pilot->push();
        QTRY_COMPARE(f().pilot->stage(), Stage::done);
        auto view = f().show(QStringLiteral("done"), {1100, 1200});
        QVERIFY(view);
        QObject *stage = view->rootObject();
        QCOMPARE(f().text(*view, "todoMark-submit"), QStringLiteral("○"));
        QCOMPARE(f().text(*view, "todoMark-build"), QStringLiteral("○"));
        QCOMPARE(f().text(*view, "todoTitle-blockers"), QStringLiteral("Fix 1 blocking finding"));
        QVERIFY(f().shown(*view, "todoAction-blockers"));

        QVERIFY(ScreenRig::click(*view, "todoLink-privacy"));
        // The fixture collects opened links in f().opened, so the test can compare them without a
        // browser.
        QCOMPARE(f().opened, QList<QUrl>{QUrl(QStringLiteral(
                                 "https://appstoreconnect.apple.com/apps/6450000000/distribution/privacy"))});
        QCOMPARE(stage->property("closes").toInt(), 0);

        // Found hidden first, so the toggle is what opens the record.
        QVERIFY(!f().shown(*view, "pushed1"));
        QVERIFY(ScreenRig::click(*view, "pushRecordToggle"));
        QTRY_COMPARE(f().text(*view, "pushed1"), QStringLiteral("Apply the listing and upload screenshots · push:listing ok"));
        // This step had nothing to do, so its line is the bare title, without the " · " and detail
        // that "pushed1" has.
        QCOMPARE(f().text(*view, "pushed5"), QStringLiteral("Available in every country"));

        QVERIFY(ScreenRig::click(*view, "todoAction-demo"));
        QCOMPARE(stage->property("closes").toInt(), 1);
        // The "demo" action sets a focus as well as a screen, so the listing opens at its review
        // details.
        QCOMPARE(f().app->listingFocus(), QStringLiteral("review"));
        QCOMPARE(f().app->screen(), Screen::listing);
    }

    // A launch reopened after its push has no rows of that push: no record to open.
    void noPushRecordWithoutRows()
    {
        // The stored flags alone have to bring a new pilot to done: no step runs here, and the
        // stage is compared without waiting.
        f().project->setAutopilotData(QByteArray(R"({"built":true,"pushed":true})"));
        f().makePilot();
        QCOMPARE(f().pilot->stage(), Stage::done);
        auto view = f().show(QStringLiteral("done"));
        QVERIFY(view);
        // The to-dos don't depend on the run's rows, so they still show. This also proves that the
        // stage is up before the toggle is found missing.
        QVERIFY(f().shown(*view, "todo-build"));
        QVERIFY(!f().shown(*view, "pushRecordToggle"));
    }

    // Without an open listing there is nothing to work out.
    void noTodosWithoutAListing()
    {
        f().app->deleteProject(f().project);
        // Confirms that deleting the project left no open listing, so the empty result below is
        // down to that. f().project isn't used again after the deletion.
        QVERIFY(!f().app->listing());
        QVERIFY(Autopilot::todos(*f().app, AutopilotSettings{}).isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestAutopilotStages)
#include "tst_autopilotstages.moc"
