/*
 * Checks the stand-out card at three levels: StandOutCard's functions, which turn reports and
 * reviews into text, advice and buttons; StandOutModel on top of an app; and the rendered QML card
 * against golden images. The real comparison is replaced by m_check, which hands back whatever
 * report the test has put into it. makeApp() installs it, addProject() and store() prepare the
 * data, and the model picks these up through the app it is given. The one m_check serves all
 * tests, so init() empties its report each time.
 */
#include "app/AppModel.h"
#include "checks/StandOutCard.h"
#include "checks/StandOutModel.h"
#include "market/MarketModel.h"

#include "LocaleRecord.h"
#include "Market.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "json/StoredJSON.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

namespace {

// A QML page kept with the tests that hosts the card, loaded from the source tree.
QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/StandOutStage.qml"));
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// Answers with a fixed report, at once.
class FixedLookalikeCheck final : public LookalikeCheck
{
public:
    // Each run copies this as it is at that moment. Changing it later does not alter a report
    // already handed out; a new run is needed for that.
    LookalikeReport report;

    // Ignores what it is asked to compare. A QCoro task starts at once and this one never
    // suspends, so the result is ready when the call returns and callers need no event loop.
    QCoro::Task<LookalikeReport> run(Subject, QList<Subject>) override
    {
        // A copy: QCoro moves from what co_return names.
        LookalikeReport copy = report;
        co_return copy;
    }
};

// The id is derived from the name, so two items in one report need different names. Leaving out
// the last two arguments gives another seller's app with an unknown seller.
Lookalike item(const QString &name, Lookalike::Level level, const QStringList &matches, bool own = false,
               const QString &seller = {})
{
    return Lookalike{.id = QStringLiteral("store-") + name,
                     .name = name,
                     .seller = seller,
                     .own = own,
                     .iconURL = std::nullopt,
                     .iconData = std::nullopt,
                     .level = level,
                     .matches = matches,
                     .topic = std::nullopt,
                     .measured = QString()};
}

// Id and name are enough here: the tests need a competitor to exist, not its details.
StoreApp storeApp(qint64 id, const QString &name)
{
    StoreApp app;
    app.id = id;
    app.name = name;
    return app;
}

QByteArray pngIcon()
{
    // A new QImage has undefined pixels, so it is filled before use to give the same picture on
    // each run.
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor("#FF7A45"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes` and has to be open before the image is saved to it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One review used by the text test, the model test and the golden images, so an edit here may need
// new expected strings and new pictures. It holds a distinct and a similar check, and one flag
// whose fix names a listing field.
SimilarityResult review()
{
    SimilarityResult result;
    result.overall = "medium";
    result.label = "Some overlap";
    result.appSummary = "A tap counter for anything you want to keep count of.";
    result.ownFeatures = {"Widgets", "Custom steps", "iCloud sync"};
    result.checks = {SimilarityResult::Check{.area = "icon", .status = "distinct", .closestApp = "", .note = "Your own shape and colour."},
                     SimilarityResult::Check{.area = "screenshots", .status = "similar", .closestApp = "Counter+",
                                             .note = "Both lead with a big number on white."}};
    result.notComparable = {"Stopwatch", "Ledger"};
    result.flags = {SimilarityResult::Flag{.whichApp = "Counter+",
                                           .whatMatches = "a subtitle about counting anything",
                                           .whyItMatters = "Reviewers compare subtitles first.",
                                           .whatDiffers = "",
                                           .whatCanChange = "Name the custom steps in the subtitle.",
                                           .severity = "medium",
                                           .sharedFeatures = {"Tap to count"},
                                           .uniqueFeatures = {"Custom steps"},
                                           .fix = "subtitle"}};
    result.reviewNote = "Tally is a counter with custom steps and widgets; it shares no code with other apps.";
    return result;
}

} // namespace

class TestStandOut : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<Market> m_market;
    // A plain member, so it outlives each test's app, which holds only a pointer to it.
    FixedLookalikeCheck m_check;

    AppModel &makeApp()
    {
        // Both URLs point at the local machine, so nothing these tests trigger asks a public
        // store. The Market has to exist before its pointer goes into the services.
        m_market = std::make_unique<Market>(&m_rig->network, QUrl("http://127.0.0.1:9"), QUrl("http://127.0.0.1:9"),
                                            &m_rig->clock());
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        AppModel &app = m_rig->makeApp(Screen::risk, services);
        // Installed before a project is opened, so comparisons made for that project use the fixed
        // report.
        app.market()->setLookalikeCheck(&m_check);
        return app;
    }

    // Named only, so that there is nothing for the automatic research to look up.
    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true, "", {},
                                          m_rig->manualClock.now());
        // The locale is attached first, since the name edit below is addressed to "en-US".
        project->appendLocale(new LocaleRecord("en-US", true, {}));
        // Carry on with the pointer that insert() returns, not the one passed in.
        project = m_rig->store().context()->insert(project);
        m_rig->store().edit(name, ListingFieldKey::name, project, "en-US", "user");
        return project;
    }

    // Changes a copy and writes it back, since editing the result of market() alone would not
    // reach the project. It neither saves the store nor goes through the MarketModel, so it is
    // called before the project is opened.
    static void store(ProjectRecord *project, const std::function<void(MarketState &)> &change)
    {
        MarketState state = project->market();
        change(state);
        project->setMarket(state);
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        // m_check is not rebuilt between tests, so a report from the test before would otherwise
        // leak into this one.
        m_check.report = {};
    }
    void cleanup()
    {
        // The app in the rig holds a raw pointer to m_market, so the rig is torn down first.
        m_rig.reset();
        m_market.reset();
    }

    // Both numbers take their own plural: 2 of 6 gives "2 suggestions" and "6 apps", 1 of 1 gives
    // "1 suggestion" and "1 app".
    void summaryCountsFlaggedAndCompared_data()
    {
        QTest::addColumn<int>("flagged");
        QTest::addColumn<int>("compared");
        QTest::addColumn<QString>("line");
        QTest::newRow("two of six") << 2 << 6
                                    << "Looks fine overall. 2 suggestions to look more like your own app (6 apps compared):";
        QTest::newRow("one of one") << 1 << 1
                                    << "Looks fine overall. 1 suggestion to look more like your own app (1 app compared):";
    }
    void summaryCountsFlaggedAndCompared()
    {
        QFETCH(int, flagged);
        QFETCH(int, compared);
        QFETCH(QString, line);
        QCOMPARE(StandOutCard::summary(flagged, compared), line);
    }

    // Up to four names are written out and the rest are counted: five names give "A, B, C, D and 1
    // more", while exactly four give no count. An empty list gives an empty string, so there is no
    // sentence at all.
    void notComparedNamesFourAndCountsTheRest_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("four") << QStringList{"A", "B", "C", "D"}
                              << "Not compared, they do something different: A, B, C, D. Refresh Similar apps to update the list.";
        QTest::newRow("five") << QStringList{"A", "B", "C", "D", "E"}
                              << "Not compared, they do something different: A, B, C, D and 1 more. Refresh Similar apps to update the list.";
        QTest::newRow("six") << QStringList{"A", "B", "C", "D", "E", "F"}
                             << "Not compared, they do something different: A, B, C, D and 2 more. Refresh Similar apps to update the list.";
    }
    void notComparedNamesFourAndCountsTheRest()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, line);
        QCOMPARE(StandOutCard::notCompared(names), line);
    }

    // The advice is chosen from the wording of the reasons and from whether the app is the user's
    // own. Changing a reason's text where it is produced therefore also changes what is picked
    // here.
    void rowsAdviseByTheirReasons_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("advice");
        // Stored as int so that QTest can hold and print the enum as a plain number.
        QTest::addColumn<int>("button");
        // For an own app the title says "(your app)" and leaves the seller out, even when one is
        // set, as in this row.
        QTest::newRow("own app of the same kind")
            << true << "Your app" << QStringList{"Describes the same kind of app as this one"} << "Suggestion · Tally (your app)"
            << "Two apps from one developer doing the same job is the most common 4.3 issue. Make each app's purpose clearly different in its name, first screenshot and opening line, or combine them into one app."
            << int(StandOutCard::Button::none);
        // Two reasons at once, with screenshots listed first. The advice follows the description
        // reason, while the button still goes to the screenshots, so text and button are chosen
        // separately.
        QTest::newRow("screenshots and description: rewrite first, screenshots button")
            << false << "Acme" << QStringList{"Similar screenshot layout", "Shares description text word for word"}
            << "Suggestion · Tally · Acme"
            << "Rewrite the matching sentences in your own words and lead with what only your app does."
            << int(StandOutCard::Button::screenshots);
        // An own app with copied text gets its own wording and the description button, unlike a
        // stranger's app with the same kind of reason.
        QTest::newRow("own template text")
            << true << "" << QStringList{"Copies the description word for word"} << "Suggestion · Tally (your app)"
            << "Reused template text across your apps is a common 4.3 trigger. Rewrite this description in its own words, about what only this app does."
            << int(StandOutCard::Button::description);
        QTest::newRow("own icon only")
            << true << "" << QStringList{"Similar icon colours and shape"} << "Suggestion · Tally (your app)"
            << "A different icon shape or colour helps people (and reviewers) tell the apps apart at a glance."
            << int(StandOutCard::Button::none);
        // Without a seller the title ends after the name, with no dangling separator.
        QTest::newRow("empty seller")
            << false << "" << QStringList{"Screenshots use the same colours"} << "Suggestion · Tally"
            << "Try your own colour scheme or a different screenshot style (Design with Nobi can make one), and lead with what only your app does."
            << int(StandOutCard::Button::screenshots);
        // A reason that matches none of the known ones falls back to the general advice and no
        // button.
        QTest::newRow("nothing known") << false << "" << QStringList{"Close in topic"} << "Suggestion · Tally"
                                       << "Lead with what only your app does." << int(StandOutCard::Button::none);
    }
    void rowsAdviseByTheirReasons()
    {
        QFETCH(bool, own);
        QFETCH(QString, seller);
        QFETCH(QStringList, matches);
        QFETCH(QString, title);
        QFETCH(QString, advice);
        QFETCH(int, button);
        // The name is the same in each row, which is why the expected titles all contain "Tally".
        const Lookalike lookalike = item("Tally", Lookalike::Level::someOverlap, matches, own, seller);
        QCOMPARE(StandOutCard::rowTitle(lookalike), title);
        QCOMPARE(StandOutCard::advice(lookalike), advice);
        QCOMPARE(int(StandOutCard::rowButton(lookalike)), button);
    }

    void reviewTexts()
    {
        const SimilarityResult result = review();
        const std::optional<Finding> finding = StandOutCard::finding(result.flags.first());
        QVERIFY(finding);
        // The id ends in the flag's fix, here "subtitle", and the same word selects the field to
        // edit.
        QCOMPARE(finding->id, QStringLiteral("S-4.3-subtitle"));
        // Put together from three parts of the flag: what can change, then the other app's name,
        // then what matches.
        QCOMPARE(finding->detail, QStringLiteral("Name the custom steps in the subtitle. Similar to Counter+: a subtitle about counting anything."));
        QCOMPARE(finding->why, QStringLiteral("Reviewers compare subtitles first."));
        QCOMPARE(finding->target, std::optional<EditTarget>(EditTarget::field(ListingFieldKey::subtitle)));
        // A copy with only the fix changed. "screenshots" names no listing field, so there is no
        // finding to open.
        SimilarityResult::Flag screenshots = result.flags.first();
        screenshots.fix = "screenshots";
        QCOMPARE(StandOutCard::finding(screenshots), std::nullopt);

        // The closest app is added only when it is known. The first check leaves it empty, so its
        // line ends after the status.
        QCOMPARE(StandOutCard::checkLine(result.checks[0]), QStringLiteral("Icon · Distinct"));
        QCOMPARE(StandOutCard::checkLine(result.checks[1]), QStringLiteral("Screenshots · Make it different · closest: Counter+"));
        QCOMPARE(StandOutCard::statusLabel("unsure"), QStringLiteral("Worth a look"));

        const LookalikeReport report{.items = {}, .notComparable = {"Ledger"}};
        // Names the report already lists are dropped so that they are not shown twice: Stopwatch
        // and Ledger, less Ledger, leaves Stopwatch. Without a report nothing is dropped.
        QCOMPARE(StandOutCard::leftOut({"Stopwatch", "Ledger"}, report), QStringList{"Stopwatch"});
        // The outer parentheses are needed: the preprocessor would take the comma inside the
        // braces as the start of another macro argument.
        QCOMPARE(StandOutCard::leftOut({"Stopwatch", "Ledger"}, std::nullopt), (QStringList{"Stopwatch", "Ledger"}));
        // With no checks the result is called clean. The sample checks include a "similar" one, so
        // the softer sentence points to the marked items instead.
        QCOMPARE(StandOutCard::reviewClean({}), QStringLiteral("Looks clean. Nothing worth changing compared with these apps."));
        QCOMPARE(StandOutCard::reviewClean(result.checks),
                 QStringLiteral("No look-alikes worth changing. Have a look at the items marked above."));
    }

    // One project and no competitors: nothing to compare with, whatever report is held; three
    // projects: the report over them once it exists.
    void sectionFollowsWhatThereIsToCompare()
    {
        AppModel &app = makeApp();
        ProjectRecord *tally = addProject("Tally");
        app.openProject(tally);
        // Filled in from the start, to show that a ready report does not by itself turn the
        // section on.
        m_check.report = {.items = {item("Other", Lookalike::Level::close, {"The icons look very alike"})},
                          .notComparable = {}};
        StandOutModel card;
        card.setApp(&app);
        card.appear();
        QCOMPARE(card.section(), QStringLiteral("empty"));
        // There is no stored review either; in reviewOpensFixesAndCopiesTheNote() such a review
        // makes this true for an equally lonely project.
        QVERIFY(!card.canCompare());
        QCOMPARE(card.compareTitle(), QStringLiteral("✦ Compare with Nobi"));

        addProject("Second");
        addProject("Third");
        // The card is not told to appear again. Saving the store is enough for it to notice the
        // new projects and fetch the report, which the fixed check delivers at once.
        m_rig->store().save();
        QCOMPARE(card.section(), QStringLiteral("report"));
        QVERIFY(card.canCompare());
        QCOMPARE(card.summary(), QStringLiteral("Looks fine overall. 1 suggestion to look more like your own app (1 app compared):"));
        QCOMPARE(card.rows().size(), 1);
        // The all-clear line and the rows exclude each other: one flagged item leaves this empty.
        QVERIFY(card.allClear().isEmpty());
    }

    void sevenFlaggedOfNineGiveFiveRows()
    {
        AppModel &app = makeApp();
        ProjectRecord *tally = addProject("Tally");
        // One competitor gives the card something to compare with; otherwise it would stay in its
        // empty section.
        store(tally, [](MarketState &state) { state.competitors = {storeApp(1, "One")}; });
        app.openProject(tally);
        // Items 0 to 6 overlap and 7 and 8 are distinct. The summary counts all seven flagged out
        // of nine, but the card lists just five rows.
        for (int i = 0; i < 9; ++i)
            m_check.report.items.append(item(QString::number(i), i < 7 ? Lookalike::Level::someOverlap : Lookalike::Level::distinct,
                                             {"Similar icon colours and shape"}));
        // The first three rows cover the icon sources: image bytes become a data URL, a URL is
        // passed on as it is, and an item with neither gives an empty string. Both are set before
        // appear(), because the check copies the report.
        m_check.report.items[0].iconData = pngIcon();
        m_check.report.items[1].iconURL = QStringLiteral("https://example.com/icon.png");
        StandOutModel card;
        card.setApp(&app);
        card.appear();
        QCOMPARE(card.summary(), QStringLiteral("Looks fine overall. 7 suggestions to look more like your own app (9 apps compared):"));
        const QList<StandOutRow> rows = card.rows();
        QCOMPARE(rows.size(), 5);
        QVERIFY(rows[0].icon.startsWith("data:image/png;base64,"));
        QCOMPARE(rows[1].icon, QStringLiteral("https://example.com/icon.png"));
        QCOMPARE(rows[2].icon, QString());

        m_check.report.items = {item("A", Lookalike::Level::distinct, {})};
        m_check.report.notComparable = {"X", "Y"};
        // Replacing the report in m_check does not reach the card by itself. Editing the subtitle
        // changes the app being compared, which makes the card run the check again.
        m_rig->store().edit("Counts", ListingFieldKey::subtitle, tally, "en-US", "user");
        // Apps that were not comparable are left out of the count: one distinct item gives "1 app
        // compared", although X and Y are listed too.
        QCOMPARE(card.allClear(), QStringLiteral("Looks clean. Your icon, colours, screenshots and description stand apart from the 1 app compared."));
        QVERIFY(card.rows().isEmpty());
        QCOMPARE(card.notCompared(), QStringLiteral("Not compared, they do something different: X, Y. Refresh Similar apps to update the list."));
    }

    // The stored review's parts, its fix buttons and the note's copy.
    void reviewOpensFixesAndCopiesTheNote()
    {
        AppModel &app = makeApp();
        ProjectRecord *tally = addProject("Tally");
        // Steps the clock back by three days of 86400 seconds, reads it, and steps forward again.
        // The review is then three days old while the clock ends where it began.
        m_rig->manualClock.advance(-3 * 86400);
        const QDateTime reviewed = m_rig->manualClock.now();
        m_rig->manualClock.advance(3 * 86400);
        store(tally, [&](MarketState &state) {
            state.setSimilarity(review());
            state.similarityDate = reviewed;
        });
        app.openProject(tally);
        StandOutModel card;
        card.setApp(&app);
        // Read without appear(): the stored review is available as soon as the app is set and does
        // not wait for a comparison.
        QVERIFY(card.hasResult());
        QVERIFY(card.canCompare());
        QCOMPARE(card.compareTitle(), QStringLiteral("Compare again"));
        QCOMPARE(card.reviewDate(), QStringLiteral("3 days ago"));
        QCOMPARE(card.features(), QStringLiteral("Your features: Widgets · Custom steps · iCloud sync"));
        // No report names these apps, so both stay in the line.
        QCOMPARE(card.leftOut(), QStringLiteral("Nobi left out, they do something different: Stopwatch, Ledger"));
        // The review has a flag, so there is no sentence saying that nothing needs changing.
        QVERIFY(card.reviewClean().isEmpty());
        // The model reports the kind of fix, "field", and not the field's name. Which field it is
        // shows below, when the flag is opened.
        QCOMPARE(card.flags().first().fix, QStringLiteral("field"));

        // Opening the flag leads to the listing screen with the focus on the field named by the
        // fix.
        card.openFlag(0, false);
        QCOMPARE(app.screen(), Screen::listing);
        QCOMPARE(app.listingFocus(), QStringLiteral("subtitle"));

        QCOMPARE(card.aboutTitle(), QStringLiteral("What's 4.3?"));
        card.toggleAbout();
        QVERIFY(card.showAbout());
        QCOMPARE(card.aboutTitle(), QStringLiteral("Hide"));
        card.toggleAbout();
        QVERIFY(!card.showAbout());

        QCOMPARE(card.copyTitle(), QStringLiteral("Copy note"));
        card.copyNote();
        // The clipboard must hold the note alone, exactly as the review gives it.
        QCOMPARE(QGuiApplication::clipboard()->text(), review().reviewNote);
        QCOMPARE(card.copyTitle(), QStringLiteral("Copied"));
    }

    // The table gives only widths, because the height is taken from the card's content once it is
    // laid out.
    void cardMatchesGolden_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1000 << "standout-light-1000.png";
        QTest::newRow("dark full") << true << 1000 << "standout-dark-1000.png";
        QTest::newRow("light compact") << false << 560 << "standout-light-560.png";
        QTest::newRow("dark compact") << true << 560 << "standout-dark-560.png";
    }
    void cardMatchesGolden()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        AppModel &app = makeApp();
        ProjectRecord *tally = addProject("Tally");
        // A second project, so that the own app in the report below stands for a record that
        // exists.
        ProjectRecord *lite = addProject("Tally Lite");
        store(tally, [](MarketState &state) {
            state.competitors = {storeApp(1, "Counter+")};
            state.setSimilarity(review());
        });
        app.openProject(tally);
        Lookalike own = item("Tally Lite", Lookalike::Level::close,
                             {"Describes the same kind of app as this one", "Similar icon colours and shape"}, true, "Your app");
        // Replaces the "store-" id from item(): an own app is identified by its project's uuid
        // behind "own-".
        own.id = "own-" + StoredJSON::uuidText(lite->id());
        own.iconData = pngIcon();
        // Two of three items are flagged, and five names exceed the limit of four, so the picture
        // includes "and 1 more". Stopwatch and Ledger are in the review too, so nothing remains
        // for its left-out line. The report has to be complete before the view is shown.
        m_check.report = {.items = {own,
                                    item("Counter+", Lookalike::Level::someOverlap,
                                         {"Screenshots use the same colours"}, false, "Acme Apps"),
                                    item("Stepper", Lookalike::Level::distinct, {})},
                          .notComparable = {"Stopwatch", "Ledger", "Timer", "Clock", "Notes"}};
        auto view = m_rig->show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // The content height is only right after a first layout at the final width, so the view
        // settles once before it is measured.
        ScreenRig::settle(*view);
        // Rounded up, so a fractional height does not cut off the last pixel row. The view then
        // settles again at its new size before the picture is taken.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }
};

// As the Q_OBJECT class is defined in this source, the moc output has to be compiled along with
// it, after the class.
QTEST_MAIN(TestStandOut)
#include "tst_standout.moc"
