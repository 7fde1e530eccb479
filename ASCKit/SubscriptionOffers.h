#pragma once

#include "JSONAPI.h"

#include <QString>
#include <QStringList>

#include <optional>

// One introductory-offer record of a subscription: one offer in one territory.
struct IntroOffer {
    QString id{};
    QString mode{};     // "FREE_TRIAL", "PAY_AS_YOU_GO", "PAY_UP_FRONT"; empty when not given
    QString duration{}; // of one period, "ONE_WEEK"; empty when not given
    qint64 periods = 1;
    std::optional<QString> territory{};
    bool operator==(const IntroOffer &) const = default;

    // Records with equal keys are one offer as the user sees it, over many territories.
    [[nodiscard]] QString groupKey() const;
    [[nodiscard]] static IntroOffer fromResource(const Resource &resource);
};

// An offer code of a subscription.
struct OfferCode {
    QString id{};
    QString name{};
    QString mode{};
    QString duration{};
    qint64 periods = 1;
    QStringList eligibilities{}; // "NEW", "EXPIRED", "EXISTING"
    bool active = true;        // a code that does not say counts as active
    qint64 totalCodes = 0;
    bool operator==(const OfferCode &) const = default;

    [[nodiscard]] static OfferCode fromResource(const Resource &resource);
};

// A batch of single-use codes generated for an offer code.
struct OneTimeUseCodeBatch {
    QString id{};
    qint64 numberOfCodes = 0;
    std::optional<QString> createdDate{};    // as App Store Connect writes it
    std::optional<QString> expirationDate{}; // "yyyy-MM-dd"
    std::optional<QString> environment{};    // "PRODUCTION" or "SANDBOX"
    bool active = true;
    bool operator==(const OneTimeUseCodeBatch &) const = default;

    [[nodiscard]] static OneTimeUseCodeBatch fromResource(const Resource &resource);
};

// A deal shown to people who cancelled a subscription.
struct WinBackOffer {
    QString id{};
    QString name{}; // the reference name
    QString offerID{};
    QString mode{};
    QString duration{};
    qint64 periods = 1;
    std::optional<QString> startDate{};
    std::optional<QString> endDate{};
    bool promoted = false;
    bool operator==(const WinBackOffer &) const = default;

    [[nodiscard]] static WinBackOffer fromResource(const Resource &resource);
};

// The app's billing grace period.
struct GracePeriod {
    QString id{};
    bool optIn = false;
    QString duration = QStringLiteral("SIXTEEN_DAYS");
    QString renewalType = QStringLiteral("ALL_RENEWALS");
    bool operator==(const GracePeriod &) const = default;

    [[nodiscard]] static GracePeriod fromResource(const Resource &resource);
};
