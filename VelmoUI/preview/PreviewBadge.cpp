#include "preview/PreviewBadge.h"


namespace PreviewBadge {

std::optional<Fixtures::Badge> sidebar(const QList<PendingChange> &pending)
{
    const qsizetype n = pending.size();
    if (n == 0)
        return std::nullopt;
    return Fixtures::Badge::count(n, Fixtures::BadgeStyle::todo);
}

} // namespace PreviewBadge
