#pragma once

#include "app/Fixtures.h"

#include <QList>

#include <optional>

// The sidebar's badge of the rejection risk: the rows at level 2 or more, marked when one is
// likely (level 3).
namespace RiskBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const QList<int> &levels);
} // namespace RiskBadge
