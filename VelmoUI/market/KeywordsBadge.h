#pragma once

#include "app/Fixtures.h"

#include <optional>

// The sidebar's badge of the keywords: the keyword gaps research found, as a dot.
namespace KeywordsBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(qsizetype gaps);
} // namespace KeywordsBadge
