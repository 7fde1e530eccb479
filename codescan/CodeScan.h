#pragma once

#include "json/StoredJSON.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// How often a scan met each accessibility-related code pattern.
struct AccessibilityHints
{
    qint64 labels = 0;
    qint64 textStyles = 0;
    qint64 fixedSizes = 0;
    qint64 reduceMotion = 0;
    qint64 withoutColor = 0;
    qint64 contrast = 0;
    bool forcesLight = false;
    qint64 playsVideo = 0;
    qint64 captions = 0;

    bool operator==(const AccessibilityHints &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<AccessibilityHints> fromJson(const QJsonValue &value);
};

// What one scan of a developer's project folder found. Plain data: stored as strict JSON in the
// project record, and the source of the privacy rows, listing facts and assistant summary.
struct CodeScan
{
    struct Permission
    {
        QString key; // the Info.plist key; a permission's identity
        QString label;
        std::optional<QString> text;
        QStringList evidence; // "token · file" per use found in code

        bool operator==(const Permission &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static StoredJSON::Decoded<Permission> fromJson(const QJsonValue &value);
    };

    struct Dependency
    {
        QString name;
        QString source; // "SwiftPM", "CocoaPods", "npm" or "Flutter"

        bool operator==(const Dependency &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static StoredJSON::Decoded<Dependency> fromJson(const QJsonValue &value);
    };

    struct CollectedData
    {
        QString type; // a title such as "Device ID", never a manifest key
        bool linked = false;
        bool tracking = false;
        QStringList purposes;

        bool operator==(const CollectedData &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static StoredJSON::Decoded<CollectedData> fromJson(const QJsonValue &value);
    };

    struct PrivacyManifest
    {
        QString path;
        bool tracking = false;
        QStringList trackingDomains;
        QList<CollectedData> collected;
        QMap<QString, QStringList> accessedAPIs; // category identifier → reason codes

        bool operator==(const PrivacyManifest &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static StoredJSON::Decoded<PrivacyManifest> fromJson(const QJsonValue &value);
    };

    struct StoreKitProduct
    {
        QString id;
        QString type; // "Consumable", "NonConsumable", "NonRenewing" or "AutoRenewable"
        QString displayName;
        std::optional<QString> price;
        std::optional<QString> period; // ISO 8601 duration such as "P1M"
        std::optional<QString> introOffer;

        bool operator==(const StoreKitProduct &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static StoredJSON::Decoded<StoreKitProduct> fromJson(const QJsonValue &value);

        // The App Store Connect in-app purchase type; anything unknown is auto-renewable.
        [[nodiscard]] QString ascType() const;
        // "monthly" for "P1M" and so on; an unknown code comes back unchanged.
        [[nodiscard]] static QString periodText(const QString &period);
    };

    struct Fastlane
    {
        QString path;
        QMap<QString, QMap<QString, QString>> locales; // locale folder → field key → text
        std::optional<QString> copyright;
        std::optional<QString> primaryCategory;
        std::optional<QString> secondaryCategory;
        QMap<QString, QStringList> screenshots; // folder → image paths

        bool operator==(const Fastlane &) const = default;
        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static StoredJSON::Decoded<Fastlane> fromJson(const QJsonValue &value);
    };

    // One App Privacy label row a scan implies; identified by its type.
    struct PrivacyRow
    {
        QString type;
        QStringList purposes;
        bool linked = false;
        bool tracking = false;
        QStringList sources;

        bool operator==(const PrivacyRow &) const = default;
        [[nodiscard]] QString draftLine() const;
    };

    QDateTime scannedAt;
    QString rootPath;
    std::optional<QString> projectFile;
    QString kind;
    QStringList appTargets;
    std::optional<QString> target;
    std::optional<QString> displayName;
    std::optional<QString> productName;
    std::optional<QString> bundleID;
    std::optional<QString> marketingVersion;
    std::optional<QString> buildNumber;
    QStringList platforms;
    QStringList deviceFamilies;
    std::optional<QString> deploymentTarget;
    std::optional<QString> developmentRegion;
    std::optional<QString> categoryType;
    std::optional<QString> iconPath;
    std::optional<bool> iconHasAlpha;
    std::optional<qint64> iconSize;
    QStringList languages;
    QList<Permission> permissions;
    std::optional<bool> encryptionDeclared;
    QStringList entitlements;
    QStringList extensions;
    QList<Dependency> dependencies;
    std::optional<PrivacyManifest> privacyManifest;
    QMap<QString, QStringList> requiredReasonAPIs; // category identifier → evidence
    QList<StoreKitProduct> storeKit;
    std::optional<QString> storeKitPath;
    QStringList signInHints;
    QStringList uiStrings;
    std::optional<Fastlane> fastlane;
    qint64 filesScanned = 0;
    QStringList warnings;
    std::optional<AccessibilityHints> accessibility;

    bool operator==(const CodeScan &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Strict: a missing, null or mistyped required member anywhere makes the whole value unreadable.
    [[nodiscard]] static StoredJSON::Decoded<CodeScan> fromJson(const QJsonValue &value);
    // The stored form: compact UTF-8 JSON; nothing when the scan time or a number cannot be written.
    [[nodiscard]] std::optional<QByteArray> encoded() const;
    // No scan for no data, empty data or a document that does not read.
    [[nodiscard]] static std::optional<CodeScan> decoded(const std::optional<QByteArray> &data);

    // Permissions the code uses whose usage text is missing or empty (spaces count as a text).
    [[nodiscard]] QList<Permission> permissionsMissingText() const;
    // Permissions whose trimmed usage text is short, or boilerplate and not long.
    [[nodiscard]] QList<Permission> permissionsWithVagueText() const;
    // Required-reason categories the code uses that the privacy manifest does not declare.
    [[nodiscard]] QMap<QString, QStringList> undeclaredReasonAPIs() const;
    // Names of the tracking SDKs among the dependencies, each once, in dependency order.
    [[nodiscard]] QStringList detectedSDKs() const;
    // Some permission has exactly this key and a usage text of at least one character.
    [[nodiscard]] bool hasUsageText(QStringView key) const;

    // Short statements about the app for listing copy, without repeats.
    [[nodiscard]] QStringList facts() const;

    // App Privacy rows from the manifest, the SDKs and the permissions, by type in code-point order.
    [[nodiscard]] QList<PrivacyRow> privacyRows() const;
    // The rows as a label draft, one line each.
    [[nodiscard]] QString privacyDraft() const;

    // The display title of a required-reason category key.
    [[nodiscard]] static QString apiCategoryTitle(QStringView key);

    // Whether a language code names a language a customer reads. ISO 639 keeps codes that name
    // none: "mul" (several languages: a string catalogue's text shared by all of them), "und"
    // (undetermined), "zxx" (no linguistic content), "mis" (uncoded) and the local-use range
    // "qaa"–"qtz"; a code whose language part is one of these is no language of the app.
    [[nodiscard]] static bool namesLanguage(QStringView code);
};

// Dependencies are the same when name and source are.
[[nodiscard]] size_t qHash(const CodeScan::Dependency &dependency, size_t seed = 0);
