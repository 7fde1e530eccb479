#include "SubscriptionOffers.h"

QString IntroOffer::groupKey() const
{
    return mode + QLatin1Char('|') + duration + QLatin1Char('|') + QString::number(periods);
}

IntroOffer IntroOffer::fromResource(const Resource &resource)
{
    const auto territories = resource.linkages(QStringLiteral("territory"));
    return IntroOffer{.id = resource.id,
                      .mode = resource.string(QStringLiteral("offerMode")).value_or(QString()),
                      .duration = resource.string(QStringLiteral("duration")).value_or(QString()),
                      .periods = resource.integer(QStringLiteral("numberOfPeriods")).value_or(1),
                      .territory = territories.isEmpty() ? std::nullopt : std::optional<QString>(territories.first().id)};
}

OfferCode OfferCode::fromResource(const Resource &resource)
{
    QStringList eligibilities;
    if (const auto listed = resource.attribute(QStringLiteral("customerEligibilities"))) {
        for (const JSONValue &value : listed->arrayValue()) {
            if (const auto text = value.stringValue())
                eligibilities.append(*text);
        }
    }
    return OfferCode{.id = resource.id,
                     .name = resource.string(QStringLiteral("name")).value_or(QString()),
                     .mode = resource.string(QStringLiteral("offerMode")).value_or(QString()),
                     .duration = resource.string(QStringLiteral("duration")).value_or(QString()),
                     .periods = resource.integer(QStringLiteral("numberOfPeriods")).value_or(1),
                     .eligibilities = eligibilities,
                     .active = resource.boolean(QStringLiteral("active")).value_or(true),
                     .totalCodes = resource.integer(QStringLiteral("totalNumberOfCodes")).value_or(0)};
}

OneTimeUseCodeBatch OneTimeUseCodeBatch::fromResource(const Resource &resource)
{
    return OneTimeUseCodeBatch{.id = resource.id,
                               .numberOfCodes = resource.integer(QStringLiteral("numberOfCodes")).value_or(0),
                               .createdDate = resource.string(QStringLiteral("createdDate")),
                               .expirationDate = resource.string(QStringLiteral("expirationDate")),
                               .environment = resource.string(QStringLiteral("environment")),
                               .active = resource.boolean(QStringLiteral("active")).value_or(true)};
}

WinBackOffer WinBackOffer::fromResource(const Resource &resource)
{
    return WinBackOffer{.id = resource.id,
                        .name = resource.string(QStringLiteral("referenceName")).value_or(QString()),
                        .offerID = resource.string(QStringLiteral("offerId")).value_or(QString()),
                        .mode = resource.string(QStringLiteral("offerMode")).value_or(QString()),
                        .duration = resource.string(QStringLiteral("duration")).value_or(QString()),
                        .periods = resource.integer(QStringLiteral("periodCount")).value_or(1),
                        .startDate = resource.string(QStringLiteral("startDate")),
                        .endDate = resource.string(QStringLiteral("endDate")),
                        .promoted = resource.string(QStringLiteral("promotionIntent"))
                                    == QStringLiteral("USE_AUTO_GENERATED_ASSETS")};
}

GracePeriod GracePeriod::fromResource(const Resource &resource)
{
    GracePeriod period{.id = resource.id};
    period.optIn = resource.boolean(QStringLiteral("optIn")).value_or(false);
    period.duration = resource.string(QStringLiteral("duration")).value_or(period.duration);
    period.renewalType = resource.string(QStringLiteral("renewalType")).value_or(period.renewalType);
    return period;
}
