#pragma once

#include "app/Fixtures.h"

#include <optional>

class ProjectRecord;

// The sidebar's badge of the languages: how many locales the project has.
namespace LanguagesBadge {
[[nodiscard]] std::optional<Fixtures::Badge> sidebar(ProjectRecord &project);
} // namespace LanguagesBadge
