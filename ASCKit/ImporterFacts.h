#pragma once

#include "ImportedListing.h"
#include "JSONAPI.h"

#include <QStringList>

#include <optional>

// What an import makes of App Store Connect documents: the version chosen for editing, the
// screenshots, the locales, the commerce items and the facts a submission needs. Pure functions.
namespace ImporterFacts {

// States in which a version's metadata can still be edited.
[[nodiscard]] const QStringList &editableVersionStates();
// App-info states that belong to the live app.
[[nodiscard]] const QStringList &liveAppInfoStates();
// States of a version that has been on the App Store.
[[nodiscard]] const QStringList &releasedVersionStates();
// The age-rating questions, in the order they are asked and reported.
[[nodiscard]] const QStringList &ageRatingQuestionKeys();

[[nodiscard]] ImportedListing::App makeApp(const Resource &app);

// "appVersionState", else "appStoreState", else empty.
[[nodiscard]] QString versionState(const Resource &version);

struct ChosenVersion {
    Resource resource;
    ImportedListing::Version version;
};
// The newest editable version, else the newest; nothing without versions.
[[nodiscard]] std::optional<ChosenVersion> chooseVersion(const Document &versions);

// The first app info that is not live, else the first; nothing without app infos.
[[nodiscard]] std::optional<Resource> chooseAppInfo(const Document &appInfos);

[[nodiscard]] ImportedListing::Screenshot makeScreenshot(const Resource &screenshot);
[[nodiscard]] QList<ImportedListing::ScreenshotSet> screenshotSets(const Document &sets);

// Version and app-info localizations merged per locale code: the primary locale first, then by code.
[[nodiscard]] QList<ImportedListing::Locale> buildLocales(const QList<Resource> &versionLocalizations,
                                                          const QList<Resource> &infoLocalizations,
                                                          const QHash<QString, QList<ImportedListing::ScreenshotSet>> &setsByLocalization,
                                                          const QString &primaryLocale);

// In-app purchases, then the subscriptions included with the groups.
[[nodiscard]] QList<ImportedListing::CommerceItem> commerceItems(const std::optional<Document> &inAppPurchases,
                                                                 const std::optional<Document> &subscriptionGroups);

[[nodiscard]] std::optional<QString> reviewSubmissionState(const std::optional<Document> &reviewSubmissions);

// The facts read from the main path: release flags, build, App Review details, age rating, content rights.
[[nodiscard]] ImportedListing::Submission submission(const Document &versions, const ChosenVersion &chosen,
                                                     const Document &appInfos, const Resource &appInfo,
                                                     const Resource &app);

// The base territory's currency from the price schedule document.
[[nodiscard]] std::optional<QString> baseCurrency(const Document &priceSchedule);
// The customer price of the current manual price.
[[nodiscard]] std::optional<QString> basePrice(const Document &manualPrices);
// Territories whose availability says true.
[[nodiscard]] qint64 availableTerritories(const QList<Resource> &territoryAvailabilities);

} // namespace ImporterFacts
