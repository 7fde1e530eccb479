#include "listing/AppStoreCategory.h"

namespace AppStoreCategory {

const QStringList &all()
{
    static const QStringList names{
        QStringLiteral("Books"),         QStringLiteral("Business"),
        QStringLiteral("Developer Tools"), QStringLiteral("Education"),
        QStringLiteral("Entertainment"), QStringLiteral("Finance"),
        QStringLiteral("Food & Drink"),  QStringLiteral("Games"),
        QStringLiteral("Graphics & Design"), QStringLiteral("Health & Fitness"),
        QStringLiteral("Lifestyle"),     QStringLiteral("Kids"),
        QStringLiteral("Magazines & Newspapers"), QStringLiteral("Medical"),
        QStringLiteral("Music"),         QStringLiteral("Navigation"),
        QStringLiteral("News"),          QStringLiteral("Photo & Video"),
        QStringLiteral("Productivity"),  QStringLiteral("Reference"),
        QStringLiteral("Shopping"),      QStringLiteral("Social Networking"),
        QStringLiteral("Sports"),        QStringLiteral("Travel"),
        QStringLiteral("Utilities"),     QStringLiteral("Weather"),
    };
    return names;
}

} // namespace AppStoreCategory
