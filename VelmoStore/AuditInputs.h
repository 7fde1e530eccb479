#pragma once

#include "audit/AuditInput.h"

#include <optional>

class ProjectRecord;
class ProjectStore;

// The audit input of the listing as App Store Connect holds it (the baseline snapshot); none
// without a baseline.
[[nodiscard]] std::optional<AuditInput> baselineAuditInput(ProjectStore &store, ProjectRecord *project);
