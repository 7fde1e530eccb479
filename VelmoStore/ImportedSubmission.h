#pragma once

#include "ImportedListing.h"

#include <optional>

class ProjectRecord;

// The submission facts stored at the last import; none when absent or unreadable.
[[nodiscard]] std::optional<ImportedListing::Submission> importedSubmission(const ProjectRecord &project);
