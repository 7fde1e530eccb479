/*
 * Stamps a rule family's type and category onto a finding, overwriting whatever the caller put in
 * them.
 */
#include "audit/RuleFinding.h"

Finding RuleFinding::operator()(Finding finding) const
{
    static const QString hold =
        QStringLiteral("This one's Apple's rule, not my taste. Fix it and I'll re-check instantly.");
    finding.type = type;
    finding.category = category;
    if (type == FindingType::blocking)
        finding.hold = hold;
    return finding;
}
