#include "ASCCategory.h"

#include "StateWording.h"

#include <QStringList>

namespace ASCCategory {

namespace {

struct CategoryRow {
    const char16_t *id;
    const char16_t *name;
};

constexpr CategoryRow categoryTable[] = {
    {u"HEALTH_AND_FITNESS", u"Health & Fitness"},
    {u"FOOD_AND_DRINK", u"Food & Drink"},
    {u"GRAPHICS_AND_DESIGN", u"Graphics & Design"},
    {u"PHOTO_AND_VIDEO", u"Photo & Video"},
    {u"MAGAZINES_AND_NEWSPAPERS", u"Magazines & Newspapers"},
    {u"DEVELOPER_TOOLS", u"Developer Tools"},
    {u"SOCIAL_NETWORKING", u"Social Networking"},
};

} // namespace

QString name(const QString &categoryID)
{
    for (const CategoryRow &row : categoryTable) {
        if (categoryID == QStringView(row.id))
            return QString::fromUtf16(row.name);
    }
    return StateWording::stateTitle(categoryID);
}

QString id(const QString &displayName)
{
    for (const CategoryRow &row : categoryTable) {
        if (displayName == QStringView(row.name))
            return QString::fromUtf16(row.id);
    }
    return displayName.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char('_')).toUpper();
}

} // namespace ASCCategory
