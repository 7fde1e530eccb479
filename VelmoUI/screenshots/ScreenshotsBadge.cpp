#include "screenshots/ScreenshotsBadge.h"

#include "audit/AuditBadge.h"

namespace ScreenshotsBadge {

std::optional<Fixtures::Badge> sidebar(const QList<Finding> &openFindings)
{
    qsizetype n = 0;
    bool blocked = false;
    for (const Finding &finding : openFindings) {
        if (AuditBadge::targetsScreenshots(finding)) {
            ++n;
            blocked = blocked || AuditBadge::isBlocking(finding);
        }
    }
    if (n == 0)
        return std::nullopt;
    return Fixtures::Badge::count(n, blocked ? Fixtures::BadgeStyle::action : Fixtures::BadgeStyle::todo);
}

} // namespace ScreenshotsBadge
