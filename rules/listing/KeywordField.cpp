#include "listing/KeywordField.h"

#include "text/Text.h"

#include <QChar>

namespace {

constexpr qint64 keywordFieldLimit = 100;

// Words compare by canonical equivalence: sets are keyed by the NFC form.
QString wordKey(const QString &word)
{
    return Text::nfc(word);
}

QSet<QString> indexedWords(QStringView name, QStringView subtitle)
{
    QSet<QString> words;
    const QString joined = name.toString() + u' ' + subtitle.toString();
    for (const QString &w : indexWords(joined))
        words.insert(wordKey(w));
    return words;
}

void appendOnce(QStringList &list, QSet<QString> &keys, const QString &word, const QString &key)
{
    if (!keys.contains(key)) {
        keys.insert(key);
        list.append(word);
    }
}

// ICU's "\s" is the White_Space property: U+0009–U+000D, U+0085 and every Z category.
bool isRegexSpace(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const auto cat = QChar::category(c);
    return cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph;
}

qint64 bytesOfSpacesAfterCommas(QStringView text)
{
    qint64 total = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u',') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < text.size()) {
            char32_t c = text[j].unicode();
            qsizetype width = 1;
            if (text[j].isHighSurrogate() && j + 1 < text.size() && text[j + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[j], text[j + 1]);
                width = 2;
            }
            if (!isRegexSpace(c))
                break;
            j += width;
        }
        total += Text::utf8Length(text.mid(i + 1, j - i - 1));
        i = j > i + 1 ? j : i + 1;
    }
    return total;
}

QList<QStringView> commaPieces(QStringView text)
{
    QList<QStringView> pieces;
    for (QStringView piece : text.tokenize(u',', Qt::SkipEmptyParts))
        pieces.append(piece);
    return pieces;
}

} // namespace

QStringList indexWords(QStringView text)
{
    return Text::alphanumericWords(Text::lowered(text));
}

QStringList termTokens(QStringView text)
{
    QStringList tokens = indexWords(Text::folded(text));
    for (QString &word : tokens) {
        const qsizetype count = Text::characterCount(word);
        if (count > 4 && Text::hasSuffix(word, u"ies"))
            word = Text::prefix(word, count - 3) + u'y';
        else if (count > 3 && Text::hasSuffix(word, u"s") && !Text::hasSuffix(word, u"ss"))
            word = Text::prefix(word, count - 1);
    }
    return tokens;
}

const QSet<QString> &KeywordFieldAnalysis::noiseWords()
{
    static const QSet<QString> words{
        QStringLiteral("app"), QStringLiteral("apps"), QStringLiteral("best"),   QStringLiteral("free"),
        QStringLiteral("the"), QStringLiteral("and"),  QStringLiteral("for"),    QStringLiteral("a"),
        QStringLiteral("an"),  QStringLiteral("of"),   QStringLiteral("top"),    QStringLiteral("new"),
        QStringLiteral("iphone"), QStringLiteral("ipad"),
    };
    return words;
}

KeywordFieldAnalysis KeywordFieldAnalysis::analyze(QStringView keywords, QStringView name, QStringView subtitle)
{
    KeywordFieldAnalysis out;
    out.bytes = Text::utf8Length(keywords);
    for (QStringView piece : commaPieces(keywords)) {
        const QString term = Text::lowered(Text::trimmedWhitespace(piece));
        if (!term.isEmpty())
            out.terms.append(term);
    }
    out.spaceBytes = bytesOfSpacesAfterCommas(keywords);

    const QSet<QString> indexed = indexedWords(name, subtitle);
    const QSet<QString> &noise = noiseWords();
    QSet<QString> noiseSeen, repeatsSeen, duplicatesSeen, seen;
    for (const QString &term : std::as_const(out.terms)) {
        for (const QString &word : indexWords(term)) {
            const QString key = wordKey(word);
            if (noise.contains(key)) {
                appendOnce(out.noise, noiseSeen, word, key);
            } else if (indexed.contains(key)) {
                appendOnce(out.repeatsIndexed, repeatsSeen, word, key);
            } else if (seen.contains(key)) {
                appendOnce(out.duplicates, duplicatesSeen, word, key);
            } else {
                seen.insert(key);
            }
        }
    }
    return out;
}

qint64 KeywordFieldAnalysis::wastedBytes() const
{
    QSet<QString> counted;
    qint64 total = spaceBytes;
    for (const QStringList *list : {&repeatsIndexed, &noise, &duplicates}) {
        for (const QString &word : *list) {
            const QString key = wordKey(word);
            if (counted.contains(key))
                continue;
            counted.insert(key);
            total += Text::utf8Length(word) + 1;
        }
    }
    return total;
}

QString tidyKeywords(QStringView keywords, QStringView name, QStringView subtitle)
{
    const QSet<QString> indexed = indexedWords(name, subtitle);
    const QSet<QString> &noise = KeywordFieldAnalysis::noiseWords();
    QSet<QString> kept;
    QStringList cleaned;
    for (QStringView piece : commaPieces(keywords)) {
        QStringList keep;
        QList<QString> keepKeys;
        for (const QString &word : indexWords(piece)) {
            const QString key = wordKey(word);
            if (noise.contains(key) || indexed.contains(key) || kept.contains(key))
                continue;
            keep.append(word);
            keepKeys.append(key);
        }
        if (keep.isEmpty())
            continue;
        for (const QString &key : std::as_const(keepKeys))
            kept.insert(key);
        cleaned.append(keep.join(u' '));
    }

    QString result;
    for (const QString &term : std::as_const(cleaned)) {
        const QString candidate = result.isEmpty() ? term : result + u',' + term;
        if (Text::utf8Length(candidate) <= keywordFieldLimit)
            result = candidate;
    }
    return result;
}
