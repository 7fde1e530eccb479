#pragma once

#include "app/Fixtures.h"

#include <optional>

class ProjectRecord;

// The sidebar's badge of preview & apply: how many changes wait to be sent.
namespace PreviewBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(ProjectRecord &project);
} // namespace PreviewBadge
