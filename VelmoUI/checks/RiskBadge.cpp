#include "checks/RiskBadge.h"

namespace RiskBadge {

std::optional<Fixtures::Badge> sidebar(const QList<int> &levels)
{
    qsizetype n = 0;
    bool likely = false;
    for (int level : levels) {
        if (level >= 2) {
            ++n;
            likely = likely || level >= 3;
        }
    }
    if (n == 0)
        return std::nullopt;
    return Fixtures::Badge::count(n, likely ? Fixtures::BadgeStyle::action : Fixtures::BadgeStyle::todo);
}

} // namespace RiskBadge
