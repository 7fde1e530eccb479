#pragma once

#include "app/Fixtures.h"

#include "audit/Scorecard.h"

#include <optional>

// The sidebar's badge of the listing: how many fields have open findings, marked when a blocker
// anywhere but the screenshots is open.
namespace ListingBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const QList<Finding> &openFindings);
} // namespace ListingBadge
