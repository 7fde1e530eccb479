#pragma once

#include "audit/AuditInput.h"

#include <optional>

class ProjectRecord;

// What the linked code tells the audit, read from the stored scan, the project's locales and
// App Store Connect state, and the last import's commerce and submission facts. None without a
// readable stored scan.
[[nodiscard]] std::optional<AuditInput::Code> codeAuditInput(ProjectRecord &project);
