#pragma once

#include "app/Fixtures.h"

#include "audit/Scorecard.h"

#include <optional>

// The sidebar's badge of the audit section: the score, marked while anything blocks.
namespace AuditBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const Scorecard &card);
// The findings a section counts: every one but the experiments and those out of date.
[[nodiscard]] QList<Finding> openFindings(const Scorecard &card);
[[nodiscard]] bool isBlocking(const Finding &finding);
[[nodiscard]] bool targetsScreenshots(const Finding &finding);
} // namespace AuditBadge
