#include "MeaningModel.h"
#include "TextOverlap.h"

#include <QTest>

#include <cmath>

namespace {

// "term×count" pairs in term order; a bag weighs 1 + ln(count).
QString described(const TextOverlap::TermBag &bag)
{
    QStringList parts;
    for (const auto &[term, weight] : bag)
        parts.append(term + QStringLiteral("×") + QString::number(qRound(std::exp(weight - 1.0))));
    parts.sort();
    return parts.join(QLatin1Char(' '));
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

QString distinctWords(int count)
{
    static const QStringList pool{"garden", "planner", "tracks", "seeds", "watering", "schedules", "compost",
                                  "harvest", "tomato", "basil", "pepper", "orchard", "trellis"};
    return pool.mid(0, count).join(QLatin1Char(' '));
}

} // namespace

class TestTextOverlap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("apostrophe and dash split") << "Don't STOP—now!" << QStringList{"don", "t", "stop", "now"};
        QTest::newRow("diacritics folded") << "Café CRÈME" << QStringList{"cafe", "creme"};
        QTest::newRow("combining accent folded") << "Cafe\u0301" << QStringList{"cafe"};
        // Lower-casing only: a full case fold would turn "ß" into "ss".
        QTest::newRow("sharp s kept") << "STRAßE" << QStringList{QStringLiteral("straße")};
        QTest::newRow("digits are word characters") << "3D scan 2024" << QStringList{"3d", "scan", "2024"};
        QTest::newRow("emoji separates") << "sun☀moon" << QStringList{"sun", "moon"};
        QTest::newRow("empty") << "" << QStringList();
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(TextOverlap::words(text), expected);
    }

    void clean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("boilerplate sentence dropped")
            << "Plan meals! Subscriptions renew monthly. Cook more" << "Plan meals.  Cook more";
        QTest::newRow("address and mail dropped")
            << "See https://example|Write to help@example\nGrow basil" << "Grow basil";
        // Sentences split first: the part of an address after its dot is a sentence of its own.
        QTest::newRow("address tail after its dot") << "See https://example.com" << "com";
        QTest::newRow("empty segments kept") << "A..B" << "A. . B";
        QTest::newRow("bullets split") << "Fast•Privacy first·Light" << "Fast. Light";
    }
    void clean()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextOverlap::clean(text), expected);
    }

    void terms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("stop words, numbers, short words") << "The best app for you: 2024, 42 go ok" << "";
        QTest::newRow("boilerplate sentence dropped")
            << "Track your daily tasks! Cancel anytime in settings." << "daily×1 task×1 track×1";
        QTest::newRow("repeats counted") << "cities cities" << "city×2";
        QTest::newRow("ies only above 4 characters") << "ties" << "tie×1";
        QTest::newRow("ss and us stay") << "bus class status focus" << "bus×1 class×1 focus×1 status×1";
        // The stop-word test looks at the word before its plural folds.
        QTest::newRow("stop word before folding") << "applications apps" << "application×1";
        QTest::newRow("digit run beyond 64 bits") << "12345678901234567890123 9223372036854775807"
                                                   << "12345678901234567890123×1";
        QTest::newRow("web address sentence") << "Visit https://garden/seeds for tips. Grow basil"
                                               << "basil×1 grow×1";
        QTest::newRow("mail sentence") << "Write hello@garden about seeds! Grow basil" << "basil×1 grow×1";
        QTest::newRow("folding before length") << "Écoles ÉTÉ" << "ecole×1 ete×1";
        QTest::newRow("characters, not code units") << "e\u0301e\u0301 e\u0301e\u0301e\u0301" << "eee×1";
    }
    void terms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(described(TextOverlap::terms(text)), expected);
    }

    void repeatsWeighOneAndLog()
    {
        const TextOverlap::TermBag bag = TextOverlap::terms(QStringLiteral("cities cities"));
        QVERIFY(near(bag.at(QStringLiteral("city")), 1.0 + std::log(2.0)));
    }

    void idfFigures()
    {
        using TextOverlap::TermBag;
        const TextOverlap::IDF idf = TextOverlap::IDF::fromBags({TermBag{{"a", 1}, {"b", 1}}, TermBag{{"a", 1}}});
        QVERIFY(near(idf.weights.at("a"), std::log(2.0)));
        QVERIFY(near(idf.weights.at("b"), std::log(3.0)));
        QVERIFY(near(idf.unseen, std::log(3.0)));
        const TermBag weighed = idf.weigh(TermBag{{"a", 2}, {"z", 1}});
        QVERIFY(near(weighed.at("a"), 2 * std::log(2.0)));
        QVERIFY(near(weighed.at("z"), std::log(3.0)));

        const TextOverlap::IDF empty = TextOverlap::IDF::fromBags({});
        QVERIFY(empty.weights.empty());
        QVERIFY(near(empty.unseen, std::log(2.0)));
        // Empty bags count towards N.
        QVERIFY(near(TextOverlap::IDF::fromBags({TermBag{{"a", 1}}, TermBag{}}).weights.at("a"), std::log(3.0)));
    }

    void similarityFigures()
    {
        using TextOverlap::TermBag;
        const TermBag x{{"x", 1}};
        const TermBag xy{{"x", 2}, {"y", 2}};
        QVERIFY(near(TextOverlap::similarity(x, xy), 2 / std::sqrt(8.0)));
        QVERIFY(near(TextOverlap::similarity(xy, x), 2 / std::sqrt(8.0)));
        QCOMPARE(TextOverlap::similarity(x, TermBag{}), 0.0);
        QCOMPARE(TextOverlap::similarity(TermBag{}, TermBag{}), 0.0);
        QVERIFY(near(TextOverlap::similarity(xy, xy), 1.0));
        QVERIFY(TextOverlap::similarity(xy, xy) <= 1.0);
        QCOMPARE(TextOverlap::similarity(x, TermBag{{"y", 3}}), 0.0);
    }

    void copiedShare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("11 identical words") << distinctWords(11) << distinctWords(11) << 1.0;
        QTest::newRow("10 identical words: 7 shingles") << distinctWords(10) << distinctWords(10) << 0.0;
        QTest::newRow("copied into a longer text")
            << distinctWords(11) << distinctWords(11) + ". Alpha beta gamma delta epsilon zeta eta theta" << 1.0;
        QTest::newRow("8 of 10 shared") << distinctWords(11) + " x y" << "q r " + distinctWords(11) << 0.8;
        QTest::newRow("nothing shared") << distinctWords(11)
                                        << "one two three four five six seven eight nine ten eleven" << 0.0;
        QTest::newRow("address sentence has no shingles")
            << distinctWords(11) << distinctWords(11) + ". See https://example for more" << 1.0;
    }
    void copiedShare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, expected);
        QVERIFY(near(TextOverlap::copiedShare(a, b), expected));
    }

    void copiedShareOverTheSmallerSet()
    {
        // 8 of the 12 shingles of the longer text, all 8 of the shorter one's.
        const QString longer = distinctWords(13) + " x y";
        const QString shorter = distinctWords(11);
        QVERIFY(near(TextOverlap::copiedShare(shorter, longer), 1.0));
    }

    void meaningModel()
    {
        const QStringList documents{
            "Garden planner for seeds, watering schedules and harvest notes.",
            "Racing game with cars, drifting tracks and turbo boosts.",
            "Recipe book with meal plans and grocery lists.",
        };
        const MeaningModel model(QStringLiteral("Garden planner: seeds, watering and harvest"), documents);
        QVERIFY(model.own);
        QCOMPARE(model.meaning(documents[0]), std::optional<double>(1.0));
        QCOMPARE(model.meaning(documents[1]), std::optional<double>(0.0));
        QCOMPARE(model.meaning(QStringLiteral("the best app 2024")), std::nullopt);

        // Between the clamps the score is (cosine − 0.03) / 0.12.
        const QString partly = QStringLiteral("Harvest racing cars drifting turbo boosts recipe meal grocery");
        const double cosine = TextOverlap::similarity(*model.own, model.idf.weigh(TextOverlap::terms(partly)));
        QVERIFY(cosine > 0.03 && cosine < 0.15);
        QVERIFY(near(*model.meaning(partly), (cosine - 0.03) / 0.12));

        // The own bag counts as the last document.
        QVERIFY(near(model.idf.unseen, std::log(5.0)));

        const MeaningModel shortOwn(QStringLiteral("Garden planner seed"), documents);
        QVERIFY(!shortOwn.own);
        QCOMPARE(shortOwn.meaning(documents[0]), std::nullopt);
        const MeaningModel termless(QStringLiteral("The best app for you and me, now"), documents);
        QCOMPARE(termless.meaning(documents[0]), std::nullopt);

        const MeaningModel identified(QStringLiteral("Garden planner: seeds, watering and harvest"),
                                      QList<std::pair<qint64, QString>>{{1, documents[0]}, {2, documents[1]},
                                                                        {3, documents[2]}});
        QCOMPARE(identified.idf, model.idf);
    }
};

QTEST_GUILESS_MAIN(TestTextOverlap)
#include "tst_textoverlap.moc"
