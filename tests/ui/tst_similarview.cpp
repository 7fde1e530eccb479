/*
 * Drives the similar-apps page in a real QQuickView and checks it against the MarketModel behind
 * it. Before each test init() builds a new rig, a local fake store and a Market that talks to it;
 * makeFixture() then creates the app and project and writes a complete market state, and show()
 * loads the page on top. Tests read model sections, look up QML items by object name, click them,
 * or compare a rendered picture with a golden image. makeFixture() has to run first, because
 * market() and m_project depend on the app it makes.
 */
#include "app/AppModel.h"
#include "market/MarketModel.h"

#include "FakePublicStore.h"
#include "Market.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <unicode/locid.h>

using Key = ListingFieldKey;

namespace {

// Built from the source directory, so the images are found whatever directory the test is started
// from.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/market");
}

// The golden images are taken at these sizes, so changing either one invalidates the pictures that
// use it.
const QSize full{1100, 1000};
const QSize compact{640, 1600};

// Only id, name and genre vary. The fixed values are spelled out again in sectionsAndCards(),
// which expects "Acme Labs · 4.6★ (12,345) · Free", so both places change together.
StoreApp storeApp(qint64 id, const QString &name, const QString &genre)
{
    StoreApp app;
    app.id = id;
    app.name = name;
    app.seller = QStringLiteral("Acme Labs");
    app.genre = genre;
    app.rating = 4.6;
    app.ratingCount = 12345;
    app.price = QStringLiteral("Free");
    app.description = QStringLiteral("Build good habits with a daily streak and reminders.");
    return app;
}

// The fixed evidence also has an expected text: 3 of 5 terms, best rank 4, meaning 0.62 and the
// same category become "Ranks for 3 of your 5 searches (best #4) · 62% similar description · Same
// category". Leaving out the verdict gives an entry with none.
SimilarApp similar(const StoreApp &app, SimilarApp::Group group, std::optional<SimilarApp::Verdict> verdict = {})
{
    SimilarApp entry;
    entry.app = app;
    entry.group = group;
    entry.termsHit = 3;
    entry.termsTotal = 5;
    entry.bestRank = 4;
    entry.meaning = 0.62;
    entry.sameCategory = true;
    entry.ratingsPerMonth = 1200;
    entry.nobi = std::move(verdict);
    return entry;
}

} // namespace

class TestSimilarView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<FakePublicStore> m_public;
    std::unique_ptr<Market> m_market;
    // Not owned here. Each makeFixture() call sets it to the current project of the new app.
    ProjectRecord *m_project = nullptr;

    // Goes through the rig's app, so it may be called only after makeFixture().
    MarketModel &market() { return *m_rig->app()->market(); }

    // A Health & Fitness project with six competitors, four of them productivity apps; grouped
    // into similar apps unless `grouped` is false. Its automatic research is done before the page
    // shows, against a store that answers nothing.
    void makeFixture(bool grouped, bool withCompetitors = true)
    {
        // The store is swapped in before the app is made, so the app's public store requests end
        // at the fake server.
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        AppModel &app = m_rig->makeApp(Screen::similar, services);
        app.createProject(QStringLiteral("Tally"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        m_project = app.project();
        ProjectStore &store = m_rig->store();
        // These edits come before similarityKey() is read further down, so the key is computed
        // from the finished fields.
        store.edit("Tally: Habit Counter", Key::name, m_project, "en-US", "user");
        store.edit("counter,habit,tracker", Key::keywords, m_project, "en-US", "user");
        store.edit("Health & Fitness", Key::category, m_project, "en-US", "user");

        // Each id is the list index plus one, so apps[0] is card_1. Ids 1 to 4 carry the
        // Productivity genre that categoryCard() relies on.
        const QList<StoreApp> apps{
            storeApp(1, "Streaks", "Productivity"), storeApp(2, "Habitify", "Productivity"),
            storeApp(3, "Loop Habit Tracker with a very long name indeed", "Productivity"),
            storeApp(4, "Done", "Productivity"), storeApp(5, "Fabulous", "Health & Fitness"),
            storeApp(6, "Way of Life", "Lifestyle"),
        };
        // A copy: nothing changed below reaches the project until setMarket().
        MarketState state = m_project->market();
        if (withCompetitors)
            state.competitors = apps;
        // Covers the three verdicts and, with apps[2] and apps[4], the case of no verdict. "Way of
        // Life" is in no group; it exists only as a competitor, and an excluded one.
        if (grouped) {
            state.similar = QList<SimilarApp>{
                similar(apps[0], SimilarApp::Group::direct, SimilarApp::Verdict{"direct", "Same daily streak loop."}),
                similar(apps[1], SimilarApp::Group::direct, SimilarApp::Verdict{"adjacent", "Plans habits more than it counts them."}),
                similar(apps[2], SimilarApp::Group::direct),
                similar(apps[3], SimilarApp::Group::rising, SimilarApp::Verdict{"not_competitor", "A to-do list."}),
                similar(apps[4], SimilarApp::Group::leader),
            };
            state.similarTerms = QStringList{"habit tracker", "streaks", "daily goals"};
            // Two days before the manual clock, which the search line must show as "2 days ago".
            state.similarAt = m_rig->manualClock.now().addDays(-2);
        }
        // Set for the ungrouped fixture too: emptyStates() expects card_6 to look excluded without
        // any groups.
        state.pinned = {2};
        state.excluded = {6};
        state.labels = {{1, "benchmark"}};
        // Stamps the stored groups with the key the model computes now and with the current
        // version, so they match this project as it stands.
        state.similarKey = market().similarityKey();
        state.similarVersion = MarketState::currentSimilarVersion;
        m_project->setMarket(state);
        store.save();

        // Each of these routes answers with an error, so research cannot bring in data that would
        // change the state just written.
        for (FakePublicStore::Route route : {FakePublicStore::Route::search, FakePublicStore::Route::lookup,
                                             FakePublicStore::Route::chart, FakePublicStore::Route::hints})
            m_public->setStatus(route, 503);
        // The automatic load may or may not leave a task behind. Waiting for it here keeps it from
        // running while the page is shown, and screen() relies on that when it checks that the
        // model is not busy.
        market().autoLoad();
        if (std::optional<QCoro::Task<>> task = market().takeAutoLoadTask())
            QCoro::waitFor(std::move(*task));
        QCoro::waitFor(market().researchKeywords({}));
    }

    std::unique_ptr<QQuickView> show(QSize size, ScreenRig::Scheme scheme = ScreenRig::Scheme::light)
    {
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("market/SimilarScreen.qml")), size, scheme);
    }

    static QString text(QQuickView &view, const QString &name)
    {
        QQuickItem *item = ScreenRig::find(view, name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    // Opacity lies between 0 and 1, so -1 for a missing item can never equal an expected value.
    static double opacity(QQuickView &view, const QString &name)
    {
        QQuickItem *item = ScreenRig::find(view, name);
        return item ? item->opacity() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the other tests. Fixing the ICU locale keeps texts formatted through
        // it, such as grouped digits, from following the machine's settings.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
    }

    void init()
    {
        // The order matters: Market takes the addresses of the rig's network and clock, and the
        // fake store's URL is read only after it has started.
        m_rig = std::make_unique<ScreenRig>();
        m_public = std::make_unique<FakePublicStore>();
        QVERIFY(m_public->start());
        m_market = std::make_unique<Market>(&m_rig->network, m_public->baseURL(), m_public->baseURL(), &m_rig->clock());
    }
    void cleanup()
    {
        // The rig goes before m_market because its app was given a raw pointer to it. The fake
        // server goes last, after the Market that calls it.
        m_rig.reset();
        m_market.reset();
        m_public.reset();
    }

    // Two sizes times two schemes, each with its own golden image.
    void screen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << full << false << "similar-light-full.png";
        QTest::newRow("dark full") << full << true << "similar-dark-full.png";
        QTest::newRow("light compact") << compact << false << "similar-light-compact.png";
        QTest::newRow("dark compact") << compact << true << "similar-dark-compact.png";
    }

    void screen()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, name);
        makeFixture(true);
        auto view = show(size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(!market().isBusy());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // Sections in the order direct, rising, leader; the search line; verdicts and their looks.
    void sectionsAndCards()
    {
        makeFixture(true);
        auto view = show(full);
        QVERIFY(view);
        const QList<SimilarSection> sections = market().sections();
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections[0].title, QStringLiteral("Direct competitors"));
        QCOMPARE(sections[1].title, QStringLiteral("Rising"));
        QCOMPARE(sections[2].title, QStringLiteral("Category leaders"));
        QCOMPARE(text(*view, "searchLine"),
                 QStringLiteral("From 3 searches: habit tracker \u00B7 streaks \u00B7 daily goals \u00B7 2 days ago"));
        // The id-1 card is first in its section. Its label was stored as "benchmark" and is shown
        // with a capital.
        QCOMPARE(sections[0].cards[0].figures, QStringLiteral("Acme Labs \u00B7 4.6\u2605 (12,345) \u00B7 Free"));
        QCOMPARE(sections[0].cards[0].labelTitle, QStringLiteral("Benchmark"));
        QCOMPARE(sections[0].cards[0].evidence,
                 QStringLiteral("Ranks for 3 of your 5 searches (best #4) \u00B7 62% similar description \u00B7 Same category"));
        QCOMPARE(text(*view, "exclude_4"), QStringLiteral("Exclude"));
        // Id 4 has the "not_competitor" verdict, which alone dims the card to 0.7. Excluding it
        // dims it further to 0.45, so exclusion wins over the verdict.
        QCOMPARE(opacity(*view, "card_4"), 0.7);
        QVERIFY(ScreenRig::click(*view, "exclude_4"));
        // The page updates through bindings after the click, so the text is polled. The opacity is
        // then read once the button has changed.
        QTRY_COMPARE(text(*view, "exclude_4"), QStringLiteral("Include"));
        QCOMPARE(opacity(*view, "card_4"), 0.45);

        QCOMPARE(text(*view, "pin_1"), QStringLiteral("Pin"));
        QVERIFY(ScreenRig::click(*view, "pin_1"));
        QTRY_COMPARE(text(*view, "pin_1"), QStringLiteral("📌"));
        QVERIFY(market().state().pinned.contains(1));
        // The same button undoes the pin, so a second click must bring back the first text.
        QVERIFY(ScreenRig::click(*view, "pin_1"));
        QTRY_COMPARE(text(*view, "pin_1"), QStringLiteral("Pin"));
    }

    // Only groups holding apps get a section; the leader section stops at twelve cards.
    void sectionLimits()
    {
        makeFixture(false);
        // Adds 30 leaders with ids 100 to 129 and 30 direct apps with ids 200 to 229, so no id
        // repeats. Leaders are appended first, yet the direct section must come first. It shows 24
        // of its 30 cards, and with no rising app there are two sections.
        market().updateState([](MarketState &state) {
            QList<SimilarApp> apps;
            for (qint64 id = 100; id < 130; ++id) {
                apps.append(similar(storeApp(id, "Leader", "Productivity"), SimilarApp::Group::leader));
                apps.append(similar(storeApp(id + 100, "Direct", "Productivity"), SimilarApp::Group::direct));
            }
            state.similar = apps;
        });
        const QList<SimilarSection> sections = market().sections();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0].group, QStringLiteral("direct"));
        QCOMPARE(sections[0].cards.size(), 24);
        QCOMPARE(sections[1].group, QStringLiteral("leader"));
        QCOMPARE(sections[1].cards.size(), 12);
    }

    void labelMenu()
    {
        makeFixture(true);
        auto view = show(full);
        QVERIFY(view);
        // Id 3 has no label in the fixture, so its button starts with the plain caption.
        QCOMPARE(text(*view, "label_3"), QStringLiteral("Label ▾"));
        QVERIFY(ScreenRig::click(*view, "label_3"));
        QTRY_VERIFY(ScreenRig::find(*view, "labelChoice_adjacent"));
        QVERIFY(ScreenRig::click(*view, "labelChoice_adjacent"));
        QTRY_COMPARE(text(*view, "label_3"), QStringLiteral("Adjacent ▾"));
        QCOMPARE(market().state().labels.value(3), QStringLiteral("adjacent"));
        // Waits for the menu to close. Otherwise the search for "labelChoice_none" after the next
        // click could find an item of the old menu.
        QTRY_VERIFY(!ScreenRig::find(*view, "labelChoice_adjacent"));

        QVERIFY(ScreenRig::click(*view, "label_3"));
        QTRY_VERIFY(ScreenRig::find(*view, "labelChoice_none"));
        QVERIFY(ScreenRig::click(*view, "labelChoice_none"));
        QTRY_COMPARE(text(*view, "label_3"), QStringLiteral("Label ▾"));
        // Choosing none removes the entry from the map instead of storing an empty label.
        QVERIFY(!market().state().labels.contains(3));
    }

    // Four of six rivals are productivity apps: "Use Productivity" makes it the primary category
    // and keeps the former primary as the secondary, as one edit by the assistant.
    void categoryCard()
    {
        makeFixture(true);
        // The check needs six visible rivals.
        market().toggleExcluded(6);
        // App 6 is excluded by the fixture, which leaves five. Toggling it back gives four
        // Productivity apps of six before the page loads, so the card can be looked up without
        // polling.
        auto view = show(compact, ScreenRig::Scheme::dark);
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, "categoryCard"));
        QCOMPARE(text(*view, "useCategory"), QStringLiteral("Use Productivity"));
        // Taken before the click, which makes the card disappear.
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "similar-category-dark-compact.png");
        QVERIFY(ScreenRig::click(*view, "useCategory"));
        // Both categories live in one field value, primary first, joined by a middle dot.
        QCOMPARE(m_rig->store().value(m_project, Key::category, "en-US"), QStringLiteral("Productivity \u00B7 Health & Fitness"));
        QCOMPARE(m_project->primaryCategory(), std::optional<QString>("Productivity"));
        QTRY_VERIFY(!ScreenRig::find(*view, "categoryCard"));
    }

    // Both rows have no groups. What differs is whether there are competitors that a refresh could
    // group.
    void emptyStates_data()
    {
        QTest::addColumn<bool>("withCompetitors");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing") << false
                                 << "No similar apps yet. Find them from your keywords: free, public App Store data, "
                                    "ranked on this computer.";
        QTest::newRow("competitors only")
            << true << "Refresh to group these into direct competitors, rising apps and category leaders, with reasons.";
    }

    void emptyStates()
    {
        QFETCH(bool, withCompetitors);
        QFETCH(QString, note);
        makeFixture(false, withCompetitors);
        auto view = show(full);
        QVERIFY(view);
        QCOMPARE(text(*view, "emptyNote"), note);
        QVERIFY(!ScreenRig::find(*view, "section_direct"));
        // Competitors get cards even without groups, so card_1 exists exactly when the fixture has
        // them.
        QCOMPARE(ScreenRig::find(*view, "card_1") != nullptr, withCompetitors);
        if (withCompetitors) {
            // Exclusion comes from the state's own list and shows without groups. The badge needs
            // a verdict, which only a grouped entry carries.
            QCOMPARE(opacity(*view, "card_6"), 0.45);
            QVERIFY(!ScreenRig::find(*view, "badge_1"));
            VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "similar-competitors-light-full.png");
        }
    }

    void checksButtonOpensRisk()
    {
        makeFixture(true);
        auto view = show(full);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "checksButton"));
        // Read without polling: the click must have switched the screen by the time it returns.
        QCOMPARE(m_rig->app()->screen(), Screen::risk);
    }
};

// The test class with Q_OBJECT is declared in this source, so its moc output is included after it.
QTEST_MAIN(TestSimilarView)
#include "tst_similarview.moc"
