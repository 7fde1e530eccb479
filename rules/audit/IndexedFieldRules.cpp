#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"
#include "listing/ListingRules.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <algorithm>

namespace {

constexpr RuleFinding indexedOpportunity{FindingType::opportunity, ScoreCategory::discoverability};

} // namespace

QList<Finding> AuditEngine::indexedFieldFindings(const ListingContext &primary)
{
    QList<Finding> out;
    const QString name = primary.value(ListingFieldKey::name);
    const QString subtitle = primary.value(ListingFieldKey::subtitle);
    const QString keywords = primary.value(ListingFieldKey::keywords);
    const QString category = primary.value(ListingFieldKey::category);

    if (const auto word = claimWord(name + QStringLiteral(" ") + subtitle)) {
        out << indexedOpportunity({.id = QStringLiteral("D-claim"),
                            .area = QStringLiteral("Name"),
                            .title = QStringLiteral("\u201C") + *word
                                     + QStringLiteral("\u201D in the name or subtitle"),
                            .points = 2,
                            .detail = QStringLiteral("Superlatives and price words in indexed fields invite a "
                                                     "Guideline 2.3.7 rejection and waste search space."),
                            .evidence = {QStringLiteral("Found \u201C") + *word + QStringLiteral("\u201D")},
                            .why = QStringLiteral("Apple treats unverifiable claims in the name as misleading."),
                            .fixLabel = QStringLiteral("Remove it"),
                            .target = EditTarget::field(ListingFieldKey::name)});
    }

    if (Text::trimmedWhitespace(subtitle).isEmpty()) {
        out << indexedOpportunity({.id = QStringLiteral("D-subtitle-empty"),
                            .area = QStringLiteral("Subtitle"),
                            .title = QStringLiteral("No subtitle"),
                            .points = 4,
                            .detail = QStringLiteral("The subtitle is your second indexed line and the "
                                                     "second-most-read text on the search card."),
                            .evidence = {QStringLiteral("Subtitle: empty"),
                                         QStringLiteral("30 indexed characters unused")},
                            .why = QStringLiteral("Free search space and a free promise."),
                            .fixLabel = QStringLiteral("Write one"),
                            .target = EditTarget::field(ListingFieldKey::subtitle)});
    } else {
        const qsizetype n = Text::characterCount(subtitle);
        if (n <= 17) {
            const QString count = QString::number(n);
            out << indexedOpportunity({.id = QStringLiteral("D-subtitle-short"),
                                .area = QStringLiteral("Subtitle"),
                                .title = QStringLiteral("Subtitle leaves space unused"),
                                .points = 2,
                                .detail = count + QStringLiteral(" / 30 characters. The rest is indexed search space."),
                                .evidence = {count + QStringLiteral(" / 30 characters used")},
                                .why = QStringLiteral("Every indexed character is a chance to be found."),
                                .target = EditTarget::field(ListingFieldKey::subtitle)});
        }
        if (indexWords(subtitle) == indexWords(name)) {
            out << indexedOpportunity({.id = QStringLiteral("D-subtitle-repeat"),
                                .area = QStringLiteral("Subtitle"),
                                .title = QStringLiteral("Subtitle repeats the name"),
                                .points = 2,
                                .detail = QStringLiteral("Repeated words are indexed once; new words in the "
                                                         "subtitle earn more."),
                                .evidence = {QStringLiteral("Same words as the name")},
                                .why = QStringLiteral("Duplication doesn't add ranking."),
                                .target = EditTarget::field(ListingFieldKey::subtitle)});
        }
    }

    const KeywordFieldAnalysis analysis = KeywordFieldAnalysis::analyze(keywords, name, subtitle);
    const qint64 wasted = analysis.wastedBytes();
    if (wasted > 0) {
        const int points = wasted < 8 ? 1 : int(std::min<qint64>(wasted / 8, 6));
        QStringList evidence{QString::number(analysis.bytes) + QStringLiteral(" / 100 bytes used \u00B7 ")
                             + QString::number(wasted) + QStringLiteral(" wasted")};
        if (!analysis.repeatsIndexed.isEmpty())
            evidence << QStringLiteral("Already indexed: ") + analysis.repeatsIndexed.join(QStringLiteral(", "));
        if (!analysis.noise.isEmpty())
            evidence << QStringLiteral("Ignored or risky: ") + analysis.noise.join(QStringLiteral(", "));
        out << indexedOpportunity({.id = QStringLiteral("D-keywords-waste"),
                            .area = QStringLiteral("Keyword field"),
                            .title = QStringLiteral("Keyword field wastes ") + Phrase::counted(wasted, u"byte"),
                            .points = points,
                            .detail = QStringLiteral("Repeats, noise words and spaces use bytes that could hold new "
                                                     "terms."),
                            .evidence = evidence,
                            .why = QStringLiteral("Apple indexes your name and subtitle already, so repeating them "
                                                  "here is waste."),
                            .target = EditTarget::field(ListingFieldKey::keywords)});
    }
    if (!keywords.isEmpty() && analysis.bytes <= 85) {
        out << indexedOpportunity({.id = QStringLiteral("D-keywords-unused"),
                            .area = QStringLiteral("Keyword field"),
                            .title = QString::number(100 - analysis.bytes) + QStringLiteral(" keyword bytes unused"),
                            .points = 2,
                            .detail = QStringLiteral("Room for two or three more terms."),
                            .evidence = {QString::number(analysis.bytes) + QStringLiteral(" / 100 bytes")},
                            .why = QStringLiteral("Unused bytes are free reach."),
                            .target = EditTarget::field(ListingFieldKey::keywords)});
    }

    if (!category.isEmpty() && !category.contains(QStringLiteral(" \u00B7 "))) {
        out << indexedOpportunity({.id = QStringLiteral("D-secondary-category"),
                            .area = QStringLiteral("Category"),
                            .title = QStringLiteral("No secondary category"),
                            .points = 1,
                            .detail = QStringLiteral("A secondary category is free extra browse placement."),
                            .evidence = {QStringLiteral("Secondary: none")},
                            .why = QStringLiteral("It costs nothing and can't hurt your primary."),
                            .target = EditTarget::field(ListingFieldKey::category)});
    }
    return out;
}
