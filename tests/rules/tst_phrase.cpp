/*
 * Pins the small wording helpers in Phrase: counted() and byCount() for number agreement,
 * withArticle() for a or an, and inSentence() for labels used in running text. Apart from
 * verbsAgree(), each test is a table whose column names and types must match the QFETCH lines of
 * the slot it feeds.
 */
#include "text/Phrase.h"

#include <QtTest>

// Every sentence that puts a count before a noun takes its words from these, so the table is the
// agreement the screens show: the noun and verb follow the count, the article the sound.
class TestPhrase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsAgree_data()
    {
        // The rows cast their counts because QFETCH needs the stored type to be exactly the
        // column's type; a bare 1 would be stored as int.
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("one");
        // Left empty, the plural is the singular plus "s". Words such as country or search have to
        // pass their own form.
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("one finding") << qsizetype(1) << "finding" << "" << "1 finding";
        QTest::newRow("two findings") << qsizetype(2) << "finding" << "" << "2 findings";
        QTest::newRow("no findings") << qsizetype(0) << "finding" << "" << "0 findings";
        QTest::newRow("one blocking finding") << qsizetype(1) << "blocking finding" << "" << "1 blocking finding";
        QTest::newRow("one final") << qsizetype(1) << "final" << "" << "1 final";
        QTest::newRow("one country") << qsizetype(1) << "country" << "countries" << "1 country";
        QTest::newRow("many countries") << qsizetype(175) << "country" << "countries" << "175 countries";
        QTest::newRow("one opportunity") << qsizetype(1) << "opportunity" << "opportunities" << "1 opportunity";
        QTest::newRow("one dependency") << qsizetype(1) << "dependency" << "dependencies" << "1 dependency";
        QTest::newRow("searches") << qsizetype(3) << "search" << "searches" << "3 searches";
        // Only exactly 1 takes the singular, so -1 is plural, as 0 is.
        QTest::newRow("minus one") << qsizetype(-1) << "day" << "" << "-1 days";
    }
    void countsAgree()
    {
        QFETCH(qsizetype, count);
        QFETCH(QString, one);
        QFETCH(QString, other);
        QFETCH(QString, phrase);
        QCOMPARE(Phrase::counted(count, one, other), phrase);
    }

    void verbsAgree()
    {
        // The two parts are simply joined, so the verb brings its own leading space.
        QCOMPARE(Phrase::counted(1, u"claim") + Phrase::byCount(1, u" needs", u" need"), QStringLiteral("1 claim needs"));
        QCOMPARE(Phrase::counted(4, u"claim") + Phrase::byCount(4, u" needs", u" need"), QStringLiteral("4 claims need"));
        QCOMPARE(Phrase::byCount(0, u"it", u"them"), QStringLiteral("them"));
    }

    void articleFollowsTheSound_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("withArticle");
        // Plain literals become QString by way of UTF-8, so the inch sign arrives intact.
        QTest::newRow("iPhone") << "iPhone 6.9″ size" << "an iPhone 6.9″ size";
        QTest::newRow("iPad") << "iPad Pro 13″ size" << "an iPad Pro 13″ size";
        QTest::newRow("Mac") << "Mac size" << "a Mac size";
        QTest::newRow("support URL") << "support URL" << "a support URL";
        // The spelling misleads in both directions: URL and unique start with a vowel letter but
        // take "a", while SDK and hour start with a consonant and take "an". Testing the first
        // letter alone would fail these rows.
        QTest::newRow("URL said you-are-ell") << "URL" << "a URL";
        QTest::newRow("SDK said es-dee-kay") << "SDK" << "an SDK";
        QTest::newRow("app") << "app name" << "an app name";
        QTest::newRow("unique") << "unique name" << "a unique name";
        QTest::newRow("user") << "user" << "a user";
        QTest::newRow("hour") << "hour" << "an hour";
        // Digits go by how the number is spoken: eight and eleven take "an", six takes "a".
        QTest::newRow("eight") << "8-bit icon" << "an 8-bit icon";
        QTest::newRow("eleven") << "11-inch screen" << "an 11-inch screen";
        QTest::newRow("six") << "6.9″ set" << "a 6.9″ set";
        QTest::newRow("one") << "one-time purchase" << "a one-time purchase";
        QTest::newRow("Apple TV") << "Apple TV size" << "an Apple TV size";
    }
    void articleFollowsTheSound()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, withArticle);
        QCOMPARE(Phrase::withArticle(phrase), withArticle);
    }

    void labelsInSentences_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("inSentence");
        // Only the ordinary word is lowered. Lowering the whole label would turn URL into url.
        QTest::newRow("initialism kept") << "Support URL" << "support URL";
        QTest::newRow("two words") << "Privacy Policy URL" << "privacy policy URL";
        QTest::newRow("plain") << "Description" << "description";
        QTest::newRow("apostrophe") << "What's New" << "what's new";
        // A lone "A" is all capitals, as an initialism is, but it must still be lowered.
        QTest::newRow("single capital is a word") << "A Title" << "a title";
    }
    void labelsInSentences()
    {
        QFETCH(QString, label);
        QFETCH(QString, inSentence);
        QCOMPARE(Phrase::inSentence(label), inSentence);
    }
};

QTEST_GUILESS_MAIN(TestPhrase)
#include "tst_phrase.moc"
