#include "CommerceDetail.h"

#include <cmath>

CommerceDetail::ReviewScreenshot CommerceDetail::ReviewScreenshot::fromResource(const Resource &resource)
{
    ReviewScreenshot shot{.id = resource.id, .fileName = resource.string(QStringLiteral("fileName"))};
    if (const auto delivery = resource.attribute(QStringLiteral("assetDeliveryState"))) {
        if (const auto state = delivery->member(QStringLiteral("state")))
            shot.state = state->stringValue();
    }
    const auto asset = resource.attribute(QStringLiteral("imageAsset"));
    if (!asset || asset->kind() != JSONValue::Kind::object)
        return shot;
    const auto number = [&](const char *name) -> std::optional<qint64> {
        const auto member = asset->member(QLatin1String(name));
        return member ? member->intValue() : std::nullopt;
    };
    shot.width = number("width");
    shot.height = number("height");
    const auto templateURL = asset->member(QStringLiteral("templateUrl"));
    const auto text = templateURL ? templateURL->stringValue() : std::nullopt;
    if (!text || !shot.width || !shot.height || *shot.width <= 0)
        return shot;
    const double previewHeight = std::trunc(double(*shot.height) * 600.0 / double(*shot.width));
    // A height that no integer holds gives no address.
    if (!(std::fabs(previewHeight) < 9.0e18))
        return shot;
    QString address = *text;
    address.replace(QStringLiteral("{w}"), QStringLiteral("600"));
    address.replace(QStringLiteral("{h}"), QString::number(qint64(previewHeight)));
    address.replace(QStringLiteral("{f}"), QStringLiteral("png"));
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.isEmpty())
        shot.imageURL = url;
    return shot;
}

QStringList CommerceDetail::missingForReview() const
{
    QStringList missing;
    if (localizations.isEmpty())
        missing.append(QStringLiteral("A localization (display name ≤ 30, description ≤ 45)"));
    if (!hasPriceSchedule && !price)
        missing.append(QStringLiteral("A price"));
    if (!hasAvailability)
        missing.append(QStringLiteral("Availability (which countries)"));
    if (!reviewScreenshot)
        missing.append(QStringLiteral("A review screenshot of the purchase in your app"));
    return missing;
}
