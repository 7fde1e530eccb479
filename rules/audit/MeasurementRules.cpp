/*
 * Produces advice about whether the effect of a listing change could be measured later. The two
 * checks are independent, so the returned list holds zero, one or two findings, baseline first.
 * Both go through measurementOpportunity, so they carry no hold text and do not block a
 * submission.
 */
#include "audit/AuditEngine.h"
#include "audit/RuleFinding.h"

#include "listing/KeywordField.h"
#include "text/Phrase.h"

namespace {

constexpr RuleFinding measurementOpportunity{FindingType::opportunity, ScoreCategory::measurement};

} // namespace

QList<Finding> AuditEngine::measurementFindings(const ListingContext &primary,
                                                const std::optional<AuditInput::Market> &market)
{
    QList<Finding> out;
    // An engaged market with an empty term list counts the same as no market at all. The order of
    // the test matters, because market may only be dereferenced once it is known to hold a value.
    if (!market || market->terms.isEmpty()) {
        out << measurementOpportunity({.id = QStringLiteral("M-baseline"),
                            .area = QStringLiteral("Keyword baseline"),
                            .title = QStringLiteral("No keyword baseline yet"),
                            .points = 2,
                            .detail = QStringLiteral("Without today's ranks and demand you can't tell whether a "
                                                     "change helped."),
                            .evidence = {QStringLiteral("No keyword research saved")},
                            .why = QStringLiteral("Research is free and takes a few seconds."),
                            .fixLabel = QStringLiteral("Run research"),
                            .target = EditTarget::keywordResearch()});
    }
    const KeywordFieldAnalysis analysis = KeywordFieldAnalysis::analyze(primary.value(ListingFieldKey::keywords),
                                                                        primary.value(ListingFieldKey::name),
                                                                        primary.value(ListingFieldKey::subtitle));
    // The count comes from the analyzed terms, not from the raw length of the keyword field. With
    // 4 terms the finding is added, with 5 it is not.
    const qsizetype n = analysis.terms.size();
    if (n < 5) {
        out << measurementOpportunity({.id = QStringLiteral("M-terms"),
                            .area = QStringLiteral("Keywords"),
                            .title = QStringLiteral("Fewer than 5 target terms to track"),
                            .points = 3,
                            .detail = QStringLiteral("You can only learn what's working if you know which terms "
                                                     "you're aiming at."),
                            .evidence = {Phrase::counted(n, u"term") + QStringLiteral(" in the keyword field")},
                            .why = QStringLiteral("A short target list makes after-launch checks meaningful."),
                            .target = EditTarget::field(ListingFieldKey::keywords)});
    }
    return out;
}
