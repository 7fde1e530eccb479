#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Text semantics shared by every library: lengths in user-perceived characters
// (extended grapheme clusters), UTF-8 byte counts, the two trim sets, canonical
// equality, full locale-independent case mapping, word searches and strict
// integer parsing. QString's own size(), trimmed() and toLongLong() differ from
// these and must not be used where a rule speaks of characters, trims or numbers.
namespace Text {

// Number of extended grapheme clusters ("café" is 4, "👍🏽" is 1, "\r\n" is 1).
[[nodiscard]] qsizetype characterCount(QStringView text);
// The first `count` characters (grapheme clusters) of the text; all of it when shorter.
[[nodiscard]] QString prefix(QStringView text, qsizetype count);
// The last `count` characters of the text; all of it when shorter.
[[nodiscard]] QString suffix(QStringView text, qsizetype count);
// The text without its first `count` characters.
[[nodiscard]] QString dropFirst(QStringView text, qsizetype count);
// Code-unit offsets of every character boundary, 0 and size() included.
[[nodiscard]] QList<qsizetype> characterBoundaries(QStringView text);
[[nodiscard]] bool isCharacterBoundary(QStringView text, qsizetype position);

// Bytes of the UTF-8 encoding.
[[nodiscard]] qsizetype utf8Length(QStringView text);

// "White space": general category Zs and the tab.
[[nodiscard]] bool isWhitespace(char32_t c);
// "White space and line breaks": every Z category, U+000A–U+000D and U+0085 too.
[[nodiscard]] bool isWhitespaceOrNewline(char32_t c);
[[nodiscard]] QString trimmed(QStringView text);            // white space and line breaks
[[nodiscard]] QString trimmedWhitespace(QStringView text);  // white space only
// Whether trimmedWhitespace() would leave nothing, without making the trimmed copy.
[[nodiscard]] bool isOnlyWhitespace(QStringView text);

// Full, locale-independent case mapping ("İ" → "i̇", "ß" → "SS").
[[nodiscard]] QString lowered(QStringView text);
[[nodiscard]] QString uppered(QStringView text);
// Case- and diacritic-insensitive folding without a locale ("É" → "e", "ß" → "ss").
[[nodiscard]] QString folded(QStringView text);
// Strips diacritics: decompose, drop nonspacing marks, recompose.
[[nodiscard]] QString strippingDiacritics(QStringView text);

// Canonical equivalence: equal NFC forms.
[[nodiscard]] QString nfc(QStringView text);
[[nodiscard]] bool equal(QStringView a, QStringView b);
// Character-wise prefix / containment under canonical equivalence: a match must
// start and end on character boundaries of the text.
[[nodiscard]] bool hasPrefix(QStringView text, QStringView prefix);
[[nodiscard]] bool hasSuffix(QStringView text, QStringView suffix);
[[nodiscard]] bool contains(QStringView text, QStringView needle);

// Orders by Unicode code points (the order of UTF-8 bytes): negative, 0 or positive.
// QString::compare orders UTF-16 units, which puts U+10000 and above before U+E000–U+FFFF.
[[nodiscard]] int compareCodePoints(QStringView a, QStringView b);

// True when `word` occurs in `text` between regular-expression word boundaries
// ("\b" + escaped word + "\b" with ICU's rules: grapheme extenders and format
// characters never start a boundary). Literal, case-sensitive comparison.
[[nodiscard]] bool containsWord(QStringView text, QStringView word);
// containsWord for any of the words, in one pass over the text.
[[nodiscard]] bool containsAnyWord(QStringView text, const QStringList &words);
// ICU's "\w" set: alphabetic, marks, decimal digits, connector punctuation, ZWNJ, ZWJ.
[[nodiscard]] bool isRegexWordCharacter(char32_t c);

// Letters and numbers of any script. A character (grapheme cluster) is a
// letter or number when its first code point is; marks ride on their base,
// and emoji, symbols, punctuation and white space are neither.
[[nodiscard]] bool isLetterOrNumber(char32_t firstCodePoint);
// The text split at every character that is neither a letter nor a number;
// empty pieces dropped, repeats kept, text order.
[[nodiscard]] QStringList alphanumericWords(QStringView text);
// The text with every character that is neither a letter nor a number removed.
[[nodiscard]] QString keepingAlphanumerics(QStringView text);
// The text with every character that is neither a letter nor a number replaced by `with`.
[[nodiscard]] QString replacingNonAlphanumerics(QStringView text, QChar with);

// Strict integer parse: optional "+" or "-" then ASCII digits only, nothing
// else (no white space); values outside 64 bits don't read.
[[nodiscard]] std::optional<qint64> parseInt64(QStringView text);
// Checked addition; no value on overflow.
[[nodiscard]] std::optional<qint64> add(qint64 a, qint64 b);
// Addition that stops at the 64-bit limits.
[[nodiscard]] qint64 saturatingAdd(qint64 a, qint64 b);
// Strict decimal floating-point parse, C locale: optional sign, digits with an optional "."
// and fraction, optional exponent, nothing else. No white space, "nan", "inf" or hex; a value
// too large for a double doesn't read.
[[nodiscard]] std::optional<double> parseDouble(QStringView text);

} // namespace Text
