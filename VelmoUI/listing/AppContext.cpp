/*
 * Builds the app description that goes along with assistant tasks from the stored listing, the
 * project record and its market. build() gathers the facts for one locale and caps the keyword and
 * competitor lists. fieldHelp() starts from that result and, for the primary locale, adds
 * researched terms to the keywords. similarLine() and languageLines() turn competitors and locales
 * into single lines of text. No state is kept between calls, and both builders need a project that
 * is not null.
 */
#include "listing/AppContext.h"

#include "app/AuditPayload.h"
#include "app/LocaleNames.h"
#include "listing/ListingRows.h"

#include "AuditInputs.h"
#include "CodeLink.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "StoreApp.h"
#include "audit/AuditEngine.h"
#include "text/Text.h"

#include <algorithm>

namespace AppContext {

namespace {

// Covers the Unicode line ends besides \n. A \r\n pair counts as two breaks with an empty line
// between, which similarLine() passes over as too short.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

QStringList keywordPieces(const QString &field)
{
    QStringList pieces;
    for (const QString &piece : field.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Checked before appending, so at most 30 pieces come back and the rest of the field is
        // dropped. Empty parts are skipped by the split and do not count: "a,,b" gives two pieces.
        if (pieces.size() >= 30)
            break;
        pieces.append(Text::trimmedWhitespace(piece));
    }
    return pieces;
}

} // namespace

NobiAppContext build(ProjectStore &store, ProjectRecord *project, const QString &localeCode)
{
    // Subtitle and description fall back to the primary locale when this locale has none, and the
    // description then to the app story. Name and keywords are taken from the requested locale
    // without such a fallback.
    const QString primary = project->primaryLocale();
    QString subtitle = store.value(project, ListingFieldKey::subtitle, localeCode);
    if (subtitle.isEmpty())
        subtitle = store.value(project, ListingFieldKey::subtitle, primary);
    QString about = store.value(project, ListingFieldKey::description, localeCode);
    if (about.isEmpty())
        about = store.value(project, ListingFieldKey::description, primary);
    if (about.isEmpty())
        about = project->appStory().value_or(QString());

    QStringList similar;
    // The first five visible competitors are used, in the order the market returns them.
    for (const StoreApp &app : project->market().visibleCompetitors()) {
        if (similar.size() >= 5)
            break;
        similar.append(similarLine(app));
    }
    return NobiAppContext(store.value(project, ListingFieldKey::name, localeCode),
                          project->primaryCategory().value_or(QString()), localeCode, assistantFacts(*project),
                          keywordPieces(store.value(project, ListingFieldKey::keywords, localeCode)), subtitle,
                          project->platform() == QLatin1String("macOS") ? QStringLiteral("macOS") : QStringLiteral("iOS"),
                          about, AuditPayload::productLines(*project, 8, false), similar, languageLines(*project));
}

NobiAppContext fieldHelp(ProjectStore &store, ProjectRecord *project, const QString &localeCode)
{
    NobiAppContext context = build(store, project, localeCode);
    // Other locales, and projects without market input, get the plain result of build().
    if (localeCode != project->primaryLocale())
        return context;
    const std::optional<AuditInput::Market> market = marketInput(store, project);
    if (!market)
        return context;
    // The fields are joined with a space so that the last word of one does not run into the first
    // word of the next when terms are looked up.
    const QString text = QStringList{store.value(project, ListingFieldKey::name, localeCode),
                                     store.value(project, ListingFieldKey::subtitle, localeCode),
                                     store.value(project, ListingFieldKey::keywords, localeCode),
                                     store.value(project, ListingFieldKey::description, localeCode)}
                             .join(QLatin1Char(' '));
    QList<AuditInput::Market::Term> terms;
    for (const AuditInput::Market::Term &term : market->terms) {
        // A term without a demand is left out here, which is what allows the sort and the loop
        // below to dereference demand unchecked.
        if (term.demand && termAppears(term, text))
            terms.append(term);
    }
    // Highest demand first; the stable sort leaves terms of equal demand in market order.
    std::stable_sort(terms.begin(), terms.end(), [](const auto &a, const auto &b) { return *a.demand > *b.demand; });
    QStringList keywords = context.keywords();
    // At most 12 terms follow the listing's own keywords, each written like "timer (demand 62)".
    // With the cap of 30 in keywordPieces() the list ends at 42 entries or fewer.
    for (qsizetype i = 0; i < std::min<qsizetype>(terms.size(), 12); ++i)
        keywords.append(terms[i].term + QStringLiteral(" (demand ") + QString::number(*terms[i].demand) + QLatin1Char(')'));
    return context.replacing(std::nullopt, keywords);
}

QString similarLine(const StoreApp &app)
{
    const QString head = app.name + QStringLiteral(" by ") + app.seller + QStringLiteral(" (") + app.genre + QLatin1Char(')');
    std::optional<QString> telling;
    qsizetype start = 0;
    const QString &text = app.description;
    // Runs one step past the last character so that a final line without a line break is examined
    // too. The first trimmed line of at least 20 characters is taken.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        const QString line = Text::trimmedWhitespace(QStringView(text).sliced(start, i - start));
        start = i + 1;
        if (Text::characterCount(line) > 19) {
            telling = line;
            break;
        }
    }
    const qsizetype headLength = Text::characterCount(head);
    // The 2 is the ": " between head and line. A head of 40 characters leaves 158; a longer line
    // is cut to 157 and gets an ellipsis, so 40 + 2 + 157 + 1 is exactly 200. With 30 or less
    // left, the head stands alone.
    const qsizetype room = 200 - headLength - 2;
    if (!telling || room <= 30)
        return head;
    if (Text::characterCount(*telling) > room)
        return head + QStringLiteral(": ") + Text::prefix(*telling, 197 - headLength) + QStringLiteral("\u2026");
    return head + QStringLiteral(": ") + *telling;
}

QStringList languageLines(ProjectRecord &project)
{
    const QString primary = project.primaryLocale();
    QStringList lines;
    for (const QString &code : ListingRows::localeCodes(project)) {
        const QString name = LocaleNames::englishName(code);
        // A locale whose English name is just its code is written once instead of twice.
        QString line = name == code ? code : name + QLatin1Char(' ') + code;
        if (code == primary)
            line += QStringLiteral(" (primary)");
        lines.append(line);
    }
    return lines;
}

} // namespace AppContext
