#include "Importer.h"

#include "ASCCategory.h"
#include "ASCClient.h"
#include "ImporterFacts.h"

#include <memory>

namespace {

QString appPath(const QString &appID)
{
    return QStringLiteral("/v1/apps/") + appID;
}

QString ageRatingFields()
{
    return ImporterFacts::ageRatingQuestionKeys().join(QLatin1Char(','));
}

// The query of each read.
Importer::Query appListQuery()
{
    return {
        {QStringLiteral("fields[apps]"), QStringLiteral("name,bundleId,sku,primaryLocale")},
        {QStringLiteral("limit"), QStringLiteral("200")},
    };
}

Importer::Query screenshotSetsQuery()
{
    return {
        {QStringLiteral("fields[appScreenshotSets]"), QStringLiteral("screenshotDisplayType,appScreenshots")},
        {QStringLiteral("include"), QStringLiteral("appScreenshots")},
        {QStringLiteral("fields[appScreenshots]"), QStringLiteral("fileName,imageAsset,assetDeliveryState,fileSize")},
        {QStringLiteral("limit"), QStringLiteral("50")},
        {QStringLiteral("limit[appScreenshots]"), QStringLiteral("10")},
    };
}

Importer::Query inAppPurchasesQuery()
{
    return {
        {QStringLiteral("fields[inAppPurchases]"), QStringLiteral("name,productId,inAppPurchaseType,state")},
        {QStringLiteral("limit"), QStringLiteral("200")},
    };
}

Importer::Query subscriptionGroupsQuery()
{
    return {
        {QStringLiteral("include"), QStringLiteral("subscriptions")},
        {QStringLiteral("fields[subscriptions]"), QStringLiteral("name,productId,state,subscriptionPeriod")},
        {QStringLiteral("fields[subscriptionGroups]"), QStringLiteral("referenceName,subscriptions")},
        {QStringLiteral("limit"), QStringLiteral("50")},
        {QStringLiteral("limit[subscriptions]"), QStringLiteral("50")},
    };
}

Importer::Query priceScheduleQuery()
{
    return {
        {QStringLiteral("include"), QStringLiteral("baseTerritory")},
        {QStringLiteral("fields[territories]"), QStringLiteral("currency")},
    };
}

Importer::Query manualPricesQuery(const QString &territoryID)
{
    Importer::Query query{
        {QStringLiteral("include"), QStringLiteral("appPricePoint")},
        {QStringLiteral("fields[appPricePoints]"), QStringLiteral("customerPrice")},
        {QStringLiteral("fields[appPrices]"), QStringLiteral("startDate,endDate,appPricePoint")},
        {QStringLiteral("limit"), QStringLiteral("50")},
    };
    if (!territoryID.isEmpty())
        query.insert(QStringLiteral("filter[territory]"), territoryID);
    return query;
}

Importer::Query availabilityQuery()
{
    return {
        {QStringLiteral("fields[appAvailabilities]"), QStringLiteral("availableInNewTerritories")},
    };
}

Importer::Query territoryAvailabilitiesQuery()
{
    return {
        {QStringLiteral("fields[territoryAvailabilities]"), QStringLiteral("available")},
        {QStringLiteral("limit"), QStringLiteral("200")},
    };
}

Importer::Query reviewSubmissionsQuery()
{
    return {
        {QStringLiteral("fields[reviewSubmissions]"), QStringLiteral("platform,state,submittedDate")},
        {QStringLiteral("limit"), QStringLiteral("5")},
    };
}

Importer::Query appQuery()
{
    return {
        {QStringLiteral("fields[apps]"), QStringLiteral("name,bundleId,sku,primaryLocale,contentRightsDeclaration")},
    };
}

Importer::Query versionsQuery()
{
    return {
        {QStringLiteral("fields[appStoreVersions]"), QStringLiteral("platform,versionString,appStoreState,appVersionState,copyright,createdDate,appStoreVersionLocalizations,build,appStoreReviewDetail")},
        {QStringLiteral("include"), QStringLiteral("appStoreVersionLocalizations,build,appStoreReviewDetail")},
        {QStringLiteral("fields[appStoreVersionLocalizations]"), QStringLiteral("description,locale,keywords,marketingUrl,promotionalText,supportUrl,whatsNew")},
        {QStringLiteral("fields[builds]"), QStringLiteral("version,uploadedDate,processingState,usesNonExemptEncryption,expired")},
        {QStringLiteral("fields[appStoreReviewDetails]"), QStringLiteral("contactFirstName,contactLastName,contactPhone,contactEmail,demoAccountName,demoAccountRequired,notes")},
        {QStringLiteral("limit"), QStringLiteral("10")},
        {QStringLiteral("limit[appStoreVersionLocalizations]"), QStringLiteral("50")},
    };
}

Importer::Query appInfosQuery()
{
    return {
        {QStringLiteral("fields[appInfos]"), QStringLiteral("state,appInfoLocalizations,primaryCategory,secondaryCategory,ageRatingDeclaration")},
        {QStringLiteral("include"), QStringLiteral("appInfoLocalizations,primaryCategory,secondaryCategory,ageRatingDeclaration")},
        {QStringLiteral("fields[ageRatingDeclarations]"), ageRatingFields()},
        {QStringLiteral("fields[appInfoLocalizations]"), QStringLiteral("locale,name,subtitle,privacyPolicyUrl")},
        {QStringLiteral("limit"), QStringLiteral("5")},
        {QStringLiteral("limit[appInfoLocalizations]"), QStringLiteral("50")},
    };
}

} // namespace

QString Importer::rawValue(Stage stage)
{
    switch (stage) {
    case Stage::app:
        return QStringLiteral("Reading the app");
    case Stage::version:
        return QStringLiteral("Choosing the editable version");
    case Stage::locales:
        return QStringLiteral("Reading every locale");
    case Stage::media:
        return QStringLiteral("Reading screenshot sets");
    case Stage::commerce:
        return QStringLiteral("Reading in-app purchases");
    case Stage::review:
        return QStringLiteral("Reading review state");
    case Stage::done:
        return QStringLiteral("Imported");
    }
    return {};
}

QList<Importer::Stage> Importer::allStages()
{
    return {Stage::app, Stage::version, Stage::locales, Stage::media, Stage::commerce, Stage::review, Stage::done};
}

std::optional<Importer::Stage> Importer::stageFromRaw(const QString &text)
{
    for (Stage stage : allStages()) {
        if (rawValue(stage) == text)
            return stage;
    }
    return std::nullopt;
}

// Each read is started in a statement of its own and then awaited, so that no temporary of the
// call lives across a suspension (GCC 12 mishandles some of them).
QCoro::Task<ASCResult<Document>> Importer::read(QString path, Query query, int pages)
{
    ASCClient *client = m_client.data();
    if (!client)
        co_return ASCError::offline();
    if (pages > 1)
        co_return co_await client->getAll(path, query, pages);
    co_return co_await client->get(path, query);
}

QCoro::Task<std::optional<Document>> Importer::readTolerated(QString path, Query query, int pages)
{
    auto result = co_await read(path, query, pages);
    if (!result)
        co_return std::nullopt;
    co_return std::move(result).value();
}

QCoro::Task<ASCResult<QList<ImportedListing::App>>> Importer::listApps()
{
    auto appsRead = read(QStringLiteral("/v1/apps"), appListQuery(), pageLimit);
    const auto apps = co_await appsRead;
    if (!apps)
        co_return apps.error();
    QList<ImportedListing::App> result;
    for (const Resource &app : apps->data)
        result.append(ImporterFacts::makeApp(app));
    co_return result;
}

QCoro::Task<ASCResult<QList<ImportedListing::ScreenshotSet>>> Importer::readScreenshotSets(QString localizationID)
{
    auto setsRead = read(QStringLiteral("/v1/appStoreVersionLocalizations/") + localizationID + QStringLiteral("/appScreenshotSets"),
                         screenshotSetsQuery());
    const auto sets = co_await setsRead;
    if (!sets)
        co_return sets.error();
    co_return ImporterFacts::screenshotSets(*sets);
}

QCoro::Task<ASCResult<QList<QList<ImportedListing::ScreenshotSet>>>> Importer::readAllScreenshotSets(QList<Resource> localizations)
{
    // Workers take the next pending localization when they finish one; after a failure none starts.
    struct Shared {
        QList<Resource> localizations;
        QList<QList<ImportedListing::ScreenshotSet>> results;
        qsizetype next = 0;
        std::optional<ASCError> failure;
    };
    auto shared = std::make_shared<Shared>();
    shared->localizations = std::move(localizations);
    shared->results.resize(shared->localizations.size());

    const auto worker = [](Importer *importer, std::shared_ptr<Shared> state) -> QCoro::Task<void> {
        while (!state->failure && state->next < state->localizations.size()) {
            const qsizetype index = state->next++;
            auto setsRead = importer->readScreenshotSets(state->localizations.at(index).id);
            auto sets = co_await setsRead;
            if (!sets) {
                if (!state->failure)
                    state->failure = sets.error();
                co_return;
            }
            state->results[index] = std::move(sets).value();
        }
    };

    std::vector<QCoro::Task<void>> workers;
    const qsizetype count = std::min<qsizetype>(maxConcurrentScreenshotReads, shared->localizations.size());
    for (qsizetype i = 0; i < count; ++i)
        workers.push_back(worker(this, shared));
    for (auto &task : workers)
        co_await task;
    if (shared->failure)
        co_return *shared->failure;
    co_return shared->results;
}

QCoro::Task<std::optional<Document>> Importer::readInAppPurchases(QString appID)
{
    return readTolerated(appPath(appID) + QStringLiteral("/inAppPurchasesV2"), inAppPurchasesQuery(), pageLimit);
}

QCoro::Task<std::optional<Document>> Importer::readSubscriptionGroups(QString appID)
{
    return readTolerated(appPath(appID) + QStringLiteral("/subscriptionGroups"), subscriptionGroupsQuery(), pageLimit);
}

QCoro::Task<std::optional<Document>> Importer::readPriceSchedule(QString appID)
{
    return readTolerated(appPath(appID) + QStringLiteral("/appPriceSchedule"), priceScheduleQuery());
}

QCoro::Task<std::optional<Document>> Importer::readManualPrices(QString scheduleID, QString territoryID)
{
    return readTolerated(QStringLiteral("/v1/appPriceSchedules/") + scheduleID + QStringLiteral("/manualPrices"),
                         manualPricesQuery(territoryID));
}

QCoro::Task<std::optional<QList<Resource>>> Importer::readAvailability(QString appID)
{
    // App Store Connect includes at most 50 territory availabilities with the availability, and
    // an app is usually offered in far more: read them from their own paged list instead.
    auto availabilityRead = readTolerated(appPath(appID) + QStringLiteral("/appAvailabilityV2"), availabilityQuery());
    const auto availability = co_await availabilityRead;
    if (!availability)
        co_return std::nullopt;
    // An answer without an availability was read: the app is offered nowhere.
    if (availability->data.isEmpty())
        co_return QList<Resource>();
    auto territoriesRead = readTolerated(QStringLiteral("/v2/appAvailabilities/") + availability->data.first().id
                                             + QStringLiteral("/territoryAvailabilities"),
                                         territoryAvailabilitiesQuery(), pageLimit);
    const auto territories = co_await territoriesRead;
    if (!territories)
        co_return std::nullopt;
    co_return territories->data;
}

QCoro::Task<std::optional<Document>> Importer::readReviewSubmissions(QString appID)
{
    return readTolerated(appPath(appID) + QStringLiteral("/reviewSubmissions"), reviewSubmissionsQuery());
}

QCoro::Task<ASCResult<ImportedListing>> Importer::run(QString appID, Progress progress)
{
    const QString base = appPath(appID);
    const auto report = [&progress](Stage stage) {
        if (progress)
            progress(stage);
    };

    report(Stage::app);
    auto appRead = read(base, appQuery());
    const auto appDocument = co_await appRead;
    if (!appDocument)
        co_return appDocument.error();
    if (appDocument->data.isEmpty())
        co_return ASCError::notFound(QStringLiteral("App ") + appID);
    const Resource appResource = appDocument->data.first();
    const ImportedListing::App app = ImporterFacts::makeApp(appResource);

    report(Stage::version);
    auto versionsRead = read(base + QStringLiteral("/appStoreVersions"), versionsQuery());
    const auto versions = co_await versionsRead;
    if (!versions)
        co_return versions.error();
    const auto chosen = ImporterFacts::chooseVersion(*versions);
    if (!chosen)
        co_return ASCError::notFound(QStringLiteral("No App Store versions yet for ") + app.name + QLatin1Char('.'));
    const QList<Resource> versionLocalizations = versions->related(chosen->resource, QStringLiteral("appStoreVersionLocalizations"));

    report(Stage::locales);
    auto appInfosRead = read(base + QStringLiteral("/appInfos"), appInfosQuery());
    const auto appInfos = co_await appInfosRead;
    if (!appInfos)
        co_return appInfos.error();
    const auto appInfo = ImporterFacts::chooseAppInfo(*appInfos);
    if (!appInfo)
        co_return ASCError::notFound(QStringLiteral("App info for ") + app.name);
    const QList<Resource> infoLocalizations = appInfos->related(*appInfo, QStringLiteral("appInfoLocalizations"));

    report(Stage::media);
    auto setsRead = readAllScreenshotSets(versionLocalizations);
    const auto sets = co_await setsRead;
    if (!sets)
        co_return sets.error();
    QHash<QString, QList<ImportedListing::ScreenshotSet>> setsByLocalization;
    for (qsizetype i = 0; i < versionLocalizations.size(); ++i)
        setsByLocalization.insert(versionLocalizations.at(i).id, sets->at(i));

    report(Stage::commerce);
    auto inAppPurchasesRead = readInAppPurchases(appID);
    auto subscriptionGroupsRead = readSubscriptionGroups(appID);
    auto priceScheduleRead = readPriceSchedule(appID);
    auto availabilityRead = readAvailability(appID);
    report(Stage::review);
    auto reviewSubmissionsRead = readReviewSubmissions(appID);

    ImportedListing listing;
    listing.app = app;
    listing.version = chosen->version;
    listing.appInfoID = appInfo->id;
    listing.appInfoState = appInfo->string(QStringLiteral("state"));
    const auto category = [&](const QString &relationship) -> std::optional<QString> {
        const auto linkages = appInfo->linkages(relationship);
        if (linkages.isEmpty())
            return std::nullopt;
        return ASCCategory::name(linkages.first().id);
    };
    listing.primaryCategory = category(QStringLiteral("primaryCategory"));
    listing.secondaryCategory = category(QStringLiteral("secondaryCategory"));

    const auto inAppPurchases = co_await inAppPurchasesRead;
    const auto subscriptionGroups = co_await subscriptionGroupsRead;
    // A failed read leaves the items unknown rather than empty.
    if (inAppPurchases && subscriptionGroups)
        listing.commerce = ImporterFacts::commerceItems(inAppPurchases, subscriptionGroups);

    listing.locales = ImporterFacts::buildLocales(versionLocalizations, infoLocalizations, setsByLocalization, app.primaryLocale);

    const auto reviewSubmissions = co_await reviewSubmissionsRead;
    listing.reviewSubmissionState = ImporterFacts::reviewSubmissionState(reviewSubmissions);
    if (!reviewSubmissions)
        listing.unreadFacts.append(QStringLiteral("reviewSubmissionState"));

    listing.submission = ImporterFacts::submission(*versions, *chosen, *appInfos, *appInfo, appResource);
    const auto priceSchedule = co_await priceScheduleRead;
    if (!priceSchedule) {
        listing.unreadFacts.append({QStringLiteral("basePrice"), QStringLiteral("baseCurrency")});
    } else if (!priceSchedule->data.isEmpty()) {
        listing.submission.baseCurrency = ImporterFacts::baseCurrency(*priceSchedule);
        // Manual prices are listed for every territory that has one: ask for the base territory's.
        const Resource &schedule = priceSchedule->data.first();
        const auto baseTerritory = schedule.linkages(QStringLiteral("baseTerritory"));
        QString territoryID;
        if (!baseTerritory.isEmpty())
            territoryID = baseTerritory.first().id;
        const auto manualPrices = co_await readManualPrices(schedule.id, territoryID);
        if (manualPrices)
            listing.submission.basePrice = ImporterFacts::basePrice(*manualPrices);
        else
            listing.unreadFacts.append(QStringLiteral("basePrice"));
    }
    const auto availability = co_await availabilityRead;
    if (availability)
        listing.submission.availableTerritories = ImporterFacts::availableTerritories(*availability);
    else
        listing.unreadFacts.append(QStringLiteral("availableTerritories"));

    // The count is read on the client, which may have gone while the side reads ran.
    if (!m_client)
        co_return ASCError::offline();
    report(Stage::done);
    listing.importedAt = m_clock ? m_clock->now() : SystemClock().now();
    listing.requestCount = m_client->requestLog().size();
    co_return listing;
}
