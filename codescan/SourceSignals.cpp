// The pass over a project's source files: permission and required-reason evidence, sign-in hints,
// interface texts and accessibility counts.
#include "CodeScanner.h"

#include "FolderWalk.h"
#include "PermissionRules.h"
#include "ProjectFolder.h"
#include "text/Text.h"

#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace CodeScanner {

// One left-to-right pass with the semantics of
//   (?s)/\*.*?\*/|//[^\n]*|""".*?"""|"(?:[^"\\\n]|\\.)*"
// (leftmost match wins, alternatives in that order), but linear: a failed search for a closing
// "*/" or """ fails for every later opening too, and a one-line literal that runs to the end of
// its line fails for every quote it passed over.
QString blankCommentsAndLiterals(const QString &text)
{
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    // Each step below writes one character and consumes at least one, so the result can't outgrow
    // the input. The buffer is filled through a raw pointer and cut to the written length at the
    // end.
    QString code(size, Qt::Uninitialized);
    QChar *out = code.data();
    qsizetype written = 0;
    bool blockCommentUnclosed = false;
    bool tripleQuoteUnclosed = false;
    qsizetype literalFailsBefore = -1;

    qsizetype i = 0;
    while (i < size) {
        const QChar c = data[i];
        const QChar next = i + 1 < size ? data[i + 1] : QChar();
        if (c == u'/' && next == u'*' && !blockCommentUnclosed) {
            const qsizetype close = text.indexOf(u"*/", i + 2);
            if (close >= 0) {
                out[written++] = u' ';
                i = close + 2;
                continue;
            }
            blockCommentUnclosed = true;
        } else if (c == u'/' && next == u'/') {
            qsizetype end = text.indexOf(u'\n', i + 2);
            out[written++] = u' ';
            // The scan stops on the newline, not after it, so the next round copies it and the
            // line break stays in the result.
            i = end < 0 ? size : end;
            continue;
        } else if (c == u'"') {
            // An empty literal "" fails the third-quote test and is closed at once by the one-line
            // scan below. When a triple quote has no end, its first two quotes are read the same
            // way, as an empty literal.
            if (!tripleQuoteUnclosed && next == u'"' && i + 2 < size && data[i + 2] == u'"') {
                const qsizetype close = text.indexOf(u"\"\"\"", i + 3);
                if (close >= 0) {
                    out[written++] = u' ';
                    i = close + 3;
                    continue;
                }
                tripleQuoteUnclosed = true;
            }
            // Only escaped quotes can lie inside a literal that failed, and a scan from one of
            // them would stop at the same place. In "a\"b followed by a newline, the scan from 0
            // stops at 5, so the quote at 3 is copied without another scan.
            if (i >= literalFailsBefore) {
                qsizetype j = i + 1;
                bool closed = false;
                while (j < size) {
                    const QChar d = data[j];
                    if (d == u'"') {
                        closed = true;
                        break;
                    }
                    if (d == u'\\') {
                        if (j + 1 >= size)
                            break;
                        // The escaped character is skipped whatever it is, so an escaped quote
                        // doesn't close the literal and a newline after a backslash doesn't end
                        // the scan.
                        j += 2;
                        continue;
                    }
                    if (d == u'\n')
                        break;
                    ++j;
                }
                if (closed) {
                    out[written++] = u' ';
                    i = j + 1;
                    continue;
                }
                literalFailsBefore = j;
            }
        }
        out[written++] = c;
        ++i;
    }
    code.truncate(written);
    return code;
}

namespace {

// The kind decides which checks a file gets. Permission and sign-in tokens are looked for in all
// three source kinds, reason APIs and accessibility patterns only in Swift and Objective-C, and
// interface texts only in Swift. Files of kind none are skipped before they are read.
enum class SourceKind { swift, objectiveC, script, none };

SourceKind sourceKind(const QString &path)
{
    const QString ext = FolderWalk::extension(path);
    if (ext == u"swift")
        return SourceKind::swift;
    if (ext == u"m" || ext == u"mm")
        return SourceKind::objectiveC;
    if (ext == u"dart" || ext == u"tsx" || ext == u"ts" || ext == u"js" || ext == u"jsx")
        return SourceKind::script;
    return SourceKind::none;
}

// These are matched as case-sensitive substrings of the blanked code, so LoginView is also found
// within a longer identifier. Their order here is the order of the hints from one file.
const QStringList &signInTokens()
{
    static const QStringList tokens = {
        QStringLiteral("SignInWithAppleButton"), QStringLiteral("ASAuthorizationAppleIDProvider"),
        QStringLiteral("GIDSignIn"),             QStringLiteral("Auth.auth()"),
        QStringLiteral("signInWithPassword"),    QStringLiteral("signIn(email"),
        QStringLiteral("auth.signIn"),           QStringLiteral("Auth0"),
        QStringLiteral("LoginView"),             QStringLiteral("SignInView"),
    };
    return tokens;
}

struct Pattern
{
    // A pointer to member lets a single loop add to whichever counter the pattern belongs to. A
    // new counter needs only a new row in the table, with no change to the loop.
    qint64 AccessibilityHints::*field;
    QStringList texts;
};

// The counts of all texts in a row are added into one field. The texts are compared with code
// whose closed literals and comments are already blanked, so they have to be pieces of code, not
// of string contents.
const QList<Pattern> &accessibilityPatterns()
{
    static const QList<Pattern> patterns = {
        {&AccessibilityHints::labels,
         {QStringLiteral(".accessibilityLabel"), QStringLiteral(".accessibilityHint"), QStringLiteral(".accessibilityValue"),
          QStringLiteral("isAccessibilityElement"), QStringLiteral("accessibilityLabel =")}},
        {&AccessibilityHints::textStyles,
         {QStringLiteral(".font(.body"), QStringLiteral(".font(.title"), QStringLiteral(".font(.headline"),
          QStringLiteral(".font(.subheadline"), QStringLiteral(".font(.caption"), QStringLiteral(".font(.footnote"),
          QStringLiteral(".font(.largeTitle"), QStringLiteral(".font(.callout"), QStringLiteral("preferredFont(forTextStyle"),
          QStringLiteral("UIFontMetrics"), QStringLiteral("relativeTo:"), QStringLiteral("@ScaledMetric")}},
        {&AccessibilityHints::fixedSizes,
         {QStringLiteral(".system(size:"), QStringLiteral("systemFont(ofSize:"), QStringLiteral("boldSystemFont(ofSize:")}},
        {&AccessibilityHints::reduceMotion, {QStringLiteral("accessibilityReduceMotion"), QStringLiteral("isReduceMotionEnabled")}},
        {&AccessibilityHints::withoutColor,
         {QStringLiteral("accessibilityDifferentiateWithoutColor"), QStringLiteral("shouldDifferentiateWithoutColor")}},
        {&AccessibilityHints::contrast,
         {QStringLiteral("colorSchemeContrast"), QStringLiteral("isDarkerSystemColorsEnabled"),
          QStringLiteral("accessibilityInvertColors")}},
        {&AccessibilityHints::playsVideo, {QStringLiteral("AVPlayer"), QStringLiteral("VideoPlayer(")}},
        {&AccessibilityHints::captions,
         {QStringLiteral("AVMediaCharacteristic.legible"), QStringLiteral(".legible"), QStringLiteral("closedCaption"),
          QStringLiteral("WebVTT")}},
    };
    return patterns;
}

const QStringList &forcesLightPatterns()
{
    static const QStringList patterns = {QStringLiteral(".preferredColorScheme(.light)"),
                                         QStringLiteral("overrideUserInterfaceStyle = .light")};
    return patterns;
}

// Every token and pattern the pass looks for, bucketed by first character, so that one pass over
// a file counts them all (a search per token took seconds on a 40 MB file).
class NeedleTable
{
public:
    // Collects the needles from every list that readSources later asks about. A new token list has
    // to be added here too, because of() can only answer for needles in this table.
    NeedleTable()
    {
        auto add = [this](const QString &needle) {
            // A token shared by several rules gets one slot, and all of them read the same count.
            // Empty needles have no first character to file them under, so they are left out.
            if (needle.isEmpty() || m_index.contains(needle))
                return;
            // The current size is the index the needle is about to get, so the index and the
            // bucket must be filled before the append.
            m_index.insert(needle, m_needles.size());
            const char16_t first = needle.front().unicode();
            (first < 128 ? m_byFirst[first] : m_nonAscii).append(static_cast<int>(m_needles.size()));
            m_needles.append(needle);
        };
        for (const PermissionRules::Rule &rule : PermissionRules::rules())
            std::for_each(rule.tokens.cbegin(), rule.tokens.cend(), add);
        for (const PermissionRules::ReasonAPI &row : PermissionRules::reasonAPIs())
            std::for_each(row.tokens.cbegin(), row.tokens.cend(), add);
        std::for_each(signInTokens().cbegin(), signInTokens().cend(), add);
        for (const Pattern &pattern : accessibilityPatterns())
            std::for_each(pattern.texts.cbegin(), pattern.texts.cend(), add);
        std::for_each(forcesLightPatterns().cbegin(), forcesLightPatterns().cend(), add);
    }

    // Non-overlapping occurrences of every needle, each counted on its own.
    [[nodiscard]] QList<qint64> count(QStringView text) const
    {
        QList<qint64> counts(m_needles.size(), 0);
        // Holds, per needle, the first position where it may match again. For a needle "aa" in
        // "aaaa", the match at 0 blocks 1 and the next counts at 2, giving 2. Different needles
        // don't block each other, so one piece of code can count for several.
        QList<qsizetype> nextAllowed(m_needles.size(), 0);
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text[i].unicode();
            // The same split as in the constructor: it keeps the array index below 128 and sends
            // all other characters to the one shared bucket.
            const QList<int> &bucket = c < 128 ? m_byFirst[c] : m_nonAscii;
            for (const int needle : bucket) {
                const QString &pattern = m_needles[needle];
                if (i >= nextAllowed[needle] && text.mid(i).startsWith(pattern)) {
                    ++counts[needle];
                    nextAllowed[needle] = i + pattern.size();
                }
            }
        }
        return counts;
    }

    // The needle must be in the table and the counts must come from count() of the same table. An
    // unknown needle would get the default index 0 and so read the first needle's count.
    [[nodiscard]] qint64 of(const QList<qint64> &counts, const QString &needle) const { return counts[m_index.value(needle)]; }

private:
    QStringList m_needles;
    QHash<QString, int> m_index;
    std::array<QList<int>, 128> m_byFirst;
    QList<int> m_nonAscii;
};

// Built on first use and only read afterwards. Initialization of a local static is thread-safe, so
// worker threads can share the one table.
const NeedleTable &needleTable()
{
    static const NeedleTable table;
    return table;
}

// String literals after an interface call, from the raw file text. The bounded content keeps the
// search linear; the character count is checked afterwards.
void collectInterfaceTexts(const QString &text, QStringList &candidates)
{
    // One per thread: scans run on worker threads.
    static thread_local const QRegularExpression call(QStringLiteral(
        "(?:(?:Text|Label|Button|Toggle|Section|navigationTitle|Link|alert|confirmationDialog|LocalizedStringKey)\\(|"
        "String\\(localized:)\\s*\"([^\"\\\\]{3,400})\""));
    if (!call.isValid())
        return;
    QRegularExpressionMatchIterator it = call.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QStringView content = match.capturedView(1);
        const qsizetype characters = Text::characterCount(content);
        if (characters >= 3 && characters <= 90)
            candidates.append(content.toString());
    }
}

// The length is checked again because the caller's own candidates never went through
// collectInterfaceTexts, and because trimming may have shortened the text.
bool keepsInterfaceText(const QString &text)
{
    const qsizetype characters = Text::characterCount(text);
    if (characters < 3 || characters > 90)
        return false;
    bool letter = false;
    // Going through UCS-4 lets a letter outside the basic plane, stored as a surrogate pair, be
    // tested as one code point.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c)) {
            letter = true;
            break;
        }
    }
    // A dot without any space is taken as the mark of a key or identifier: "home.title" is
    // dropped, "Version 2.0" is kept. Texts that start with a percent sign, such as "%@", are
    // dropped as well.
    return letter && !text.contains(u"\\(") && !text.startsWith(u'%') && (text.contains(u' ') || !text.contains(u'.'));
}

QString evidence(const QString &token, const QString &path)
{
    // Gives, for example, "Auth0 · Login.swift" for App/Login.swift. Without a slash, lastIndexOf
    // returns -1 and the whole path is kept.
    return token + QStringLiteral(" · ") + path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// The order of entries matters: the evidence lists have limits, so earlier files fill them first.
// The caller's candidates go ahead of the texts found here and so have first claim on the places
// in uiStrings.
SourceSignals readSources(const QStringList &entries, const QStringList &uiCandidates, const ProjectFolder &folder)
{
    SourceSignals signals_;
    QStringList candidates = uiCandidates;
    qint64 bytesRead = 0;

    for (const QString &entry : entries) {
        const SourceKind kind = sourceKind(entry);
        if (kind == SourceKind::none)
            continue;
        // Tested before a file is read, so the file that crosses the budget is still scanned in
        // full and the pass ends at the next source file.
        if (bytesRead > sourceByteBudget)
            break;
        const std::optional<QString> text = folder.readText(entry, ProjectFolder::maxSourceBytes);
        if (!text)
            continue;
        bytesRead += Text::utf8Length(*text);
        const QString code = blankCommentsAndLiterals(*text);
        const NeedleTable &needles = needleTable();
        const QList<qint64> counts = needles.count(code);
        auto contains = [&](const QString &needle) { return needles.of(counts, needle) > 0; };
        const bool apple = kind == SourceKind::swift || kind == SourceKind::objectiveC;

        for (const PermissionRules::Rule &rule : PermissionRules::rules()) {
            // operator[] creates an empty list for each key even if nothing is found, which is why
            // the maps are cleaned up after the loop.
            QStringList &list = signals_.permissionEvidence[rule.key];
            if (list.size() >= 3)
                continue;
            for (const QString &token : rule.tokens) {
                if (contains(token)) {
                    list.append(evidence(token, entry));
                    // One token per rule and file is enough, so a single file doesn't use up the
                    // three places with tokens of the same rule.
                    break;
                }
            }
        }
        if (apple) {
            for (const PermissionRules::ReasonAPI &row : PermissionRules::reasonAPIs()) {
                QStringList &list = signals_.reasonEvidence[row.key];
                if (list.size() >= 3)
                    continue;
                for (const QString &token : row.tokens) {
                    if (contains(token)) {
                        list.append(evidence(token, entry));
                        break;
                    }
                }
            }
        }
        for (const QString &token : signInTokens()) {
            if (signals_.signInHints.size() < 6 && contains(token))
                signals_.signInHints.append(evidence(token, entry));
        }
        // Needs the raw text, since the literals it collects are gone from the blanked code.
        if (kind == SourceKind::swift)
            collectInterfaceTexts(*text, candidates);
        if (apple) {
            for (const Pattern &pattern : accessibilityPatterns()) {
                for (const QString &needle : pattern.texts)
                    signals_.accessibility.*pattern.field += needles.of(counts, needle);
            }
            if (std::any_of(forcesLightPatterns().cbegin(), forcesLightPatterns().cend(), contains))
                signals_.accessibility.forcesLight = true;
        }
    }

    // Lists that stayed empty are no evidence.
    for (auto *map : {&signals_.permissionEvidence, &signals_.reasonEvidence}) {
        for (auto it = map->begin(); it != map->end();)
            it = it->isEmpty() ? map->erase(it) : std::next(it);
    }
    // Files of the same name in different folders give equal hints, because evidence() keeps only
    // the file name. The limit of 6 was applied before this, so fewer may remain.
    signals_.signInHints.removeDuplicates();

    // Serves only for the lookup; uiStrings itself keeps the order of first appearance. Texts are
    // compared after trimming, and only those kept count towards the limit of 400.
    QSet<QString> seen;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString text = Text::trimmed(candidate);
        if (!keepsInterfaceText(text) || seen.contains(text))
            continue;
        seen.insert(text);
        signals_.uiStrings.append(text);
        if (signals_.uiStrings.size() >= 400)
            break;
    }
    return signals_;
}

} // namespace CodeScanner
