#include "market/KeywordsBadge.h"

namespace KeywordsBadge {

std::optional<Fixtures::Badge> sidebar(qsizetype gaps)
{
    if (gaps == 0)
        return std::nullopt;
    return Fixtures::Badge{
        .text = QString::number(gaps) + (gaps == 1 ? QStringLiteral(" keyword gap") : QStringLiteral(" keyword gaps")),
        .style = Fixtures::BadgeStyle::dot,
    };
}

} // namespace KeywordsBadge
