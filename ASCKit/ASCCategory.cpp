/*
 * Turns category ids into display names through a small table, with state wording for the rest,
 * and turns names back into ids by text rules alone.
 */
#include "ASCCategory.h"

#include "StateWording.h"
#include "TextTable.h"

#include <QStringList>

namespace ASCCategory {

namespace {

// Each name must lead back to its id through id(): "Photo & Video" becomes "PHOTO & VIDEO", then
// "PHOTO_AND_VIDEO".
constexpr TextPair categoryTable[] = {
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
    if (auto tabled = valueFor(categoryTable, categoryID))
        return *tabled;
    return StateWording::stateTitle(categoryID);
}

QString id(const QString &displayName)
{
    // " & " goes first, so that its blanks don't become underscores around a kept "&".
    return displayName.toUpper().replace(QStringLiteral(" & "), QStringLiteral("_AND_")).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace ASCCategory
