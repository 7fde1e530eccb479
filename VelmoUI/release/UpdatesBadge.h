#pragma once

#include "app/Fixtures.h"

#include "audit/Scorecard.h"

#include <optional>

class ProjectRecord;

// The sidebar's badge of the updates: a version only on this computer, the review's state, what
// waits to be sent, or whether the version is ready to submit.
namespace UpdatesBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(ProjectRecord &project, const Scorecard &card);
} // namespace UpdatesBadge
