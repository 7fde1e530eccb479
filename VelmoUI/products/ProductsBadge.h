#pragma once

#include "app/Fixtures.h"

#include <optional>

class ProjectRecord;

// The sidebar's badge of the in-app purchases: how many products the last import brought.
namespace ProductsBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const ProjectRecord &project);
} // namespace ProductsBadge
