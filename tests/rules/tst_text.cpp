#include "text/Text.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestText : public QObject {
    Q_OBJECT
private slots:
    void characterCount_data();
    void characterCount();
    void prefixKeepsWholeCharacters();
    void trims_data();
    void trims();
    void caseMapping();
    void canonicalEquality_data();
    void canonicalEquality();
    void compareCodePoints_data();
    void compareCodePoints();
    void containsWord_data();
    void containsWord();
    void alphanumericWords_data();
    void alphanumericWords();
    void folding_data();
    void folding();
    void parseInt64_data();
    void parseInt64();
    void checkedAdd();
};

void TestText::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<qsizetype>("bytes");
    QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(0);
    QTest::newRow("ascii") << u"Habit"_s << qsizetype(5) << qsizetype(5);
    QTest::newRow("café composed") << u"caf\u00E9"_s << qsizetype(4) << qsizetype(5);
    QTest::newRow("café decomposed") << u"cafe\u0301"_s << qsizetype(4) << qsizetype(6);
    QTest::newRow("skin tone emoji") << u"👍🏽"_s << qsizetype(1) << qsizetype(8);
    QTest::newRow("zwj family") << u"👨‍👩‍👧‍👦"_s << qsizetype(1) << qsizetype(25);
    QTest::newRow("two flags") << u"🇩🇪🇫🇷"_s << qsizetype(2) << qsizetype(16);
    QTest::newRow("crlf is one") << u"a\r\nb"_s << qsizetype(3) << qsizetype(4);
    QTest::newRow("hangul jamo") << u"\u1100\u1161\u11A8"_s << qsizetype(1) << qsizetype(9);
    QTest::newRow("devanagari beside emoji") << u"\u0910\u092A \U0001F642"_s << qsizetype(4) << qsizetype(11);
    QTest::newRow("devanagari conjunct") << u"\u0915\u094D\u0937\u093F"_s << qsizetype(1) << qsizetype(12);
    QTest::newRow("thai spacing mark") << u"\u0E01\u0E33"_s << qsizetype(1) << qsizetype(6);
    QTest::newRow("latin-1 with crlf") << u"\u00E9\r\n\u00E9"_s << qsizetype(3) << qsizetype(6);
}

void TestText::characterCount()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, characters);
    QFETCH(qsizetype, bytes);
    QCOMPARE(Text::characterCount(text), characters);
    QCOMPARE(Text::utf8Length(text), bytes);
}

void TestText::prefixKeepsWholeCharacters()
{
    QCOMPARE(Text::prefix(u"a👍🏽b"_s, 2), u"a👍🏽"_s);
    QCOMPARE(Text::prefix(u"ab\r\nc"_s, 3), u"ab\r\n"_s);
    QCOMPARE(Text::prefix(u"abc"_s, 10), u"abc"_s);
    QCOMPARE(Text::dropFirst(u"cafe\u0301s"_s, 4), u"s"_s);
    QCOMPARE(Text::suffix(u"x👨‍👩‍👧‍👦"_s, 1), u"👨‍👩‍👧‍👦"_s);
    QCOMPARE(Text::prefix(u"\u0915\U0001F1F8\U0001F1EA"_s, 2), u"\u0915\U0001F1F8\U0001F1EA"_s);
}

void TestText::trims_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("whitespaceOnly");
    QTest::newRow("spaces and tab") << u" \tx y\t "_s << u"x y"_s << u"x y"_s;
    QTest::newRow("line breaks") << u"\n x \r\n"_s << u"x"_s << u"\n x \r\n"_s;
    QTest::newRow("no-break space") << u"\u00A0x\u3000"_s << u"x"_s << u"x"_s;
    QTest::newRow("line separator") << u"\u2028x\u0085"_s << u"x"_s << u"\u2028x\u0085"_s;
    QTest::newRow("zero width space stays") << u"\u200Bx"_s << u"\u200Bx"_s << u"\u200Bx"_s;
    QTest::newRow("only spaces") << u"   "_s << QString() << QString();
}

void TestText::trims()
{
    QFETCH(QString, text);
    QFETCH(QString, all);
    QFETCH(QString, whitespaceOnly);
    QCOMPARE(Text::trimmed(text), all);
    QCOMPARE(Text::trimmedWhitespace(text), whitespaceOnly);
}

void TestText::caseMapping()
{
    QCOMPARE(Text::lowered(u"İSTANBUL"_s), u"i\u0307stanbul"_s);
    QCOMPARE(Text::uppered(u"straße"_s), u"STRASSE"_s);
    QCOMPARE(Text::lowered(u"ÉCOLE"_s), u"école"_s);
    QCOMPARE(Text::lowered(u"Hello, World 42"_s), u"hello, world 42"_s);
}

void TestText::canonicalEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("prefix");
    QTest::newRow("composed vs decomposed") << u"caf\u00E9"_s << u"cafe\u0301"_s << true << true;
    QTest::newRow("base letter is not a prefix of accented") << u"cafe\u0301"_s << u"cafe"_s << false << false;
    QTest::newRow("mark that does not compose") << u"cafe\u0333"_s << u"cafe"_s << false << false;
    QTest::newRow("plain prefix") << u"habit tracker"_s << u"habit"_s << false << true;
}

void TestText::canonicalEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QFETCH(bool, prefix);
    QCOMPARE(Text::equal(a, b), equal);
    QCOMPARE(Text::hasPrefix(a, b), prefix);
}

void TestText::compareCodePoints_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("capitals before small letters") << u"Zebra"_s << u"apple"_s << -1;
    QTest::newRow("equal") << u"Device ID"_s << u"Device ID"_s << 0;
    QTest::newRow("prefix first") << u"Crash"_s << u"Crash Data"_s << -1;
    QTest::newRow("empty first") << QString() << u"A"_s << -1;
    QTest::newRow("emoji after private use") << u"\U0001F600"_s << u"\uE000"_s << 1;
    QTest::newRow("emoji after replacement character") << u"x\U0001F600"_s << u"x\uFFFD"_s << 1;
    QTest::newRow("hangul before emoji") << u"\uD55C"_s << u"\U0001F600"_s << -1;
    QTest::newRow("two astral characters") << u"\U0001F600"_s << u"\U0001F4A9"_s << 1;
}

void TestText::compareCodePoints()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    QCOMPARE(sign(Text::compareCodePoints(a, b)), order);
    QCOMPARE(sign(Text::compareCodePoints(b, a)), -order);
    // UTF-8 bytes sort the same way.
    QCOMPARE(sign(a.toUtf8().compare(b.toUtf8())), order);
}

void TestText::containsWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::newRow("alone") << u"todo"_s << u"todo"_s << true;
    QTest::newRow("before colon") << u"todo: write"_s << u"todo"_s << true;
    QTest::newRow("plural is another word") << u"my todos"_s << u"todo"_s << false;
    QTest::newRow("underscore joins") << u"todo_list"_s << u"todo"_s << false;
    QTest::newRow("digit joins") << u"todo2"_s << u"todo"_s << false;
    QTest::newRow("accented letter joins") << u"tod\u00F3 todoé"_s << u"todo"_s << false;
    QTest::newRow("combining mark after the word") << u"todo\u0301"_s << u"todo"_s << false;
    QTest::newRow("spacing extender before the word") << u"\u0BBEtodo"_s << u"todo"_s << true;
    QTest::newRow("halfwidth sound mark before the word") << u"\uFF9Etodo"_s << u"todo"_s << true;
    QTest::newRow("second occurrence counts") << u"todos, todo"_s << u"todo"_s << true;
    QTest::newRow("hyphenated word") << u"a top-rated app"_s << u"top-rated"_s << true;
    QTest::newRow("dotted word") << u"the no. 1 app"_s << u"no. 1"_s << true;
    QTest::newRow("emoji separates") << u"👍best👍"_s << u"best"_s << true;
    QTest::newRow("non-latin letter joins") << u"bestж"_s << u"best"_s << false;
}

void TestText::containsWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, found);
    QCOMPARE(Text::containsWord(text, word), found);
    QCOMPARE(Text::containsAnyWord(text, {u"zzz"_s, word}), found);
}

void TestText::alphanumericWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("punctuation") << u"don't-stop #1 app!"_s << QStringList{u"don"_s, u"t"_s, u"stop"_s, u"1"_s, u"app"_s};
    QTest::newRow("scripts and marks") << u"cafe\u0301 東京,мир"_s << QStringList{u"cafe\u0301"_s, u"東京"_s, u"мир"_s};
    QTest::newRow("recent ideographs") << u"\U00031350\U00031351 \U00011F04"_s << QStringList{u"\U00031350\U00031351"_s, u"\U00011F04"_s};
    QTest::newRow("emoji separates") << u"yoga🧘mat"_s << QStringList{u"yoga"_s, u"mat"_s};
    QTest::newRow("nothing") << u" ,.- "_s << QStringList{};
}

void TestText::alphanumericWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(Text::alphanumericWords(text), words);
}

void TestText::folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("capital e acute") << u"\u00C9T\u00C9"_s << u"ete"_s;
    QTest::newRow("decomposed") << u"Cafe\u0301"_s << u"cafe"_s;
    QTest::newRow("plain") << u"Bus"_s << u"bus"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("sharp s and ligature") << u"Stra\u00DFe \u1E9E \uFB01le"_s << u"strasse ss file"_s;
    QTest::newRow("final sigma") << u"\u039F\u03B4\u03CC\u03C2"_s << u"\u03BF\u03B4\u03BF\u03C3"_s;
    QTest::newRow("dotted capital i") << u"\u0130stanbul"_s << u"istanbul"_s;
}

void TestText::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(Text::folded(text), folded);
    QCOMPARE(Text::strippingDiacritics(u"Caf\u00E9 Noir"_s), u"Cafe Noir"_s);
}

void TestText::parseInt64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<qint64>("value");
    QTest::newRow("digits") << u"42"_s << true << qint64(42);
    QTest::newRow("plus sign") << u"+1"_s << true << qint64(1);
    QTest::newRow("minus zero") << u"-0"_s << true << qint64(0);
    QTest::newRow("negative") << u"-17"_s << true << qint64(-17);
    QTest::newRow("largest") << u"9223372036854775807"_s << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << u"-9223372036854775808"_s << true << std::numeric_limits<qint64>::min();
    QTest::newRow("overflow") << u"9223372036854775808"_s << false << qint64(0);
    QTest::newRow("leading space") << u" 25"_s << false << qint64(0);
    QTest::newRow("trailing space") << u"25 "_s << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("sign only") << u"-"_s << false << qint64(0);
    QTest::newRow("arabic-indic digits") << u"\u0661\u0662"_s << false << qint64(0);
    QTest::newRow("hex") << u"0x10"_s << false << qint64(0);
}

void TestText::parseInt64()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(qint64, value);
    const auto parsed = Text::parseInt64(text);
    QCOMPARE(parsed.has_value(), reads);
    if (reads)
        QCOMPARE(*parsed, value);
}

void TestText::checkedAdd()
{
    QCOMPARE(Text::add(1, 2), std::optional<qint64>(3));
    QCOMPARE(Text::add(std::numeric_limits<qint64>::max(), 1), std::nullopt);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
