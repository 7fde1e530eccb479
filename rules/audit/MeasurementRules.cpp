#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"

namespace {

constexpr RuleFinding opportunity{FindingType::opportunity, ScoreCategory::measurement};

} // namespace

QList<Finding> AuditEngine::measurementFindings(const ListingContext &primary,
                                                const std::optional<AuditInput::Market> &market)
{
    QList<Finding> out;
    if (!market || market->terms.isEmpty()) {
        out << opportunity(QStringLiteral("M-baseline"), QStringLiteral("Keyword baseline"),
                           QStringLiteral("No keyword baseline yet"), 2,
                           QStringLiteral("Without today's ranks and demand you can't tell whether a change helped."),
                           {QStringLiteral("No keyword research saved")},
                           QStringLiteral("Research is free and takes a few seconds."), QStringLiteral("Run research"),
                           EditTarget::keywordResearch());
    }
    const KeywordFieldAnalysis analysis = KeywordFieldAnalysis::analyze(primary.value(ListingFieldKey::keywords),
                                                                        primary.value(ListingFieldKey::name),
                                                                        primary.value(ListingFieldKey::subtitle));
    const qsizetype n = analysis.terms.size();
    if (n < 5) {
        out << opportunity(QStringLiteral("M-terms"), QStringLiteral("Keywords"),
                           QStringLiteral("Fewer than 5 target terms to track"), 3,
                           QStringLiteral("You can only learn what's working if you know which terms you're aiming at."),
                           {QString::number(n) + QStringLiteral(" terms in the keyword field")},
                           QStringLiteral("A short target list makes after-launch checks meaningful."), std::nullopt,
                           EditTarget::field(ListingFieldKey::keywords));
    }
    return out;
}
