#pragma once

#include "JSONAPI.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What App Store Connect holds for one in-app purchase or subscription: one read's snapshot.
struct CommerceDetail {
    struct Localization {
        QString id;
        QString locale;
        QString name;
        QString description;
        std::optional<QString> state{};
        bool operator==(const Localization &) const = default;
    };
    struct ReviewScreenshot {
        QString id;
        std::optional<QString> fileName{};
        std::optional<QUrl> imageURL{}; // a preview 600 pixels wide
        std::optional<QString> state{};
        std::optional<qint64> width{};
        std::optional<qint64> height{};
        bool operator==(const ReviewScreenshot &) const = default;

        [[nodiscard]] static ReviewScreenshot fromResource(const Resource &resource);
    };
    struct IntroOffer {
        QString mode;
        QString duration;
        qint64 periods = 1;
        bool operator==(const IntroOffer &) const = default;
    };

    QList<Localization> localizations{};
    std::optional<QString> price{};
    std::optional<QString> currency{};
    // The territory whose price `price` is: an in-app purchase without a United States price shows
    // another territory's.
    std::optional<QString> priceTerritory{};
    bool hasPriceSchedule = false;
    bool hasAvailability = false;
    std::optional<ReviewScreenshot> reviewScreenshot{};
    QList<IntroOffer> introOffers{};
    std::optional<QString> reviewNote{};
    bool operator==(const CommerceDetail &) const = default;

    // What App Review still needs before the product can be submitted, in fixed words.
    [[nodiscard]] QStringList missingForReview() const;
};
