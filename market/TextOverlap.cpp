#include "TextOverlap.h"

#include "text/Text.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cmath>

namespace TextOverlap {

namespace {

bool isAlphanumericScalar(char32_t c)
{
    // Letters, marks and digits of any script, scalar by scalar.
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

qsizetype characters(QStringView word)
{
    // Below U+0300 every code unit is a character of its own (no marks, joiners or surrogates).
    if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; }))
        return word.size();
    return Text::characterCount(word);
}

bool isSentenceBreak(QChar c)
{
    switch (c.unicode()) {
    case u'.':
    case u'!':
    case u'?':
    case u'\n':
    case u'\u2022':
    case u'\u00B7':
    case u'|':
        return true;
    default:
        return false;
    }
}

// "cities" → "city", "tasks" → "task"; "bus", "class", "status" and "ties" keep their "s" rules.
QStringView foldedPlural(QStringView word, QString *storage)
{
    const qsizetype length = characters(word);
    if (length > 4 && word.endsWith(QLatin1String("ies"))) {
        *storage = word.chopped(3).toString() + QLatin1Char('y');
        return *storage;
    }
    if (length >= 4 && word.endsWith(QLatin1Char('s')) && !word.endsWith(QLatin1String("ss"))
        && !word.endsWith(QLatin1String("us")))
        return word.chopped(1);
    return word;
}

WordSet wordsOf(QLatin1String spaced)
{
    WordSet words;
    for (const QString &word : QString(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}

// Lower-cased, then diacritics stripped (no full case fold: "ß" stays).
QString foldedText(QStringView text)
{
    QString folded = Text::lowered(text);
    if (!isAscii(folded))
        folded = Text::strippingDiacritics(folded);
    return folded;
}

template<typename Visit>
void forEachWord(QStringView text, Visit visit)
{
    qsizetype start = -1;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isAlphanumericScalar(c)) {
            if (start < 0)
                start = i;
        } else if (start >= 0) {
            visit(text.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    if (start >= 0)
        visit(text.mid(start));
}

constexpr quint8 stopKind = 1;
constexpr quint8 boilerplateKind = 2;

// Which of the two word lists a word is in, in one look-up.
quint8 kindOf(QStringView word)
{
    static const auto kinds = [] {
        std::unordered_map<QString, quint8, TermHash, TermEqual> table;
        for (const QString &w : stopWords())
            table[w] |= stopKind;
        for (const QString &w : boilerplateWords())
            table[w] |= boilerplateKind;
        return table;
    }();
    // Every listed word is ASCII and 2 to 13 letters long.
    if (word.size() < 2 || word.size() > 13 || word.front().unicode() >= 0x80)
        return 0;
    const auto it = kinds.find(word);
    return it == kinds.end() ? 0 : it->second;
}

struct Word {
    QStringView text; // into its segment's folded text
    quint8 kinds = 0;
};

struct Segment {
    QString folded;
    QList<Word> words;
};

// The sentences that survive cleaning, folded and split into words, and optionally as written.
QList<Segment> keptSegments(QStringView text, QStringList *originals = nullptr)
{
    QList<Segment> kept;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSentenceBreak(text[i]))
            continue;
        const QStringView segment = text.mid(start, i - start);
        start = i + 1;
        if (segment.contains(QLatin1String("://")) || segment.contains(QLatin1Char('@')))
            continue;
        Segment s{.folded = foldedText(segment), .words = {}};
        bool legal = false;
        forEachWord(s.folded, [&](QStringView word) {
            const quint8 kinds = kindOf(word);
            legal = legal || (kinds & boilerplateKind);
            s.words.append(Word{word, kinds});
        });
        if (legal)
            continue;
        // Moving the segment keeps its text's buffer, so the word views stay valid.
        kept.append(std::move(s));
        if (originals)
            originals->append(segment.toString());
    }
    return kept;
}

// 1 + ln(count), from a table for the usual small counts.
double bagWeight(int count)
{
    static const auto table = [] {
        std::array<double, 64> values{};
        for (int n = 1; n < 64; ++n)
            values[n] = 1.0 + std::log(double(n));
        return values;
    }();
    return count < 64 ? table[count] : 1.0 + std::log(double(count));
}

} // namespace

const WordSet &stopWords()
{
    static const WordSet words = wordsOf(QLatin1String(
        "the and for with from into over under about this that these those your yours you our ours they "
        "their them its it's are was were been being have has had will can could would should may might "
        "must not just only also very much many more most less few some any all every each both either "
        "neither than then there here when where what which who whom why how while because but yet still "
        "even ever never always again once off out per via let lets get gets got make makes made use uses "
        "used using want wants need needs help helps like one two three first next last new now today day "
        "days time way ways thing things lot lots app apps application iphone ipad mac ios apple store "
        "free premium pro plus best great easy easily simple simply quick quickly fast instantly instant "
        "powerful beautiful perfect amazing love loved favorite favourite awesome fun smart better "
        "features feature full unlimited access unlock tool tools everything anything something nothing "
        "everyone anyone someone keep keeps take takes give gives see go goes know start right well own "
        "same other others don't doesn't can't won't isn't you'll you're we're it'll that's"));
    return words;
}

const WordSet &boilerplateWords()
{
    static const WordSet words = wordsOf(QLatin1String(
        "subscription subscriptions subscribe subscribed renew renews renewal renewing itunes payment "
        "charged charge billed billing cancel cancellation terms privacy policy eula conditions refund "
        "refunds forfeited email www http https"));
    return words;
}

QStringList words(QStringView text)
{
    QStringList out;
    forEachWord(foldedText(text), [&out](QStringView word) { out.append(word.toString()); });
    return out;
}

QString clean(QStringView text)
{
    QStringList originals;
    (void)keptSegments(text, &originals);
    return originals.join(QLatin1String(". "));
}

TermBag terms(QStringView text)
{
    const QList<Segment> kept = keptSegments(text);
    // Views into the kept sentences, or into `folded` for plurals that change their ending.
    QList<QString> folded;
    std::unordered_map<QStringView, int, TermHash, TermEqual> counts;
    for (const Segment &segment : kept) {
        for (const Word &word : segment.words) {
            if ((word.kinds & stopKind) || characters(word.text) < 3)
                continue;
            // A digit run too long for 64 bits reads as no number and stays a term.
            if (word.text.front().isDigit() && Text::parseInt64(word.text))
                continue;
            QString storage;
            QStringView term = foldedPlural(word.text, &storage);
            if (!storage.isEmpty()) {
                folded.append(std::move(storage));
                term = folded.last();
            }
            ++counts[term];
        }
    }
    TermBag bag;
    bag.reserve(counts.size());
    for (const auto &[term, count] : counts)
        bag.emplace(term.toString(), bagWeight(count));
    return bag;
}

QSet<QString> shingles(QStringView text)
{
    QStringList all;
    for (const Segment &segment : keptSegments(text)) {
        for (const Word &word : segment.words)
            all.append(word.text.toString());
    }
    QSet<QString> out;
    for (qsizetype i = 0; i + 4 <= all.size(); ++i)
        out.insert(all.mid(i, 4).join(QLatin1Char(' ')));
    return out;
}

double copiedShare(QStringView a, QStringView b)
{
    const QSet<QString> first = shingles(a);
    const QSet<QString> second = shingles(b);
    if (first.size() < 8 || second.size() < 8)
        return 0;
    const QSet<QString> &smaller = first.size() <= second.size() ? first : second;
    const QSet<QString> &larger = first.size() <= second.size() ? second : first;
    const auto common = std::count_if(smaller.begin(), smaller.end(), [&larger](const QString &s) { return larger.contains(s); });
    return double(common) / double(smaller.size());
}

double similarity(const TermBag &a, const TermBag &b)
{
    const TermBag &fewer = b.size() < a.size() ? b : a;
    const TermBag &other = b.size() < a.size() ? a : b;
    double dot = 0;
    for (const auto &[term, weight] : fewer) {
        if (const auto it = other.find(term); it != other.end())
            dot += weight * it->second;
    }
    const auto norm = [](const TermBag &bag) {
        double sum = 0;
        for (const auto &[term, weight] : bag)
            sum += weight * weight;
        return std::sqrt(sum);
    };
    const double lengths = norm(a) * norm(b);
    if (lengths == 0)
        return 0;
    return std::min(1.0, dot / lengths);
}

IDF IDF::fromBags(const QList<TermBag> &bags)
{
    const double n = double(std::max<qsizetype>(1, bags.size()));
    std::unordered_map<QString, int, TermHash, TermEqual> documentFrequency;
    for (const TermBag &bag : bags) {
        for (const auto &[term, weight] : bag)
            ++documentFrequency[term];
    }
    IDF idf;
    idf.weights.reserve(documentFrequency.size());
    for (const auto &[term, count] : documentFrequency)
        idf.weights.emplace(term, std::log(n / double(count) + 1.0));
    idf.unseen = std::log(n + 1.0);
    return idf;
}

IDF IDF::fromTexts(const QStringList &texts)
{
    QList<TermBag> bags;
    bags.reserve(texts.size());
    for (const QString &text : texts)
        bags.append(terms(text));
    return fromBags(bags);
}

TermBag IDF::weigh(const TermBag &bag) const
{
    TermBag weighed = bag;
    for (auto &[term, weight] : weighed) {
        const auto it = weights.find(term);
        weight *= it == weights.end() ? unseen : it->second;
    }
    return weighed;
}

} // namespace TextOverlap
