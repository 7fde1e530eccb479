#include "KeywordGaps.h"

#include "LowercasedWords.h"
#include "TextOverlap.h"
#include "WordSet.h"
#include "text/Text.h"

#include <QHash>

#include <algorithm>

namespace KeywordGaps {

namespace {

QSet<QString> foldedWords(QStringView text)
{
    QSet<QString> out;
    for (const QString &word : lowercasedWords(text))
        out.insert(fold(word));
    return out;
}

// Phrase to the apps that use it, phrases kept in the order first seen.
struct PhraseApps {
    QStringList order;
    QHash<QString, QSet<qint64>> apps;

    void add(const QString &phrase, qint64 id)
    {
        auto it = apps.find(phrase);
        if (it == apps.end()) {
            order.append(phrase);
            it = apps.insert(phrase, {});
        }
        it->insert(id);
    }
};

qsizetype relevantCount(const QSet<qint64> &ids, const QSet<qint64> &relevant)
{
    return std::count_if(ids.begin(), ids.end(), [&relevant](qint64 id) { return relevant.contains(id); });
}

} // namespace

const QSet<QString> &connectorWords()
{
    static const QSet<QString> words = wordSet(QLatin1String(
        "the and for with your you app apps a an of to in on by is it all new best free our more from get "
        "now can are this that my me we us or at as be will just any every & +"));
    return words;
}

const QSet<QString> &fillerWords()
{
    static const QSet<QString> words = wordSet(QLatin1String(
        "one fast easy simple smart pro plus lite premium ultimate experience official daily quick great "
        "top free ai hd 2024 2025 2026 tool tools maker manager helper assistant mobile online pocket "
        "super real"));
    return words;
}

QString fold(const QString &word)
{
    const qsizetype length = Text::characterCount(word);
    if (length >= 5 && word.endsWith(QLatin1String("ing")))
        return word.left(word.size() - 3);
    if (length >= 4 && word.endsWith(QLatin1Char('s')) && !word.endsWith(QLatin1String("ss")))
        return word.left(word.size() - 1);
    return word;
}

QStringList phrases(QStringView text)
{
    const QSet<QString> &connectors = connectorWords();
    const QSet<QString> &fillers = fillerWords();
    const QStringList words = lowercasedWords(text);
    QList<qsizetype> lengths;
    lengths.reserve(words.size());
    for (const QString &word : words)
        lengths.append(Text::characterCount(word));

    QStringList out;
    QSet<QString> seen;
    for (qsizetype n = 1; n <= 3; ++n) {
        for (qsizetype start = 0; start + n <= words.size(); ++start) {
            const qsizetype last = start + n - 1;
            if (connectors.contains(words[start]) || connectors.contains(words[last]))
                continue;
            if (n == 1 && lengths[start] < 3)
                continue;
            bool shortWord = false;
            bool meaningful = false;
            for (qsizetype i = start; i <= last; ++i) {
                shortWord = shortWord || lengths[i] < 2;
                meaningful = meaningful || (!connectors.contains(words[i]) && !fillers.contains(words[i]));
            }
            if (shortWord || !meaningful)
                continue;
            const QString phrase = words.mid(start, n).join(QLatin1Char(' '));
            if (!seen.contains(phrase)) {
                seen.insert(phrase);
                out.append(phrase);
            }
        }
    }
    return out;
}

QString descriptivePart(const QString &name)
{
    static const QStringList separators{QStringLiteral(": "), QStringLiteral(" - "), QStringLiteral(" \u2013 "),
                                        QStringLiteral(" \u2014 "), QStringLiteral(" | ")};
    for (const QString &separator : separators) {
        const qsizetype at = name.indexOf(separator);
        if (at >= 0)
            return name.mid(at + separator.size());
    }
    return name;
}

QSet<qint64> relevantAppIDs(const QList<StoreApp> &apps, const QString &description)
{
    QSet<qint64> all;
    for (const StoreApp &app : apps)
        all.insert(app.id);
    const TextOverlap::TermBag ownBag = TextOverlap::terms(description);
    if (Text::characterCount(description) < 80 || ownBag.size() < 8)
        return all;

    QList<TextOverlap::TermBag> bags{ownBag};
    bags.reserve(apps.size() + 1);
    for (const StoreApp &app : apps)
        bags.append(TextOverlap::terms(app.name + QLatin1String(". ") + app.description));
    const TextOverlap::IDF idf = TextOverlap::IDF::fromBags(bags);
    const TextOverlap::TermBag own = idf.weigh(ownBag);
    QList<double> scores;
    scores.reserve(apps.size());
    for (qsizetype i = 0; i < apps.size(); ++i)
        scores.append(TextOverlap::similarity(own, idf.weigh(bags[i + 1])));
    const double highest = scores.isEmpty() ? 0.0 : *std::max_element(scores.begin(), scores.end());
    const double threshold = std::max(0.06, 0.35 * highest);
    QSet<qint64> relevant;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (scores[i] >= threshold)
            relevant.insert(apps[i].id);
    }
    return relevant;
}

QList<Gap> find(const QList<StoreApp> &apps, const QString &listingText, const QString &description, qsizetype limit)
{
    if (limit < 1 || apps.isEmpty())
        return {};
    const QSet<QString> own = foldedWords(listingText);
    const QSet<QString> wholeOwn = foldedWords(description + QLatin1Char(' ') + listingText);

    PhraseApps inNames;
    for (const StoreApp &app : apps) {
        for (const QString &phrase : phrases(descriptivePart(app.name)))
            inNames.add(phrase, app.id);
    }
    const QSet<qint64> relevant = relevantAppIDs(apps, description);

    // Whole words only: the phrase padded with spaces inside the padded description start.
    QHash<QString, QSet<qint64>> inDescriptions;
    for (const StoreApp &app : apps) {
        const QString padded = QLatin1Char(' ')
            + lowercasedWords(Text::prefix(app.description, 700)).join(QLatin1Char(' ')) + QLatin1Char(' ');
        for (const QString &phrase : std::as_const(inNames.order)) {
            if (padded.contains(QLatin1Char(' ') + phrase + QLatin1Char(' ')))
                inDescriptions[phrase].insert(app.id);
        }
    }

    QList<Gap> candidates;
    for (const QString &phrase : std::as_const(inNames.order)) {
        QStringList folded = phrase.split(QLatin1Char(' '));
        for (QString &word : folded)
            word = fold(word);
        if (!own.isEmpty() && std::all_of(folded.begin(), folded.end(), [&own](const QString &w) { return own.contains(w); }))
            continue;
        const QSet<qint64> &names = inNames.apps[phrase];
        const qsizetype count = relevantCount(names | inDescriptions.value(phrase), relevant);
        if (count < 2)
            continue;
        const bool sharesOwnWord =
            std::any_of(folded.begin(), folded.end(), [&wholeOwn](const QString &w) { return wholeOwn.contains(w); });
        if (!sharesOwnWord && relevantCount(names, relevant) < 3)
            continue;
        candidates.append(Gap{.term = phrase, .apps = count, .inNames = names.size()});
    }

    const auto wordCount = [](const QString &term) { return term.count(QLatin1Char(' ')) + 1; };
    std::sort(candidates.begin(), candidates.end(), [&wordCount](const Gap &a, const Gap &b) {
        const qint64 scoreA = 3 * a.inNames + a.apps;
        const qint64 scoreB = 3 * b.inNames + b.apps;
        if (scoreA != scoreB)
            return scoreA > scoreB;
        if (wordCount(a.term) != wordCount(b.term))
            return wordCount(a.term) > wordCount(b.term);
        return Text::compareCodePoints(a.term, b.term) < 0;
    });

    QList<Gap> out;
    QSet<QString> usedWords;
    for (const Gap &gap : std::as_const(candidates)) {
        if (out.size() >= limit)
            break;
        const QStringList words = gap.term.split(QLatin1Char(' '));
        if (words.size() == 1 && usedWords.contains(gap.term))
            continue;
        out.append(gap);
        for (const QString &word : words)
            usedWords.insert(word);
    }
    return out;
}

} // namespace KeywordGaps
