#include "code/CodeBadge.h"

#include "audit/AuditBadge.h"

#include "ProjectRecord.h"

namespace CodeBadge {

std::optional<Fixtures::Badge> sidebar(const ProjectRecord &project, const QList<Finding> &openFindings)
{
    if (!project.codeScanData())
        return std::nullopt;
    qsizetype n = 0;
    bool blocked = false;
    for (const Finding &finding : openFindings) {
        if (finding.id.startsWith(QLatin1String("R-code")) || finding.id.startsWith(QLatin1String("L-code"))) {
            ++n;
            blocked = blocked || AuditBadge::isBlocking(finding);
        }
    }
    if (n == 0)
        return Fixtures::Badge{.text = QStringLiteral("\u2713"), .style = Fixtures::BadgeStyle::info};
    return Fixtures::Badge::count(n, blocked ? Fixtures::BadgeStyle::action : Fixtures::BadgeStyle::todo);
}

} // namespace CodeBadge
