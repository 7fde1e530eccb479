#include "SimilarFinder.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

QString releasedDaysAgo(int days)
{
    return now.addDays(-days).toString(Qt::ISODate);
}

StoreApp storeApp(qint64 id, const QString &genre = QStringLiteral("Health & Fitness"), qint64 ratingCount = 10)
{
    StoreApp app;
    app.id = id;
    app.name = QStringLiteral("App %1").arg(id);
    app.seller = QStringLiteral("Seller %1").arg(id);
    app.bundleID = QStringLiteral("com.example.app%1").arg(id);
    app.genre = genre;
    app.ratingCount = ratingCount;
    app.artistID = 1000 + id;
    return app;
}

// `count` query terms; `app` is the first result of the first `hits` of them.
QList<SimilarFinder::TermResults> foundFor(const StoreApp &app, int hits, int count = 12)
{
    QList<SimilarFinder::TermResults> results;
    for (int i = 0; i < count; ++i)
        results.append({QStringLiteral("term %1").arg(i), i < hits ? QList<StoreApp>{app} : QList<StoreApp>()});
    return results;
}

SimilarFinder::Own ownApp()
{
    return SimilarFinder::Own{.name = QStringLiteral("Stride"),
                              .text = QStringLiteral("Stride: habit tracker"),
                              .bundleID = QStringLiteral("com.example.stride"),
                              .seller = QStringLiteral("Stride Labs"),
                              .category = QStringLiteral("Health & Fitness")};
}

SimilarFinder::Meaning fixedMeaning(std::optional<double> value)
{
    return [value](const StoreApp &) { return value; };
}

QList<qint64> ids(const QList<SimilarApp> &entries)
{
    QList<qint64> out;
    for (const SimilarApp &entry : entries)
        out.append(entry.app.id);
    return out;
}

} // namespace

class TestSimilarFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepHint_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("adds a word") << "habit journal" << "habit" << true;
        QTest::newRow("equal to its seed") << "  Habit\t" << "HABIT" << false;
        QTest::newRow("32 characters") << "habit " + QString(26, QLatin1Char('x')) << "habit" << true;
        QTest::newRow("33 characters") << "habit " + QString(27, QLatin1Char('x')) << "habit" << false;
        QTest::newRow("four words") << "habit one two three" << "habit" << true;
        QTest::newRow("five words") << "habit one two three four" << "habit" << false;
        QTest::newRow("ampersand") << "habit & goals" << "habit" << false;
        QTest::newRow("colon") << "habit: goals" << "habit" << false;
        QTest::newRow("en dash") << "habit \u2013 goals" << "habit" << false;
        QTest::newRow("em dash") << "habit\u2014goals" << "habit" << false;
        QTest::newRow("bar") << "habit|goals" << "habit" << false;
        QTest::newRow("spaced hyphen") << "habit - goals" << "habit" << false;
        QTest::newRow("hyphenated word") << "habit-goals" << "habit" << true;
        QTest::newRow("by") << "habit by acme" << "habit" << false;
        QTest::newRow("adds nothing") << "tracker habit" << "Habit Tracker" << false;
        QTest::newRow("adds only free and app") << "free habit app" << "habit" << false;
        QTest::newRow("adds a filler and a word") << "habit ai coach" << "habit" << true;
    }
    void keepHint()
    {
        QFETCH(QString, hint);
        QFETCH(QString, seed);
        QFETCH(bool, kept);
        QCOMPARE(SimilarFinder::keepHint(hint, seed), kept);
    }

    void pickTerms_data()
    {
        QTest::addColumn<QStringList>("seeds");
        QTest::addColumn<QStringList>("hintsOfA");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QStringList>("expected");
        const QStringList seeds{"a", "b", "c", "d", "e", "f", "g"};
        QTest::newRow("hints after six seeds") << seeds << QStringList{"a x", "a y", "a z"} << qsizetype(12)
                                               << QStringList{"a", "b", "c", "d", "e", "f", "a x", "a y", "g"};
        QTest::newRow("limit of six") << seeds << QStringList{"a x", "a y"} << qsizetype(6)
                                      << QStringList{"a", "b", "c", "d", "e", "f"};
        QTest::newRow("rejected hints skipped") << seeds.mid(0, 2) << QStringList{"a", "free a", "a x", "a y"}
                                                << qsizetype(12) << QStringList{"a", "b", "a x", "a y"};
        QTest::newRow("hint already listed takes a place")
            << QStringList{"a", "a x"} << QStringList{"a x", "a y", "a z"} << qsizetype(12)
            << QStringList{"a", "a x", "a y"};
        QTest::newRow("case and blanks once, empty never")
            << QStringList{"Habit", " habit\t", "", "  ", "HABIT Tracker"} << QStringList() << qsizetype(12)
            << QStringList{"habit", "habit tracker"};
        QTest::newRow("zero limit") << seeds << QStringList() << qsizetype(0) << QStringList();
    }
    void pickTerms()
    {
        QFETCH(QStringList, seeds);
        QFETCH(QStringList, hintsOfA);
        QFETCH(qsizetype, limit);
        QFETCH(QStringList, expected);
        QCOMPARE(SimilarFinder::pickTerms(seeds, {{QStringLiteral("a"), hintsOfA}}, limit), expected);
    }

    void hintsOnlyForTheFirstFourSeedsAsGiven()
    {
        const QStringList seeds{"Habit", "b", "c", "d", "e"};
        const QHash<QString, QStringList> hints{{"habit", {"habit journal"}}, {"e", {"e x"}}};
        QCOMPARE(SimilarFinder::pickTerms(seeds, hints, 12), (QStringList{"habit", "b", "c", "d", "e"}));
        const QHash<QString, QStringList> asGiven{{"Habit", {"Habit Journal"}}};
        QCOMPARE(SimilarFinder::pickTerms(seeds, asGiven, 12),
                 (QStringList{"habit", "b", "c", "d", "e", "habit journal"}));
    }

    void releaseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("utc") << "2024-05-06T07:08:09Z" << QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
        QTest::newRow("offset") << "2024-05-06T09:08:09+02:00" << QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
        QTest::newRow("date only") << "2024-05-06" << QDateTime();
        QTest::newRow("fraction") << "2024-05-06T07:08:09.500Z" << QDateTime();
        QTest::newRow("no zone") << "2024-05-06T07:08:09" << QDateTime();
        QTest::newRow("impossible day") << "2024-02-30T07:08:09Z" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void releaseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> date = SimilarFinder::releaseDate(text);
        QCOMPARE(date.has_value(), expected.isValid());
        if (date)
            QCOMPARE(date->toUTC(), expected);
    }

    void scoreAndDropRules_data()
    {
        QTest::addColumn<bool>("ownCategory");
        QTest::addColumn<int>("hits");
        QTest::addColumn<int>("chartRank");
        QTest::addColumn<double>("meaning"); // below 0: none
        QTest::addColumn<double>("score");   // below 0: dropped
        const double coverage = 1.6 / 12;
        QTest::newRow("once, other category") << false << 1 << 0 << -1.0 << -1.0;
        QTest::newRow("once, own category") << true << 1 << 0 << -1.0 << 0.5 * coverage + 0.3 * 0.8 * coverage + 0.2;
        QTest::newRow("once, meaning below 0.08") << true << 1 << 0 << 0.05 << -1.0;
        QTest::newRow("four of twelve terms, meaning below 0.08")
            << true << 4 << 0 << 0.05 << 0.5 * 4 * coverage + 0.3 * 0.05 + 0.2;
        QTest::newRow("chart only, meaning 0.6") << true << 0 << 5 << 0.6 << 0.3 * 0.6 + 0.2 + 0.08 * 0.92;
        QTest::newRow("chart only, meaning 0.5") << false << 0 << 50 << 0.5 << 0.3 * 0.5 + 0.0016;
        QTest::newRow("chart only, meaning 0.4") << true << 0 << 5 << 0.4 << -1.0;
        QTest::newRow("chart only, no meaning") << true << 0 << 1 << -1.0 << -1.0;
        QTest::newRow("searched and in the chart: no threshold")
            << false << 1 << 50 << -1.0 << 0.5 * coverage + 0.3 * 0.8 * coverage + 0.0016;
        QTest::newRow("score capped at 1") << true << 12 << 1 << 1.0 << 1.0;
    }
    void scoreAndDropRules()
    {
        QFETCH(bool, ownCategory);
        QFETCH(int, hits);
        QFETCH(int, chartRank);
        QFETCH(double, meaning);
        QFETCH(double, score);
        const StoreApp app = storeApp(7, ownCategory ? QStringLiteral("health & fitness") : QStringLiteral("Games"));
        QList<StoreApp> chart;
        for (int i = 1; i < chartRank; ++i)
            chart.append(storeApp(100 + i, QStringLiteral("Games")));
        if (chartRank > 0)
            chart.append(app);
        const QList<SimilarApp> found =
            SimilarFinder::find(ownApp(), foundFor(app, hits), chart, now,
                                [&](const StoreApp &a) -> std::optional<double> {
                                    if (a.id != app.id || meaning < 0)
                                        return std::nullopt;
                                    return meaning;
                                });
        const auto it = std::find_if(found.begin(), found.end(), [](const SimilarApp &e) { return e.app.id == 7; });
        QCOMPARE(it != found.end(), score >= 0);
        if (it == found.end())
            return;
        QVERIFY2(std::abs(it->score - score) < 1e-9, qPrintable(QString::number(it->score, 'g', 17)));
        QCOMPARE(it->termsHit, qint64(hits));
        QCOMPARE(it->termsTotal, qint64(12));
        QCOMPARE(it->bestRank, hits > 0 ? std::optional<qint64>(1) : std::nullopt);
        QCOMPARE(it->chartRank, chartRank > 0 ? std::optional<qint64>(chartRank) : std::nullopt);
        QCOMPARE(it->sameCategory, ownCategory);
    }

    void groups_data()
    {
        QTest::addColumn<qint64>("ratings");
        QTest::addColumn<QString>("released");
        QTest::addColumn<int>("chartRank");
        QTest::addColumn<QString>("group");
        QTest::addColumn<qint64>("perMonth"); // below 0: none
        QTest::newRow("many ratings lead whatever the age") << qint64(150000) << releasedDaysAgo(20) << 0 << "leader"
                                                            << qint64(150000);
        QTest::newRow("chart 10 with 20,000") << qint64(20000) << QString() << 10 << "leader" << qint64(-1);
        QTest::newRow("chart 11 with 20,000") << qint64(20000) << QString() << 11 << "direct" << qint64(-1);
        QTest::newRow("90 days, 400 ratings") << qint64(400) << releasedDaysAgo(90) << 0 << "rising" << qint64(133);
        QTest::newRow("90 days, 99 ratings") << qint64(99) << releasedDaysAgo(90) << 0 << "direct" << qint64(33);
        QTest::newRow("300 days, 1,490 ratings") << qint64(1490) << releasedDaysAgo(300) << 0 << "direct" << qint64(149);
        QTest::newRow("300 days, 1,500 ratings") << qint64(1500) << releasedDaysAgo(300) << 0 << "rising" << qint64(150);
        QTest::newRow("600 days") << qint64(90000) << releasedDaysAgo(600) << 0 << "direct" << qint64(4500);
        QTest::newRow("no release date") << qint64(5000) << QString() << 0 << "direct" << qint64(-1);
        QTest::newRow("date only is no date") << qint64(5000) << "2026-05-01" << 0 << "direct" << qint64(-1);
        QTest::newRow("fraction is no date") << qint64(5000) << "2026-05-01T00:00:00.5Z" << 0 << "direct" << qint64(-1);
        QTest::newRow("at least one month") << qint64(300) << releasedDaysAgo(3) << 0 << "rising" << qint64(300);
        QTest::newRow("released in the future") << qint64(300) << releasedDaysAgo(-30) << 0 << "rising" << qint64(300);
        QTest::newRow("half rounds away from zero") << qint64(3) << releasedDaysAgo(45) << 0 << "direct" << qint64(2);
    }
    void groups()
    {
        QFETCH(qint64, ratings);
        QFETCH(QString, released);
        QFETCH(int, chartRank);
        QFETCH(QString, group);
        QFETCH(qint64, perMonth);
        StoreApp app = storeApp(7, QStringLiteral("Health & Fitness"), ratings);
        if (!released.isEmpty())
            app.releaseDate = released;
        QList<StoreApp> chart;
        for (int i = 1; i < chartRank; ++i)
            chart.append(storeApp(100 + i, QStringLiteral("Games")));
        if (chartRank > 0)
            chart.append(app);
        const QList<SimilarApp> found = SimilarFinder::find(ownApp(), foundFor(app, 12), chart, now, fixedMeaning(0.9));
        QCOMPARE(found.first().app.id, qint64(7));
        QCOMPARE(rawValue(found.first().group), group);
        QCOMPARE(found.first().ratingsPerMonth, perMonth >= 0 ? std::optional<qint64>(perMonth) : std::nullopt);
    }

    void ownAppsNeverListed()
    {
        StoreApp ownCopy = storeApp(1);
        ownCopy.bundleID = QStringLiteral("com.example.stride");
        StoreApp ownOther = storeApp(2);
        ownOther.seller = QStringLiteral("Stride Labs");
        const StoreApp rival = storeApp(3);
        QStringList asked;
        const auto meaning = [&asked](const StoreApp &a) -> std::optional<double> {
            asked.append(a.name);
            return 0.9;
        };
        const QList<SimilarFinder::TermResults> results{{"habit", {ownCopy, ownOther, rival}}};
        const QList<SimilarApp> found = SimilarFinder::find(ownApp(), results, {ownCopy, ownOther}, now, meaning);
        QCOMPARE(ids(found), (QList<qint64>{3}));
        QCOMPARE(asked, (QStringList{"App 3"}));

        // An app whose reply had no bundle id is no copy of an own app without one.
        SimilarFinder::Own noBundle = ownApp();
        noBundle.bundleID = QString();
        StoreApp unknown = storeApp(4);
        unknown.bundleID.clear();
        QCOMPARE(ids(SimilarFinder::find(noBundle, {{"habit", {unknown}}}, {}, now, meaning)), (QList<qint64>{4}));
    }

    void emptyInput()
    {
        QVERIFY(SimilarFinder::find(ownApp(), {}, {}, now, fixedMeaning(1.0)).isEmpty());
        // An empty results map counts as one term and reports none.
        const QList<SimilarApp> chartOnly =
            SimilarFinder::find(SimilarFinder::Own{}, {}, {storeApp(1, QString(), 0)}, now, fixedMeaning(0.7));
        QCOMPARE(chartOnly.size(), 1);
        QCOMPARE(chartOnly.first().termsTotal, qint64(0));
        QVERIFY(std::abs(chartOnly.first().score - (0.3 * 0.7 + 0.08)) < 1e-9);
        QVERIFY(!chartOnly.first().sameCategory);
        // A meaning that is no number counts as none; one above 1 is capped.
        QVERIFY(SimilarFinder::find(SimilarFinder::Own{}, {}, {storeApp(1)}, now, fixedMeaning(std::nan(""))).isEmpty());
        QCOMPARE(SimilarFinder::find(SimilarFinder::Own{}, {}, {storeApp(1)}, now, fixedMeaning(7.0)).first().meaning,
                 std::optional<double>(1.0));
    }

    void onlyFirstFiftyResultsCount()
    {
        QList<StoreApp> results;
        for (int i = 0; i < 60; ++i)
            results.append(storeApp(i + 1));
        const QList<SimilarApp> found = SimilarFinder::find(ownApp(), {{"habit", results}}, {}, now, fixedMeaning(0.5));
        QCOMPARE(found.size(), 50);
        QCOMPARE(found.last().bestRank, std::optional<qint64>(50));
    }

    void meaningAskedOnlyForThePool()
    {
        // App 999 leads the pre-score; 90 chart apps tie behind it, so the first 79 of them join it
        // in the top set.
        QList<StoreApp> chart;
        for (int i = 0; i < 90; ++i)
            chart.append(storeApp(i + 1, QStringLiteral("Games"), 5));
        StoreApp recent = storeApp(501, QStringLiteral("Games"), 5);
        recent.releaseDate = releasedDaysAgo(100);
        StoreApp old = storeApp(502, QStringLiteral("Games"), 5);
        old.releaseDate = releasedDaysAgo(600);
        QList<StoreApp> searched(48, storeApp(999, QStringLiteral("Games")));
        searched += {recent, old};
        QHash<qint64, int> asked;
        const auto meaning = [&asked](const StoreApp &a) -> std::optional<double> {
            ++asked[a.id];
            return 0.9;
        };
        const QList<SimilarApp> found = SimilarFinder::find(ownApp(), {{"habit", searched}}, chart, now, meaning);
        QVERIFY(asked.contains(501));
        QVERIFY(!asked.contains(502));
        QVERIFY(asked.contains(79) && !asked.contains(80) && !asked.contains(90));
        QCOMPARE(asked.size(), 80 + 1);
        QVERIFY(std::all_of(asked.begin(), asked.end(), [](int n) { return n == 1; }));
        const QList<qint64> listed = ids(found);
        QVERIFY(listed.contains(79) && !listed.contains(80));
    }

    void sortingTies()
    {
        // d and e both gather a rank score of 1 (position 1, or positions 2 and 17).
        const StoreApp d = storeApp(4, QStringLiteral("Games"), 10);
        const StoreApp e = storeApp(5, QStringLiteral("Games"), 900);
        const StoreApp f = storeApp(6, QStringLiteral("Games"), 50);
        const StoreApp g = storeApp(7, QStringLiteral("Games"), 500);
        QList<StoreApp> second(16, storeApp(99, QStringLiteral("Games"), 0));
        second[1] = g;
        second.append(e);
        const QList<SimilarFinder::TermResults> results{
            {"one", {d}}, {"two", {storeApp(98, QStringLiteral("Games")), e}}, {"three", second}, {"four", {f}}};
        const QList<SimilarApp> found = SimilarFinder::find(ownApp(), results, {}, now, fixedMeaning(std::nullopt));
        const QList<qint64> order = ids(found);
        // Equal scores: the better best rank first, then more ratings (f before d).
        QVERIFY(order.indexOf(4) < order.indexOf(5));
        QVERIFY(order.indexOf(6) < order.indexOf(4));
        QCOMPARE(found[order.indexOf(5)].score, found[order.indexOf(4)].score);
    }

    void oneEntryPerDeveloper()
    {
        StoreApp a = storeApp(1);
        StoreApp b = storeApp(2);
        b.artistID = a.artistID;
        StoreApp c = storeApp(3);
        StoreApp d = storeApp(4);
        c.artistID.reset();
        d.artistID.reset();
        d.seller = c.seller;
        StoreApp e = storeApp(5);
        StoreApp f = storeApp(6);
        e.artistID.reset();
        f.artistID.reset();
        e.seller.clear();
        f.seller.clear();
        const QList<SimilarApp> found =
            SimilarFinder::find(ownApp(), {{"habit", {a, b, c, d, e, f}}}, {}, now, fixedMeaning(0.9));
        QCOMPARE(ids(found), (QList<qint64>{1, 3, 5, 6}));
        QCOMPARE(found[0].alsoBy, qint64(1));
        QCOMPARE(found[1].alsoBy, qint64(1));
        QCOMPARE(found[2].alsoBy, qint64(0));
    }

    void realisticRun();

    void evidence_data()
    {
        QTest::addColumn<SimilarApp>("entry");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        SimilarApp bare;
        bare.app = storeApp(1);
        QTest::newRow("nothing to say") << bare << "en_US" << QStringList();
        SimilarApp full = bare;
        full.termsHit = 3;
        full.termsTotal = 12;
        full.bestRank = 2;
        full.meaning = 0.125;
        full.sameCategory = true;
        full.chartRank = 3;
        full.group = SimilarApp::Group::rising;
        full.ratingsPerMonth = 1234;
        full.alsoBy = 2;
        const QStringList fullLines{"Ranks for 3 of your 12 searches (best #2)", "13% similar description",
                                    "#3 in the Health & Fitness top chart", "New \u00b7 about 1,234 ratings a month",
                                    "+2 more by Seller 1"};
        QTest::newRow("every line, English") << full << "en_US" << fullLines;
        QStringList german = fullLines;
        german[3] = QStringLiteral("New \u00b7 about 1.234 ratings a month");
        QTest::newRow("grouped in German") << full << "de_DE" << german;
        SimilarApp plain = full;
        plain.bestRank.reset();
        plain.meaning = 0.0;
        plain.chartRank.reset();
        plain.group = SimilarApp::Group::direct;
        plain.alsoBy = 0;
        QTest::newRow("no best rank, no chart, not rising")
            << plain << "en_US"
            << QStringList{"Ranks for 3 of your 12 searches", "0% similar description", "Same category"};
        SimilarApp half = bare;
        half.meaning = 0.005;
        QTest::newRow("half a percent rounds up") << half << "en_US" << QStringList{"1% similar description"};
    }
    void evidence()
    {
        QFETCH(SimilarApp, entry);
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        QCOMPARE(entry.evidence(QLocale(locale)), expected);
    }
};

// Three dozen hand-made apps for a habit tracker: rivals found by several of the 12 searches,
// leaders, a rising newcomer, chart apps of the category, stray results and the own apps.
void TestSimilarFinder::realisticRun()
{
    const auto make = [](qint64 id, const QString &name, const QString &seller, const QString &genre, qint64 ratings,
                         const QString &released) {
        StoreApp a = storeApp(id, genre, ratings);
        a.name = name;
        a.seller = seller;
        a.artistID.reset();
        if (!released.isEmpty())
            a.releaseDate = released;
        return a;
    };
    const QString hf = QStringLiteral("Health & Fitness");
    const QString prod = QStringLiteral("Productivity");
    const StoreApp streaks = make(1, "Streaks", "Crunchy", hf, 60000, releasedDaysAgo(2000));
    const StoreApp habitica = make(2, "Habitica", "HabitRPG", prod, 180000, releasedDaysAgo(3000));
    const StoreApp loop = make(3, "Loop Habit", "Loop", hf, 4000, releasedDaysAgo(900));
    const StoreApp tiny = make(4, "Tiny Steps", "Tiny", hf, 900, releasedDaysAgo(100));
    const StoreApp fabulous = make(5, "Fabulous", "TheFab", hf, 90000, releasedDaysAgo(2500));
    const StoreApp fabSleep = make(6, "Fabulous Sleep", "TheFab", hf, 3000, releasedDaysAgo(400));
    const StoreApp todo = make(7, "Todo List", "Listy", prod, 25000, releasedDaysAgo(1500));
    const StoreApp game = make(8, "Habit Quest", "Gamey", "Games", 200, releasedDaysAgo(700));
    const StoreApp ownCopy = make(9, "Stride", "Stride Labs", hf, 100, releasedDaysAgo(300));
    const StoreApp ownOther = make(10, "Stride Sleep", "Stride Labs", hf, 100, releasedDaysAgo(300));
    QList<StoreApp> filler;
    for (int i = 0; i < 26; ++i)
        filler.append(make(100 + i, QStringLiteral("Stray %1").arg(i), QStringLiteral("Stray %1").arg(i),
                           i % 2 ? prod : QStringLiteral("Lifestyle"), 50 + i, QString()));
    StoreApp ownBundle = ownCopy;
    ownBundle.bundleID = QStringLiteral("com.example.stride");

    QList<SimilarFinder::TermResults> results;
    const QStringList terms{"habit tracker", "habits", "daily routine", "streak", "goal tracker", "habit",
                            "routine planner", "self care", "habit journal", "daily habits", "good habits", "mood"};
    for (int t = 0; t < terms.size(); ++t) {
        QList<StoreApp> apps;
        if (t < 10)
            apps.append(t % 2 ? loop : streaks);
        if (t < 8)
            apps.append(t % 2 ? streaks : loop);
        if (t % 3 == 0)
            apps.append(habitica);
        if (t < 5)
            apps.append(tiny);
        if (t == 2 || t == 7)
            apps += {fabulous, fabSleep};
        if (t == 4)
            apps.append(todo);
        if (t == 11)
            apps.append(game);
        apps += {ownBundle, ownOther};
        apps.append(filler[(2 * t) % filler.size()]);
        apps.append(filler[(2 * t + 1) % filler.size()]);
        results.append({terms[t], apps});
    }
    QList<StoreApp> chart{fabulous, streaks, make(20, "Steps", "Pedo", hf, 30000, releasedDaysAgo(800)),
                          make(21, "Water Log", "Aqua", hf, 800, releasedDaysAgo(60)), ownBundle};
    const QHash<qint64, double> meanings{{1, 0.9}, {2, 0.6}, {3, 0.95}, {4, 0.8}, {5, 0.5},
                                         {6, 0.2}, {7, 0.1}, {8, 0.4}, {20, 0.3}, {21, 0.55}};
    const auto meaning = [&meanings](const StoreApp &a) -> std::optional<double> {
        return meanings.contains(a.id) ? std::optional<double>(meanings[a.id]) : 0.02;
    };

    const QList<SimilarApp> found = SimilarFinder::find(ownApp(), results, chart, now, meaning);
    // Todo List, Steps, the stray results and the own apps fall below the thresholds or out.
    QCOMPARE(ids(found), (QList<qint64>{1, 3, 4, 5, 21, 2, 8}));
    QCOMPARE(found[0].score, 1.0);
    QCOMPARE(rawValue(found[0].group), QStringLiteral("leader")); // chart #2 with 60,000 ratings
    QCOMPARE(found[0].evidence(QLocale(QStringLiteral("en_US"))),
             (QStringList{"Ranks for 9 of your 12 searches (best #1)", "90% similar description",
                          "#2 in the Health & Fitness top chart"}));
    QCOMPARE(rawValue(found[1].group), QStringLiteral("direct")); // older than 18 months
    QCOMPARE(rawValue(found[2].group), QStringLiteral("rising"));
    QCOMPARE(found[2].ratingsPerMonth, std::optional<qint64>(270));
    QCOMPARE(found[2].bestRank, std::optional<qint64>(3));
    QCOMPARE(rawValue(found[3].group), QStringLiteral("leader"));
    QCOMPARE(found[3].alsoBy, qint64(1)); // Fabulous Sleep folded in by seller
    QCOMPARE(found[4].termsHit, qint64(0)); // chart only, meaning 0.55
    QCOMPARE(rawValue(found[4].group), QStringLiteral("rising"));
    QCOMPARE(rawValue(found[5].group), QStringLiteral("leader"));
    QVERIFY(!found[5].sameCategory);
    QVERIFY(std::abs(found[6].score - (0.5 * 1.6 / 12 + 0.3 * 0.4)) < 1e-9);
    for (qsizetype i = 1; i < found.size(); ++i)
        QVERIFY(found[i - 1].score >= found[i].score);
    for (const SimilarApp &entry : found)
        QVERIFY(entry.score >= 0 && entry.score <= 1);

    // The order of the searches does not change the answer.
    QList<SimilarFinder::TermResults> reversed = results;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(SimilarFinder::find(ownApp(), reversed, chart, now, meaning), found);
}

QTEST_GUILESS_MAIN(TestSimilarFinder)
#include "tst_similarfinder.moc"
