#pragma once

#include "app/Fixtures.h"

#include "audit/Scorecard.h"

#include <optional>

class ProjectRecord;

// The sidebar's badge of the Xcode project: the open code findings, or a check mark when a scan
// found none. Nothing before the first scan.
namespace CodeBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(const ProjectRecord &project, const QList<Finding> &openFindings);
} // namespace CodeBadge
