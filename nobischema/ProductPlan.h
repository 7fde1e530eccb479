#pragma once

#include "NobiAppContext.h"
#include "NobiJSON.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Input of "plan_with_nobi".
struct PlanInput {
    NobiAppContext context;
    QMap<QString, QString> answers;
    QString bundleID; // empty when the project has none
    QStringList locales;
    QStringList existing; // one line per product already in App Store Connect

    [[nodiscard]] QJsonObject toJson() const;
};

// Result of "plan_with_nobi", and the project's stored product plan in exactly that form.
struct PlanResult {
    struct Localization {
        QString locale;
        QString displayName;
        QString description;

        [[nodiscard]] static NobiJSON::Decoded<Localization> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Localization &) const = default;
    };

    // One planned product, identified by `productID`.
    struct Product {
        Product() = default;
        // The review note and the excluded territories start absent.
        Product(QString referenceName, QString productID, QString type, QString displayName, QString description,
                QString duration, QString suggestedPrice, QString introOffer, bool keepExisting,
                QList<Localization> localizations, QStringList problems);

        QString referenceName;
        QString productID;
        QString type;     // "AUTO_RENEWABLE", "NON_CONSUMABLE", "CONSUMABLE", "NON_RENEWING_SUBSCRIPTION"
        QString displayName;
        QString description;
        QString duration; // "ONE_MONTH"…, "NONE" without a period
        QString suggestedPrice;
        QString introOffer;
        bool keepExisting = false;
        QList<Localization> localizations;
        QStringList problems;
        std::optional<QString> reviewNote;
        std::optional<QStringList> excludedTerritories;

        [[nodiscard]] static NobiJSON::Decoded<Product> fromJson(const QJsonValue &value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Product &) const = default;
    };

    QString summary;
    QStringList rationale;
    QStringList tradeoffs;
    QList<Product> products;
    std::optional<QStringList> excludedTerritories;

    [[nodiscard]] static NobiJSON::Decoded<PlanResult> fromJson(const QJsonValue &value);
    // Absent optionals are left out, never written as null.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PlanResult &) const = default;

    // The stored form: the UTF-8 JSON of the plan, no wrapper. Bytes that do not read are no plan.
    [[nodiscard]] static std::optional<PlanResult> fromStored(const QByteArray &bytes);
    [[nodiscard]] QByteArray stored() const;
};
