#pragma once

#include "json/StoredJSON.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One import of an app from App Store Connect: a read-only picture of the app at that moment.
// Plain values; only Submission and CommerceItem have a stored JSON form.
struct ImportedListing {
    struct App {
        QString id;
        QString name;
        QString bundleID;
        QString sku;
        QString primaryLocale;

        bool operator==(const App &) const = default;
    };

    struct Version {
        QString id;
        QString versionString;
        QString platform;
        QString state;
        std::optional<QString> copyright;
        bool isEditable = false;
        QString selectionReason;

        bool operator==(const Version &) const = default;
    };

    struct Screenshot {
        QString id;
        std::optional<QString> fileName;
        qint64 width = 0;
        qint64 height = 0;
        std::optional<QString> templateURL;
        std::optional<QString> deliveryState;

        // The asset's address for a width (the stored size when absent) and a file format;
        // the height follows the stored aspect ratio. Absent without a template or a valid URL.
        [[nodiscard]] std::optional<QUrl> imageURL(std::optional<qint64> width, const QString &format) const;

        bool operator==(const Screenshot &) const = default;
    };

    struct ScreenshotSet {
        QString id;
        QString displayType;
        QList<Screenshot> screenshots;

        bool operator==(const ScreenshotSet &) const = default;
    };

    struct Locale {
        QString code;
        std::optional<QString> versionLocalizationID;
        std::optional<QString> infoLocalizationID;
        std::optional<QString> name;
        std::optional<QString> subtitle;
        std::optional<QString> privacyPolicyURL;
        std::optional<QString> description;
        std::optional<QString> keywords;
        std::optional<QString> promotionalText;
        std::optional<QString> whatsNew;
        std::optional<QString> supportURL;
        std::optional<QString> marketingURL;
        QList<ScreenshotSet> screenshotSets;

        bool operator==(const Locale &) const = default;
    };

    struct CommerceItem {
        QString id;
        QString name;
        QString productID;
        QString kind;
        QString state;
        std::optional<QString> period;

        [[nodiscard]] QJsonObject toJson() const;
        // Absent when a required member is missing or null, or any member has the wrong type.
        [[nodiscard]] static StoredJSON::Decoded<CommerceItem> fromJson(const QJsonValue &value);
        [[nodiscard]] static QJsonArray toJson(const QList<CommerceItem> &items);
        [[nodiscard]] static StoredJSON::Decoded<QList<CommerceItem>> listFromJson(const QJsonValue &value);

        bool operator==(const CommerceItem &) const = default;
    };

    struct Submission {
        Submission() = default;
        Submission(bool everReleased, bool isUpdate) : everReleased(everReleased), isUpdate(isUpdate) {}

        std::optional<QString> buildVersion;
        std::optional<QString> buildNumber;
        std::optional<QString> buildState;
        std::optional<bool> usesNonExemptEncryption;
        std::optional<QString> reviewContactName;
        std::optional<QString> reviewContactEmail;
        std::optional<QString> reviewContactPhone;
        std::optional<bool> demoAccountRequired;
        std::optional<QString> demoAccountName;
        std::optional<QString> reviewNotes;
        std::optional<QString> reviewDetailID;
        std::optional<qint64> ageRatingAnswered;
        std::optional<qint64> ageRatingQuestions;
        std::optional<QStringList> ageRatingUnanswered;
        std::optional<QString> contentRights;
        std::optional<QString> basePrice;
        std::optional<QString> baseCurrency;
        std::optional<qint64> availableTerritories;
        bool everReleased = false;
        bool isUpdate = false;

        [[nodiscard]] QJsonObject toJson() const;
        // Absent when "everReleased" or "isUpdate" is missing or null, or any member has the wrong type.
        [[nodiscard]] static StoredJSON::Decoded<Submission> fromJson(const QJsonValue &value);

        bool operator==(const Submission &) const = default;
    };

    App app;
    Version version;
    QString appInfoID;
    std::optional<QString> appInfoState;
    std::optional<QString> primaryCategory;
    std::optional<QString> secondaryCategory;
    QList<Locale> locales;
    // Absent when the in-app purchases or the subscription groups could not be read: the items
    // are then unknown, which is not the same as having none.
    std::optional<QList<CommerceItem>> commerce;
    std::optional<QString> reviewSubmissionState;
    Submission submission;
    // Names of facts ("reviewSubmissionState" or a Submission member such as "basePrice") left
    // absent because their read failed: unknown, not missing, so stored values should be kept.
    QStringList unreadFacts;
    QDateTime importedAt;
    qint64 requestCount = 0;

    bool operator==(const ImportedListing &) const = default;
};
