/*
 * Tests the text functions behind the keyword field: splitting it into terms, finding wasted
 * bytes, rewriting it within 100 bytes, and breaking text into words or tokens.
 * KeywordFieldAnalysis::analyze() sorts wasted words into repeats of the name or subtitle, noise
 * and duplicates, and wastedBytes() turns those lists and the space count into one number.
 * tidyKeywords() drops the same sorts of words and joins what is left. Sizes are UTF-8 bytes, not
 * characters, which the rows with accents and special spaces depend on.
 */
#include "listing/KeywordField.h"

#include <QtTest>

// Qt Test finds a table by name, so a slot and its _data partner have to be renamed together.
class TestKeywordField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void analyze_data();
    void analyze();
    void wastedBytesCountsEachWordOnce();
    void tidy_data();
    void tidy();
    void indexWords_data();
    void indexWords();
    void termTokens_data();
    void termTokens();
};

void TestKeywordField::analyze_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QStringList>("repeats");
    QTest::addColumn<QStringList>("noise");
    QTest::addColumn<QStringList>("duplicates");
    // Whitespace that follows a comma, in bytes. wasted adds to it the size of each wasted word
    // plus one byte for its comma.
    QTest::addColumn<qint64>("spaceBytes");
    QTest::addColumn<qint64>("wasted");

    QTest::newRow("empty") << QString() << QString() << QString() << QStringList{} << QStringList{} << QStringList{}
                           << QStringList{} << qint64(0) << qint64(0);
    // Only the spaces after the first and the last comma count, which makes 2. The leading space
    // follows no comma, and empty terms are dropped.
    QTest::newRow("commas and spaces only") << QStringLiteral(" , ,, ") << QString() << QString() << QStringList{} << QStringList{}
                                            << QStringList{} << QStringList{} << qint64(2) << qint64(2);
    QTest::newRow("spaces after commas") << QStringLiteral("photo, editor,  filter") << QString() << QString()
                                         << QStringList{QStringLiteral("photo"), QStringLiteral("editor"), QStringLiteral("filter")} << QStringList{}
                                         << QStringList{} << QStringList{} << qint64(3) << qint64(3);
    // The tab takes 1 byte and the no-break space 2, so 3 space bytes. The noise word "a" adds 1 +
    // 1, which makes 5.
    QTest::newRow("tab and no-break space after comma") << QStringLiteral("a,\t\u00A0b") << QString() << QString()
                                                        << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringList{}
                                                        << QStringList{QStringLiteral("a")} << QStringList{} << qint64(3)
                                                        << qint64(5);
    // Counting and trimming use different sets of whitespace. These two characters count as 3
    // space bytes but stay at the front of the term.
    QTest::newRow("vertical tab and next line after comma") << QStringLiteral("a,\u000B\u0085b") << QString() << QString()
                                                            << QStringList{QStringLiteral("a"), QStringLiteral("\u000B\u0085b")}
                                                            << QStringList{} << QStringList{QStringLiteral("a")} << QStringList{}
                                                            << qint64(3) << qint64(5);
    // A word that repeats the name is listed once under repeats and not again as a duplicate.
    // habit (6) and tracker (8) make 14; the second habit adds nothing.
    QTest::newRow("repeats the name, not duplicates")
        << QStringLiteral("habit,tracker,habit") << QStringLiteral("Habit Tracker") << QString() << QStringList{QStringLiteral("habit"), QStringLiteral("tracker"), QStringLiteral("habit")}
        << QStringList{QStringLiteral("habit"), QStringLiteral("tracker")} << QStringList{} << QStringList{} << qint64(0) << qint64(14);
    QTest::newRow("noise") << QStringLiteral("best,free,yoga") << QString() << QString()
                           << QStringList{QStringLiteral("best"), QStringLiteral("free"), QStringLiteral("yoga")} << QStringList{}
                           << QStringList{QStringLiteral("best"), QStringLiteral("free")} << QStringList{} << qint64(0) << qint64(10);
    QTest::newRow("duplicate in a later term") << QStringLiteral("yoga mat,yoga") << QString() << QString()
                                               << QStringList{QStringLiteral("yoga mat"), QStringLiteral("yoga")} << QStringList{}
                                               << QStringList{} << QStringList{QStringLiteral("yoga")} << qint64(0) << qint64(5);
    // Duplicates are found word by word, so a single term can contain one.
    QTest::newRow("duplicate inside one term") << QStringLiteral("yoga yoga") << QString() << QString()
                                               << QStringList{QStringLiteral("yoga yoga")} << QStringList{} << QStringList{}
                                               << QStringList{QStringLiteral("yoga")} << qint64(0) << qint64(5);
    // Terms come back in lower case, and words of the subtitle count as indexed just like those of
    // the name.
    QTest::newRow("subtitle words and case") << QStringLiteral("Sleep,Sounds") << QStringLiteral("Calm") << QStringLiteral("sleep better")
                                             << QStringList{QStringLiteral("sleep"), QStringLiteral("sounds")} << QStringList{QStringLiteral("sleep")}
                                             << QStringList{} << QStringList{} << qint64(0) << qint64(6);
    // The line break ends the trimming, so the space before it stays as well. No comma comes
    // before these spaces, so none is counted, and the 2 wasted bytes are the noise word "a".
    QTest::newRow("terms trim spaces, not line breaks") << QStringLiteral(" a b \n") << QString() << QString()
                                                         << QStringList{QStringLiteral("a b \n")} << QStringList{}
                                                         << QStringList{QStringLiteral("a")} << QStringList{} << qint64(0)
                                                         << qint64(2);
    // The composed and the decomposed spelling count as one word. The later spelling is the one
    // listed, and its bytes are counted: 4 letters, 2 for the combining accent and 1 for the comma
    // make 7.
    QTest::newRow("canonically equal words are duplicates")
        << QStringLiteral("caf\u00E9,cafe\u0301") << QString() << QString() << QStringList{QStringLiteral("caf\u00E9"), QStringLiteral("cafe\u0301")}
        << QStringList{} << QStringList{} << QStringList{QStringLiteral("cafe\u0301")} << qint64(0) << qint64(7);
}

void TestKeywordField::analyze()
{
    QFETCH(QString, keywords);
    QFETCH(QString, name);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, terms);
    QFETCH(QStringList, repeats);
    QFETCH(QStringList, noise);
    QFETCH(QStringList, duplicates);
    QFETCH(qint64, spaceBytes);
    QFETCH(qint64, wasted);
    const auto a = KeywordFieldAnalysis::analyze(keywords, name, subtitle);
    QCOMPARE(a.terms, terms);
    // bytes is the size of the raw field, with its spaces and commas.
    QCOMPARE(a.bytes, qint64(keywords.toUtf8().size()));
    QCOMPARE(a.repeatsIndexed, repeats);
    QCOMPARE(a.noise, noise);
    QCOMPARE(a.duplicates, duplicates);
    QCOMPARE(a.spaceBytes, spaceBytes);
    QCOMPARE(a.wastedBytes(), wasted);
}

void TestKeywordField::wastedBytesCountsEachWordOnce()
{
    // Filled by hand so that yoga is in two lists. It must be charged once: yoga 5, mat 4 and the
    // spaces 2 make 11, not 16.
    KeywordFieldAnalysis a;
    a.repeatsIndexed = {QStringLiteral("yoga")};
    a.duplicates = {QStringLiteral("yoga"), QStringLiteral("mat")};
    a.spaceBytes = 2;
    QCOMPARE(a.wastedBytes(), qint64(5 + 4 + 2));
}

void TestKeywordField::tidy_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("tidy");
    // Words are removed one at a time, not whole terms. "Best Yoga" leaves yoga, habit is in the
    // name, "yoga mat" leaves mat because yoga is taken, free is noise, and the last Mat is a
    // repeat.
    QTest::newRow("drops noise, indexed and repeats")
        << QStringLiteral("Best Yoga, habit, yoga mat,  free, Mat") << QStringLiteral("Habit") << QString() << QStringLiteral("yoga,mat");
    // Words are compared with earlier terms, not with their own term, so the first term stays
    // whole and the second falls away.
    QTest::newRow("repeat inside one term stays") << QStringLiteral("yoga yoga,yoga") << QString() << QString() << QStringLiteral("yoga yoga");
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
    // Terms of a single repeated letter make the lengths easy to add up, and no two of them share
    // a word.
    const QString forty = QString(40, u'a');
    const QString fortyB = QString(40, u'b');
    const QString thirty = QString(30, u'c');
    const QString ten = QString(10, u'd');
    // 40 + 1 + 40 = 81; +1+30 would be 112 (skipped); +1+10 = 92 fits.
    QTest::newRow("overflow skips only what does not fit")
        << (forty + u',' + fortyB + u',' + thirty + u',' + ten) << QString() << QString()
        << (forty + u',' + fortyB + u',' + ten);
}

void TestKeywordField::tidy()
{
    QFETCH(QString, keywords);
    QFETCH(QString, name);
    QFETCH(QString, subtitle);
    QFETCH(QString, tidy);
    const QString result = tidyKeywords(keywords, name, subtitle);
    QCOMPARE(result, tidy);
    // Whatever the input, the result must fit the 100-byte field, so this is checked on each row.
    QVERIFY(result.toUtf8().size() <= 100);
}

void TestKeywordField::indexWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // Apostrophes and hyphens split words, digits are kept and "#" is dropped.
    QTest::newRow("punctuation") << QStringLiteral("Don't-Stop #1 App!") << QStringList{QStringLiteral("don"), QStringLiteral("t"), QStringLiteral("stop"), QStringLiteral("1"), QStringLiteral("app")};
    // The invisible variation selector after the heart must neither become a word nor stick to
    // "it".
    QTest::newRow("emoji with variation selector") << QStringLiteral("Love❤️It") << QStringList{QStringLiteral("love"), QStringLiteral("it")};
    QTest::newRow("other scripts") << QStringLiteral("Привет Мир") << QStringList{QStringLiteral("привет"), QStringLiteral("мир")};
}

void TestKeywordField::indexWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    QCOMPARE(::indexWords(text), words);
}

void TestKeywordField::termTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    // "stories" becomes "story", but "bus" keeps its s.
    QTest::newRow("bus stories") << QStringLiteral("Bus Stories") << QStringList{QStringLiteral("bus"), QStringLiteral("story")};
    // A double s is kept, and "ties" becomes "tie", not "ty" by the pattern of "stories".
    QTest::newRow("plurals") << QStringLiteral("apps glass ties sizes")
                             << QStringList{QStringLiteral("app"), QStringLiteral("glass"), QStringLiteral("tie"), QStringLiteral("size")};
    // Folding works together with lower case and the plural rule: the first word loses its accent
    // and its final s and gives "etude".
    QTest::newRow("diacritics folded") << QStringLiteral("\u00C9TUDES Caf\u00E9") << QStringList{QStringLiteral("etude"), QStringLiteral("cafe")};
}

void TestKeywordField::termTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    // Qualified for the same reason as in indexWords(): the slot would hide the function.
    QCOMPARE(::termTokens(text), tokens);
}

QTEST_GUILESS_MAIN(TestKeywordField)
#include "tst_keywordfield.moc"
