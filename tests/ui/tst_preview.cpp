/*
 * Exercises the logic behind the Preview & apply screen: thumbnail sizing and caching, storefront
 * column inputs, the apply sheet's wording, score moves, the next-version sheet, and the waiting
 * changes from edit to sent request. The pure parts run as data tables or direct calls on static
 * functions. The end-to-end parts share one fixture: init() starts a rig with a fake App Store
 * Connect, openImportedApp() connects to it, builds the two models and imports an app, and tests
 * then edit through the store and read the result back from the preview model and from the
 * requests the fake recorded. cleanup() checks the fake's violations before it tears the fixture
 * down.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "listing/ListingModel.h"
#include "preview/ApplySheetText.h"
#include "preview/NextVersionSheetModel.h"
#include "preview/PreviewModel.h"
#include "preview/StorefrontInputs.h"
#include "screenshots/ScreenshotThumbnails.h"

#include "Clock.h"
#include "AppPaths.h"
#include "MediaVault.h"
#include "ScreenshotRecord.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "LocaleRecord.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QBuffer>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// QTest data columns carry their values as QVariant, so ApplyState has to be a known metatype
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(ApplyState)

namespace {

// The ids in the fake are built on this one: "900-info" and "900-v" hold the one-sided
// localizations, and literal request paths further down spell out "900-loc-0". Changing it means
// changing those paths too.
const QString appID = QStringLiteral("900");

// The label repeats the id, so a row in the apply sheet can be recognised by a single letter in
// the expected order lists.
Applier::Step step(const QString &id, Applier::Step::State state)
{
    Applier::Step s;
    s.id = id;
    s.label = id;
    s.state = std::move(state);
    return s;
}

// The title repeats the id because score moves are reported by title. Tests that need to tell
// matching by id from showing the title set a different title afterwards.
Finding finding(const QString &id, int points, ScoreCategory category = ScoreCategory::discoverability,
                FindingType type = FindingType::opportunity)
{
    Finding f;
    f.id = id;
    f.title = id;
    f.points = points;
    f.category = category;
    f.type = type;
    return f;
}

// Earned as the audit leaves it: each category's cap less the points its findings hold; findings
// set aside keep theirs.
Scorecard card(const QList<Finding> &findings, const QList<Finding> &skipped = {})
{
    QMap<ScoreCategory, int> earned;
    for (ScoreCategory category : allCases<ScoreCategory>()) {
        int held = 0;
        // The whole && condition selects between the points and 0, so a finding of another
        // category and an experiment both add nothing. Skipped findings go through the same sum:
        // setting a 3-point finding aside leaves its category 3 below the cap, just as before.
        for (const Finding &f : findings + skipped)
            held += f.category == category && f.type != FindingType::experiment ? f.points : 0;
        earned.insert(category, cap(category) - held);
    }
    Scorecard scorecard(earned, findings, {}, {}, {});
    scorecard.skipped = skipped;
    return scorecard;
}

} // namespace

// The fixture and the tests. QTest calls init() and cleanup() around each test function and, for
// functions with a data table, around each row, so no row sees edits or requests left by another.
class TestPreview : public QObject
{
    Q_OBJECT

    SystemClock m_clock;
    // Declared ahead of the models because they are built on what the rig provides; members are
    // destroyed in reverse order, so the models go first even without cleanup(). The clock stands
    // before the rig for the same reason, as the rig is given its address.
    std::unique_ptr<ScreenRig> m_rig;
    FakeAppStoreConnect *m_fake = nullptr;
    ConnectionModel *m_connection = nullptr;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<PreviewModel> m_preview;

    // With `oneSided`, App Store Connect also holds fr-FR as an app-info localization only and ja as a
    // version localization only.
    void openImportedApp(int locales = 1, int screenshots = 0, bool oneSided = false)
    {
        // The order matters here: the fake's app and its one-sided localizations must exist before
        // the import reads them. The preview model is built before there is a project, so the
        // tests also depend on it picking up an app that is imported later.
        m_rig->ascApps()->addGeneratedApp(appID, locales, 1, screenshots);
        if (oneSided) {
            m_rig->ascApps()->addAppInfoLocalization(appID + "-info", "fr-info",
                                                     QJsonObject{{"locale", "fr-FR"}, {"name", "Carrés"}});
            m_rig->ascApps()->addVersionLocalization(appID + "-v", "ja-version",
                                                     QJsonObject{{"locale", "ja"}, {"description", "四角"}});
        }
        m_connection = m_rig->connectAppStoreConnect();
        QVERIFY(m_connection && m_connection->isConnected());
        AppModel::Services services = m_rig->services();
        services.connection = m_connection;
        // Takes the services after the connection has been put in, since they are moved into the
        // model. The preview model then gets a plain pointer to this app model and must not
        // outlive it.
        m_model = std::make_unique<AppModel>(Screen::preview, std::move(services));
        m_preview = std::make_unique<PreviewModel>(m_model.get());
        QCoro::waitFor(m_connection->loadApps());
        QCoro::waitFor(m_connection->importApp(m_connection->apps().first(), false));
        QVERIFY(m_model->project());
    }

    // Finds the first change for a field, whatever its locale, which is enough in tests that edit
    // a field in one language. When nothing waits for the field the result is a default
    // PendingChange with an empty id, so callers check the id where a change has to be there.
    [[nodiscard]] PendingChange pending(ListingFieldKey key) const
    {
        for (const PendingChange &change : m_preview->changes()) {
            if (change.kind == PendingChange::Kind::field(key))
                return change;
        }
        return {};
    }

    // Edits as the user in en-US through the store, the same way the one-sided and new-language
    // tests do for other locales. The preview model is not told directly; tests ask it for its
    // changes afterwards.
    void edit(ListingFieldKey key, const QString &text)
    {
        m_rig->store().edit(text, key, m_model->project(), QStringLiteral("en-US"), QStringLiteral("user"));
    }

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<ScreenRig>(&m_clock);
        m_fake = m_rig->startAppStoreConnect();
        QVERIFY(m_fake);
    }

    void cleanup()
    {
        // Read while the rig still exists, because the fake comes from it. The guard covers an
        // init() that failed to start the fake: without it the null pointer would be dereferenced
        // here.
        if (m_fake)
            QCOMPARE(m_fake->violations(), QStringList());
        // Dependents go first: the preview model points at the app model, and the app model was
        // made from the rig's services.
        m_preview.reset();
        m_model.reset();
        m_rig.reset();
    }

    // --- the screenshot services ----------------------------------------------------------------

    void displayTypesSortInTheFixedOrder_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("known") << QStringList{"APP_WATCH_ULTRA", "APP_DESKTOP", "APP_IPHONE_65", "APP_IPHONE_67"}
                               << QStringList{"APP_IPHONE_67", "APP_IPHONE_65", "APP_DESKTOP", "APP_WATCH_ULTRA"};
        // None of these three types has a place in the fixed order, so plain name order decides:
        // "APP_IPAD…" before "APP_IPHONE…" before "APP_WATCH…".
        QTest::newRow("unknown after, by name")
            << QStringList{"APP_WATCH_SERIES_7", "APP_IPAD_PRO_3GEN_11", "APP_IPHONE_58"}
            << QStringList{"APP_IPAD_PRO_3GEN_11", "APP_IPHONE_58", "APP_WATCH_SERIES_7"};
        QTest::newRow("empty") << QStringList() << QStringList();
    }

    void displayTypesSortInTheFixedOrder()
    {
        QFETCH(QStringList, types);
        QFETCH(QStringList, sorted);
        // The types pass through a QSet, which drops duplicates and has no dependable iteration
        // order. The expected list can therefore match reliably only if the function sorts
        // completely, including the types it has no fixed place for.
        QCOMPARE(ScreenshotThumbnails::sortedDisplayTypes(QSet<QString>(types.cbegin(), types.cend())), sorted);
    }

    void thumbnailSizeFollowsTheShotOrItsType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<QSize>("size");
        // The shot is scaled by the smaller of two ratios, box over width and maximum height over
        // height, then rounded. Here 64/1320 is about 0.0485 and 128/2868 about 0.0446, so the
        // height decides and 1320 becomes 58.9, shown as 59. In the next row the width decides:
        // 104/2064 gives a height of 138.7, shown as 139.
        QTest::newRow("phone strip") << "APP_IPHONE_67" << 1320 << 2868 << 64.0 << 128.0 << QSize(59, 128);
        QTest::newRow("tablet strip") << "APP_IPAD_PRO_3GEN_129" << 2064 << 2752 << 104.0 << 140.0 << QSize(104, 139);
        QTest::newRow("wide, limited by the box") << "APP_DESKTOP" << 2880 << 1800 << 150.0 << 100.0 << QSize(150, 94);
        QTest::newRow("no pixels: iPad") << "APP_IPAD_PRO_3GEN_11" << 0 << 0 << 104.0 << 140.0 << QSize(104, 139);
        // One dimension at 0 is enough to count as having no pixels, even though the height here
        // is 1. The shape then comes from the display type: a 16:9 picture in a 170-point box is
        // 95.6 high, shown as 96.
        QTest::newRow("no pixels: TV") << "APP_APPLE_TV" << 0 << 1 << 170.0 << 96.0 << QSize(170, 96);
        QTest::newRow("no pixels: watch") << "APP_WATCH_ULTRA" << 0 << 0 << 90.0 << 108.0 << QSize(89, 108);
        QTest::newRow("no pixels: other") << "APP_IPHONE_61" << 0 << 0 << 64.0 << 128.0 << QSize(59, 128);
        // A strip keeps 8 points across: an empty box would draw nothing, and a thinner one only
        // its border.
        QTest::newRow("2400×1 strip") << "APP_IPHONE_67" << 2400 << 1 << 150.0 << 128.0 << QSize(150, 8);
        // Scaling alone would make this 1 × 128/2400, about 0.05 points wide, and rounding would
        // turn that into 0. The lower limit of 8 applies after scaling, and to either side, as
        // this row and the one above show.
        QTest::newRow("1×2400 strip") << "APP_IPHONE_67" << 1 << 2400 << 64.0 << 128.0 << QSize(8, 128);
    }

    void thumbnailSizeFollowsTheShotOrItsType()
    {
        QFETCH(QString, type);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, box);
        QFETCH(double, maxHeight);
        QFETCH(QSize, size);
        QCOMPARE(ScreenshotThumbnails::thumbnailSize(type, width, height, box, maxHeight), size);
    }

    // The cache loads in the background: image() answers at once, with a null image until the load
    // has ended, and loaded() tells the caller to ask again. The test walks one readable and one
    // unreadable path through that cycle.
    void thumbnailCacheLoadsOnceFromTheVault()
    {
        QTemporaryDir dir;
        const auto vault = MediaVault::open(dir.path(), QByteArray(32, 'k'));
        QVERIFY(vault);
        QImage picture(6, 13, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        const auto stored = vault->store(png, QUuid::createUuid(), QStringLiteral("thumb.png"));
        QVERIFY(stored);

        // The cache is given a pointer to the vault, so the vault is declared first and outlives
        // it. A shot without a stored thumbnail has no path, and asking for it gives a null image.
        ThumbnailCache cache(&*vault);
        QVERIFY(cache.image(std::nullopt).isNull());
        QSignalSpy loaded(&cache, &ThumbnailCache::loaded);
        QVERIFY(cache.image(stored->path).isNull());
        QVERIFY(cache.isLoading(stored->path));
        // A second request while the first load is still running must not start another one. The
        // signal count at the end of the test would show it.
        QVERIFY(cache.image(stored->path).isNull());
        QVERIFY(loaded.wait());
        QCOMPARE(cache.image(stored->path).size(), QSize(6, 13));
        // An unreadable path is tried once and stays empty.
        QVERIFY(cache.image(QStringLiteral("nothing/here.enc")).isNull());
        QVERIFY(loaded.wait());
        // Asking again after a failure must not start a new attempt. If the failure were not
        // remembered, this call would put the path back into loading and the next check would
        // fail; a view that repaints on loaded() would then go round for good.
        QVERIFY(cache.image(QStringLiteral("nothing/here.enc")).isNull());
        QVERIFY(!cache.isLoading(QStringLiteral("nothing/here.enc")));
        // Five requests for two paths gave two signals, one for the good path and one for the
        // failed one.
        QCOMPARE(loaded.size(), 2);
    }

    // --- the storefront columns' inputs -----------------------------------------------------------

    void searchTermIsTheFirstKeyword_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("term");
        QTest::newRow("two") << "focus timer, habit tracker" << "focus timer";
        QTest::newRow("none") << "" << "search";
        QTest::newRow("commas only") << ",," << "search";
        // Empty pieces are passed over before trimming, not after. " ,x" starts with a piece
        // holding one blank, which is not empty, so it is chosen and trimmed to "" without falling
        // back to "search". In the next row the piece before the comma is truly empty and is
        // skipped, and the tab and blank around "deep work" are trimmed off.
        QTest::newRow("blank first piece") << " ,x" << "";
        QTest::newRow("leading comma") << ",\tdeep work ,x" << "deep work";
    }

    void searchTermIsTheFirstKeyword()
    {
        QFETCH(QString, keywords);
        QFETCH(QString, term);
        QCOMPARE(StorefrontInputs::searchTerm(keywords), term);
    }

    void chosenDeviceFollowsThePickWhileItRunsThere()
    {
        using D = DeviceFamily;
        // With no pick, the first family in the app's list wins, so the order of that list
        // matters. A pick outside the list gives way to the first family as well, and an empty
        // list ends at iPhone, so the caller has a device to draw in each of these cases.
        QCOMPARE(StorefrontInputs::chosenDevice(std::nullopt, {D::iPad, D::iPhone}), D::iPad);
        QCOMPARE(StorefrontInputs::chosenDevice(D::iPhone, {D::iPad, D::iPhone}), D::iPhone);
        QCOMPARE(StorefrontInputs::chosenDevice(D::mac, {D::iPad}), D::iPad);
        QCOMPARE(StorefrontInputs::chosenDevice(D::mac, {}), D::iPhone);
        // The initial is upper-cased beyond ASCII, and an empty name gives an empty initial
        // instead of reading a character that isn't there.
        QCOMPARE(StorefrontInputs::initial(QStringLiteral("éclair")), QStringLiteral("É"));
        QCOMPARE(StorefrontInputs::initial(QString()), QString());
        QVERIFY(StorefrontInputs::stacksColumns(D::tv) && !StorefrontInputs::stacksColumns(D::watch));
    }

    // --- the apply sheet ------------------------------------------------------------------------

    void applySheetNamesTheOutcome_data()
    {
        using State = Applier::Step::State;
        QTest::addColumn<ApplyState>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tally");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QStringList>("order");
        const QString issues = QStringLiteral("Some changes didn't land. They stay in Preview & apply with the reason, "
                                              "so you can fix them and apply again. ");
        QTest::newRow("starting") << ApplyState::running({}) << "Applying to App Store Connect" << "" << ""
                                  << QStringList();
        // The running step and the pending one are counted together as "2 to go". While a run is
        // on, the rows keep the order of the steps, with the failed one in its place, so they
        // don't jump about under the reader.
        QTest::newRow("running, one failed")
            << ApplyState::running({step("a", State::done()), step("b", State::failed("No.")),
                                    step("c", State::running()), step("d", State::pending())})
            << "Applying to App Store Connect" << "1 done · 1 failed · 2 to go" << "" << QStringList{"a", "b", "c", "d"};
        Applier::Report mixed;
        mixed.steps = {step("a", State::done()), step("b", State::failed("No.")), step("c", State::done()),
                       step("d", State::skipped("Later.")), step("e", State::done())};
        // Once finished, the rows are grouped as failed, waiting, done, and keep their order
        // inside a group: a to e with b failed and d skipped become b, d, a, c, e. A skipped step
        // is tallied as "waiting", not as failed.
        QTest::newRow("issues, failed first") << ApplyState::finished(mixed) << "Applied with issues."
                                              << "3 done · 1 failed · 1 waiting" << issues
                                              << QStringList{"b", "d", "a", "c", "e"};
        Applier::Report mismatched;
        mismatched.steps = {step("a", State::done())};
        mismatched.mismatches = {"A", "B"};
        // Here the one step is done, yet the report lists mismatches, so the outcome still reads
        // as issues. The names are joined with " · " after the general sentence, which ends in a
        // blank to make room for them.
        QTest::newRow("mismatches") << ApplyState::finished(mismatched) << "Applied with issues." << "1 done"
                                    << issues + "A · B" << QStringList{"a"};
        Applier::Report landed;
        landed.steps = {step("a", State::done()), step("b", State::skipped("Later."))};
        // A waiting step alone does not spoil the verified outcome, as long as something landed,
        // nothing failed and nothing mismatched.
        QTest::newRow("verified") << ApplyState::finished(landed) << "Applied and verified." << "1 done · 1 waiting"
                                  << "Applied and verified. Saved as a History version. Nothing was submitted for "
                                     "review."
                                  << QStringList{"b", "a"};
        // A run that sent nothing, or whose every step waits, did not apply and verify anything.
        QTest::newRow("nothing sent") << ApplyState::finished({}) << "Nothing was applied." << ""
                                      << "Nothing was applied." << QStringList();
        Applier::Report waiting;
        waiting.steps = {step("a", State::skipped("Later.")), step("b", State::skipped("Later."))};
        QTest::newRow("every step waits") << ApplyState::finished(waiting) << "Nothing was applied." << "2 waiting"
                                          << "Nothing was applied." << QStringList{"a", "b"};
        // Every step refused or unreachable: nothing landed, so it does not read as applied.
        Applier::Report refused;
        refused.steps = {step("a", State::failed("No network.")), step("b", State::skipped("Later."))};
        QTest::newRow("nothing landed") << ApplyState::finished(refused) << "Couldn't apply." << "1 failed · 1 waiting"
                                        << issues << QStringList{"a", "b"};
        // A run that could not begin has a message but no report. The message itself becomes the
        // closing text, and the tally and the rows are empty.
        QTest::newRow("not started") << ApplyState::failed("Connect App Store Connect first.") << "Couldn't apply."
                                     << "" << "Connect App Store Connect first." << QStringList();
    }

    void applySheetNamesTheOutcome()
    {
        QFETCH(ApplyState, state);
        QFETCH(QString, title);
        QFETCH(QString, tally);
        QFETCH(QString, closing);
        QFETCH(QStringList, order);
        QCOMPARE(ApplySheetText::title(state), title);
        QCOMPARE(ApplySheetText::tally(state), tally);
        QCOMPARE(ApplySheetText::closing(state), closing);
        QStringList ids;
        for (const Applier::Step &row : ApplySheetText::rows(state))
            ids.append(row.id);
        QCOMPARE(ids, order);
        // Comparing two booleans checks both directions: the danger tone appears when the tally
        // mentions a failure and is absent when it doesn't.
        QCOMPARE(ApplySheetText::tallyTone(state) == ApplySheetText::Tone::danger, tally.contains("failed"));
        // The sheet stays open during a run; finished and failed states can both be closed.
        QCOMPARE(ApplySheetText::canClose(state), state.kind != ApplyState::Kind::running);
    }

    // --- the score panels -----------------------------------------------------------------------

    void scoreMovesExplainTheDelta()
    {
        const Scorecard before = card({finding("fixed", 4), finding("rose", 2), finding("same", 3)});
        const Scorecard after = card({finding("rose", 5), finding("same", 3), finding("new", 3)});
        const QList<ScoreMove> moves = PreviewModel::scoreMoves(before, after);
        // Findings are matched by id, and a move is the points held before less the points held
        // after: "rose" goes from 2 to 5 and counts -3. Unchanged findings have no line, and
        // findings that are new come after the earlier ones. The sum, 4 - 3 - 3 = -2, is the
        // change in points held, from 9 to 11.
        QCOMPARE(moves, (QList<ScoreMove>{{"fixed", 4}, {"rose", -3}, {"new", -3}}));
        QCOMPARE(PreviewModel::moveRows(moves).first(), (ScoreMoveRow{"+4", "Fixed: fixed", true}));

        // A finding fixed in part is still there: its line says so and names what is left.
        Finding ja = finding("L-ja", 3, ScoreCategory::localization);
        // The id stays the same while the title changes, so the two findings are still matched.
        // The move is 3 - 1 = +2, and the remaining title is carried as the third value, which
        // turns "Fixed" into "Partly fixed … (now …)".
        ja.title = "ja is missing name, subtitle";
        Finding jaLeft = finding("L-ja", 1, ScoreCategory::localization);
        jaLeft.title = "ja is missing subtitle";
        const QList<ScoreMove> partly = PreviewModel::scoreMoves(card({ja}), card({jaLeft}));
        QCOMPARE(partly, (QList<ScoreMove>{{"ja is missing name, subtitle", 2, "ja is missing subtitle"}}));
        QCOMPARE(PreviewModel::moveRows(partly),
                 (QList<ScoreMoveRow>{{"+2", "Partly fixed: ja is missing name, subtitle (now ja is missing subtitle)", true}}));

        // The lines add up to the score's move: a fix that frees room under its category's cap
        // shows its net gain, and the untouched finding the cap held at 0 is no new loss; findings
        // set aside and experiments move nothing.
        const auto local = ScoreCategory::localization;
        const Scorecard capped = card({finding("fix", 10, local), finding("de-DE subtitle", 0, local),
                                       finding("aside", 3), finding("try", 5, local, FindingType::experiment)});
        // Localization held 10 points and now holds 4, so the score gains 6. The fix alone would
        // read +10 and the subtitle -4; folding the loss into the gain leaves one line of +6. The
        // finding set aside still holds its 3 points in its own category, and the experiment that
        // disappeared never held any, so neither has a line.
        const Scorecard freed = card({finding("de-DE subtitle", 4, local)}, {finding("aside", 3)});
        const QList<ScoreMove> net = PreviewModel::scoreMoves(capped, freed);
        QCOMPARE(net, (QList<ScoreMove>{{"fix", 6}}));
        QCOMPARE(freed.score() - capped.score(), 6);
        // A finding that really got worse from 0, with nothing gained beside it, stays a loss.
        const Scorecard worse = card({finding("de-DE subtitle", 2, local)});
        QCOMPARE(PreviewModel::scoreMoves(card({finding("de-DE subtitle", 0, local)}), worse),
                 (QList<ScoreMove>{{"de-DE subtitle", -2}}));
        // Without a baseline every finding above 0 points is a point lost; twice the same id counts once.
        QCOMPARE(PreviewModel::scoreMoves(std::nullopt, card({finding("x", 2), finding("x", 9), finding("z", 0)})),
                 (QList<ScoreMove>{{"x", -2}}));

        // Without a baseline the "before" number repeats the "after" one and the difference is 0,
        // shown as "+0". The flag is what tells this apart from a real comparison that came out
        // even.
        const ScoreNumbers none = PreviewModel::scoreNumbers(std::nullopt, after);
        QVERIFY(none.noBaseline);
        QCOMPARE(none.before, none.after);
        QCOMPARE(PreviewModel::deltaText(none.delta), QStringLiteral("+0"));
        QCOMPARE(PreviewModel::deltaText(-7), QStringLiteral("-7"));
        QCOMPARE(PreviewModel::deltaText(7), QStringLiteral("+7"));
    }

    // --- the waiting changes, end to end ---------------------------------------------------------

    void selectionCountsOnlyChangesStillWaiting()
    {
        openImportedApp();
        edit(ListingFieldKey::subtitle, QStringLiteral("Count every thing"));
        edit(ListingFieldKey::promotionalText, QStringLiteral("Now with widgets"));
        const PendingChange subtitle = pending(ListingFieldKey::subtitle);
        const PendingChange promo = pending(ListingFieldKey::promotionalText);
        QVERIFY(!subtitle.id.isEmpty() && !promo.id.isEmpty());
        // Changes are selected by default, so two edits give two selected ids without a call to
        // setSelected().
        QCOMPARE(m_preview->effectiveSelection(), (QSet<QString>{subtitle.id, promo.id}));
        QCOMPARE(m_preview->applyTitle(), QStringLiteral("Apply 2 selected"));
        QVERIFY(m_preview->canApply());

        m_preview->setSelected(promo.id, false);
        QCOMPARE(m_preview->applyTitle(), QStringLiteral("Apply 1 selected"));
        QCOMPARE(m_preview->applyConfirmation().title, QStringLiteral("Apply 1 change to App Store Connect?"));
        // A discarded change leaves the count and the button with it.
        QVERIFY(!m_preview->discard(subtitle.id));
        QCOMPARE(m_preview->changes().size(), 1);
        // One change still waits, but it is the one deselected above, so there is nothing to send.
        // The discard-all question counts the waiting changes, selected or not, and therefore
        // still says 1.
        QCOMPARE(m_preview->applyTitle(), QStringLiteral("Nothing to apply"));
        QVERIFY(!m_preview->canApply());
        QCOMPARE(m_preview->discardAllConfirmation().title, QStringLiteral("Discard 1 local change?"));

        m_preview->discardAll();
        QCOMPARE(m_preview->changes().size(), 0);
        QCOMPARE(m_preview->notice(), QStringLiteral("Nothing to apply. Your listing matches what App Store Connect has."));
        edit(ListingFieldKey::promotionalText, QStringLiteral("Again"));
        // The promotional text was deselected before it was discarded. A new edit of the same
        // field counts as selected again, so the old choice has not outlived the change it was
        // made for.
        QCOMPARE(m_preview->applyTitle(), QStringLiteral("Apply 1 selected"));
    }

    void discardingLocalOnlyWorkAsksFirst()
    {
        openImportedApp();
        // A text in a language App Store Connect lacks adds that language here.
        m_rig->store().edit(QStringLiteral("Zähler"), ListingFieldKey::name, m_model->project(), QStringLiteral("de-DE"),
                            QStringLiteral("user"));
        // An empty id after the loop means that no new-language change was found.
        PendingChange added;
        for (const PendingChange &change : m_preview->changes()) {
            if (change.kind.kindCase() == PendingChange::Kind::Case::newLocale)
                added = change;
        }
        QVERIFY(!added.id.isEmpty());
        const std::optional<Confirmation> asked = m_preview->discard(added.id);
        QVERIFY(asked);
        QCOMPARE(asked->title, QStringLiteral("Discard “Add de-DE”?"));
        QVERIFY(asked->destructive);
        // A question that was cancelled must leave nothing behind to confirm: the confirmDiscard()
        // right after it has no effect and the change is still listed. The removal happens once
        // discard() has asked again and that question is confirmed.
        m_preview->cancelDiscard();
        m_preview->confirmDiscard();
        QVERIFY(m_preview->changes().contains(added));
        QVERIFY(m_preview->discard(added.id));
        m_preview->confirmDiscard();
        QVERIFY(!m_preview->changes().contains(added));
    }

    // A locale App Store Connect holds on one side only waits for nothing: its "Add" comes with an
    // edit of the side it lacks, goes with that edit, and applying sends only what was edited.
    void oneSidedLocalesAddOnlyForAnEdit()
    {
        openImportedApp(1, 0, true);
        ProjectRecord *project = m_model->project();
        QVERIFY(m_rig->store().locale(project, "fr-FR") && m_rig->store().locale(project, "ja"));
        QVERIFY(m_preview->changes().isEmpty());
        QCOMPARE(m_preview->notice(), QStringLiteral("Nothing to apply. Your listing matches what App Store Connect has."));
        // Gives the rows in the order shown, each id followed by a tick if it is checked, so one
        // comparison covers presence, order and selection.
        const auto ids = [this] {
            QStringList out;
            for (const ChangeRow &row : m_preview->changeRows())
                out.append(row.changeID + (row.checked ? " ✓" : ""));
            return out;
        };
        const auto editIn = [this, project](const QString &locale, ListingFieldKey key, const QString &text) {
            m_rig->store().edit(text, key, project, locale, QStringLiteral("user"));
        };

        // Keywords belong to the version side, which fr-FR lacks, so the edit brings the "new" row
        // with it, placed ahead of the text that needs it. An edit on the side a locale already
        // has brings no such row, which is what the ja edit below relies on.
        editIn("fr-FR", ListingFieldKey::keywords, "carré,rouge");
        QCOMPARE(ids(), (QStringList{"fr-FR/new ✓", "fr-FR/keywords ✓"}));
        QVERIFY(!m_preview->discard("fr-FR/keywords"));
        QCOMPARE(ids(), QStringList());
        // Discarding the "Add" takes back what needs it; the locale stays.
        editIn("fr-FR", ListingFieldKey::keywords, "carré,rouge");
        QVERIFY(!m_preview->discard("fr-FR/new"));
        QCOMPARE(ids(), QStringList());
        QVERIFY(m_rig->store().locale(project, "fr-FR"));
        // A screenshot among them exists only here: that discard asks first.
        project->appendScreenshot(new ScreenshotRecord(std::nullopt, "fr-FR", "APP_IPHONE_67", 0, 1290, 2796,
                                                       QStringLiteral("fr.png"), std::nullopt));
        // The screenshot was appended straight to the record and not through a store edit, so the
        // store is saved here by hand.
        m_rig->store().save();
        QCOMPARE(ids().first(), QStringLiteral("fr-FR/new ✓"));
        const std::optional<Confirmation> asked = m_preview->discard("fr-FR/new");
        QVERIFY(asked && asked->destructive);
        m_preview->confirmDiscard();
        QCOMPARE(ids(), QStringList());
        QVERIFY(project->screenshots().isEmpty());

        // Applied with an edit of ja's own side: fr-FR's version side is created, ja gets no app info.
        editIn("fr-FR", ListingFieldKey::keywords, "carré,rouge");
        editIn("ja", ListingFieldKey::keywords, "赤,四角");
        // The import has already made requests. Remembering their number lets the loop below look
        // at just those sent by the apply.
        const qsizetype before = m_fake->requests().size();
        QCoro::waitFor(m_preview->confirmApply());
        QCOMPARE(ApplySheetText::title(m_preview->applyState()), QStringLiteral("Applied and verified."));
        QStringList writes;
        const QList<RecordedRequest> requests = m_fake->requests();
        for (qsizetype i = before; i < requests.size(); ++i) {
            // Reads are left out, so the expected list holds writes alone and doesn't depend on
            // how often the apply looks things up.
            if (requests[i].method != "GET")
                writes.append(QString::fromLatin1(requests[i].method) + ' ' + requests[i].path);
        }
        // The id is set once the version side has been created. Should that not have happened, the
        // "?" makes the comparison fail with a readable path instead of reading an empty value.
        const QString french = m_rig->store().locale(project, "fr-FR")->versionLocalizationID().value_or("?");
        // The order is part of the expectation: the French version localization is created first,
        // since the PATCH needs its new id, and ja is patched at the id it had from the start. No
        // write goes to an app-info localization, although fr-FR and ja both have a "one side
        // missing" history.
        QCOMPARE(writes, (QStringList{"POST /v1/appStoreVersionLocalizations",
                                      "PATCH /v1/appStoreVersionLocalizations/" + french,
                                      "PATCH /v1/appStoreVersionLocalizations/ja-version"}));
        QVERIFY(!m_rig->store().locale(project, "ja")->infoLocalizationID());
        QCOMPARE(m_rig->ascApps()->attributes({"appStoreVersionLocalizations", french}).value("keywords").toString(),
                 QStringLiteral("carré,rouge"));
        QCOMPARE(ids(), QStringList());
    }

    void applyWithOneStepFailing()
    {
        openImportedApp();
        edit(ListingFieldKey::subtitle, QStringLiteral("Count every thing"));
        edit(ListingFieldKey::promotionalText, QStringLiteral("Now with widgets"));
        const PendingChange subtitle = pending(ListingFieldKey::subtitle);
        const ScoreNumbers before = m_preview->scoreNumbers();
        QVERIFY(!before.noBaseline);
        // The queued 409 answers the PATCH that carries the subtitle, an app-info text. The
        // promotional text goes to the version localization on another path, so one step fails and
        // one lands in the same run.
        m_fake->enqueue("PATCH", "/v1/appInfoLocalizations/900-loc-0-info",
                        FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Conflict", "Subtitle refused."));
        // Taking the change out and putting it back must leave it selected for the run; a toggle
        // that lost it would give a tally without the failed step.
        m_preview->setSelected(subtitle.id, false);
        m_preview->setSelected(subtitle.id, true);
        QCoro::waitFor(m_preview->confirmApply());

        const ApplyState state = m_preview->applyState();
        QCOMPARE(state.kind, ApplyState::Kind::finished);
        QCOMPARE(ApplySheetText::title(state), QStringLiteral("Applied with issues."));
        QCOMPARE(ApplySheetText::tally(state), QStringLiteral("1 done · 1 failed"));
        const QList<Applier::Step> rows = ApplySheetText::rows(state);
        QCOMPARE(rows.first().id, subtitle.id);
        QVERIFY(ApplySheetText::closing(state).startsWith(QStringLiteral("Some changes didn't land.")));
        // Clearing the state closes the sheet's run but not the memory of the refusal, which is
        // kept apart: the checks below still find the failure on the change.
        m_preview->clearApplyState();
        QCOMPARE(m_preview->applyState().kind, ApplyState::Kind::idle);

        // The refused change stays, selected again by default, with App Store Connect's sentence.
        QCOMPARE(m_preview->changes().size(), 1);
        QCOMPARE(m_preview->effectiveSelection(), QSet<QString>{subtitle.id});
        const std::optional<QString> failure = m_preview->applyFailure(pending(ListingFieldKey::subtitle));
        QVERIFY(failure && failure->contains(QStringLiteral("Subtitle refused.")));
        const Finding fix = PreviewModel::failureFinding(subtitle, *failure);
        QCOMPARE(fix.id, QStringLiteral("apply-") + subtitle.id);
        QVERIFY(fix.detail.endsWith(QStringLiteral("“Count every thing”. Write a version App Store Connect will accept.")));

        // A new, untried value of the same field carries no failure; the refused value again does.
        edit(ListingFieldKey::subtitle, QStringLiteral("Counts things"));
        // The failure belongs to the value that was refused, not to the field alone. Another text
        // has no failure, and typing the refused one again brings it back without a new request.
        // Discarding the change is what ends this memory.
        QVERIFY(!m_preview->applyFailure(pending(ListingFieldKey::subtitle)));
        edit(ListingFieldKey::subtitle, QStringLiteral("Count every thing"));
        QVERIFY(m_preview->applyFailure(pending(ListingFieldKey::subtitle)));
        // A discard forgets it.
        QVERIFY(!m_preview->discard(subtitle.id));
        edit(ListingFieldKey::subtitle, QStringLiteral("Count every thing"));
        QVERIFY(!m_preview->applyFailure(pending(ListingFieldKey::subtitle)));
    }

    // A try that never reached App Store Connect was refused by no one: the row says it goes again,
    // offers "Try again" and no rewrite, and the sheet says the same.
    void aChangeThatFailedForTheNetworkIsSentAgain()
    {
        openImportedApp();
        edit(ListingFieldKey::subtitle, QStringLiteral("Count every thing"));
        const PendingChange subtitle = pending(ListingFieldKey::subtitle);
        const QString offline = ASCError::offline().errorDescription();
        const QList<Applier::Step> steps{step(subtitle.id, Applier::Step::State::unreached(offline))};
        // Records the outcome directly, as if a run had just ended, so nothing has been sent to
        // the fake yet. The request count further down depends on that.
        m_model->applyRun().noteSteps(m_model->project()->id(), steps, {subtitle});

        const QList<ChangeRow> rows = m_preview->changeRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().failure, QStringLiteral("Last try didn't land: ") + offline
                                           + QStringLiteral(" Nothing was refused: it's sent again when you try again or apply."));
        // The three flags go together: sending again makes sense because nobody judged the text,
        // while both kinds of fix would ask for a rewrite that isn't needed.
        QVERIFY(rows.first().canRetry);
        QVERIFY(!rows.first().canFix);
        QVERIFY(!rows.first().canFixWithAssistant);
        // "Fix" has nothing to open: no editor line asks for a version App Store Connect will accept.
        const Screen shown = m_model->screen();
        m_preview->fixChange(subtitle.id, false);
        QCOMPARE(m_model->screen(), shown);
        // The listing model may not exist yet if its screen was not opened, so it is tested first;
        // where it does exist, it must not have gone into fixing.
        QVERIFY(!m_model->listing() || !m_model->listing()->fixing());

        Applier::Report report;
        report.steps = steps;
        const ApplyState finished = ApplyState::finished(report);
        // An unreached step counts as not landed, so the title is the same as for a refusal. The
        // closing text is what tells the two apart.
        QCOMPARE(ApplySheetText::title(finished), QStringLiteral("Couldn't apply."));
        QCOMPARE(ApplySheetText::closing(finished),
                 QStringLiteral("App Store Connect couldn't be reached, so nothing was refused. The changes that didn't "
                                "go stay in Preview & apply and are sent again when you try again."));

        // "Try again" sends the same value; once it lands the row is clean.
        QCoro::waitFor(m_preview->apply({subtitle.id}));
        // Exactly one PATCH in total: this is the first time the change has really been sent.
        QCOMPARE(m_fake->requests("PATCH", "/v1/appInfoLocalizations/900-loc-0-info").size(), 1);
        QVERIFY(!m_preview->lastFailure(subtitle));
    }

    // --- the next-version sheet -------------------------------------------------------------------

    void nextVersionSheetOffersTheBumps_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("placeholder");
        // The choices raise the third, the second and the first number in turn. A number that
        // isn't there counts as 0, so 1.2 goes to 1.2.1, and the numbers after the raised one are
        // reset, so 1.2.3 goes to 1.3. The placeholder shows the middle choice.
        QTest::newRow("two numbers") << "1.2" << QStringList{"1.2 → 1.2.1", "1.2 → 1.3", "1.2 → 2.0"} << "e.g. 1.3";
        QTest::newRow("three numbers") << "1.2.3" << QStringList{"1.2.3 → 1.2.4", "1.2.3 → 1.3", "1.2.3 → 2.0"}
                                       << "e.g. 1.3";
        // A version that can't be read is counted from 1.0, while the text before the arrow stays
        // as it was given, here empty.
        QTest::newRow("unreadable") << "" << QStringList{" → 1.0.1", " → 1.1", " → 2.0"} << "e.g. 1.1";
    }

    void nextVersionSheetOffersTheBumps()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, moves);
        QFETCH(QString, placeholder);
        NextVersionSheetModel sheet(QStringLiteral("Tally"), current, std::nullopt, QStringLiteral("Start version"),
                                    std::nullopt, {});
        QStringList shown;
        for (const VersionChoice &choice : sheet.choices())
            shown.append(choice.move);
        QCOMPARE(shown, moves);
        QVERIFY(sheet.choices().first().selected && sheet.choices().first().recommended);
        QCOMPARE(sheet.customPlaceholder(), placeholder);
        // section() takes the text after the arrow, so "1.2 → 1.2.1" expects the button to say
        // "Start version 1.2.1", the first choice being the selected one.
        QCOMPARE(sheet.createTitle(), QStringLiteral("Start version ") + moves.first().section(QStringLiteral("→ "), 1));
        QCOMPARE(sheet.subtitle(), QStringLiteral("Tally ") + current
                                       + QStringLiteral(" is live. Pick what kind of update this is; Apple only needs "
                                                        "the number to go up."));
    }

    void nextVersionSheetChecksATypedNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString shape = QStringLiteral("Use one to three numbers separated by dots, like 1.0.1 or 1.1.");
        // An empty field has no message, so the sheet doesn't complain before anything is typed,
        // but it can't create either. Blanks alone do count as typed and get the message about the
        // shape, while blanks around a valid number are ignored.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks around") << " 1.3\t" << "";
        // The number must be strictly higher, so the live version itself is refused with its own
        // sentence rather than the one about the shape.
        QTest::newRow("same") << "1.2" << "It must be higher than 1.2.";
        QTest::newRow("four numbers") << "1.2.3.4" << shape;
        QTest::newRow("empty part") << "1..2" << shape;
        QTest::newRow("letter") << "1.2b" << shape;
        QTest::newRow("blanks only") << "   " << shape;
    }

    void nextVersionSheetChecksATypedNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        NextVersionSheetModel sheet(QStringLiteral("Tally"), QStringLiteral("1.2"), std::nullopt,
                                    QStringLiteral("Start version"), std::nullopt, {});
        sheet.setUseCustom(true);
        sheet.setCustom(typed);
        QCOMPARE(sheet.message(), message);
        QCOMPARE(sheet.canCreate(), !typed.isEmpty() && message.isEmpty());
        // A bump again: its number, no message, and the typed text kept.
        sheet.choose(int(VersionNumber::Kind::minor));
        QCOMPARE(sheet.chosenVersion(), QStringLiteral("1.3"));
        QCOMPARE(sheet.message(), QString());
        QCOMPARE(sheet.custom(), typed);
    }

    void nextVersionSheetShowsTheOpenersSentence()
    {
        QStringList asked;
        std::optional<QString> answer = QStringLiteral("No.");
        // The callback gets the chosen version and answers with a sentence if it refused, or with
        // nothing if it went through. It captures both locals by reference, so they are declared
        // before the sheet, and waitFor() lets each call finish while they are still alive.
        NextVersionSheetModel sheet(QStringLiteral("Tally"), QStringLiteral("1.2"), QStringLiteral("to apply it"),
                                    QStringLiteral("Start version"), std::nullopt,
                                    [&](QString version) -> QCoro::Task<std::optional<QString>> {
                                        asked.append(version);
                                        co_return answer;
                                    });
        QVERIFY(sheet.subtitle().contains(QStringLiteral(" is live. A new version is needed to apply it. Pick")));
        QCoro::waitFor(sheet.create());
        QCOMPARE(asked, QStringList{"1.2.1"});
        QCOMPARE(sheet.message(), QStringLiteral("No."));
        QVERIFY(!sheet.isWorking());
        answer.reset();
        // The same sheet is tried a second time with the refusal gone: the old sentence has to
        // disappear, not stay from the first try.
        QCoro::waitFor(sheet.create());
        QCOMPARE(sheet.message(), QString());
        QCOMPARE(sheet.footnote(), QStringLiteral("Stays on this computer. Nothing goes to App Store Connect until you "
                                                  "push 1.2.1 yourself."));
    }

    // --- the app preview posters ------------------------------------------------------------------

    void posterMatchesTheDevice()
    {
        // The iPad poster stands first on purpose: a lookup that simply took the first entry would
        // give the iPhone the wrong one. A family with no matching poster gets none instead of a
        // substitute.
        const QList<Writer::PreviewPoster> posters{{"IPAD_PRO_3GEN_129", std::nullopt}, {"IPHONE_67", std::nullopt}};
        QCOMPARE(StorefrontInputs::posterFor(posters, DeviceFamily::iPhone)->previewType, QStringLiteral("IPHONE_67"));
        QCOMPARE(StorefrontInputs::posterFor(posters, DeviceFamily::iPad)->previewType,
                 QStringLiteral("IPAD_PRO_3GEN_129"));
        QVERIFY(!StorefrontInputs::posterFor(posters, DeviceFamily::mac));
    }

    // The shown locale's posters, else the primary locale's; the same localization is asked once.
    // A poster takes the first of the phone's three places.
    void postersComeFromTheShownLocaleElseThePrimary()
    {
        openImportedApp(2, 4);
        const QString primary = QStringLiteral("/v1/appStoreVersionLocalizations/900-loc-0/appPreviewSets");
        const QString arabic = QStringLiteral("/v1/appStoreVersionLocalizations/900-loc-1/appPreviewSets");
        const auto none = FakeAppStoreConnect::document(QJsonArray());
        const QJsonObject image{{"templateUrl", "https://is1-ssl.mzstatic.com/p/{w}x{h}bb.{f}"}, {"width", 886}, {"height", 1920}};
        const auto oneVideo = FakeAppStoreConnect::document(
            QJsonArray{QJsonObject{{"type", "appPreviewSets"}, {"id", "s1"}, {"attributes", QJsonObject{{"previewType", "IPHONE_67"}}},
                                   {"relationships", QJsonObject{{"appPreviews", QJsonObject{{"data", QJsonArray{
                                       QJsonObject{{"type", "appPreviews"}, {"id", "p1"}}}}}}}}}},
            QJsonArray{QJsonObject{{"type", "appPreviews"}, {"id", "p1"}, {"attributes", QJsonObject{{"previewImage", image}}}}});

        // A page opened on the primary locale, which has no poster: asked once.
        // The first page's read of the primary locale ends before this one starts.
        QTRY_COMPARE(m_fake->requests("GET", primary).size(), 1);
        const qsizetype earlier = 1;
        m_fake->enqueue("GET", primary, none);
        m_preview = std::make_unique<PreviewModel>();
        // The spy is attached before setApp(), which starts the read, so that the signal can't be
        // missed. That is why the model is built without an app here.
        QSignalSpy loaded(m_preview.get(), &PreviewModel::postersLoaded);
        m_preview->setApp(m_model.get());
        QVERIFY(loaded.wait());
        QVERIFY(m_preview->posters().isEmpty());
        QCOMPARE(m_fake->requests("GET", primary).size(), earlier + 1);
        QVERIFY(!m_preview->proposedColumn().video);
        // The app has four screenshots and the phone column has three places, so with no video the
        // shots fill all three.
        QCOMPARE(m_preview->proposedColumn().shots.size(), 3);

        // Arabic has none either: the primary locale's poster shows.
        m_fake->enqueue("GET", arabic, none);
        // Both answers are queued before the locale changes, because the change sets off the
        // Arabic read and, once that comes back empty, the one for the primary locale.
        m_fake->enqueue("GET", primary, oneVideo);
        m_model->setListingLocale(QStringLiteral("ar-SA"));
        QVERIFY(loaded.wait());
        QCOMPARE(m_fake->requests("GET", arabic).size(), 1);
        QCOMPARE(m_fake->requests("GET", primary).size(), earlier + 2);
        QCOMPARE(m_preview->posters().size(), 1);
        for (const StorefrontColumnData &column : {m_preview->nowColumn(), m_preview->proposedColumn()}) {
            QVERIFY(column.video);
            // The {w}, {h} and {f} in the template are filled in. At a width of 600, an 886 × 1920
            // image is 600 × 1920/886, about 1300 high.
            QCOMPARE(column.posterURL, QUrl("https://is1-ssl.mzstatic.com/p/600x1300bb.jpg"));
            QCOMPARE(column.shots.size(), 2);
            // The poster is drawn at the size of the shot beside it, so the row of three keeps
            // even boxes.
            QCOMPARE(QSize(column.poster.width, column.poster.height), QSize(column.shots[0].width, column.shots[0].height));
        }
    }

    // The storefront boxes draw the thumbnails kept in the application's media vault.
    void columnThumbnailsComeFromTheVault()
    {
        openImportedApp(1, 2);
        // Opened with the rig's own root and secrets, so that what is stored here can be read by
        // the vault the application uses.
        const auto vault = MediaVault::open(m_rig->paths().root(), m_rig->secrets);
        QVERIFY(vault);
        for (ScreenshotRecord *shot : m_model->project()->screenshots()) {
            QImage picture(12, 26, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "PNG"));
            const auto stored = vault->store(png, m_model->project()->id(), shot->id().toString(QUuid::WithoutBraces) + ".png");
            QVERIFY(stored);
            shot->setThumbnailPath(stored->path);
        }
        m_rig->store().save();
        const StorefrontColumnData column = m_preview->proposedColumn();
        QCOMPARE(column.shots.size(), 2);
        // The first call starts the loads and returns at once with null images. The check below
        // asks again while the event loop runs, until the pictures have arrived in both columns.
        QVERIFY(column.shots[0].image.isNull());
        QTRY_VERIFY(!m_preview->proposedColumn().shots[0].image.isNull() && !m_preview->nowColumn().shots[1].image.isNull());
    }

    void applyingWithoutAConnectionSaysSo()
    {
        // Built without openImportedApp(), so there is neither a connection nor a project.
        // confirmApply() must still end in a state the sheet can show, with a title and a way to
        // close it, although canApply() already said no.
        m_model = std::make_unique<AppModel>(Screen::preview, m_rig->services());
        m_preview = std::make_unique<PreviewModel>(m_model.get());
        QVERIFY(!m_preview->canApply());
        QCOMPARE(m_preview->applyTitle(), QStringLiteral("Nothing to apply"));
        QCoro::waitFor(m_preview->confirmApply());
        QCOMPARE(ApplySheetText::title(m_preview->applyState()), QStringLiteral("Couldn't apply."));
        QCOMPARE(ApplySheetText::closeTitle(m_preview->applyState()), QStringLiteral("Close"));
    }
};

// The test class has Q_OBJECT and is declared in a .cpp file, so the moc output has to be included
// at the end of that same file, after the class it refers to.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
