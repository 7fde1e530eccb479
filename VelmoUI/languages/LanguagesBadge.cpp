#include "languages/LanguagesBadge.h"

#include "ProjectRecord.h"

namespace LanguagesBadge {

std::optional<Fixtures::Badge> sidebar(ProjectRecord &project)
{
    return Fixtures::Badge::count(project.locales().size(), Fixtures::BadgeStyle::info);
}

} // namespace LanguagesBadge
