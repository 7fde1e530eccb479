/*
 * Reduces a scorecard to the sidebar's badge and the list of open findings, and answers yes-or-no
 * questions about a single finding.
 */
#include "audit/AuditBadge.h"

namespace AuditBadge {

std::optional<Fixtures::Badge> sidebar(const Scorecard &card)
{
    return Fixtures::Badge::count(card.score(),
                                  card.blockers().isEmpty() ? Fixtures::BadgeStyle::info : Fixtures::BadgeStyle::action);
}

QList<Finding> openFindings(const Scorecard &card)
{
    QList<Finding> open;
    for (const Finding &finding : card.findings) {
        // Blocking findings stay in, and the card's order is kept.
        if (finding.type != FindingType::experiment && !finding.outOfDate)
            open.append(finding);
    }
    return open;
}

bool isBlocking(const Finding &finding)
{
    return finding.type == FindingType::blocking;
}

bool targetsScreenshots(const Finding &finding)
{
    // A finding without a target gives false before its kind is read.
    return finding.target && finding.target->kind() == EditTarget::Kind::screenshots;
}

} // namespace AuditBadge
