/*
 * Checks text helpers that work on what a reader sees as one character, not on UTF-16 code units:
 * counting, cutting, trimming, comparing, word search, folding and strict integer parsing. Paired
 * slots supply rows of input and expected results, many chosen so that a version working on code
 * units or ASCII alone would give a different answer. Several tests also run a second helper on
 * the same row, so that related functions are held to one another's results.
 */
#include "text/Text.h"

#include <QtTest>

class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
    // Characters are what a reader sees as one sign, however many code points it takes, while
    // bytes are the UTF-8 length. The two columns are checked by separate functions on the same
    // text.
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<qsizetype>("bytes");
    QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(0);
    QTest::newRow("ascii") << QStringLiteral("Habit") << qsizetype(5) << qsizetype(5);
    QTest::newRow("café composed") << QStringLiteral("caf\u00E9") << qsizetype(4) << qsizetype(5);
    // The accent is a code point of its own with two bytes: it adds to the byte count but joins
    // the e as one character.
    QTest::newRow("café decomposed") << QStringLiteral("cafe\u0301") << qsizetype(4) << qsizetype(6);
    QTest::newRow("skin tone emoji") << QStringLiteral("👍🏽") << qsizetype(1) << qsizetype(8);
    // Four emoji of 4 bytes and three joiners of 3 bytes make 16 + 9 = 25 bytes, all shown as one
    // character.
    QTest::newRow("zwj family") << QStringLiteral("👨‍👩‍👧‍👦") << qsizetype(1) << qsizetype(25);
    // Each flag is a pair of regional indicators, so four of them in a row must be split two and
    // two, not taken as one run.
    QTest::newRow("two flags") << QStringLiteral("🇩🇪🇫🇷") << qsizetype(2) << qsizetype(16);
    QTest::newRow("crlf is one") << QStringLiteral("a\r\nb") << qsizetype(3) << qsizetype(4);
    QTest::newRow("hangul jamo") << QStringLiteral("\u1100\u1161\u11A8") << qsizetype(1) << qsizetype(9);
    QTest::newRow("devanagari beside emoji") << QStringLiteral("\u0910\u092A \U0001F642") << qsizetype(4) << qsizetype(11);
    QTest::newRow("devanagari conjunct") << QStringLiteral("\u0915\u094D\u0937\u093F") << qsizetype(1) << qsizetype(12);
    QTest::newRow("thai spacing mark") << QStringLiteral("\u0E01\u0E33") << qsizetype(1) << qsizetype(6);
    QTest::newRow("latin-1 with crlf") << QStringLiteral("\u00E9\r\n\u00E9") << qsizetype(3) << qsizetype(6);
    // Long texts are checked in blocks: a pair across two blocks, a mark long after the start.
    QTest::newRow("crlf across blocks") << QString(63, u'a') + QStringLiteral("\r\nb") << qsizetype(65) << qsizetype(66);
    // The accent stands at index 131, so plain letters at the start must not settle how the rest
    // is counted. It adds two bytes but no character: 130 + 1 + 2 = 133 bytes, 131 characters.
    QTest::newRow("mark in a later block") << QString(130, u'a') + QStringLiteral("e\u0301") << qsizetype(131) << qsizetype(133);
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
    // The lengths passed here are in characters. The thumb with its skin tone takes four code
    // units, so this prefix of 2 is five units long.
    QCOMPARE(Text::prefix(QStringLiteral("a👍🏽b"), 2), QStringLiteral("a👍🏽"));
    QCOMPARE(Text::prefix(QStringLiteral("ab\r\nc"), 3), QStringLiteral("ab\r\n"));
    // Asking for more characters than there are gives the whole text.
    QCOMPARE(Text::prefix(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    QCOMPARE(Text::dropFirst(QStringLiteral("cafe\u0301s"), 4), QStringLiteral("s"));
    QCOMPARE(Text::suffix(QStringLiteral("x👨‍👩‍👧‍👦"), 1), QStringLiteral("👨‍👩‍👧‍👦"));
    // A letter from a script with joining rules stands right before a flag. The two indicators
    // must still pair up, so the text is exactly two characters.
    QCOMPARE(Text::prefix(QStringLiteral("\u0915\U0001F1F8\U0001F1EA"), 2), QStringLiteral("\u0915\U0001F1F8\U0001F1EA"));
}

void TestText::trims_data()
{
    QTest::addColumn<QString>("text");
    // Trimming comes in two strengths: "all" removes spaces and line breaks, while
    // "whitespaceOnly" stops at the first line break from either end.
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("whitespaceOnly");
    QTest::newRow("spaces and tab") << QStringLiteral(" \tx y\t ") << QStringLiteral("x y") << QStringLiteral("x y");
    QTest::newRow("line breaks") << QStringLiteral("\n x \r\n") << QStringLiteral("x") << QStringLiteral("\n x \r\n");
    QTest::newRow("no-break space") << QStringLiteral("\u00A0x\u3000") << QStringLiteral("x") << QStringLiteral("x");
    // U+2028 and U+0085 count as line breaks, not as spaces, so only the stronger trim removes
    // them.
    QTest::newRow("line separator") << QStringLiteral("\u2028x\u0085") << QStringLiteral("x") << QStringLiteral("\u2028x\u0085");
    QTest::newRow("zero width space stays") << QStringLiteral("\u200Bx") << QStringLiteral("\u200Bx") << QStringLiteral("\u200Bx");
    QTest::newRow("only spaces") << QStringLiteral("   ") << QString() << QString();
    // The weaker trim works inwards from both ends and stops at the line break, leaving "\n"
    // alone.
    QTest::newRow("spaces around a line break") << QStringLiteral(" \u3000\n\t") << QString() << QStringLiteral("\n");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestText::trims()
{
    QFETCH(QString, text);
    QFETCH(QString, all);
    QFETCH(QString, whitespaceOnly);
    QCOMPARE(Text::trimmed(text), all);
    QCOMPARE(Text::trimmedWhitespace(text), whitespaceOnly);
    // A text is only whitespace exactly when the weaker trim leaves nothing. Empty text therefore
    // counts as such, and a lone line break does not.
    QCOMPARE(Text::isOnlyWhitespace(text), whitespaceOnly.isEmpty());
}

void TestText::caseMapping()
{
    QCOMPARE(Text::lowered(QStringLiteral("İSTANBUL")), QStringLiteral("i\u0307stanbul"));
    QCOMPARE(Text::uppered(QStringLiteral("straße")), QStringLiteral("STRASSE"));
    QCOMPARE(Text::lowered(QStringLiteral("ÉCOLE")), QStringLiteral("école"));
    QCOMPARE(Text::lowered(QStringLiteral("Hello, World 42")), QStringLiteral("hello, world 42"));
}

void TestText::canonicalEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    // This column asks whether a begins with b, so swapping the two texts changes the answer.
    QTest::addColumn<bool>("prefix");
    QTest::newRow("composed vs decomposed") << QStringLiteral("caf\u00E9") << QStringLiteral("cafe\u0301") << true << true;
    // By code units "cafe" does begin this text, but the last character is an é, and a prefix must
    // end where a character ends.
    QTest::newRow("base letter is not a prefix of accented") << QStringLiteral("cafe\u0301") << QStringLiteral("cafe") << false << false;
    // No composed letter exists for e with U+0333, so composing both texts first would leave the
    // mark separate and "cafe" would still look like a prefix.
    QTest::newRow("mark that does not compose") << QStringLiteral("cafe\u0333") << QStringLiteral("cafe") << false << false;
    QTest::newRow("plain prefix") << QStringLiteral("habit tracker") << QStringLiteral("habit") << false << true;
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
    QTest::newRow("capitals before small letters") << QStringLiteral("Zebra") << QStringLiteral("apple") << -1;
    QTest::newRow("equal") << QStringLiteral("Device ID") << QStringLiteral("Device ID") << 0;
    QTest::newRow("prefix first") << QStringLiteral("Crash") << QStringLiteral("Crash Data") << -1;
    QTest::newRow("empty first") << QString() << QStringLiteral("A") << -1;
    // In UTF-16 the emoji starts with the surrogate D83D, which is below E000, so comparing code
    // units would give the opposite order.
    QTest::newRow("emoji after private use") << QStringLiteral("\U0001F600") << QStringLiteral("\uE000") << 1;
    QTest::newRow("emoji after replacement character") << QStringLiteral("x\U0001F600") << QStringLiteral("x\uFFFD") << 1;
    QTest::newRow("hangul before emoji") << QStringLiteral("\uD55C") << QStringLiteral("\U0001F600") << -1;
    // Both share the high surrogate D83D, so the low ones decide: DE00 is above DCA9.
    QTest::newRow("two astral characters") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F4A9") << 1;
}

void TestText::compareCodePoints()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Just the sign of a comparison is relied on, not its size, so results are reduced to -1, 0 or
    // 1 before comparing.
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    QCOMPARE(sign(Text::compareCodePoints(a, b)), order);
    // Swapping the texts must reverse the sign, or sorting with this comparison would be
    // inconsistent.
    QCOMPARE(sign(Text::compareCodePoints(b, a)), -order);
    // UTF-8 bytes sort the same way.
    QCOMPARE(sign(a.toUtf8().compare(b.toUtf8())), order);
}

void TestText::containsWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::newRow("alone") << QStringLiteral("todo") << QStringLiteral("todo") << true;
    QTest::newRow("before colon") << QStringLiteral("todo: write") << QStringLiteral("todo") << true;
    QTest::newRow("plural is another word") << QStringLiteral("my todos") << QStringLiteral("todo") << false;
    QTest::newRow("underscore joins") << QStringLiteral("todo_list") << QStringLiteral("todo") << false;
    QTest::newRow("digit joins") << QStringLiteral("todo2") << QStringLiteral("todo") << false;
    QTest::newRow("accented letter joins") << QStringLiteral("tod\u00F3 todoé") << QStringLiteral("todo") << false;
    // The mark turns the final o into another letter, so the word does not end there. In the next
    // rows the mark comes before the word, where it does not attach to the t.
    QTest::newRow("combining mark after the word") << QStringLiteral("todo\u0301") << QStringLiteral("todo") << false;
    QTest::newRow("spacing extender before the word") << QStringLiteral("\u0BBEtodo") << QStringLiteral("todo") << true;
    QTest::newRow("halfwidth sound mark before the word") << QStringLiteral("\uFF9Etodo") << QStringLiteral("todo") << true;
    QTest::newRow("second occurrence counts") << QStringLiteral("todos, todo") << QStringLiteral("todo") << true;
    // The word sought may itself hold hyphens, dots or spaces; what counts is whether letters,
    // digits or underscores touch its outer edges.
    QTest::newRow("hyphenated word") << QStringLiteral("a top-rated app") << QStringLiteral("top-rated") << true;
    QTest::newRow("dotted word") << QStringLiteral("the no. 1 app") << QStringLiteral("no. 1") << true;
    QTest::newRow("emoji separates") << QStringLiteral("👍best👍") << QStringLiteral("best") << true;
    QTest::newRow("non-latin letter joins") << QStringLiteral("bestж") << QStringLiteral("best") << false;
    QTest::newRow("non-latin word") << QStringLiteral("сделать задачу") << QStringLiteral("задачу") << true;
    QTest::newRow("non-latin word inside another") << QStringLiteral("сделать задачу") << QStringLiteral("дела") << false;
}

void TestText::containsWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, found);
    QCOMPARE(Text::containsWord(text, word), found);
    // No row contains "zzz", so the list must give the same answer as the word alone. A new row
    // with that text would break this.
    QCOMPARE(Text::containsAnyWord(text, {QStringLiteral("zzz"), word}), found);
    // Words that start alike are each tried.
    QCOMPARE(Text::containsAnyWord(text, {word.left(1) + QStringLiteral("\u2603"), word}), found);
}

void TestText::alphanumericWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // Apostrophes and hyphens separate words here, so "don't" comes out as "don" and "t".
    QTest::newRow("punctuation") << QStringLiteral("don't-stop #1 app!") << QStringList{QStringLiteral("don"), QStringLiteral("t"), QStringLiteral("stop"), QStringLiteral("1"), QStringLiteral("app")};
    // The accent stays with its letter and is not composed, so the word comes back in the same
    // code points as in the text.
    QTest::newRow("scripts and marks") << QStringLiteral("cafe\u0301 東京,мир") << QStringList{QStringLiteral("cafe\u0301"), QStringLiteral("東京"), QStringLiteral("мир")};
    // These characters take two code units each, so testing single units for being a letter would
    // see only surrogates and lose the words.
    QTest::newRow("recent ideographs") << QStringLiteral("\U00031350\U00031351 \U00011F04") << QStringList{QStringLiteral("\U00031350\U00031351"), QStringLiteral("\U00011F04")};
    QTest::newRow("emoji separates") << QStringLiteral("yoga🧘mat") << QStringList{QStringLiteral("yoga"), QStringLiteral("mat")};
    QTest::newRow("nothing") << QStringLiteral(" ,.- ") << QStringList{};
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
    QTest::newRow("capital e acute") << QStringLiteral("\u00C9T\u00C9") << QStringLiteral("ete");
    QTest::newRow("decomposed") << QStringLiteral("Cafe\u0301") << QStringLiteral("cafe");
    QTest::newRow("plain") << QStringLiteral("Bus") << QStringLiteral("bus");
    QTest::newRow("empty") << QString() << QString();
    // Folding can lengthen a text: ß and its capital both become ss, and the fi ligature becomes
    // two letters.
    QTest::newRow("sharp s and ligature") << QStringLiteral("Stra\u00DFe \u1E9E \uFB01le") << QStringLiteral("strasse ss file");
    // The final form of sigma folds to the ordinary one, so a word matches whatever position the
    // letter has in it.
    QTest::newRow("final sigma") << QStringLiteral("\u039F\u03B4\u03CC\u03C2") << QStringLiteral("\u03BF\u03B4\u03BF\u03C3");
    // Lowering alone would leave a combining dot after the i; folding removes that as a diacritic
    // too.
    QTest::newRow("dotted capital i") << QStringLiteral("\u0130stanbul") << QStringLiteral("istanbul");
}

void TestText::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(Text::folded(text), folded);
    // This does not depend on the row. It shows that stripping diacritics leaves the capitals
    // alone, unlike folding.
    QCOMPARE(Text::strippingDiacritics(QStringLiteral("Caf\u00E9 Noir")), QStringLiteral("Cafe Noir"));
}

void TestText::parseInt64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    // For rows that must be refused this value is a filler and is never compared.
    QTest::addColumn<qint64>("value");
    QTest::newRow("digits") << QStringLiteral("42") << true << qint64(42);
    QTest::newRow("plus sign") << QStringLiteral("+1") << true << qint64(1);
    QTest::newRow("minus zero") << QStringLiteral("-0") << true << qint64(0);
    QTest::newRow("negative") << QStringLiteral("-17") << true << qint64(-17);
    QTest::newRow("largest") << QStringLiteral("9223372036854775807") << true << std::numeric_limits<qint64>::max();
    // The magnitude 2^63 does not fit a positive qint64, so building up the digits as a positive
    // number and negating at the end would overflow on this valid input.
    QTest::newRow("smallest") << QStringLiteral("-9223372036854775808") << true << std::numeric_limits<qint64>::min();
    QTest::newRow("overflow") << QStringLiteral("9223372036854775808") << false << qint64(0);
    QTest::newRow("leading space") << QStringLiteral(" 25") << false << qint64(0);
    QTest::newRow("trailing space") << QStringLiteral("25 ") << false << qint64(0);
    QTest::newRow("empty") << QString() << false << qint64(0);
    QTest::newRow("sign only") << QStringLiteral("-") << false << qint64(0);
    // Unicode counts these as decimal digits, and QChar::isDigit accepts them, but the parser
    // takes ASCII digits only.
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << false << qint64(0);
    QTest::newRow("hex") << QStringLiteral("0x10") << false << qint64(0);
}

void TestText::parseInt64()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(qint64, value);
    const auto parsed = Text::parseInt64(text);
    // A mismatch returns from the test here, so the dereference below is reached only when a
    // number was read.
    QCOMPARE(parsed.has_value(), reads);
    if (reads)
        QCOMPARE(*parsed, value);
}

void TestText::checkedAdd()
{
    QCOMPARE(Text::add(1, 2), std::optional<qint64>(3));
    // Signed overflow is undefined in C++, so it has to be detected and reported as an empty
    // result; the sum must not wrap round to a negative number.
    QCOMPARE(Text::add(std::numeric_limits<qint64>::max(), 1), std::nullopt);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
