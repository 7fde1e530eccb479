#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"
#include "text/Text.h"

#include <algorithm>

namespace {

using Term = AuditInput::Market::Term;

const QString kOpen = QStringLiteral("\u201C");
const QString kClose = QStringLiteral("\u201D");

constexpr RuleFinding searchTermOpportunity{FindingType::opportunity, ScoreCategory::discoverability};

QSet<QString> tokenSet(const QString &text)
{
    const QStringList tokens = termTokens(text);
    return QSet<QString>(tokens.cbegin(), tokens.cend());
}

// The name up to its first separator: the part people know the app by.
QString brandOf(const QString &name)
{
    static const QList<QChar> separators{u':', u'-', QChar(0x2013), QChar(0x2014), u'|'};
    qsizetype cut = name.size();
    for (QChar c : separators) {
        const qsizetype at = name.indexOf(c);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    return name.left(cut);
}

QString rankLine(const Term &term)
{
    QString line = kOpen + term.term + kClose + QStringLiteral(": ")
        + (term.rank ? QStringLiteral("#") + QString::number(*term.rank) : QStringLiteral("not in top 200"));
    if (term.demand)
        line += QStringLiteral(" \u00B7 demand ") + QString::number(*term.demand);
    if (term.rivals > 0)
        line += QStringLiteral(" \u00B7 in ") + QString::number(term.rivals)
            + (term.rivals == 1 ? QStringLiteral(" rival title") : QStringLiteral(" rival titles"));
    return line;
}

} // namespace

QList<Finding> AuditEngine::searchTermFindings(const ListingContext &primary,
                                               const std::optional<AuditInput::Market> &market,
                                               const AuditDateFormat &dates)
{
    QList<Finding> out;
    if (!market || market->terms.size() < 3)
        return out;

    const QString name = primary.value(ListingFieldKey::name);
    const QString subtitle = primary.value(ListingFieldKey::subtitle);
    const QString space = QStringLiteral(" ");
    const QSet<QString> listingTokens = tokenSet(name + space + subtitle + space
                                                 + primary.value(ListingFieldKey::keywords) + space
                                                 + primary.value(ListingFieldKey::description));
    const QStringList brandList = indexWords(brandOf(name));
    const QSet<QString> brandWords(brandList.cbegin(), brandList.cend());

    QList<Term> targeted;
    for (const Term &term : market->terms) {
        const QStringList words = indexWords(term.term);
        if (words.isEmpty())
            continue;
        if (!brandWords.isEmpty()
            && std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return brandWords.contains(w); }))
            continue;
        if (termAppears(term.term, term.rivals, listingTokens))
            targeted << term;
    }

    // Terms that matter rank poorly.
    QList<Term> matter;
    for (const Term &t : std::as_const(targeted))
        if ((t.demand && *t.demand >= 25) || t.rivals >= 2)
            matter << t;
    const auto weight = [](const Term &t) { return qint64(t.rivals) * 15 + t.demand.value_or(0); };
    std::stable_sort(matter.begin(), matter.end(), [&](const Term &a, const Term &b) { return weight(a) > weight(b); });
    const qsizetype topTen = std::count_if(matter.cbegin(), matter.cend(),
                                           [](const Term &t) { return t.rank && *t.rank <= 10; });
    if (matter.size() >= 2 && topTen * 2 < matter.size()) {
        QStringList evidence;
        for (const Term &t : matter.mid(0, 6))
            evidence << rankLine(t);
        evidence << QStringLiteral("Observed in the ") + Text::uppered(market->storefront) + QStringLiteral(" store, ")
                + dates.abbreviatedDate(primary.now);
        out << searchTermOpportunity({.id = QStringLiteral("D-rank"),
                            .area = QStringLiteral("Search rank"),
                            .title = QStringLiteral("Top 10 for ") + QString::number(topTen) + QStringLiteral(" of ")
                                     + QString::number(matter.size()) + QStringLiteral(" phrases that matter"),
                            .points = topTen == 0 ? 6 : 4,
                            .detail = QStringLiteral("These are phrases people search for (App Store autocomplete "
                                                     "suggests them) or that similar apps put in their titles. "
                                                     "Outside the top 10 they bring little traffic."),
                            .evidence = evidence,
                            .why = QStringLiteral("Rank is observed from public search, so it varies by device and "
                                                  "person."),
                            .fixLabel = QStringLiteral("Review keywords"),
                            .target = EditTarget::keywordResearch()});
    }

    // Targeted terms nobody searches.
    QList<Term> known;
    for (const Term &t : std::as_const(targeted))
        if (t.demand)
            known << t;
    QList<Term> low;
    for (const Term &t : std::as_const(known))
        if (*t.demand < 20)
            low << t;
    if (known.size() >= 3 && low.size() * 2 >= known.size()) {
        QStringList evidence;
        for (const Term &t : low.mid(0, 6))
            evidence << kOpen + t.term + kClose + QStringLiteral(": demand ") + QString::number(*t.demand)
                    + QStringLiteral("/100 (estimate)");
        out << searchTermOpportunity({.id = QStringLiteral("D-demand"),
                            .area = QStringLiteral("Keyword demand"),
                            .title = QString::number(low.size()) + QStringLiteral(" of ")
                                     + QString::number(known.size())
                                     + QStringLiteral(" terms show little search demand"),
                            .points = 3,
                            .detail = QStringLiteral("App Store autocomplete barely suggests them, so few people "
                                                     "type them. Swap the weakest for terms people search."),
                            .evidence = evidence,
                            .why = QStringLiteral("Demand is estimated from autocomplete, not Apple's search volume."),
                            .fixLabel = QStringLiteral("Find better terms"),
                            .target = EditTarget::keywordResearch()});
    }

    // The strongest terms are missing from the title.
    QList<Term> byDemand = known;
    std::stable_sort(byDemand.begin(), byDemand.end(), [](const Term &a, const Term &b) { return *a.demand > *b.demand; });
    const QList<Term> leaders = byDemand.mid(0, 3);
    const QSet<QString> titleTokens = tokenSet(name + space + subtitle);
    const bool anyCovered = !titleTokens.isEmpty() && std::any_of(leaders.cbegin(), leaders.cend(), [&](const Term &t) {
        const QStringList words = termTokens(t.term);
        return std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return titleTokens.contains(w); });
    });
    if (known.size() >= 2 && !anyCovered) {
        QStringList quoted;
        QStringList evidence;
        for (const Term &t : leaders) {
            quoted << kOpen + t.term + kClose;
            evidence << kOpen + t.term + kClose + QStringLiteral(": demand ") + QString::number(*t.demand)
                    + QStringLiteral("/100");
        }
        out << searchTermOpportunity({.id = QStringLiteral("D-title-terms"),
                            .area = QStringLiteral("Name + subtitle"),
                            .title = QStringLiteral("Your strongest terms aren't in the name or subtitle"),
                            .points = 4,
                            .detail = QStringLiteral("The name and subtitle carry the most ranking weight. Work at "
                                                     "least one of your highest-demand searches into them: ")
                                      + quoted.join(QStringLiteral(", ")) + QStringLiteral("."),
                            .evidence = evidence,
                            .why = QStringLiteral("Title and subtitle words rank more strongly than keyword-field "
                                                  "words."),
                            .fixLabel = QStringLiteral("Rework the subtitle"),
                            .target = EditTarget::field(ListingFieldKey::subtitle)});
    }

    // Competitor phrases the listing lacks.
    if (market->gaps.size() >= 3) {
        QHash<QString, Term> lookup;
        for (const Term &t : market->terms) {
            const QString key = Text::lowered(t.term);
            if (!lookup.contains(key))
                lookup.insert(key, t);
        }
        QStringList evidence;
        for (const QString &gap : market->gaps.mid(0, 12)) {
            QString line = kOpen + gap + kClose;
            const auto it = lookup.constFind(gap);
            if (it != lookup.constEnd() && it->demand)
                line += QStringLiteral(" \u00B7 demand ") + QString::number(*it->demand);
            evidence << line;
        }
        out << searchTermOpportunity({.id = QStringLiteral("D-gaps"),
                            .area = QStringLiteral("Competitor gaps"),
                            .title = QString::number(market->gaps.size())
                                     + QStringLiteral(" phrases rivals use that you don't"),
                            .points = 2,
                            .detail = QStringLiteral("Similar apps put these phrases in their titles; they relate "
                                                     "to what your app does, and your name, subtitle and keyword "
                                                     "field don't cover them."),
                            .evidence = evidence,
                            .why = QStringLiteral("Phrases come from the titles of the similar apps you kept, and "
                                                  "must relate to your own description."),
                            .fixLabel = QStringLiteral("See gaps"),
                            .target = EditTarget::keywordResearch()});
    }
    return out;
}
