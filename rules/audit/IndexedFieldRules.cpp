#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"
#include "listing/ListingRules.h"
#include "text/Text.h"

#include <algorithm>

namespace {

constexpr RuleFinding opportunity{FindingType::opportunity, ScoreCategory::discoverability};

} // namespace

QList<Finding> AuditEngine::indexedFieldFindings(const ListingContext &primary)
{
    QList<Finding> out;
    const QString name = primary.value(ListingFieldKey::name);
    const QString subtitle = primary.value(ListingFieldKey::subtitle);
    const QString keywords = primary.value(ListingFieldKey::keywords);
    const QString category = primary.value(ListingFieldKey::category);

    if (const auto word = claimWord(name + QStringLiteral(" ") + subtitle)) {
        out << opportunity(QStringLiteral("D-claim"), QStringLiteral("Name"),
                           QStringLiteral("\u201C") + *word + QStringLiteral("\u201D in the name or subtitle"), 2,
                           QStringLiteral("Superlatives and price words in indexed fields invite a Guideline 2.3.7 "
                                          "rejection and waste search space."),
                           {QStringLiteral("Found \u201C") + *word + QStringLiteral("\u201D")},
                           QStringLiteral("Apple treats unverifiable claims in the name as misleading."),
                           QStringLiteral("Remove it"), EditTarget::field(ListingFieldKey::name));
    }

    if (Text::trimmedWhitespace(subtitle).isEmpty()) {
        out << opportunity(QStringLiteral("D-subtitle-empty"), QStringLiteral("Subtitle"), QStringLiteral("No subtitle"), 4,
                           QStringLiteral("The subtitle is your second indexed line and the second-most-read text on "
                                          "the search card."),
                           {QStringLiteral("Subtitle: empty"), QStringLiteral("30 indexed characters unused")},
                           QStringLiteral("Free search space and a free promise."), QStringLiteral("Write one"),
                           EditTarget::field(ListingFieldKey::subtitle));
    } else {
        const qsizetype n = Text::characterCount(subtitle);
        if (n <= 17) {
            const QString count = QString::number(n);
            out << opportunity(QStringLiteral("D-subtitle-short"), QStringLiteral("Subtitle"),
                               QStringLiteral("Subtitle leaves space unused"), 2,
                               count + QStringLiteral(" / 30 characters. The rest is indexed search space."),
                               {count + QStringLiteral(" / 30 characters used")},
                               QStringLiteral("Every indexed character is a chance to be found."), std::nullopt,
                               EditTarget::field(ListingFieldKey::subtitle));
        }
        if (indexWords(subtitle) == indexWords(name)) {
            out << opportunity(QStringLiteral("D-subtitle-repeat"), QStringLiteral("Subtitle"),
                               QStringLiteral("Subtitle repeats the name"), 2,
                               QStringLiteral("Repeated words are indexed once; new words in the subtitle earn more."),
                               {QStringLiteral("Same words as the name")},
                               QStringLiteral("Duplication doesn't add ranking."), std::nullopt,
                               EditTarget::field(ListingFieldKey::subtitle));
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
        out << opportunity(QStringLiteral("D-keywords-waste"), QStringLiteral("Keyword field"),
                           QStringLiteral("Keyword field wastes ") + QString::number(wasted) + QStringLiteral(" bytes"),
                           points, QStringLiteral("Repeats, noise words and spaces use bytes that could hold new terms."),
                           evidence,
                           QStringLiteral("Apple indexes your name and subtitle already, so repeating them here is waste."),
                           std::nullopt, EditTarget::field(ListingFieldKey::keywords));
    }
    if (!keywords.isEmpty() && analysis.bytes <= 85) {
        out << opportunity(QStringLiteral("D-keywords-unused"), QStringLiteral("Keyword field"),
                           QString::number(100 - analysis.bytes) + QStringLiteral(" keyword bytes unused"), 2,
                           QStringLiteral("Room for two or three more terms."),
                           {QString::number(analysis.bytes) + QStringLiteral(" / 100 bytes")},
                           QStringLiteral("Unused bytes are free reach."), std::nullopt,
                           EditTarget::field(ListingFieldKey::keywords));
    }

    if (!category.isEmpty() && !category.contains(QStringLiteral(" \u00B7 "))) {
        out << opportunity(QStringLiteral("D-secondary-category"), QStringLiteral("Category"),
                           QStringLiteral("No secondary category"), 1,
                           QStringLiteral("A secondary category is free extra browse placement."),
                           {QStringLiteral("Secondary: none")},
                           QStringLiteral("It costs nothing and can't hurt your primary."), std::nullopt,
                           EditTarget::field(ListingFieldKey::category));
    }
    return out;
}
