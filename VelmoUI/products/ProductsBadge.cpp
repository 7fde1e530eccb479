#include "products/ProductsBadge.h"

#include "ImportedListing.h"
#include "ProjectRecord.h"
#include "json/StoredJSON.h"

namespace ProductsBadge {

std::optional<Fixtures::Badge> sidebar(const ProjectRecord &project)
{
    if (!project.commerceData())
        return std::nullopt;
    const std::optional<QJsonArray> array = StoredJSON::decodeArray(*project.commerceData());
    if (!array)
        return std::nullopt;
    const auto items = ImportedListing::CommerceItem::listFromJson(*array);
    const qsizetype n = items ? items->size() : 0;
    if (n == 0)
        return std::nullopt;
    return Fixtures::Badge::count(n, Fixtures::BadgeStyle::info);
}

} // namespace ProductsBadge
