#pragma once

#include "app/Fixtures.h"

#include "audit/Scorecard.h"

#include <optional>

// The sidebar's badge of the screenshots: the open findings about them, marked when one blocks.
namespace ScreenshotsBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const QList<Finding> &openFindings);
} // namespace ScreenshotsBadge
