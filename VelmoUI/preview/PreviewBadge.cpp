#include "preview/PreviewBadge.h"

#include "PendingChangeList.h"

namespace PreviewBadge {

std::optional<Fixtures::Badge> sidebar(ProjectRecord &project)
{
    const qsizetype n = pendingChanges(&project).size();
    if (n == 0)
        return std::nullopt;
    return Fixtures::Badge::count(n, Fixtures::BadgeStyle::todo);
}

} // namespace PreviewBadge
