/*
 * Checks how keyword candidates are cut from store names, folded, counted and ranked, and when
 * another store category is recommended. Most cases are tables: a slot ending in _data fills rows,
 * and Qt Test runs the slot of the same name once per row. The small builders turn names,
 * descriptions and genres into StoreApp lists, and gaps are flattened to short strings so that a
 * failed comparison shows term, counts and order together. The slots share only constant texts, so
 * they can run in isolation.
 */
#include "CategoryCheck.h"
#include "KeywordGaps.h"

#include <QTest>

#include <algorithm>

namespace {

// Sets four fields and leaves the others at their defaults. The id matters: two entries with the
// same id count as one app in the gap search.
StoreApp app(qint64 id, const QString &name, const QString &description = {}, const QString &genre = {})
{
    StoreApp a;
    a.id = id;
    a.name = name;
    a.description = description;
    a.genre = genre;
    return a;
}

// Numbers the apps 1, 2, 3 and so on, because the size is read before the new app is added. Equal
// names therefore still make different apps.
QList<StoreApp> named(const QStringList &names)
{
    QList<StoreApp> apps;
    for (const QString &name : names)
        apps.append(app(apps.size() + 1, name));
    return apps;
}

// "term apps/inNames" per gap, in result order.
QStringList described(const QList<KeywordGaps::Gap> &gaps)
{
    // A gap with term "meal planner", 4 apps and 3 names becomes "meal planner 4/3". Comparing
    // whole lists of these also checks the ranking.
    QStringList out;
    for (const KeywordGaps::Gap &gap : gaps)
        out.append(QStringLiteral("%1 %2/%3").arg(gap.term).arg(gap.apps).arg(gap.inNames));
    return out;
}

// 79 characters and nine distinct terms about planning meals.
const QString mealDescription =
    QStringLiteral("Plan weekly dinners, build grocery lists, save recipes and track pantry staples");

// Repeats most of the words of mealDescription, so an app carrying it is relevant to that
// description.
const QString mealText = QStringLiteral("Weekly dinners with grocery lists, saved recipes, pantry staples and dinner plans.");
// Shares little with mealDescription: apart from the connector "and", only "tracks" meets "track",
// and only once both are folded. That much overlap must not make an app relevant.
const QString racingText = QStringLiteral("Racing cars drift around neon tracks with turbo boosts, nitro and rival crews.");

} // namespace

class TestKeywordGaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Folding takes off one ending at most, a plural s or an ing, and leaves short words alone. It
    // lets "trackers" in one text match "tracker" in another.
    void fold_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plural") << "trackers" << "tracker";
        QTest::newRow("ing") << "tracking" << "track";
        QTest::newRow("plural of the stem") << "tracks" << "track";
        QTest::newRow("ss stays") << "glass" << "glass";
        // Taking the s off would leave "bu", so a word of three characters is kept whole.
        QTest::newRow("three characters stay") << "bus" << "bus";
        // Four characters are too few for the ing rule, or "sing" would shrink to "s". The next
        // row has five and is cut.
        QTest::newRow("ing needs five characters") << "sing" << "sing";
        QTest::newRow("ing at five") << "going" << "go";
        // The e and its combining accent are two code units but one visible character. Only the s
        // goes, and the accent stays on its letter.
        QTest::newRow("s counts characters") << "cafe\u0301s" << "cafe\u0301";
    }
    void fold()
    {
        QFETCH(QString, word);
        QFETCH(QString, expected);
        QCOMPARE(KeywordGaps::fold(word), expected);
    }

    // Expected lists run from single words to pairs to triples, each group in text order. Words
    // come out in lower case but not folded, as "runners" shows.
    void phrases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // "pro" is a filler: it may end "editor pro" but is no phrase by itself.
        QTest::newRow("filler word not alone")
            << "Photo Editor Pro" << QStringList{"photo", "editor", "photo editor", "editor pro", "photo editor pro"};
        QTest::newRow("connectors and fillers only") << "Best Free App" << QStringList();
        // "diet for" and "for runners" are absent because a connector may stand only between other
        // words.
        QTest::newRow("connector inside three words") << "Diet for Runners"
                                                      << QStringList{"diet", "runners", "diet for runners"};
        QTest::newRow("two-character word only inside") << "3D Scanner" << QStringList{"scanner", "3d scanner"};
        // The "a" is not skipped over, so neither "plan trip" nor "plan a trip" appears.
        QTest::newRow("one-character word breaks runs") << "Plan A Trip" << QStringList{"plan", "trip"};
        // The single word is listed once, yet the two occurrences side by side still form a pair
        // of their own.
        QTest::newRow("repeats once") << "Yoga yoga" << QStringList{"yoga", "yoga yoga"};
        QTest::newRow("connector may not end") << "Meals for" << QStringList{"meals"};
    }
    void phrases()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(KeywordGaps::phrases(text), expected);
    }

    // The kind of separator decides before its position does: colon first, then a dash, then the
    // bar. What follows the chosen separator is the descriptive part.
    void descriptivePart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colon") << "Acme: Calorie Counter" << "Calorie Counter";
        // The hyphen comes earlier in the name, but the colon outranks it, so "Diet" is dropped
        // along with "Acme".
        QTest::newRow("colon before hyphen") << "Acme - Diet: Calorie Counter" << "Calorie Counter";
        QTest::newRow("hyphen before bar") << "Acme | Diet - Calorie Counter" << "Calorie Counter";
        // With the same separator twice, the cut is at the first one and the second stays in the
        // result.
        QTest::newRow("first occurrence") << "Acme - Diet - Counter" << "Diet - Counter";
        QTest::newRow("en dash") << "Acme \u2013 Counter" << "Counter";
        QTest::newRow("em dash") << "Acme \u2014 Counter" << "Counter";
        QTest::newRow("bar") << "Acme | Photo Editor Pro" << "Photo Editor Pro";
        // A hyphen without spaces around it or a colon without one after it belongs to the word,
        // and the name comes back whole.
        QTest::newRow("no spaces, no separator") << "Acme-Counter:Pro" << "Acme-Counter:Pro";
    }
    void descriptivePart()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(KeywordGaps::descriptivePart(name), expected);
    }

    void find_data()
    {
        QTest::addColumn<QList<StoreApp>>("apps");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("expected");
        // Three separators, one descriptive part: each name yields "Meal Planner", and the words
        // before it never show up as gaps.
        const QStringList threePlanners{"Acme: Meal Planner", "Foo - Meal Planner", "Bar | Meal Planner"};

        QTest::newRow("no apps") << QList<StoreApp>() << "" << "" << QStringList();
        QTest::newRow("connector and filler names") << named({"Best Free App", "Best Free App", "Best Free App"})
                                                    << "" << "" << QStringList();
        // A phrase that shares no word with the app's own texts needs three apps. Two are not
        // enough here, three are in the next row.
        QTest::newRow("two names without own words") << named(threePlanners.mid(0, 2)) << "" << "" << QStringList();
        QTest::newRow("three names without own words")
            << named(threePlanners) << "" << "" << QStringList{"meal planner 3/3"};
        // "meals" folds to "meal", which is a word of the phrase, so two apps suffice. "Plan" does
        // not help, since folding leaves "planner" as it is.
        QTest::newRow("two names sharing an own word")
            << named(threePlanners.mid(0, 2)) << "" << "Plan meals" << QStringList{"meal planner 2/2"};
        // Coverage is judged on folded words: "Planners" in the listing already covers "planner".
        QTest::newRow("listing covers the phrase") << named(threePlanners) << "Meal Planners" << ""
                                                   << QStringList();
        QTest::newRow("listing covers one word") << named(threePlanners) << "planner" << ""
                                                 << QStringList{"meal planner 3/3"};
        // "meal" and "plan" also occur in three names each, but they are left out because the
        // higher-ranked "meal plan" contains them.
        QTest::newRow("equal score: more words first")
            << named({"A: Diet", "B: Diet", "C: Diet", "D: Meal Plan", "E: Meal Plan", "F: Meal Plan"}) << "" << ""
            << QStringList{"meal plan 3/3", "diet 3/3"};
        QTest::newRow("equal score: string order")
            << named({"A: Meal", "B: Meal", "C: Meal", "D: Diet", "E: Diet", "F: Diet"}) << "" << ""
            << QStringList{"diet 3/3", "meal 3/3"};
        // "calorie" has five apps and ranks before the phrase that contains it, so both stay.
        // "counter" has only the phrase's three apps and is dropped.
        QTest::newRow("single word kept when it ranks first")
            << named({"A: Calorie Counter", "B: Calorie Counter", "C: Calorie Counter", "D: Calorie", "E: Calorie"})
            << "" << "" << QStringList{"calorie 5/5", "calorie counter 3/3"};

        QList<StoreApp> withDescriptions = named(threePlanners);
        withDescriptions.append(app(4, "Cookbook", "The meal planner for families."));
        // The repeated word puts 700 characters before the phrase, too far in to count. The
        // cookbook app has it at the start and raises the count to 4, while the names stay at 3.
        withDescriptions.append(app(5, "Pantry", QStringLiteral("word ").repeated(140) + "meal planner"));
        QTest::newRow("description start counts, name counts all")
            << withDescriptions << "" << "" << QStringList{"meal planner 4/3"};

        QList<StoreApp> twice = named(threePlanners.mid(0, 2));
        // Three entries but only ids 1 and 2, so the phrase stays below the three apps it needs.
        twice.append(twice.first());
        QTest::newRow("same app twice counts once") << twice << "" << "" << QStringList();

        // With 79 characters every app is relevant; from 80 on the racing app is not.
        const QList<StoreApp> mixed{app(1, "Acme: Meal Planner", mealText), app(2, "Foo: Meal Planner", mealText),
                                    app(3, "Zoom: Meal Planner", racingText)};
        QTest::newRow("79-character description") << mixed << "Meal" << mealDescription
                                                  << QStringList{"meal planner 3/3"};
        // The added space brings no new word, so length alone switches the relevance filter on.
        // The first figure then counts the two relevant apps, while the second still counts all
        // three names.
        QTest::newRow("80-character description") << mixed << "Meal" << mealDescription + " "
                                                  << QStringList{"meal planner 2/3"};
    }
    void find()
    {
        QFETCH(QList<StoreApp>, apps);
        QFETCH(QString, listing);
        QFETCH(QString, description);
        QFETCH(QStringList, expected);
        // The two length rows hold only if the text has exactly 79 characters, so an edit to it
        // fails here first.
        QCOMPARE(mealDescription.size(), 79);
        QCOMPARE(described(KeywordGaps::find(apps, listing, description, 25)), expected);
    }

    void relevanceNeedsEightTerms()
    {
        const QList<StoreApp> apps{app(1, "Meal Planner", mealText), app(2, "Zoom", racingText)};
        // The description has nine distinct terms and, with the space, 80 characters, so the
        // filter applies and the racing app drops out.
        QCOMPARE(KeywordGaps::relevantAppIDs(apps, mealDescription + " "), (QSet<qint64>{1}));
        // Long enough but only a few distinct terms: everything is relevant.
        QCOMPARE(KeywordGaps::relevantAppIDs(apps, QStringLiteral("meal ").repeated(20)), (QSet<qint64>{1, 2}));
        QCOMPARE(KeywordGaps::relevantAppIDs({}, mealDescription + " "), QSet<qint64>());
    }

    void limitAndOrderOfApps()
    {
        QList<StoreApp> apps;
        const QStringList names{"Acme: Habit Tracker", "Doit - Habit Tracker Goals", "Zen | Daily Habit Tracker",
                                "Mood: Journal Diary", "Calm: Journal Diary",  "Pet: Daily Journal",
                                "Run: Goals Planner",  "Fit: Goals Planner",   "Go: Goals Planner"};
        // Ids start at 10 and stay with their apps when the list is reordered below.
        for (const QString &name : names)
            apps.append(app(apps.size() + 10, name, QStringLiteral("Build a daily habit and keep a journal.")));
        const QString listing = QStringLiteral("Streaks Habit");
        const QString description = QStringLiteral("Keep streaks");
        const QList<KeywordGaps::Gap> all = KeywordGaps::find(apps, listing, description, 25);
        // Without more than three gaps, the limit of 2 below might not cut anything.
        QVERIFY(all.size() > 3);
        QCOMPARE(KeywordGaps::find(apps, listing, description, 2), all.mid(0, 2));
        QCOMPARE(KeywordGaps::find(apps, listing, description, 0), QList<KeywordGaps::Gap>());
        // A negative limit gives nothing, like zero; it does not mean unlimited.
        QCOMPARE(KeywordGaps::find(apps, listing, description, -1), QList<KeywordGaps::Gap>());

        QList<StoreApp> reversed = apps;
        std::reverse(reversed.begin(), reversed.end());
        // Many of these phrases tie on their counts, so the ranking must settle ties by the terms
        // themselves and not by the order of the apps.
        QCOMPARE(KeywordGaps::find(reversed, listing, description, 25), all);
        // Moves the first four of the nine reversed apps to the end, which gives an order that is
        // neither the original nor its mirror image.
        std::rotate(reversed.begin(), reversed.begin() + 4, reversed.end());
        QCOMPARE(KeywordGaps::find(reversed, listing, description, 25), all);
    }

    // A recommendation needs at least six apps, a top genre holding at least half of them, and at
    // least twice as many there as in the current category.
    void categoryCheck_data()
    {
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("recommended");
        QTest::addColumn<QString>("evidence");
        const QString food = QStringLiteral("Food & Drink");
        const QString health = QStringLiteral("Health & Fitness");
        // Writes out each pair as that many equal entries, in the order given. The tie row relies
        // on this order.
        const auto genres = [](std::initializer_list<std::pair<QString, int>> counts) {
            QStringList out;
            for (const auto &[genre, count] : counts)
                for (int i = 0; i < count; ++i)
                    out.append(genre);
            return out;
        };
        QTest::newRow("5 apps never") << genres({{food, 5}}) << health << "" << "";
        QTest::newRow("6 apps can")
            << genres({{food, 6}}) << health << food << "6 of 6 similar apps are in Food & Drink; 0 are in Health & Fitness.";
        QTest::newRow("half, twice the current")
            << genres({{food, 5}, {health, 2}, {"Games", 1}, {"Sports", 1}, {"Music", 1}}) << health << food
            << "5 of 10 similar apps are in Food & Drink; 2 are in Health & Fitness.";
        QTest::newRow("exactly twice the current")
            << genres({{food, 6}, {health, 3}, {"Games", 1}}) << health << food
            << "6 of 10 similar apps are in Food & Drink; 3 are in Health & Fitness.";
        // 6 of 10 is more than half, but twice the current 4 would be 8.
        QTest::newRow("below twice the current") << genres({{food, 6}, {health, 4}}) << health << "" << "";
        // The current category has no apps at all, yet 4 of 10 misses the half.
        QTest::newRow("below half") << genres({{food, 4}, {"Games", 3}, {"Music", 3}}) << health << "" << "";
        QTest::newRow("top genre is the current") << genres({{health, 8}, {food, 2}}) << health << "" << "";
        // Genres are compared exactly, so the other spelling counts as a different category with 0
        // apps.
        QTest::newRow("letter case differs")
            << genres({{health, 7}}) << "health & fitness" << health
            << "7 of 7 similar apps are in Health & Fitness; 0 are in health & fitness.";
        QTest::newRow("no current category") << genres({{food, 8}}) << "<none>" << "" << "";
        // The blank genre wins with 6 of 7 and ends the matter; the runner-up is not recommended
        // in its place.
        QTest::newRow("top genre empty") << genres({{"", 6}, {food, 1}}) << health << "" << "";
        QTest::newRow("tie: first seen") << genres({{"Games", 3}, {food, 3}}) << health << "Games"
                                         << "3 of 6 similar apps are in Games; 0 are in Health & Fitness.";
        // Filling the sentence with one QString::arg call after another would replace the "%4"
        // that came in with the genre. It must come out unchanged.
        QTest::newRow("placeholder text in a genre")
            << genres({{"Tools %4", 6}}) << health << "Tools %4"
            << "6 of 6 similar apps are in Tools %4; 0 are in Health & Fitness.";
    }
    void categoryCheck()
    {
        QFETCH(QStringList, genres);
        QFETCH(QString, current);
        QFETCH(QString, recommended);
        QFETCH(QString, evidence);
        QList<StoreApp> apps;
        for (const QString &genre : genres)
            apps.append(app(apps.size() + 1, QStringLiteral("App"), {}, genre));
        const auto result = CategoryCheck::recommend(
            current == u"<none>" ? std::nullopt : std::optional<QString>(current), apps);
        // Without a result both strings are null, which compares equal to the "" in the rows that
        // expect no recommendation.
        QCOMPARE(result ? result->recommended : QString(), recommended);
        QCOMPARE(result ? result->evidence : QString(), evidence);
        if (result) {
            QCOMPARE(result->current, current);
            // For 5 of 10 apps the share is 0.5, a fraction and not a percentage.
            QCOMPARE(result->share, double(genres.count(recommended)) / double(genres.size()));
        }
    }
};

// Needs no window system, only a core application. The moc include below has to follow the class,
// because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestKeywordGaps)
#include "tst_keywordgaps.moc"
