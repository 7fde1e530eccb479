/*
 * Measures, cuts, compares and searches UTF-16 text by user-perceived characters and Unicode
 * properties, and parses numbers strictly. Counting and cutting first try a fast path for text
 * below U+0300 and otherwise walk the text with GraphemeCursor, which reads ICU properties.
 * Equality, prefix, suffix and containment tests bring both sides to NFC before matching, whereas
 * the word searches compare code units as they stand. Positions are code-unit offsets, while
 * counts are in characters. Apart from a C locale object made once for reading doubles, nothing is
 * kept between calls.
 */
#include "text/Text.h"

#include <QChar>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace Text {

namespace {

// Below U+0300 no character extends or joins another, so every code unit is a
// character of its own except the second half of "\r\n".
bool isSimple(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

// Reads the code point that starts at i, which must be inside the text. A surrogate without its
// partner comes back as its own value, so codePointWidth() gives it one unit and a walk moves on
// by exactly what was read.
char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

qsizetype codePointWidth(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// Code point ending just before position i (i > 0).
char32_t codePointBefore(QStringView text, qsizetype i, qsizetype *start)
{
    const QChar c = text[i - 1];
    // The i >= 2 test keeps the look-back inside the text when a low surrogate is the very first
    // unit.
    if (c.isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate()) {
        *start = i - 2;
        return QChar::surrogateToUcs4(text[i - 2], c);
    }
    *start = i - 1;
    return c.unicode();
}

// Grapheme extenders and format characters, which ICU's "\b" looks through.
bool isExtendOrFormat(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_GRAPHEME_EXTEND) || u_charType(UChar32(c)) == U_FORMAT_CHAR;
}

// Extended grapheme clusters with the Indic conjunct rule, on ICU's character
// properties. Qt's own finder splits surrogate pairs once a text holds Indic
// letters and misses spacing marks of several scripts.
class GraphemeCursor {
public:
    // The cursor keeps only a view, so the characters behind it must outlive it.
    explicit GraphemeCursor(QStringView text) : m_text(text) {}

    // Offset of the next character boundary, or -1 once the end was returned.
    qsizetype next()
    {
        if (m_pos >= m_text.size())
            return -1;
        char32_t c = codePointAt(m_text, m_pos);
        // Each call starts at a boundary, so the three states below describe this cluster alone
        // and begin from its first code point.
        Props prev = props(c);
        m_pos += codePointWidth(c);
        int emoji = prev.pictographic ? 1 : 0; // 1: pictograph (+ extends), 2: then a ZWJ
        int regional = prev.gcb == U_GCB_REGIONAL_INDICATOR ? 1 : 0;
        int conjunct = prev.incb == Incb::Consonant ? 1 : 0; // 2: consonant … linker
        while (m_pos < m_text.size()) {
            c = codePointAt(m_text, m_pos);
            const Props here = props(c);
            // The states cover the text up to prev when the pair is tested and take in `here` only
            // afterwards. In woman + ZWJ + laptop, emoji goes to 1, then to 2 at the ZWJ, so the
            // laptop joins and the cluster is 5 code units long.
            if (breaksBetween(prev, here, emoji, regional, conjunct))
                return m_pos;
            emoji = here.pictographic ? 1
                : (here.gcb == U_GCB_EXTEND && emoji == 1) ? 1
                : (here.gcb == U_GCB_ZWJ && emoji == 1) ? 2
                                                         : 0;
            // Flags pair up from the left: of four indicators the second joins at count 1, and the
            // third breaks off at count 2 and starts the next cluster.
            regional = here.gcb == U_GCB_REGIONAL_INDICATOR ? regional + 1 : 0;
            // For U+0915 U+094D U+0937 the state goes to 1, then 2, and the last consonant joins.
            // An Extend in between leaves the state as it is; a linker with no consonant before it
            // falls through to 0.
            if (here.incb == Incb::Consonant)
                conjunct = 1;
            else if (here.incb == Incb::Linker && conjunct > 0)
                conjunct = 2;
            else if (here.incb != Incb::Extend)
                conjunct = 0;
            prev = here;
            m_pos += codePointWidth(c);
        }
        // The text ran out inside a cluster, so its end is the last boundary; the following call
        // returns -1.
        return m_pos;
    }

private:
    enum class Incb { None, Consonant, Linker, Extend };
    struct Props {
        int gcb;
        bool pictographic;
        Incb incb;
    };

    static Props props(char32_t c)
    {
        const int gcb = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
        return {gcb, bool(u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC)), incb(c, gcb)};
    }

    // Indic_Conjunct_Break: consonants and viramas of the scripts that form
    // conjuncts across a virama; combining marks and ZWJ extend.
    static Incb incb(char32_t c, int gcb)
    {
        // The scripts listed below start at U+0900, so lower code points skip the syllabic and
        // script lookups.
        if (c < 0x0900)
            return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ ? Incb::Extend : Incb::None;
        const auto insc = u_getIntPropertyValue(UChar32(c), UCHAR_INDIC_SYLLABIC_CATEGORY);
        if (insc == U_INSC_VIRAMA || insc == U_INSC_CONSONANT) {
            UErrorCode error = U_ZERO_ERROR;
            switch (uscript_getScript(UChar32(c), &error)) {
            case USCRIPT_BENGALI:
            case USCRIPT_DEVANAGARI:
            case USCRIPT_GUJARATI:
            case USCRIPT_MALAYALAM:
            case USCRIPT_ORIYA:
            case USCRIPT_TELUGU:
                return insc == U_INSC_VIRAMA ? Incb::Linker : Incb::Consonant;
            // Other scripts form no conjuncts here: their viramas and consonants go on to the
            // general test below.
            default:
                break;
            }
        }
        // A mark with combining class 0 stays out of Extend, so between a virama and a consonant
        // it resets the conjunct.
        if (gcb == U_GCB_ZWJ || (gcb == U_GCB_EXTEND && u_getCombiningClass(UChar32(c)) != 0))
            return Incb::Extend;
        return Incb::None;
    }

    // The first rule that applies decides, so their order matters. CR LF is exempted before the
    // control rules, and those run before the extender rule, so an accent after a line feed stands
    // alone instead of joining it.
    static bool breaksBetween(const Props &a, const Props &b, int emoji, int regional, int conjunct)
    {
        if (a.gcb == U_GCB_CR && b.gcb == U_GCB_LF)
            return false;
        if (a.gcb == U_GCB_CONTROL || a.gcb == U_GCB_CR || a.gcb == U_GCB_LF)
            return true;
        if (b.gcb == U_GCB_CONTROL || b.gcb == U_GCB_CR || b.gcb == U_GCB_LF)
            return true;
        // Hangul syllables written as jamo stay whole: U+1112 U+1161 U+11AB passes as L before V,
        // then as V before T, and is one character.
        if (a.gcb == U_GCB_L
            && (b.gcb == U_GCB_L || b.gcb == U_GCB_V || b.gcb == U_GCB_LV || b.gcb == U_GCB_LVT))
            return false;
        if ((a.gcb == U_GCB_LV || a.gcb == U_GCB_V) && (b.gcb == U_GCB_V || b.gcb == U_GCB_T))
            return false;
        if ((a.gcb == U_GCB_LVT || a.gcb == U_GCB_T) && b.gcb == U_GCB_T)
            return false;
        if (b.gcb == U_GCB_EXTEND || b.gcb == U_GCB_ZWJ || b.gcb == U_GCB_SPACING_MARK)
            return false;
        if (a.gcb == U_GCB_PREPEND)
            return false;
        if (b.incb == Incb::Consonant && conjunct == 2)
            return false;
        if (b.pictographic && emoji == 2)
            return false;
        if (a.gcb == U_GCB_REGIONAL_INDICATOR && b.gcb == U_GCB_REGIONAL_INDICATOR && regional % 2 == 1)
            return false;
        return true;
    }

    QStringView m_text;
    // Sits on the start of a code point or at the end of the text, never between the halves of a
    // surrogate pair.
    qsizetype m_pos = 0;
};

// Code-unit offset of the end of the first `count` characters.
qsizetype prefixEnd(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    // Simple characters up to and including the one after the prefix decide it
    // without the boundary finder.
    qsizetype seen = 0;
    bool simple = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The unit after the prefix matters because it may be a mark: "cafe" + U+0301 with count 4
        // meets the mark at index 4 and goes to the cursor, which returns 5.
        if (text[i].unicode() >= 0x300) {
            simple = false;
            break;
        }
        // The line feed belongs to the character the CR started, so it is neither counted nor a
        // place to cut.
        if (i > 0 && text[i] == u'\n' && text[i - 1] == u'\r')
            continue;
        if (seen == count)
            return i;
        ++seen;
    }
    if (simple)
        return text.size();
    GraphemeCursor cursor(text);
    seen = 0;
    qsizetype pos = 0;
    // `seen` is tested first, so the cursor is not moved past the wanted boundary; -1 means the
    // text has fewer than `count` characters.
    while (seen < count && (pos = cursor.next()) != -1)
        ++seen;
    return pos == -1 ? text.size() : pos;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    // Below U+0300 every character stands alone but a CR LF pair. Whole blocks are checked with no
    // early exit, which the compiler turns into vector code: the audit counts every locale's
    // description after every save.
    constexpr qsizetype block = 64;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype crlf = 0;
    for (qsizetype start = 0; start < size; start += block) {
        unsigned wide = 0;
        unsigned newline = 0;
        if (size - start >= block) {
            for (qsizetype i = start; i < start + block; ++i) {
                wide |= unsigned(data[i] >= 0x300);
                newline |= unsigned(data[i] == u'\n');
            }
        } else {
            for (qsizetype i = start; i < size; ++i) {
                wide |= unsigned(data[i] >= 0x300);
                newline |= unsigned(data[i] == u'\n');
            }
        }
        // Nothing counted so far is used: the cursor starts again at 0, since a mark can join the
        // character before this block.
        if (wide) {
            GraphemeCursor cursor(text);
            qsizetype n = 0;
            while (cursor.next() != -1)
                ++n;
            return n;
        }
        if (newline) {
            // Looks one unit back, so a pair split across two blocks is found: CR at 63 and LF at
            // 64 counts when the second block is checked. Starting no lower than 1 keeps data[i -
            // 1] inside the text.
            for (qsizetype i = std::max<qsizetype>(start, 1); i < std::min(size, start + block); ++i)
                crlf += data[i] == u'\n' && data[i - 1] == u'\r';
        }
    }
    // "a\r\nb" has 4 units and 1 pair, so 3 characters.
    return size - crlf;
}

QString prefix(QStringView text, qsizetype count)
{
    return text.left(prefixEnd(text, count)).toString();
}

QString dropFirst(QStringView text, qsizetype count)
{
    // A count of 0 or less drops nothing, and one beyond the length drops everything.
    return text.mid(prefixEnd(text, count)).toString();
}

QString suffix(QStringView text, qsizetype count)
{
    const qsizetype total = characterCount(text);
    // Counted from the front: with 5 characters and a count of 2, the first 3 are dropped. A
    // negative count leaves nothing.
    return count >= total ? text.toString() : dropFirst(text, total - count);
}

QList<qsizetype> characterBoundaries(QStringView text)
{
    QList<qsizetype> out;
    out.append(0);
    if (isSimple(text)) {
        // i is the end of a character, so size() itself is included and the bounds test must come
        // before text[i] is read. Empty text yields the single offset 0.
        for (qsizetype i = 1; i <= text.size(); ++i) {
            if (i < text.size() && text[i] == u'\n' && text[i - 1] == u'\r')
                continue;
            out.append(i);
        }
        return out;
    }
    GraphemeCursor cursor(text);
    qsizetype pos;
    while ((pos = cursor.next()) != -1)
        out.append(pos);
    return out;
}

bool isCharacterBoundary(QStringView text, qsizetype position)
{
    // Both ends count as boundaries, and positions outside the text do not. Past this point the
    // units at position - 1 and position can both be read.
    if (position <= 0 || position >= text.size())
        return position == 0 || position == text.size();
    if (isSimple(text))
        return !(text[position] == u'\n' && text[position - 1] == u'\r');
    GraphemeCursor cursor(text);
    qsizetype pos = 0;
    // Walks from the start of the text until the cursor reaches or passes the position. For a
    // position inside a cluster it lands beyond it, and the comparison fails.
    while (pos < position && pos != -1)
        pos = cursor.next();
    return pos == position;
}

qsizetype utf8Length(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Four bytes cover two code units, so the low half is skipped.
            n += 4;
            ++i;
        } else
            n += 3; // BMP, or a lone surrogate written as U+FFFD
    }
    return n;
}

bool isWhitespace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(char32_t c)
{
    // These line breaks are control characters, which the categories below don't cover.
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85)
        return true;
    const auto cat = QChar::category(c);
    return c == U'\t' || cat == QChar::Separator_Space || cat == QChar::Separator_Line
        || cat == QChar::Separator_Paragraph;
}

namespace {
// Moves in from both ends by whole code points. The second loop stops at begin, so text made only
// of stripped characters ends as an empty piece and not as a negative length.
template<typename Pred>
QString trimWith(QStringView text, Pred strip)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const char32_t c = codePointAt(text, begin);
        if (!strip(c))
            break;
        begin += codePointWidth(c);
    }
    while (end > begin) {
        qsizetype start;
        const char32_t c = codePointBefore(text, end, &start);
        if (!strip(c))
            break;
        end = start;
    }
    return text.mid(begin, end - begin).toString();
}
} // namespace

QString trimmed(QStringView text)
{
    return trimWith(text, isWhitespaceOrNewline);
}

QString trimmedWhitespace(QStringView text)
{
    return trimWith(text, isWhitespace);
}

bool isOnlyWhitespace(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const char32_t c = codePointAt(text, at);
        if (!isWhitespace(c))
            return false;
        at += codePointWidth(c);
    }
    // Empty text counts as only white space too.
    return true;
}

QString lowered(QStringView text)
{
    // ASCII needs no tables; anything else takes Qt's full mapping.
    QString out(text.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const char16_t *src = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        // The first non-ASCII unit drops the half-filled buffer and maps the whole text again,
        // because the full mapping can change the length.
        if (c >= 0x80)
            return text.toString().toLower();
        dst[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    }
    return out;
}

QString uppered(QStringView text)
{
    return text.toString().toUpper();
}

QString strippingDiacritics(QStringView text)
{
    // Decomposition splits "é" into e + U+0301, so the mark can be dropped by itself. Marks of
    // other categories, such as spacing vowel signs, stay.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        const char32_t c = codePointAt(decomposed, i);
        const qsizetype w = codePointWidth(c);
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            kept.append(decomposed.mid(i, w));
        i += w;
    }
    // Joins again what was split without losing a mark, such as Hangul syllables.
    return kept.normalized(QString::NormalizationForm_C);
}

QString folded(QStringView text)
{
    // Full case folding ("ß" → "ss", "ﬁ" → "fi"); QString::toCaseFolded() only
    // does the simple one-to-one folding.
    if (text.isEmpty())
        return {};
    // Full folding makes at most three code units of one, as with U+0390, so this size is enough.
    // A result that fills the buffer exactly raises only a warning, which U_FAILURE ignores.
    QString caseFolded(text.size() * 3, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar *>(caseFolded.data()), int32_t(caseFolded.size()),
                      reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &error);
    if (U_FAILURE(error))
        return strippingDiacritics(lowered(text)).toCaseFolded();
    caseFolded.truncate(length);
    // Marks go after folding because folding can bring in new ones: "İ" becomes i + U+0307, then
    // "i".
    return strippingDiacritics(caseFolded);
}

QString nfc(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_C);
}

bool equal(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // "é" as U+00E9 and as e + U+0301 differ in units but share an NFC form. The first test spares
    // the copies when the units already match.
    return nfc(a) == nfc(b);
}

bool hasPrefix(QStringView text, QStringView prefixText)
{
    const QString t = nfc(text);
    const QString p = nfc(prefixText);
    // The match must not end inside a cluster: "👍" is no prefix of "👍🏽", because the skin tone
    // extends it. The offset belongs to t, the normalized copy, not to `text`. An empty prefix
    // matches.
    return t.startsWith(p) && isCharacterBoundary(t, p.size());
}

bool hasSuffix(QStringView text, QStringView suffixText)
{
    const QString t = nfc(text);
    const QString s = nfc(suffixText);
    // A suffix that starts inside a character fails, so "\n" is not a suffix of "a\r\n".
    return t.endsWith(s) && isCharacterBoundary(t, t.size() - s.size());
}

bool contains(QStringView text, QStringView needle)
{
    const QString t = nfc(text);
    const QString n = nfc(needle);
    if (n.isEmpty())
        return true;
    // A hit that cuts through a character is passed over, and the search goes on one unit later,
    // so overlapping hits are tried as well.
    for (qsizetype at = t.indexOf(n); at != -1; at = t.indexOf(n, at + 1)) {
        if (isCharacterBoundary(t, at) && isCharacterBoundary(t, at + n.size()))
            return true;
    }
    return false;
}

int compareCodePoints(QStringView a, QStringView b)
{
    // Lifting U+E000–U+FFFF below the surrogates puts every pair above the whole BMP.
    const auto rank = [](char16_t c) -> char16_t {
        // U+FF5E ranks 0xF75E and the lead unit 0xD800 of U+10000 ranks 0xF800, so the pair sorts
        // higher although its unit is smaller.
        if (c < 0xD800)
            return c;
        return c >= 0xE000 ? char16_t(c - 0x800) : char16_t(c + 0x2000);
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return rank(x) < rank(y) ? -1 : 1;
    }
    // With equal units up to the shorter length, the shorter text comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isRegexWordCharacter(char32_t c)
{
    // The two joiners are format characters, so the tests below would not admit them.
    if (c == 0x200C || c == 0x200D)
        return true;
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC)
        || (U_GET_GC_MASK(UChar32(c)) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

namespace {
// ICU's boundary test: no boundary before a grapheme extender or format character;
// otherwise compare the character at the position with the nearest preceding
// character that is neither.
bool isWordBoundaryAt(QStringView text, qsizetype pos)
{
    // Both flags start false, so the two ends of the text act like non-word characters. In "apps"
    // a search for "app" has a boundary at 0 but none at 3, where "p" and "s" are both word
    // characters.
    bool here = false;
    if (pos < text.size()) {
        const char32_t c = codePointAt(text, pos);
        // A mark here belongs to the character before it, so "cafe" is not found as a word in
        // "cafe" + U+0301.
        if (isExtendOrFormat(c))
            return false;
        here = isRegexWordCharacter(c);
    }
    bool before = false;
    qsizetype i = pos;
    while (i > 0) {
        qsizetype start;
        const char32_t c = codePointBefore(text, i, &start);
        i = start;
        if (!isExtendOrFormat(c)) {
            before = isRegexWordCharacter(c);
            break;
        }
    }
    // Two non-word characters make no boundary either: "C++" is not found in "C++ code", but it is
    // in "C++11".
    return here != before;
}
} // namespace

bool containsWord(QStringView text, QStringView word)
{
    for (qsizetype at = text.indexOf(word); at != -1; at = text.indexOf(word, at + 1)) {
        if (isWordBoundaryAt(text, at) && isWordBoundaryAt(text, at + word.size()))
            return true;
    }
    return false;
}

bool containsAnyWord(QStringView text, const QStringList &words)
{
    // Every match needs a boundary in the text, and a boundary alone makes an empty word match, so
    // one empty word decides the answer for the whole list. Past this point front() has a unit to
    // read in each word.
    const auto empty = std::find_if(words.cbegin(), words.cend(), [](const QString &w) { return w.isEmpty(); });
    if (empty != words.cend())
        return containsWord(text, *empty);
    // Word indices are bits of one quint64, so a longer list is searched word by word.
    if (words.size() > 64)
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return containsWord(text, w); });
    // One pass: at each position only the words that start with its code unit are tried, found
    // by a mask of word indices per first code unit.
    std::array<quint64, 128> asciiFirsts{};
    QVarLengthArray<std::pair<char16_t, quint64>, 8> otherFirsts;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const char16_t first = words[i].front().unicode();
        const quint64 bit = quint64(1) << i;
        if (first < 128) {
            asciiFirsts[first] |= bit;
            continue;
        }
        // Non-ASCII first units sit in a short list with one entry per unit, searched linearly.
        const auto known = std::find_if(otherFirsts.begin(), otherFirsts.end(),
                                        [first](const std::pair<char16_t, quint64> &e) { return e.first == first; });
        if (known != otherFirsts.end())
            known->second |= bit;
        else
            otherFirsts.append({first, bit});
    }
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t c = data[at];
        quint64 candidates = 0;
        if (c < 128) {
            candidates = asciiFirsts[c];
        } else {
            for (const auto &[first, mask] : otherFirsts)
                candidates |= first == c ? mask : 0;
        }
        while (candidates) {
            // Takes the lowest set bit as the word index, then clears it: a mask of binary 1010
            // gives words 1 and 3.
            const int i = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const QString &w = words[i];
            const char16_t *wd = QStringView(w).utf16();
            const qsizetype n = w.size();
            // Checked before comparing, because data[at + k] must stay inside the text.
            if (n > size - at)
                continue;
            // Starts at 1 since the mask has already matched the first unit.
            qsizetype k = 1;
            while (k < n && wd[k] == data[at + k])
                ++k;
            if (k < n)
                continue;
            if (isWordBoundaryAt(text, at) && isWordBoundaryAt(text, at + n))
                return true;
        }
    }
    return false;
}

bool isLetterOrNumber(char32_t c)
{
    // Alphabetic or with a numeric value, on ICU's tables (Qt 6.4 predates
    // the letters Unicode 15 added).
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

namespace {
// Calls visit(start, end, isWord) for every character of the text in order.
template<typename Visit>
void forEachCharacter(QStringView text, Visit visit)
{
    // CR LF is visited once as a single non-word character, as the cursor would report it, so both
    // paths agree.
    if (isSimple(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') {
                visit(i, i + 2, false);
                ++i;
            } else {
                visit(i, i + 1, isLetterOrNumber(text[i].unicode()));
            }
        }
        return;
    }
    GraphemeCursor cursor(text);
    qsizetype start = 0;
    qsizetype end;
    while ((end = cursor.next()) != -1) {
        if (end > start)
            visit(start, end, isLetterOrNumber(codePointAt(text, start)));
        start = end;
    }
}
} // namespace

QStringList alphanumericWords(QStringView text)
{
    QStringList words;
    // -1 means no word is open; otherwise this is the offset where the open one began. "iOS 17.4"
    // gives "iOS", "17" and "4", the last of them added after the walk.
    qsizetype wordStart = -1;
    forEachCharacter(text, [&](qsizetype start, qsizetype, bool isWord) {
        if (isWord) {
            if (wordStart < 0)
                wordStart = start;
        } else if (wordStart >= 0) {
            words.append(text.mid(wordStart, start - wordStart).toString());
            wordStart = -1;
        }
    });
    if (wordStart >= 0)
        words.append(text.mid(wordStart).toString());
    return words;
}

QString keepingAlphanumerics(QStringView text)
{
    QString out;
    out.reserve(text.size());
    forEachCharacter(text, [&](qsizetype start, qsizetype end, bool isWord) {
        if (isWord)
            out.append(text.mid(start, end - start));
    });
    return out;
}

QString replacingNonAlphanumerics(QStringView text, QChar with)
{
    QString out;
    out.reserve(text.size());
    // One `with` per character, not per code unit: "a\r\nb" with "-" becomes "a-b".
    forEachCharacter(text, [&](qsizetype start, qsizetype end, bool isWord) {
        if (isWord)
            out.append(text.mid(start, end - start));
        else
            out.append(with);
    });
    return out;
}

std::optional<qint64> parseInt64(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Refuses empty text and a lone sign.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Accumulate negatively so that the smallest 64-bit value reads too.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        // The guard's division rounds towards zero, which gives the exact lower limit for value:
        // with -922337203685477580 so far, a digit 8 reaches the minimum, while 9 is refused
        // before the multiplication can overflow.
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus arrives here as the minimum, which has no positive
        // counterpart in 64 bits.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 out;
    // The builtin reports overflow, where a plain signed sum would be undefined behaviour.
    if (__builtin_add_overflow(a, b, &out))
        return std::nullopt;
    return out;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    if (const std::optional<qint64> sum = add(a, b))
        return *sum;
    // Addition overflows only when both signs agree, so the sign of b tells which limit was
    // crossed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

std::optional<double> parseDouble(QStringView text)
{
    // The shape is checked first: strtod also takes white space, "inf", "nan" and hex.
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (text[0] == u'+' || text[0] == u'-')
        ++i;
    // Digits on both sides of the point add up here, so "5." and ".5" read, while "." and "+" do
    // not.
    qsizetype digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        // An exponent mark needs a digit after it: "1e" and "1e+" are refused.
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i))
            ++i;
    }
    if (i != n)
        return std::nullopt;
    // Only signs, digits, "." and "e" or "E" are left, so narrowing to char loses nothing, and the
    // copy gives strtod_l a terminated string.
    std::string ascii;
    ascii.reserve(size_t(n));
    for (qsizetype k = 0; k < n; ++k)
        ascii.push_back(char(text[k].unicode()));
    // strtod follows the process locale, which Qt sets from the environment: read in "C".
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const double value = strtod_l(ascii.c_str(), nullptr, cLocale);
    // Overflow gives infinity; underflow reads as (nearly) zero, which is the number.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace Text
