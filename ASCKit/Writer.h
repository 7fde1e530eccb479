#pragma once

#include "AnalyticsFetch.h"
#include "AnalyticsSegment.h"
#include "ASCClient.h"
#include "ASCError.h"
#include "AssetFile.h"
#include "CommerceDetail.h"
#include "CreativeAsset.h"
#include "CustomProductPage.h"
#include "JSONAPI.h"
#include "PricePoint.h"
#include "SalesDayReport.h"
#include "SubscriptionOffers.h"
#include "Territory.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>

class Sleeper;

// One file App Review sees with a version.
struct ReviewAttachment {
    QString id;
    QString fileName;
    qint64 fileSize = 0;
    std::optional<QString> state;
    bool operator==(const ReviewAttachment &) const = default;
};

// One App Store customer review, with the developer's public response when there is one.
struct CustomerReview {
    QString id;
    qint64 rating = 0;
    QString title;
    QString body;
    QString nickname;
    QString date; // as App Store Connect writes it
    QString territory;
    std::optional<QString> responseID{};
    std::optional<QString> response{};
    std::optional<QString> responseState{};
    bool operator==(const CustomerReview &) const = default;
};

// An app's encryption (export compliance) declaration.
struct EncryptionDeclaration {
    QString id;
    QString description;
    std::optional<QString> state{};
    std::optional<bool> exempt{};
    std::optional<QString> codeValue{};
    std::optional<QString> createdDate{}; // the server's text
    bool operator==(const EncryptionDeclaration &) const = default;
};

// Which accessibility features an app supports on one device family.
struct AccessibilityDeclaration {
    QString id;
    QString deviceFamily;
    QString state; // "DRAFT" when App Store Connect gives none
    QMap<QString, bool> values;
    bool operator==(const AccessibilityDeclaration &) const = default;

    struct Feature {
        QString key; // the declaration's attribute
        QString title;
        QString detail;
    };
    // The nine features, in the order they are shown.
    [[nodiscard]] static const QList<Feature> &features();
    // Voice Control has no meaning on Apple TV and Apple Watch, Larger Text none on the Mac.
    [[nodiscard]] static bool applies(const QString &key, const QString &deviceFamily);
};

// A bundle identifier registered in the team.
struct RegisteredBundleID {
    QString id;
    QString identifier;
    QString name;
    QString platform;
    bool operator==(const RegisteredBundleID &) const = default;
};

// A TestFlight group of an app.
struct BetaGroup {
    QString id;
    QString name; // "Group" when App Store Connect gives none
    bool isInternal = false;
    bool publicLinkEnabled = false;
    std::optional<QString> publicLink{};
    std::optional<qint64> publicLinkLimit{};
    bool feedbackEnabled = true;
    bool operator==(const BetaGroup &) const = default;
};

// A TestFlight tester of a group.
struct BetaTester {
    QString id;
    QString email;
    QString name; // the first and last names present, joined by a blank
    std::optional<QString> state{};
    bool operator==(const BetaTester &) const = default;
};

// The one door through which the application changes an app in App Store Connect. Every request
// goes through the connection's client, one after another; an ASCError of the client reaches the
// caller unchanged unless an operation says otherwise. A reply that lacks what an operation needs
// fails as `decoding` with a short lower-case text naming what is missing.
class Writer
{
public:
    // The four steps of an asset upload, as reported to a caller.
    enum class UploadStage { reserve, upload, commit, verify };
    using StageReport = std::function<void(UploadStage)>;
    // App Store Connect attribute name → text; every value goes out as a JSON string.
    using Attributes = QMap<QString, QString>;

    // `sleeper` waits between the reads that check an upload's processing; the boot-time clock's
    // sleeper (suspend-aware) when none is given. Neither is owned.
    explicit Writer(ASCClient &client, Sleeper *sleeper = nullptr);

    [[nodiscard]] static QString rawValue(UploadStage stage);
    [[nodiscard]] static std::optional<UploadStage> stageFromRaw(const QString &text);

    // Verify reads: at most this many, waiting 1 s after each of the first few, then 3 s.
    static constexpr int maxVerifyReads = 30;
    static constexpr int shortVerifyWaits = 5;
    // Territory availabilities are read whole or not at all, up to this many pages.
    static constexpr int maxAvailabilityPages = 20;

    // Reserve, upload the parts and commit one file under a parent resource; the new resource's id.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadAsset(QString resourceType, QString fileName, AssetFile file,
                                                              QString relationship, QString relatedType,
                                                              QString relatedID);

    // Versions, localizations and app information.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateVersionLocalization(QString localizationID, Attributes attributes);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateInfoLocalization(QString localizationID, Attributes attributes);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>>
    createVersionLocalization(QString versionID, QString locale, Attributes attributes);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createInfoLocalization(QString appInfoID, QString locale,
                                                                                        Attributes attributes);
    // Lookups: any failure reads as "none".
    [[nodiscard]] QCoro::Task<std::optional<QString>> versionLocalizations(QString versionID, QString locale);
    [[nodiscard]] QCoro::Task<std::optional<QString>> infoLocalizations(QString appInfoID, QString locale);
    [[nodiscard]] QCoro::Task<std::optional<QString>> editableAppInfoID(QString appID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteVersionLocalization(QString localizationID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteInfoLocalization(QString localizationID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateCopyright(QString versionID, QString copyright);
    // An absent category is left as App Store Connect has it.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateCategories(QString appInfoID, std::optional<QString> primaryID,
                                                                std::optional<QString> secondaryID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateVersionString(QString versionID, QString versionString);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createVersion(QString appID, QString platform,
                                                                               QString versionString);
    // App info states in which an app info is never chosen for editing.
    [[nodiscard]] static const QStringList &liveAppInfoStates();

    // Screenshot sets and screenshots.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> ensureScreenshotSet(QString parentID, QString displayType,
                                                                      std::optional<QString> knownSetID,
                                                                      QString relationship, QString parentType);
    // Uploads into the set and waits until App Store Connect has processed the image.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadScreenshot(AssetFile file, QString fileName, QString setID,
                                                                   StageReport report);
    [[nodiscard]] QCoro::Task<ASCResult<void>> reorderScreenshots(QString setID, QStringList screenshotIDs);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteScreenshot(QString screenshotID);

    // App previews.
    struct PreviewPoster {
        QString previewType;
        std::optional<QUrl> imageURL{};
        qint64 width = 886;
        qint64 height = 1920;
        bool operator==(const PreviewPoster &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<QString>> ensurePreviewSet(QString localizationID, QString previewType);
    // Preview type → one line per preview ("intro.mp4", "intro.mp4 · upload_complete").
    [[nodiscard]] QCoro::Task<ASCResult<QMap<QString, QStringList>>> previewSets(QString localizationID);
    [[nodiscard]] QCoro::Task<ASCResult<QList<PreviewPoster>>> previewPosters(QString localizationID);
    // One video into a preview set, committed without waiting for processing.
    [[nodiscard]] QCoro::Task<ASCResult<void>> uploadPreview(AssetFile file, QString fileName, QString mimeType,
                                                             QString previewSetID);

    // Creative assets of a version localization, kept in the app's asset library.
    // Both placements of the localization with their images and videos, at most 50.
    [[nodiscard]] QCoro::Task<ASCResult<QList<CreativeAsset>>> creativeAssets(QString localizationID);
    [[nodiscard]] QCoro::Task<ASCResult<QString>> assetLibraryID(QString appID);
    // Reserves, sends and commits the file into the library, then waits a while for Apple to
    // process it; the media's id. A medium still processing after the last read is placed anyway.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadLibraryMedia(AssetFile file, QString fileName,
                                                                     CreativeMedia media, QString libraryID);
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createCreativePlacement(QString mediaID, CreativeMedia media,
                                                                          QString localizationID,
                                                                          CreativePlacement placement);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteCreativePlacement(QString placementID);
    // Places the file on the localization, then retires the placements of `existing` in the same
    // place (a failed removal is skipped); the new placement's id.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadCreative(QByteArray bytes, QString fileName, CreativeMedia media,
                                                                 QString appID, QString localizationID,
                                                                 CreativePlacement placement,
                                                                 QList<CreativeAsset> existing);
    // Library reads of a processing medium: at most this many for an image, this many for a video.
    static constexpr int maxImageProcessingReads = 15;
    static constexpr int maxVideoProcessingReads = 20;

    // Review submissions and release requests.
    struct SubmitResult {
        QString submissionID;
        QString state; // "UNKNOWN" when it can't be read
        bool operator==(const SubmitResult &) const = default;
    };
    struct InFlightSubmission {
        QString id;
        QString state;
        bool operator==(const InFlightSubmission &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<SubmitResult>> submitForReview(QString appID, QString platform,
                                                                       QString itemRelationship, QString itemType,
                                                                       QString itemID);
    // The same routine under the name the product-page screens use.
    [[nodiscard]] QCoro::Task<ASCResult<SubmitResult>> submitItemForReview(QString appID, QString platform,
                                                                           QString itemRelationship, QString itemType,
                                                                           QString itemID)
    {
        return submitForReview(std::move(appID), std::move(platform), std::move(itemRelationship), std::move(itemType),
                               std::move(itemID));
    }
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<InFlightSubmission>>> inFlightReviewSubmission(QString appID,
                                                                                                     QString platform);
    [[nodiscard]] QCoro::Task<ASCResult<void>> cancelReviewSubmission(QString submissionID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> releaseVersion(QString versionID);

    // App Review details and attachments. Attribute values are texts or booleans, sent unchanged.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> ensureReviewDetail(QString versionID);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>>
    updateReviewDetail(QString versionID, std::optional<QString> detailID, QJsonObject attributes);
    [[nodiscard]] QCoro::Task<ASCResult<QList<ReviewAttachment>>> reviewAttachments(QString detailID);
    [[nodiscard]] QCoro::Task<ASCResult<QString>> uploadReviewAttachment(QString detailID, QString fileName,
                                                                         AssetFile file);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteReviewAttachment(QString attachmentID);

    // Builds, newest upload first as App Store Connect sorts them.
    struct Build {
        QString id;
        QString number; // "?" when the build has none
        std::optional<QDateTime> uploaded{};
        bool operator==(const Build &) const = default;
    };
    struct BuildInfo {
        QString id;
        QString number; // "?" when the build has none
        std::optional<QString> version{};  // the pre-release version's
        std::optional<QString> platform{}; // the pre-release version's
        std::optional<QDateTime> uploaded{};
        std::optional<QString> processingState{};
        bool expired = false;
        std::optional<QString> usedByVersion{}; // the App Store version that uses the build
        std::optional<QString> usedByState{};
        bool operator==(const BuildInfo &) const = default;
    };
    static constexpr int maxBuildInfoPages = 2;
    // A date-time with a zone and without fractions ("2019-04-30T17:16:21-07:00"); none for any other text.
    [[nodiscard]] static std::optional<QDateTime> internetDateTime(const QString &text);
    // Valid, unexpired builds of one planned version; one page of at most 20.
    [[nodiscard]] QCoro::Task<ASCResult<QList<Build>>> builds(QString appID, QString versionString, QString platform);
    // The app's builds of every state, with their versions; two pages of at most 50.
    [[nodiscard]] QCoro::Task<ASCResult<QList<BuildInfo>>> buildInfos(QString appID);

    // Custom product pages. All pages with their current version, localizations and screenshot
    // sets, read one request after another and sorted by name, case ignored, in the collation's
    // locale (stable).
    static constexpr int maxProductPageListPages = 10;
    static constexpr int maxAppKeywordPages = 10;
    [[nodiscard]] QCoro::Task<ASCResult<QList<CustomProductPage>>> customProductPages(QString appID,
                                                                                      QLocale collation = QLocale());
    // The page, its first version and first localization in one request; the new page's id.
    [[nodiscard]] QCoro::Task<ASCResult<QString>>
    createCustomProductPage(QString appID, QString name, QString locale, QString promotionalText,
                            std::optional<QString> deepLink, std::optional<QString> templateVersionID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateCustomProductPage(QString pageID, std::optional<QString> name,
                                                                       std::optional<bool> visible);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteCustomProductPage(QString pageID);
    [[nodiscard]] QCoro::Task<ASCResult<SubmitResult>> submitCustomProductPage(QString appID, QString platform,
                                                                               QString versionID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setPromotionalText(QString localizationID, QString text);
    // The app's keyword ids for a locale and platform, in App Store Connect's order.
    [[nodiscard]] QCoro::Task<ASCResult<QStringList>> appSearchKeywords(QString appID, QString locale, QString platform);
    // The keyword ids linked to a page localization: one page of at most 200.
    [[nodiscard]] QCoro::Task<ASCResult<QStringList>> pageSearchKeywords(QString localizationID);
    // Removes the unwanted, then adds the missing, each list sent in ascending order of id.
    [[nodiscard]] QCoro::Task<ASCResult<void>> setPageSearchKeywords(QString localizationID, QStringList wanted);
    // The app's version ready for distribution on the platform; none when there is none.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> liveVersionID(QString appID, QString platform);

    // TestFlight groups and testers. Groups come internal first, then by name; testers by e-mail;
    // names and e-mails compared by code point after NFC.
    static constexpr int maxBetaGroupPages = 10;
    static constexpr int maxBetaTesterPages = 5;
    [[nodiscard]] QCoro::Task<ASCResult<QList<BetaGroup>>> betaGroups(QString appID);
    // The new group's id; none when the answer names no resource.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createBetaGroup(QString appID, QString name, bool internal);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteBetaGroup(QString groupID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateBetaGroup(QString groupID, bool publicLinkEnabled,
                                                               std::optional<qint64> testerLimit);
    [[nodiscard]] QCoro::Task<ASCResult<QList<BetaTester>>> betaTesters(QString groupID);
    // The testers of a read's pages, sorted as `betaTesters` returns them.
    [[nodiscard]] static QList<BetaTester> sortedTesters(const Document &document);
    // A refusal because the person is not on the team reads as a sentence that names them.
    [[nodiscard]] QCoro::Task<ASCResult<void>> inviteBetaTester(QString groupID, QString email, QString firstName,
                                                                QString lastName);
    [[nodiscard]] QCoro::Task<ASCResult<void>> removeBetaTester(QString testerID, QString groupID);

    // TestFlight builds, notes, test information and Beta App Review.
    // The group's builds of the first page (at most 200).
    [[nodiscard]] QCoro::Task<ASCResult<QSet<QString>>> groupBuildIDs(QString groupID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> addBuildToGroup(QString buildID, QString groupID);
    // One localization of a build's or app's TestFlight texts: the one of the asked locale, else
    // the first there is. `locale` is the chosen one's, so a caller sees when it is another locale's.
    struct WhatToTest {
        std::optional<QString> id{};
        QString whatsNew;
        std::optional<QString> locale{};
        bool operator==(const WhatToTest &) const = default;
    };
    struct BetaTestInfo {
        std::optional<QString> id{};
        QString description;
        QString feedbackEmail;
        std::optional<QString> locale{};
        bool operator==(const BetaTestInfo &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<WhatToTest>> whatToTest(QString buildID, QString locale);
    // Changes the given localization, or creates one for the locale when none is given.
    [[nodiscard]] QCoro::Task<ASCResult<void>> setWhatToTest(QString buildID, std::optional<QString> localizationID,
                                                             QString locale, QString text);
    [[nodiscard]] QCoro::Task<ASCResult<BetaTestInfo>> betaTestInfo(QString appID, QString locale);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setBetaTestInfo(QString appID, std::optional<QString> localizationID,
                                                               QString locale, QString description, QString feedbackEmail);
    // App Store Connect's state text; none when there is none or it cannot be read.
    [[nodiscard]] QCoro::Task<std::optional<QString>> betaReviewState(QString buildID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> submitForBetaReview(QString buildID);

    // The resource type of versions, sent by several writer files.
    static inline const QString appStoreVersionType = QStringLiteral("appStoreVersions");
    // Page size of a subscription's price reads.
    static constexpr int subscriptionPricePages = 50;

    // Release type and phased release.
    enum class ReleaseType { afterApproval, manual, scheduled };
    [[nodiscard]] static QString rawValue(ReleaseType type);
    [[nodiscard]] static std::optional<ReleaseType> releaseTypeFromRaw(const QString &text);
    struct PhasedRelease {
        QString id;
        QString state;
        bool operator==(const PhasedRelease &) const = default;
    };
    struct ReleaseSettings {
        std::optional<QString> releaseType;
        std::optional<QString> earliestReleaseDate;
        std::optional<PhasedRelease> phasedRelease;
        bool operator==(const ReleaseSettings &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<ReleaseSettings>> releaseSettings(QString versionID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setReleaseType(QString versionID, ReleaseType type,
                                                              std::optional<QDateTime> earliest);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setPhasedRelease(QString versionID, bool on,
                                                                std::optional<QString> phasedReleaseID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updatePhasedReleaseState(QString phasedReleaseID, QString state);

    // Build, export compliance, content rights and age rating.
    struct AttachedBuild {
        QString id;
        std::optional<bool> usesNonExemptEncryption;
        bool operator==(const AttachedBuild &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<void>> attachBuild(QString versionID, QString buildID);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<AttachedBuild>>> versionBuild(QString versionID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setUsesNonExemptEncryption(QString buildID, bool uses);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> contentRights(QString appID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setContentRights(QString appID, bool usesThirdPartyContent);
    // Text answers first, then boolean ones, which win on a shared name.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateAgeRating(QString declarationID, QMap<QString, QString> texts,
                                                               QMap<QString, bool> flags);

    // Customer reviews. A posted response replaces the review's existing one in App Store Connect,
    // so a reply is never deleted first (a failed post would lose it).
    [[nodiscard]] QCoro::Task<ASCResult<QList<CustomerReview>>> customerReviews(QString appID, int limit);
    [[nodiscard]] QCoro::Task<ASCResult<void>> replyToReview(QString reviewID, QString text);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteReviewResponse(QString responseID);

    // App availability and the age-rating declaration.
    struct AppAvailability {
        QSet<QString> available; // territory ids
        bool availableInNewTerritories = false;
        // The availability resource, none when the app has no availability yet.
        std::optional<QString> id{};
        // Territory id → its territory availability resource, available or not.
        QMap<QString, QString> territoryAvailabilityIDs{};
        bool operator==(const AppAvailability &) const = default;
    };
    struct AgeRatingDeclaration {
        QString id;
        QMap<QString, JSONValue> attributes;
        bool operator==(const AgeRatingDeclaration &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<AppAvailability>> appAvailability(QString appID);
    // Creates the app's availability, or, when it has one, changes the territories whose
    // availability differs through their own resources. An existing availability's choice for
    // new territories cannot be changed through the API: asking for a different one fails as
    // `conflict` before anything is sent.
    [[nodiscard]] QCoro::Task<ASCResult<void>> setAppAvailability(QString appID, QList<Territory> territories,
                                                                  QSet<QString> available, bool availableInNewTerritories);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<AgeRatingDeclaration>>> ageRatingDeclaration(QString appInfoID);

    // Encryption and accessibility declarations.
    [[nodiscard]] QCoro::Task<ASCResult<QList<EncryptionDeclaration>>> encryptionDeclarations(QString appID);
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createEncryptionDeclaration(QString appID, QString description,
                                                                              bool proprietaryCryptography,
                                                                              bool thirdPartyCryptography,
                                                                              bool availableOnFrenchStore);
    [[nodiscard]] QCoro::Task<ASCResult<void>> linkEncryptionDeclaration(QString buildID, QString declarationID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> uploadEncryptionDocument(QString declarationID, QString fileName,
                                                                        AssetFile file);
    [[nodiscard]] QCoro::Task<ASCResult<QList<AccessibilityDeclaration>>> accessibilityDeclarations(QString appID);
    // Saves the values that apply to the family: into the given draft, else into a new declaration;
    // then publishes when asked. The id of the declaration that holds them.
    [[nodiscard]] QCoro::Task<ASCResult<QString>>
    saveAccessibilityDeclaration(QString appID, std::optional<AccessibilityDeclaration> existing, QString deviceFamily,
                                 QMap<QString, bool> values, bool publish);

    // Review-alert webhooks. The secret goes out in the create request and nowhere else.
    [[nodiscard]] static const QStringList &webhookEventTypes();
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createWebhook(QString appID, QString url, QString secret, QString name);
    // A webhook that is already gone counts as deleted.
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteWebhook(QString webhookID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> pingWebhook(QString webhookID);

    // Bundle identifiers.
    // The team's registrations of the identifier, letter case ignored; one page of at most 20.
    [[nodiscard]] QCoro::Task<ASCResult<QList<RegisteredBundleID>>> findBundleID(QString identifier);
    [[nodiscard]] QCoro::Task<ASCResult<RegisteredBundleID>> registerBundleID(QString identifier, QString name,
                                                                              QString platform);

    // In-app product updates; an absent name or review note is left as it is.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateInAppPurchase(QString id, std::optional<QString> name,
                                                                   std::optional<QString> reviewNote);
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateSubscription(QString id, std::optional<QString> name,
                                                                  std::optional<QString> reviewNote);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createInAppPurchase(QString appID, QString name,
                                                                                     QString productID, QString type,
                                                                                     std::optional<QString> reviewNote);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteIntroOffer(QString offerID);

    // Commerce reads. The resource family of a product: in-app purchases (v2) or auto-renewable
    // subscriptions (v1).
    enum class CommerceKind { inAppPurchase, subscription };
    // The product with its localizations, review screenshot, offers and note, then its price; a
    // failing price read leaves the price out and never fails the detail.
    [[nodiscard]] QCoro::Task<ASCResult<CommerceDetail>> commerceDetail(QString productID, CommerceKind kind);

    // Paged reads, cut without error at their page limit; each list comes sorted.
    [[nodiscard]] QCoro::Task<ASCResult<QList<Territory>>> territories();
    [[nodiscard]] QCoro::Task<ASCResult<QList<PricePoint>>> appPricePoints(QString appID, QString territoryID);
    [[nodiscard]] QCoro::Task<ASCResult<QList<TerritoryPrice>>> appPriceEqualizations(QString pricePointID);
    [[nodiscard]] QCoro::Task<ASCResult<QList<PricePair>>> inAppPurchasePricePoints(QString inAppPurchaseID,
                                                                                    QString territoryID);
    [[nodiscard]] QCoro::Task<ASCResult<QList<TerritoryPrice>>> inAppPurchasePriceEqualizations(QString pricePointID);
    [[nodiscard]] QCoro::Task<ASCResult<QList<PricePoint>>> subscriptionPricePoints(QString subscriptionID,
                                                                                    QString territoryID);
    [[nodiscard]] QCoro::Task<ASCResult<QList<TerritoryPrice>>> subscriptionPriceEqualizations(QString pricePointID);

    // Where a product sells; none when it has no availability (404 or no data). Any other failure
    // is an error: a time-out never reads as "sold nowhere".
    struct ProductAvailability {
        QString id;
        QSet<QString> territories;
        bool availableInNewTerritories = false;
        bool operator==(const ProductAvailability &) const = default;
    };
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<ProductAvailability>>> productAvailability(QString productID,
                                                                                               CommerceKind kind);
    struct SubscriptionGroup {
        QString id;
        QString referenceName;
        bool operator==(const SubscriptionGroup &) const = default;
    };
    struct GroupSubscription {
        QString id;
        QString name;
        qint64 groupLevel = 1;
        bool operator==(const GroupSubscription &) const = default;
    };
    // In App Store Connect's order.
    [[nodiscard]] QCoro::Task<ASCResult<QList<SubscriptionGroup>>> subscriptionGroups(QString appID);
    // By group level, level 1 (the top) first; equal levels keep App Store Connect's order.
    [[nodiscard]] QCoro::Task<ASCResult<QList<GroupSubscription>>> subscriptionsInGroup(QString groupID);

    // One product's localizations, App Review screenshot, submission and deletion.
    [[nodiscard]] QCoro::Task<ASCResult<void>> createProductLocalization(QString productID, CommerceKind kind, QString locale,
                                                                         QString name, QString description);
    // Name and description are always sent; the locale never changes.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateProductLocalization(QString localizationID, CommerceKind kind,
                                                                         QString name, QString description);
    // Why a review screenshot replacement failed: the client's error, and whether the screenshot
    // it replaces was already deleted (so the caller keeps the picked image for a retry).
    struct ReviewScreenshotFailure {
        ASCError error;
        bool oldScreenshotDeleted = false;
        bool operator==(const ReviewScreenshotFailure &) const = default;
    };
    // Deletes the screenshot it replaces (when given), then reserves, sends the parts one at a time
    // and commits with the file's MD5; App Store Connect processes the image on its own.
    [[nodiscard]] QCoro::Task<Expected<void, ReviewScreenshotFailure>>
    uploadReviewScreenshot(QString productID, CommerceKind kind, QByteArray bytes, QString fileName,
                           std::optional<QString> replacing);
    [[nodiscard]] QCoro::Task<ASCResult<void>> submitProduct(QString productID, CommerceKind kind);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteProduct(QString productID, CommerceKind kind);

    // Commerce writes, each sent once. Prices take effect at once (one manual price, no start date).
    [[nodiscard]] QCoro::Task<ASCResult<void>> setAppPrice(QString appID, QString pricePointID, QString baseTerritoryID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setInAppPurchasePrice(QString inAppPurchaseID, QString pricePointID,
                                                                     QString baseTerritoryID);
    // Territories are sent sorted; an empty set sends an empty list.
    [[nodiscard]] QCoro::Task<ASCResult<void>> setInAppPurchaseAvailability(QString inAppPurchaseID, QSet<QString> territories,
                                                                            bool availableInNewTerritories);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setSubscriptionAvailability(QString subscriptionID, QSet<QString> territories,
                                                                           bool availableInNewTerritories);
    // The group, then its first localization; the new group's id.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createSubscriptionGroup(QString appID, QString referenceName,
                                                                          QString localizedName, QString locale);
    // The new subscription's id, or none when the answer names no resource.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createSubscription(QString groupID, QString name,
                                                                                    QString productID, QString period,
                                                                                    qint64 groupLevel);

    // Runs over many territories or records. Neither throws: each gives the failure texts in the
    // order the failures happened, empty when every item succeeded, and keeps what succeeded.
    // Progress is (completed, total), once per item, from the run's own task.
    using Progress = std::function<void(int completed, int total)>;
    template<typename T>
    using Step = std::function<QCoro::Task<ASCResult<void>>(T)>;
    // At most this many steps in flight; a rate-limited step waits 15…75 s and keeps its place.
    static constexpr int maxStepsInFlight = 3;
    // One territory at a time, a pause after each; rate-limit waits of 15…90 s per territory.
    static constexpr double pacedPause = 0.25;
    static constexpr int pacedRateLimitWaits = 6;

    // Failure texts are the error's sentence alone, in completion order.
    template<typename T>
    [[nodiscard]] QCoro::Task<QStringList> runConcurrently(QList<T> items, Progress progress, Step<T> step)
    {
        const int count = int(items.size());
        Step<int> byIndex = [items = std::move(items), step = std::move(step)](int index) { return step(items.at(index)); };
        return runConcurrentSteps(count, std::move(progress), std::move(byIndex));
    }
    // Failure texts are "<territory>: <sentence>".
    [[nodiscard]] QCoro::Task<QStringList> runPaced(QStringList territories, Progress progress, Step<QString> step);

    // Subscription prices and introductory offers. A price takes effect at once.
    [[nodiscard]] QCoro::Task<QStringList> setSubscriptionPrices(QString subscriptionID, QList<TerritoryPrice> prices,
                                                                 bool preserveCurrentPrice, Progress progress);
    // A territory listed twice sends its first price both times.
    [[nodiscard]] QCoro::Task<QStringList> setSubscriptionPricesPaced(QString subscriptionID, QList<TerritoryPrice> prices,
                                                                      bool preserveCurrentPrice, Progress progress);
    // The price point of the price in force today in the territory; none when it has no price.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> subscriptionPrices(QString subscriptionID,
                                                                                    QString territoryID);
    static constexpr int maxIntroOfferPages = 3;
    [[nodiscard]] QCoro::Task<ASCResult<QList<IntroOffer>>> introOffers(QString subscriptionID);
    // A free trial never sends a price point; a paid offer sends the territory's point when the map has one.
    [[nodiscard]] QCoro::Task<QStringList> createIntroOffers(QString subscriptionID, QString mode, QString duration,
                                                             qint64 periods, QStringList territories,
                                                             QMap<QString, QString> pricePoints, Progress progress);
    // One free period per territory.
    [[nodiscard]] QCoro::Task<QStringList> createFreeTrialsPaced(QString subscriptionID, QString duration,
                                                                 QStringList territories, Progress progress);
    // The same run under the name the new-product sheet uses.
    [[nodiscard]] QCoro::Task<QStringList> createFreeTrial(QString subscriptionID, QString duration, QStringList territories,
                                                           Progress progress)
    {
        return createFreeTrialsPaced(std::move(subscriptionID), std::move(duration), std::move(territories),
                                     std::move(progress));
    }
    [[nodiscard]] QCoro::Task<QStringList> deleteIntroOffers(QStringList offerIDs, Progress progress);

    // Offer codes. The list is the first page of at most 50.
    static constexpr int offerCodePageSize = 50;
    [[nodiscard]] QCoro::Task<ASCResult<QList<OfferCode>>> offerCodes(QString subscriptionID);
    // Each price names its territory, and its price point unless the offer is a free trial.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createOfferCode(QString subscriptionID, QString name,
                                                                  QStringList eligibilities, bool replaceIntroOffers,
                                                                  QString mode, QString duration, qint64 periods,
                                                                  QList<TerritoryPrice> prices);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setOfferCodeActive(QString offerCodeID, bool active);
    // The new batch's id.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createOneTimeUseCodes(QString offerCodeID, qint64 numberOfCodes,
                                                                        QString expirationDate, bool sandbox);
    // The offer code's earlier batches, so a batch whose download was given up can be fetched again.
    static constexpr int maxCodeBatchPages = 5;
    [[nodiscard]] QCoro::Task<ASCResult<QList<OneTimeUseCodeBatch>>> oneTimeUseCodeBatches(QString offerCodeID);
    // The batch's codes as the CSV bytes App Store Connect sent (empty while it still generates them).
    [[nodiscard]] QCoro::Task<ASCResult<QByteArray>> oneTimeUseCodeValues(QString batchID);
    [[nodiscard]] QCoro::Task<ASCResult<void>> createCustomCode(QString offerCodeID, QString customCode,
                                                                qint64 numberOfCodes,
                                                                std::optional<QString> expirationDate);

    // Win-back offers (the first page of at most 50) and the app's billing grace period.
    static constexpr int winBackOfferPageSize = 50;
    [[nodiscard]] QCoro::Task<ASCResult<QList<WinBackOffer>>> winBackOffers(QString subscriptionID);
    struct WinBackEligibility {
        qint64 paidMonths = 0;
        qint64 minMonthsSinceLastSubscribed = 0;
        qint64 maxMonthsSinceLastSubscribed = 0;
        std::optional<qint64> waitBetweenOffersMonths{};
    };
    // Each price names its territory, and its price point unless the offer is a free trial.
    [[nodiscard]] QCoro::Task<ASCResult<QString>>
    createWinBackOffer(QString subscriptionID, QString referenceName, QString offerID, QString mode, QString duration,
                       qint64 periods, WinBackEligibility eligibility, QString startDate, std::optional<QString> endDate,
                       bool promoted, QList<TerritoryPrice> prices);
    [[nodiscard]] QCoro::Task<ASCResult<void>> deleteWinBackOffer(QString winBackOfferID);
    // None when the app has no grace period resource.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<GracePeriod>>> gracePeriod(QString appID);
    // The sandbox setting follows the production one.
    [[nodiscard]] QCoro::Task<ASCResult<void>> setGracePeriod(QString gracePeriodID, bool optIn, QString duration,
                                                              QString renewalType);
    // The same write under the name the subscriptions screen uses.
    [[nodiscard]] QCoro::Task<ASCResult<void>> updateGracePeriod(QString gracePeriodID, bool optIn, QString duration,
                                                                 QString renewalType)
    {
        return setGracePeriod(std::move(gracePeriodID), optIn, std::move(duration), std::move(renewalType));
    }

    // Sales and Trends. The app's SKU, none when App Store Connect gives none.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> appSKU(QString appID);
    // One day's summary reduced to the app; a day Apple answers with its 404 "no sales" document is
    // a report of zeros. None when the day has no report yet (any other 404) or the file is not
    // UTF-8 text. A gzip file that does not decode fails as `decoding`.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<SalesDayReport>>>
    salesDayReport(QString vendorNumber, QString reportDate, QString appID, std::optional<QString> sku);

    // App Analytics report requests.
    struct AnalyticsRequestInfo {
        QString id;
        bool ongoing = false; // "accessType" is "ONGOING"
        bool stoppedDueToInactivity = false;
        bool operator==(const AnalyticsRequestInfo &) const = default;
    };
    // The app's requests in App Store Connect's order; one page.
    [[nodiscard]] QCoro::Task<ASCResult<QList<AnalyticsRequestInfo>>> analyticsRequests(QString appID);
    // Creates the ongoing and the snapshot request (a conflict, and any failure but a refused
    // role of the snapshot's, is passed over), then lists the app's requests: the ids of the
    // created and the live listed requests, without duplicates.
    [[nodiscard]] QCoro::Task<ASCResult<QStringList>> requestAnalytics(QString appID);

    // The App Analytics reports read: two by exact name, and three usage families of which only the
    // report whose name ends with "Standard" is read.
    static constexpr QStringView discoveryReport = AnalyticsSegment::engagementReport;
    static constexpr QStringView downloadsReport = AnalyticsSegment::downloadsReport;
    static constexpr std::array<QStringView, 3> usageReports{
        AnalyticsSegment::sessionsLabel, AnalyticsSegment::installationsLabel, AnalyticsSegment::purchasesLabel};
    // Usage instances processed longer ago than this are not listed.
    static constexpr qint64 usageHistorySeconds = 120 * 86400;
    // Reads the daily instances of the requests' reports that are not in `seen`, newest processing
    // date first, at most `limit` of them (seen ones cost nothing). Fails whole when a listing or a
    // download fails; an instance with a bad segment file is left unread and named in the result.
    // A negative limit is refused.
    [[nodiscard]] QCoro::Task<ASCResult<AnalyticsFetch>> fetchAnalytics(QStringList requestIDs, QSet<QString> seen,
                                                                        int limit);

private:
    [[nodiscard]] QCoro::Task<QStringList> runConcurrentSteps(int count, Progress progress, Step<int> step);
    [[nodiscard]] QCoro::Task<ASCResult<void>> setSubscriptionPrice(QString subscriptionID, QString territoryID,
                                                                    QString pricePointID, bool preserveCurrentPrice);
    [[nodiscard]] QCoro::Task<ASCResult<void>> createIntroOffer(QString subscriptionID, QString mode, QString duration,
                                                                qint64 periods, QString territoryID,
                                                                std::optional<QString> pricePointID);
    // A new offer code or win-back offer with its prices created inline.
    [[nodiscard]] static QJsonObject offerCreateBody(const QString &type, const QString &priceType,
                                                     const QString &subscriptionID, const QJsonObject &attributes,
                                                     const QList<TerritoryPrice> &prices, bool free);
    // The price record in force on `today`: the latest start date not after it; none when none is.
    [[nodiscard]] static const Resource *priceInForce(const QList<Resource> &prices, const QDate &today);
    // The one resource of a to-one read; none when App Store Connect answers {"data": null} or 404.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<Resource>>> getToOne(QString path, ASCClient::Query query);
    // The availability's territory availabilities: territory id → (resource id, available).
    [[nodiscard]] QCoro::Task<ASCResult<QMap<QString, std::pair<QString, bool>>>> territoryAvailabilities(QString availabilityID);
    [[nodiscard]] QCoro::Task<ASCResult<Document>> getAll(QString path, ASCClient::Query query, int pageLimit);

    // One listed instance of a wanted App Analytics report.
    struct AnalyticsInstance {
        QString id;
        QString label; // the engagement report's name, or the usage family
        QString processingDate; // empty when App Store Connect gives none
    };
    // One instance's sums, or why a segment file could not be read.
    struct AnalyticsInstanceSums {
        UsageRows usage{};
        AnalyticsRows rows{};
        TerritoryDownloads territoryDownloads{};
        std::optional<QString> unreadReason{};
    };
    // The wanted reports' instances of one request, usage ones processed on or after `usageCutOff`.
    [[nodiscard]] QCoro::Task<ASCResult<QList<AnalyticsInstance>>> analyticsInstances(QString requestID,
                                                                                       QString usageCutOff);
    [[nodiscard]] QCoro::Task<ASCResult<AnalyticsInstanceSums>> readAnalyticsInstance(AnalyticsInstance instance);
    // The territories' prices equal to one price point, read from its "equalizations" path.
    [[nodiscard]] QCoro::Task<ASCResult<QList<TerritoryPrice>>> equalizations(QString path, QString pricePointType);

    // What differs between the uploads that share the reserve, parts, commit and verify steps.
    struct AssetUpload {
        QString resourceType;
        QString fileName;
        QJsonObject extraAttributes{};
        QString relationship;
        QString relatedType;
        QString relatedID;
        QString missingOperationsText{}; // "no reservation" when empty
        bool withChecksum = true;
        std::optional<QString> verifyStateAttribute{};
    };

    [[nodiscard]] QCoro::Task<ASCResult<QString>> runUpload(AssetUpload upload, AssetFile file, StageReport report);
    [[nodiscard]] QCoro::Task<ASCResult<void>> verifyUpload(QString resourceType, QString id, QString stateAttribute,
                                                            QString fileName);
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<Document>>> send(QByteArray method, QString path,
                                                                       std::optional<QJsonObject> body = std::nullopt);
    [[nodiscard]] QCoro::Task<ASCResult<void>> write(QByteArray method, QString path, std::optional<QJsonObject> body);
    // A plain function, so that the empty body is not built inside the caller's co_await.
    [[nodiscard]] QCoro::Task<ASCResult<void>> write(QByteArray method, QString path)
    {
        return write(std::move(method), std::move(path), std::nullopt);
    }
    // A POST whose answer names the new resource: its id, none when the answer names none.
    [[nodiscard]] QCoro::Task<ASCResult<std::optional<QString>>> createOptional(QString path, QJsonObject body);
    // The same when the id is needed; `missing` is the decoding detail when the answer names none.
    [[nodiscard]] QCoro::Task<ASCResult<QString>> createResource(QString path, QJsonObject body, QString missing);
    [[nodiscard]] QCoro::Task<ASCResult<Document>> get(QString path, ASCClient::Query query);
    [[nodiscard]] QCoro::Task<std::optional<QString>> findLocalization(QString path, QString locale);

    QPointer<ASCClient> m_client;
    Sleeper *m_sleeper;
};
