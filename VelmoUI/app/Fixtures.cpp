#include "app/Fixtures.h"

const AppSummary &Fixtures::FoodCal::summary()
{
    static const AppSummary sample{
        .name = QStringLiteral("FoodCal"),
        .initial = QStringLiteral("F"),
        .colorHex = QStringLiteral("#FF6B4A"),
        .iconData = std::nullopt,
        .meta = QStringLiteral("iOS 2.4 \u00B7 en-US"),
        .locale = QStringLiteral("en-US"),
        .localeName = QStringLiteral("English (U.S.)"),
        .localeReadiness = 47,
        // The sample scorecard's score.
        .score = 68,
    };
    return sample;
}
