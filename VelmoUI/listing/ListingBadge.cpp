#include "listing/ListingBadge.h"

#include "audit/AuditBadge.h"

#include <QSet>

namespace ListingBadge {

std::optional<Fixtures::Badge> sidebar(const QList<Finding> &openFindings)
{
    QSet<ListingFieldKey> fields;
    bool blocked = false;
    for (const Finding &finding : openFindings) {
        if (finding.target && finding.target->kind() == EditTarget::Kind::field)
            fields.insert(finding.target->fieldKey());
        // A blocker anywhere but the screenshots marks the listing, whatever section fixes it.
        if (AuditBadge::isBlocking(finding) && finding.target && !AuditBadge::targetsScreenshots(finding))
            blocked = true;
    }
    if (fields.isEmpty())
        return std::nullopt;
    return Fixtures::Badge::count(fields.size(), blocked ? Fixtures::BadgeStyle::action : Fixtures::BadgeStyle::todo);
}

} // namespace ListingBadge
