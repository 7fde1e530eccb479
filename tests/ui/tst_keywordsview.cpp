/*
 * Checks the keywords page against a project filled in by hand and a fake public store, so no test
 * depends on real search results. Each test gets a fresh rig, fake store and Market from init();
 * makeFixture() then wires them into an app model and settles the automatic research. View tests
 * load the page with show() after that, drive it by object name, and compare what the items say
 * with what the market model and the project store hold. The picture tests compare the settled
 * window with stored images instead. splitTerms and usageText call static functions of the model
 * and need no fixture.
 */
#include "app/AppModel.h"
#include "market/MarketModel.h"

#include "FakePublicStore.h"
#include "Market.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "TestData.h"
#include "text/Text.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <unicode/locid.h>

using Key = ListingFieldKey;

namespace {

// The path is built from the source directory given at compile time, so the pictures are found
// whatever the working directory is.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/market");
}

// One wide and one narrow window. The tests that compare no picture use the wide one.
const QSize full{1100, 900};
const QSize compact{640, 1200};

// An empty demand or rank stands for a term with no such figure. The time is fixed rather than
// read from a clock, so nothing drawn from it changes between runs.
KeywordSignal signal(const QString &term, std::optional<qint64> demand, qint64 competition,
                     std::optional<qint64> rank, QStringList topApps)
{
    return KeywordSignal{.term = term,
                         .storefront = QStringLiteral("US"),
                         .observedAt = QDateTime(QDate(2031, 5, 3), QTime(15, 4), Qt::UTC),
                         .demand = demand,
                         .competition = competition,
                         .yourRank = rank,
                         .topApps = std::move(topApps)};
}

// Rivals differ by id, name and description alone. The ids matter:
// gapsWithoutVisibleRivalsAskForASearch excludes the rivals by the same 1, 2 and 3 that
// makeFixture gives them.
StoreApp rival(qint64 id, const QString &name, const QString &description)
{
    StoreApp app;
    app.id = id;
    app.name = name;
    app.seller = QStringLiteral("Acme Labs");
    app.rating = 4.6;
    app.ratingCount = 12345;
    app.price = QStringLiteral("Free");
    app.description = description;
    return app;
}

} // namespace

// A test that shows the page calls makeFixture() first, then changes the model or the fake store's
// answers, then calls show(). market() and m_project have nothing to point at before
// makeFixture().
class TestKeywordsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<FakePublicStore> m_public;
    // The service that talks to the fake store. It is not the MarketModel that market() returns;
    // the app model gets this one as a raw pointer and this class keeps the ownership.
    std::unique_ptr<Market> m_market;
    // Not owned here. makeFixture() sets it anew from the app's current project.
    ProjectRecord *m_project = nullptr;

    // Dereferences the rig's app, so it needs makeFixture() to have made one.
    MarketModel &market() { return *m_rig->app()->market(); }

    // A project with researched terms and three rivals, its automatic research already done
    // against a store that answers nothing, so that the page's own visit starts nothing.
    void makeFixture(const QString &keywords, bool withSignals)
    {
        // Starts from the rig's own services and swaps just the public store, so the rest of the
        // app stays as the rig sets it up.
        AppModel::Services services = m_rig->services();
        services.publicStore = m_market.get();
        AppModel &app = m_rig->makeApp(Screen::keywords, services);
        app.createProject(QStringLiteral("Tally"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        m_project = app.project();
        ProjectStore &store = m_rig->store();
        store.edit("Tally: Habit Counter", Key::name, m_project, "en-US", "user");
        store.edit("Count anything that matters", Key::subtitle, m_project, "en-US", "user");
        store.edit(keywords, Key::keywords, m_project, "en-US", "user");
        store.edit("Tally counts the things you do every day.", Key::description, m_project, "en-US", "user");

        // A copy: the changes below reach the project only through setMarket().
        MarketState state = m_project->market();
        // The three signals cover the shapes a row can take: all figures with five top apps, no
        // rank, and no demand with zero competition and no top apps. Without them the page offers
        // its seed button, which the research test relies on.
        if (withSignals) {
            state.keywordSignals = {
                signal("habit tracker", 72, 100, 14, {"Streaks", "Habitify", "Loop", "Done", "Way of Life"}),
                signal("tally counter", 35, 41, std::nullopt, {"Counter+"}),
                signal("tap log", std::nullopt, 0, 120, {}),
            };
        }
        // All three share phrases such as "daily goals" that the listing above lacks, which gives
        // the gaps tab something to show.
        state.competitors = {
            rival(1, "Streaks: Daily Goals Planner", "Build good habits with daily goals, a streak and reminders."),
            rival(2, "Habitify - Daily Goals & Routine", "Daily goals and a routine planner with reminders and streaks."),
            rival(3, "Loop: Daily Goals Routine", "Track habits, daily goals, reminders and streak charts."),
        };
        // Marks the rivals as the result of a search that is current: same key, same version, done
        // now by the rig's manual clock. The key is read after the listing edits, so it belongs to
        // the listing the page will see.
        state.similarKey = market().similarityKey();
        state.similarVersion = MarketState::currentSimilarVersion;
        state.similarAt = m_rig->manualClock.now();
        m_project->setMarket(state);
        store.save();

        // These failures stay in force after the fixture returns. A test that wants answers has to
        // set its routes back to 200, as the research test does.
        for (FakePublicStore::Route route : {FakePublicStore::Route::search, FakePublicStore::Route::lookup,
                                             FakePublicStore::Route::chart, FakePublicStore::Route::hints})
            m_public->setStatus(route, 503);
        market().autoLoad();
        // Waiting here keeps the load from ending in the middle of a test. The task is optional,
        // so there may be none to wait for.
        if (std::optional<QCoro::Task<>> task = market().takeAutoLoadTask())
            QCoro::waitFor(std::move(*task));
        // An empty research clears the failure of the one above.
        QCoro::waitFor(market().researchKeywords({}));
        QVERIFY(market().error() == std::nullopt);
    }

    // Loads the keywords page by itself, without the window's sidebar and top bar.
    std::unique_ptr<QQuickView> show(QSize size, ScreenRig::Scheme scheme = ScreenRig::Scheme::light)
    {
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("market/KeywordsScreen.qml")), size, scheme);
    }

    static QString text(QQuickView &view, const QString &name)
    {
        QQuickItem *item = ScreenRig::find(view, name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    // ICU's default locale belongs to the whole process, so it is set once, before any test, and
    // ICU formatting no longer follows the machine's locale.
    void initTestCase()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
    }

    // The order counts: Market takes the rig's network and clock, and the fake store has to be
    // running before its base URL is read.
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        m_public = std::make_unique<FakePublicStore>();
        QVERIFY(m_public->start());
        m_market = std::make_unique<Market>(&m_rig->network, m_public->baseURL(), m_public->baseURL(), &m_rig->clock());
    }
    // The rig goes first because its app model holds the raw pointer to m_market.
    void cleanup()
    {
        m_rig.reset();
        m_market.reset();
        m_public.reset();
    }

    void screen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << full << false << 0 << "keywords-light-full.png";
        QTest::newRow("dark full") << full << true << 0 << "keywords-dark-full.png";
        QTest::newRow("light compact") << compact << false << 0 << "keywords-light-compact.png";
        QTest::newRow("dark compact") << compact << true << 0 << "keywords-dark-compact.png";
        QTest::newRow("gaps light full") << full << false << 1 << "keywords-gaps-light-full.png";
        QTest::newRow("gaps dark compact") << compact << true << 1 << "keywords-gaps-dark-compact.png";
    }

    void screen()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(int, tab);
        QFETCH(QString, name);
        makeFixture("counter,habit,tracker,café", true);
        // Set before the page is made, so the first frame already shows the right tab.
        market().setKeywordsTab(tab);
        auto view = show(size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // Research still running would change the page under the picture; this tells such a
        // failure apart from a real difference in drawing.
        QVERIFY(!market().isBusy());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    void meter_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("over");
        // "café" takes 5 bytes, the comma 1 and "thé" 4, which makes 10, though the text has 8
        // characters.
        QTest::newRow("two bytes an é") << "café,thé" << "10/100 bytes" << false;
        QTest::newRow("exactly full") << QString(100, 'a') << "100/100 bytes" << false;
        QTest::newRow("one over") << QString(101, 'a') << "101/100 bytes" << true;
    }

    // The counter counts UTF-8 bytes; the bar is full at 100 and turns to danger only past it.
    void meter()
    {
        QFETCH(QString, keywords);
        QFETCH(QString, counter);
        QFETCH(bool, over);
        makeFixture(keywords, false);
        auto view = show(full);
        QVERIFY(view);
        QQuickItem *label = ScreenRig::find(*view, "byteCounter");
        QCOMPARE(label->property("text").toString(), counter);
        QQuickItem *fill = ScreenRig::find(*view, "meterFill");
        const qreal share = fill->width() / fill->parentItem()->width();
        // The fill is measured against its track, so the window's width does not matter. 10 bytes
        // give 0.1; 101 bytes would give 1.01 and are held at 1.
        QCOMPARE(share, qMin(Text::utf8Length(keywords) / 100.0, 1.0));
        const QColor fg = ScreenRig::find(*view, "heading")->property("color").value<QColor>();
        // Compared with the heading's colour instead of a fixed value: the counter matches it up
        // to 100 bytes and differs at 101.
        QCOMPARE(label->property("color").value<QColor>() != fg, over);
    }

    // The field is cleared when its research ends, unless the user typed something else meanwhile.
    void researchClearsOnlyTheSubmittedText_data()
    {
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<QString>("after");
        QTest::newRow("untouched") << QString() << QString();
        QTest::newRow("typed meanwhile") << QStringLiteral(", streak") << QStringLiteral("sleep, streak");
    }

    // With "sleep" submitted and ", streak" typed during the wait, the field holds "sleep,
    // streak", which is no longer the submitted text and so stays.
    void researchClearsOnlyTheSubmittedText()
    {
        QFETCH(QString, typedMeanwhile);
        QFETCH(QString, after);
        makeFixture("counter", false);
        m_public->setStatus(FakePublicStore::Route::search, 200);
        m_public->setStatus(FakePublicStore::Route::hints, 200);
        // Holds the answers back long enough for the checks of the busy state, and the typing, to
        // happen while the research runs.
        m_public->setLatencyMs(150);
        auto view = show(full);
        QVERIFY(view);
        QVERIFY(ScreenRig::type(*view, "termsField", "sleep"));
        QVERIFY(ScreenRig::click(*view, "researchButton"));
        // Checked without waiting: the click itself has to start the research.
        QVERIFY(market().running().contains("keywords"));
        QCOMPARE(text(*view, "researchButton"), QStringLiteral("Checking…"));
        QVERIFY(!ScreenRig::find(*view, "researchButton")->isEnabled());
        QVERIFY(!ScreenRig::find(*view, "seedButton")->isEnabled());
        if (!typedMeanwhile.isEmpty())
            QVERIFY(ScreenRig::type(*view, "termsField", typedMeanwhile));
        QTRY_VERIFY(!market().running().contains("keywords"));
        QCOMPARE(text(*view, "termsField"), after);
        QCOMPARE(text(*view, "researchButton"), QStringLiteral("Research"));
        // The stored signal takes the place of the seed button.
        QTRY_VERIFY(ScreenRig::find(*view, "signal_sleep"));
        QVERIFY(!ScreenRig::find(*view, "seedButton"));
    }

    // Empty pieces are dropped before the spaces are trimmed, so ",," gives nothing while a piece
    // made of spaces survives as an empty term. A newline is not trimmed: "a\n" keeps its own.
    void splitTerms()
    {
        QCOMPARE(MarketModel::splitTerms("sleep, , white noise ,  "),
                 (QStringList{"sleep", "", "white noise", ""}));
        QCOMPARE(MarketModel::splitTerms(",,"), QStringList());
        QCOMPARE(MarketModel::splitTerms("a\n,b"), (QStringList{"a\n", "b"}));
    }

    // "+ Field" answers in the message line, "✕" removes a row, and the last removal brings
    // back the seed button; the tab switch changes the heading and the content only.
    void rowActionsAndTabs()
    {
        makeFixture("counter,habit tracker", true);
        auto view = show(full);
        QVERIFY(view);
        QVERIFY(!ScreenRig::find(*view, "seedButton"));
        QVERIFY(!ScreenRig::find(*view, "addMessage"));

        // This term is already in the field, so the answer is a message. The next one, "tap log",
        // is new: it is appended and the message goes away.
        QVERIFY(ScreenRig::click(*view, "add_habit tracker"));
        QCOMPARE(text(*view, "addMessage"), QStringLiteral("Already in your keyword field."));
        QVERIFY(ScreenRig::click(*view, "add_tap log"));
        QVERIFY(!ScreenRig::find(*view, "addMessage"));
        QCOMPARE(m_rig->store().value(m_project, Key::keywords, "en-US"), QStringLiteral("counter,habit tracker,tap log"));
        // 7 + 1 + 13 + 1 + 7 bytes, commas included.
        QCOMPARE(text(*view, "byteCounter"), QStringLiteral("29/100 bytes"));

        for (const char *term : {"habit tracker", "tally counter", "tap log"})
            QVERIFY(ScreenRig::click(*view, QStringLiteral("remove_") + term));
        QTRY_VERIFY(!ScreenRig::find(*view, "signal_tap log"));
        QVERIFY(ScreenRig::find(*view, "seedButton"));

        // The count is taken from the model, so the heading is checked for agreeing with it,
        // singular or plural, and not for one fixed number.
        const qsizetype gaps = market().gaps().size();
        QVERIFY(gaps > 0);
        QVERIFY(ScreenRig::click(*view, "tab1"));
        QCOMPARE(market().keywordsTab(), 1);
        QCOMPARE(text(*view, "heading"), QString::number(gaps) + (gaps == 1 ? QStringLiteral(" keyword") : QStringLiteral(" keywords")) + QStringLiteral(" your rivals use. You don't."));
        QVERIFY(!ScreenRig::find(*view, "termsField"));
        QVERIFY(!ScreenRig::find(*view, "findSimilar"));
        const QString first = market().gaps().first().term;
        QVERIFY(ScreenRig::find(*view, QStringLiteral("gap_") + first));
        QVERIFY(ScreenRig::find(*view, "byteCounter"));
    }

    // The rows cover the singular, and the part about names, which is left out when no rival has
    // the term in its name.
    void usageText_data()
    {
        QTest::addColumn<qint64>("apps");
        QTest::addColumn<qint64>("inNames");
        QTest::addColumn<QString>("usage");
        QTest::newRow("one, description only") << qint64(1) << qint64(0) << "1 rival uses it";
        QTest::newRow("all in names") << qint64(4) << qint64(4) << "4 rivals use it \u00B7 4 in their name";
        QTest::newRow("some in names") << qint64(3) << qint64(2) << "3 rivals use it \u00B7 2 in their name";
    }

    void usageText()
    {
        QFETCH(qint64, apps);
        QFETCH(qint64, inNames);
        QFETCH(QString, usage);
        QCOMPARE(MarketModel::usageText(KeywordGaps::Gap{.term = "x", .apps = apps, .inNames = inNames}), usage);
    }

    // Every competitor excluded: the gaps tab asks for a search again.
    void gapsWithoutVisibleRivalsAskForASearch()
    {
        makeFixture("counter", false);
        // Each rival starts out included, so one toggle apiece excludes all three. They stay in
        // the project's state; the page just has none left to compare with.
        for (qint64 id : {1, 2, 3})
            market().toggleExcluded(id);
        market().setKeywordsTab(1);
        auto view = show(full);
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, "findSimilar"));
        // No rival left to compare with: no count of gaps.
        QCOMPARE(text(*view, "heading"), QStringLiteral("No rivals to compare with yet."));
    }
};

QTEST_MAIN(TestKeywordsView)
#include "tst_keywordsview.moc"
