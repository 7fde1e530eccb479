#include "CustomProductPage.h"

bool CustomProductPage::Localization::operator==(const Localization &other) const
{
    if (id != other.id || locale != other.locale || promotionalText != other.promotionalText
        || screenshotSets.size() != other.screenshotSets.size())
        return false;
    for (qsizetype index = 0; index < screenshotSets.size(); ++index) {
        if (screenshotSets.at(index).id != other.screenshotSets.at(index).id)
            return false;
    }
    return true;
}

QString CustomProductPage::stateLabel() const
{
    if (!state)
        return QStringLiteral("Unknown");
    if (*state == QLatin1String("PREPARE_FOR_SUBMISSION"))
        return QStringLiteral("Draft in App Store Connect");
    if (*state == QLatin1String("READY_FOR_REVIEW"))
        return QStringLiteral("Ready to submit");
    if (*state == QLatin1String("WAITING_FOR_REVIEW"))
        return QStringLiteral("Waiting for review");
    if (*state == QLatin1String("IN_REVIEW"))
        return QStringLiteral("In review");
    if (*state == QLatin1String("ACCEPTED") || *state == QLatin1String("APPROVED"))
        return visible ? QStringLiteral("Live") : QStringLiteral("Approved · hidden");
    if (*state == QLatin1String("REJECTED"))
        return QStringLiteral("Rejected");
    if (*state == QLatin1String("REPLACED_WITH_NEW_VERSION"))
        return QStringLiteral("Replaced");
    return *state;
}

bool CustomProductPage::isEditable() const
{
    return state == QLatin1String("PREPARE_FOR_SUBMISSION") || state == QLatin1String("READY_FOR_REVIEW")
           || state == QLatin1String("REJECTED");
}
