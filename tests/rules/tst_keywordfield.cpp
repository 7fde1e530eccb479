#include "listing/KeywordField.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestKeywordField : public QObject {
    Q_OBJECT
private slots:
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
    QTest::addColumn<qint64>("spaceBytes");
    QTest::addColumn<qint64>("wasted");

    QTest::newRow("empty") << QString() << QString() << QString() << QStringList{} << QStringList{} << QStringList{}
                           << QStringList{} << qint64(0) << qint64(0);
    QTest::newRow("commas and spaces only") << u" , ,, "_s << QString() << QString() << QStringList{} << QStringList{}
                                            << QStringList{} << QStringList{} << qint64(2) << qint64(2);
    QTest::newRow("spaces after commas") << u"photo, editor,  filter"_s << QString() << QString()
                                         << QStringList{u"photo"_s, u"editor"_s, u"filter"_s} << QStringList{}
                                         << QStringList{} << QStringList{} << qint64(3) << qint64(3);
    QTest::newRow("tab and no-break space after comma") << u"a,\t\u00A0b"_s << QString() << QString()
                                                        << QStringList{u"a"_s, u"b"_s} << QStringList{}
                                                        << QStringList{u"a"_s} << QStringList{} << qint64(3)
                                                        << qint64(5);
    QTest::newRow("vertical tab and next line after comma") << u"a,\u000B\u0085b"_s << QString() << QString()
                                                            << QStringList{u"a"_s, u"\u000B\u0085b"_s}
                                                            << QStringList{} << QStringList{u"a"_s} << QStringList{}
                                                            << qint64(3) << qint64(5);
    QTest::newRow("repeats the name, not duplicates")
        << u"habit,tracker,habit"_s << u"Habit Tracker"_s << QString() << QStringList{u"habit"_s, u"tracker"_s, u"habit"_s}
        << QStringList{u"habit"_s, u"tracker"_s} << QStringList{} << QStringList{} << qint64(0) << qint64(14);
    QTest::newRow("noise") << u"best,free,yoga"_s << QString() << QString()
                           << QStringList{u"best"_s, u"free"_s, u"yoga"_s} << QStringList{}
                           << QStringList{u"best"_s, u"free"_s} << QStringList{} << qint64(0) << qint64(10);
    QTest::newRow("duplicate in a later term") << u"yoga mat,yoga"_s << QString() << QString()
                                               << QStringList{u"yoga mat"_s, u"yoga"_s} << QStringList{}
                                               << QStringList{} << QStringList{u"yoga"_s} << qint64(0) << qint64(5);
    QTest::newRow("duplicate inside one term") << u"yoga yoga"_s << QString() << QString()
                                               << QStringList{u"yoga yoga"_s} << QStringList{} << QStringList{}
                                               << QStringList{u"yoga"_s} << qint64(0) << qint64(5);
    QTest::newRow("subtitle words and case") << u"Sleep,Sounds"_s << u"Calm"_s << u"sleep better"_s
                                             << QStringList{u"sleep"_s, u"sounds"_s} << QStringList{u"sleep"_s}
                                             << QStringList{} << QStringList{} << qint64(0) << qint64(6);
    QTest::newRow("terms trim spaces, not line breaks") << u" a b \n"_s << QString() << QString()
                                                         << QStringList{u"a b \n"_s} << QStringList{}
                                                         << QStringList{u"a"_s} << QStringList{} << qint64(0)
                                                         << qint64(2);
    QTest::newRow("canonically equal words are duplicates")
        << u"caf\u00E9,cafe\u0301"_s << QString() << QString() << QStringList{u"caf\u00E9"_s, u"cafe\u0301"_s}
        << QStringList{} << QStringList{} << QStringList{u"cafe\u0301"_s} << qint64(0) << qint64(7);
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
    QCOMPARE(a.bytes, qint64(keywords.toUtf8().size()));
    QCOMPARE(a.repeatsIndexed, repeats);
    QCOMPARE(a.noise, noise);
    QCOMPARE(a.duplicates, duplicates);
    QCOMPARE(a.spaceBytes, spaceBytes);
    QCOMPARE(a.wastedBytes(), wasted);
}

void TestKeywordField::wastedBytesCountsEachWordOnce()
{
    KeywordFieldAnalysis a;
    a.repeatsIndexed = {u"yoga"_s};
    a.duplicates = {u"yoga"_s, u"mat"_s};
    a.spaceBytes = 2;
    QCOMPARE(a.wastedBytes(), qint64(5 + 4 + 2));
}

void TestKeywordField::tidy_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("tidy");
    QTest::newRow("drops noise, indexed and repeats")
        << u"Best Yoga, habit, yoga mat,  free, Mat"_s << u"Habit"_s << QString() << u"yoga,mat"_s;
    QTest::newRow("repeat inside one term stays") << u"yoga yoga,yoga"_s << QString() << QString() << u"yoga yoga"_s;
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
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
    QVERIFY(result.toUtf8().size() <= 100);
}

void TestKeywordField::indexWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("punctuation") << u"Don't-Stop #1 App!"_s << QStringList{u"don"_s, u"t"_s, u"stop"_s, u"1"_s, u"app"_s};
    QTest::newRow("emoji with variation selector") << u"Love❤️It"_s << QStringList{u"love"_s, u"it"_s};
    QTest::newRow("other scripts") << u"Привет Мир"_s << QStringList{u"привет"_s, u"мир"_s};
}

void TestKeywordField::indexWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(::indexWords(text), words);
}

void TestKeywordField::termTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("bus stories") << u"Bus Stories"_s << QStringList{u"bus"_s, u"story"_s};
    QTest::newRow("plurals") << u"apps glass ties sizes"_s
                             << QStringList{u"app"_s, u"glass"_s, u"tie"_s, u"size"_s};
    QTest::newRow("diacritics folded") << u"\u00C9TUDES Caf\u00E9"_s << QStringList{u"etude"_s, u"cafe"_s};
}

void TestKeywordField::termTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(::termTokens(text), tokens);
}

QTEST_GUILESS_MAIN(TestKeywordField)
#include "tst_keywordfield.moc"
