/*
 * Picks the form of words that depend on their neighbours: singular or plural by a count, "a" or
 * "an" by sound, lower case inside a sentence. The article choice and the lower-casing share one
 * test for initialisms. The functions hold no state and return new strings.
 */
#include "text/Phrase.h"

#include "text/Text.h"

#include <QStringList>

namespace Phrase {

QString byCount(qsizetype count, QStringView one, QStringView other)
{
    // Only exactly 1 takes the singular, so 0 reads like 3.
    return (count == 1 ? one : other).toString();
}

QString counted(qsizetype count, QStringView one, QStringView other)
{
    const QString plural = other.isEmpty() ? one.toString() + u's' : other.toString();
    return QString::number(count) + u' ' + (count == 1 ? one.toString() : plural);
}

namespace {

bool isCapitalised(QStringView word)
{
    // Digits are passed over, so "MP3" qualifies with its two letters, while a lone "A" does not.
    int letters = 0;
    for (const QChar c : word) {
        if (c.isLower())
            return false;
        if (c.isLetter())
            ++letters;
    }
    return letters >= 2;
}

// Whether the first word is said starting with a vowel sound.
bool startsWithVowelSound(QStringView phrase)
{
    qsizetype end = 0;
    while (end < phrase.size() && !phrase.at(end).isSpace() && phrase.at(end) != u'-')
        ++end;
    const QStringView word = phrase.first(end);
    if (word.isEmpty())
        return false;
    const QChar first = word.front();
    if (first.isDigit()) {
        // Numbers said "eight…", "eleven…", "eighteen…", "eighty…".
        qsizetype digits = 0;
        while (digits < word.size() && word.at(digits).isDigit())
            ++digits;
        const QStringView number = word.first(digits);
        if (number.front() == u'8')
            return true;
        // With two or five digits 11 and 18 are said first: "an 11", "an 18000"; 110 starts with
        // "one" and takes "a".
        return (digits == 2 || digits == 5) && (number.startsWith(u"11") || number.startsWith(u"18"));
    }
    // An initialism is said letter by letter: "an SDK", "an HTTP link", "a URL".
    if (isCapitalised(word))
        return QStringLiteral("AEFHILMNORSX").contains(first);
    // Exceptions come before the vowel test: "user" begins with a vowel letter but hits "use" and
    // takes "a".
    const QString lower = Text::lowered(word);
    for (const char *consonantSound : {"uni", "use", "usu", "uti", "ure", "one", "once", "eu", "ewe"}) {
        if (lower.startsWith(QLatin1String(consonantSound)))
            return false;
    }
    for (const char *silentH : {"hour", "honest", "honour", "heir"}) {
        if (lower.startsWith(QLatin1String(silentH)))
            return true;
    }
    return QStringLiteral("aeiou").contains(lower.front());
}

} // namespace

QString withArticle(QStringView phrase)
{
    return (startsWithVowelSound(phrase) ? QStringLiteral("an ") : QStringLiteral("a ")) + phrase.toString();
}

QString inSentence(QStringView label)
{
    // Empty pieces stay in the list, so runs of spaces survive the join.
    QStringList words = label.toString().split(u' ');
    for (QString &word : words) {
        if (!isCapitalised(word))
            word = Text::lowered(word);
    }
    return words.join(u' ');
}

} // namespace Phrase
