#include "ImporterFacts.h"

#include "StateWording.h"

#include <QMap>

#include <algorithm>

namespace ImporterFacts {

const QStringList &editableVersionStates()
{
    static const QStringList states = {
        QStringLiteral("PREPARE_FOR_SUBMISSION"), QStringLiteral("DEVELOPER_REJECTED"), QStringLiteral("REJECTED"),
        QStringLiteral("METADATA_REJECTED"), QStringLiteral("INVALID_BINARY"),
    };
    return states;
}

const QStringList &liveAppInfoStates()
{
    static const QStringList states = {
        QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("ACCEPTED"), QStringLiteral("REPLACED_WITH_NEW_INFO"),
    };
    return states;
}

const QStringList &releasedVersionStates()
{
    static const QStringList states = {
        QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("READY_FOR_SALE"),
        QStringLiteral("REPLACED_WITH_NEW_VERSION"), QStringLiteral("DEVELOPER_REMOVED_FROM_SALE"),
        QStringLiteral("REMOVED_FROM_SALE"),
    };
    return states;
}

const QStringList &ageRatingQuestionKeys()
{
    static const QStringList keys = {
        QStringLiteral("advertising"),
        QStringLiteral("alcoholTobaccoOrDrugUseOrReferences"),
        QStringLiteral("contests"),
        QStringLiteral("gambling"),
        QStringLiteral("gamblingSimulated"),
        QStringLiteral("gunsOrOtherWeapons"),
        QStringLiteral("healthOrWellnessTopics"),
        QStringLiteral("lootBox"),
        QStringLiteral("medicalOrTreatmentInformation"),
        QStringLiteral("messagingAndChat"),
        QStringLiteral("parentalControls"),
        QStringLiteral("profanityOrCrudeHumor"),
        QStringLiteral("ageAssurance"),
        QStringLiteral("sexualContentGraphicAndNudity"),
        QStringLiteral("sexualContentOrNudity"),
        QStringLiteral("socialMedia"),
        QStringLiteral("horrorOrFearThemes"),
        QStringLiteral("matureOrSuggestiveThemes"),
        QStringLiteral("unrestrictedWebAccess"),
        QStringLiteral("userGeneratedContent"),
        QStringLiteral("violenceCartoonOrFantasy"),
        QStringLiteral("violenceRealisticProlongedGraphicOrSadistic"),
        QStringLiteral("violenceRealistic"),
    };
    return keys;
}

ImportedListing::App makeApp(const Resource &app)
{
    return ImportedListing::App{
        app.id,
        app.string(QStringLiteral("name")).value_or(QStringLiteral("Untitled")),
        app.string(QStringLiteral("bundleId")).value_or(QString()),
        app.string(QStringLiteral("sku")).value_or(QString()),
        app.string(QStringLiteral("primaryLocale")).value_or(QStringLiteral("en-US")),
    };
}

QString versionState(const Resource &version)
{
    if (auto state = version.string(QStringLiteral("appVersionState")))
        return *state;
    return version.string(QStringLiteral("appStoreState")).value_or(QString());
}

std::optional<ChosenVersion> chooseVersion(const Document &versions)
{
    if (versions.data.isEmpty())
        return std::nullopt;
    QList<Resource> newestFirst = versions.data;
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](const Resource &a, const Resource &b) {
        return b.string(QStringLiteral("createdDate")).value_or(QString())
               < a.string(QStringLiteral("createdDate")).value_or(QString());
    });
    const auto editable = std::find_if(newestFirst.cbegin(), newestFirst.cend(), [](const Resource &version) {
        return editableVersionStates().contains(versionState(version));
    });
    const bool isEditable = editable != newestFirst.cend();
    const Resource &resource = isEditable ? *editable : newestFirst.first();
    const QString state = versionState(resource);
    const QString reason = (isEditable ? QStringLiteral("Editable draft (") : QStringLiteral("Latest version, read-only ("))
                           + StateWording::stateTitle(state) + QLatin1Char(')');
    return ChosenVersion{
        resource,
        ImportedListing::Version{
            resource.id,
            resource.string(QStringLiteral("versionString")).value_or(QString()),
            resource.string(QStringLiteral("platform")).value_or(QStringLiteral("IOS")),
            state,
            resource.string(QStringLiteral("copyright")),
            isEditable,
            reason,
        },
    };
}

std::optional<Resource> chooseAppInfo(const Document &appInfos)
{
    if (appInfos.data.isEmpty())
        return std::nullopt;
    for (const Resource &info : appInfos.data) {
        if (!liveAppInfoStates().contains(info.string(QStringLiteral("state")).value_or(QString())))
            return info;
    }
    return appInfos.data.first();
}

ImportedListing::Screenshot makeScreenshot(const Resource &resource)
{
    ImportedListing::Screenshot screenshot;
    screenshot.id = resource.id;
    screenshot.fileName = resource.string(QStringLiteral("fileName"));
    if (const auto asset = resource.attribute(QStringLiteral("imageAsset"))) {
        // Sizes out of the 64-bit range read as 0.
        if (const auto width = asset->member(QStringLiteral("width")))
            screenshot.width = width->intValue().value_or(0);
        if (const auto height = asset->member(QStringLiteral("height")))
            screenshot.height = height->intValue().value_or(0);
        if (const auto templateURL = asset->member(QStringLiteral("templateUrl")))
            screenshot.templateURL = templateURL->stringValue();
    }
    if (const auto delivery = resource.attribute(QStringLiteral("assetDeliveryState"))) {
        if (const auto state = delivery->member(QStringLiteral("state")))
            screenshot.deliveryState = state->stringValue();
    }
    return screenshot;
}

QList<ImportedListing::ScreenshotSet> screenshotSets(const Document &sets)
{
    QList<ImportedListing::ScreenshotSet> result;
    for (const Resource &set : sets.data) {
        ImportedListing::ScreenshotSet entry;
        entry.id = set.id;
        entry.displayType = set.string(QStringLiteral("screenshotDisplayType")).value_or(QString());
        for (const Resource &screenshot : sets.related(set, QStringLiteral("appScreenshots")))
            entry.screenshots.append(makeScreenshot(screenshot));
        result.append(entry);
    }
    return result;
}

QList<ImportedListing::Locale> buildLocales(const QList<Resource> &versionLocalizations,
                                            const QList<Resource> &infoLocalizations,
                                            const QHash<QString, QList<ImportedListing::ScreenshotSet>> &setsByLocalization,
                                            const QString &primaryLocale)
{
    QMap<QString, ImportedListing::Locale> table;
    for (const Resource &localization : versionLocalizations) {
        ImportedListing::Locale locale;
        locale.code = localization.string(QStringLiteral("locale")).value_or(QStringLiteral("?"));
        locale.versionLocalizationID = localization.id;
        locale.description = localization.string(QStringLiteral("description"));
        locale.keywords = localization.string(QStringLiteral("keywords"));
        locale.promotionalText = localization.string(QStringLiteral("promotionalText"));
        locale.whatsNew = localization.string(QStringLiteral("whatsNew"));
        locale.supportURL = localization.string(QStringLiteral("supportUrl"));
        locale.marketingURL = localization.string(QStringLiteral("marketingUrl"));
        locale.screenshotSets = setsByLocalization.value(localization.id);
        table.insert(locale.code, locale);
    }
    for (const Resource &localization : infoLocalizations) {
        const QString code = localization.string(QStringLiteral("locale")).value_or(QStringLiteral("?"));
        ImportedListing::Locale locale = table.value(code);
        locale.code = code;
        locale.infoLocalizationID = localization.id;
        locale.name = localization.string(QStringLiteral("name"));
        locale.subtitle = localization.string(QStringLiteral("subtitle"));
        locale.privacyPolicyURL = localization.string(QStringLiteral("privacyPolicyUrl"));
        table.insert(code, locale);
    }
    // QMap keeps codes in ascending order; the primary locale moves to the front.
    QList<ImportedListing::Locale> ordered;
    if (table.contains(primaryLocale))
        ordered.append(table.value(primaryLocale));
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key() != primaryLocale)
            ordered.append(it.value());
    }
    return ordered;
}

QList<ImportedListing::CommerceItem> commerceItems(const std::optional<Document> &inAppPurchases,
                                                   const std::optional<Document> &subscriptionGroups)
{
    QList<ImportedListing::CommerceItem> items;
    if (inAppPurchases) {
        for (const Resource &purchase : inAppPurchases->data) {
            items.append(ImportedListing::CommerceItem{
                purchase.id,
                purchase.string(QStringLiteral("name")).value_or(QString()),
                purchase.string(QStringLiteral("productId")).value_or(QString()),
                purchase.string(QStringLiteral("inAppPurchaseType")).value_or(QString()),
                purchase.string(QStringLiteral("state")).value_or(QString()),
                std::nullopt,
            });
        }
    }
    if (subscriptionGroups) {
        for (const Resource &subscription : subscriptionGroups->included) {
            if (subscription.type != QStringLiteral("subscriptions"))
                continue;
            items.append(ImportedListing::CommerceItem{
                subscription.id,
                subscription.string(QStringLiteral("name")).value_or(QString()),
                subscription.string(QStringLiteral("productId")).value_or(QString()),
                QStringLiteral("AUTO_RENEWABLE"),
                subscription.string(QStringLiteral("state")).value_or(QString()),
                subscription.string(QStringLiteral("subscriptionPeriod")),
            });
        }
    }
    return items;
}

std::optional<QString> reviewSubmissionState(const std::optional<Document> &reviewSubmissions)
{
    if (!reviewSubmissions || reviewSubmissions->data.isEmpty())
        return std::nullopt;
    return reviewSubmissions->data.first().string(QStringLiteral("state"));
}

ImportedListing::Submission submission(const Document &versions, const ChosenVersion &chosen,
                                       const Document &appInfos, const Resource &appInfo, const Resource &app)
{
    const auto isReleased = [](const Resource &version) {
        return releasedVersionStates().contains(versionState(version));
    };
    const bool everReleased = std::any_of(versions.data.cbegin(), versions.data.cend(), isReleased);
    const bool isUpdate = chosen.version.isEditable
                          && std::any_of(versions.data.cbegin(), versions.data.cend(), [&](const Resource &version) {
                                 return isReleased(version) && version.id != chosen.resource.id;
                             });
    ImportedListing::Submission facts(everReleased, isUpdate);

    const QList<Resource> builds = versions.related(chosen.resource, QStringLiteral("build"));
    if (!builds.isEmpty()) {
        const Resource &build = builds.first();
        facts.buildVersion = chosen.resource.string(QStringLiteral("versionString"));
        facts.buildNumber = build.string(QStringLiteral("version"));
        facts.buildState = build.string(QStringLiteral("processingState"));
        facts.usesNonExemptEncryption = build.boolean(QStringLiteral("usesNonExemptEncryption"));
    }

    const QList<Resource> details = versions.related(chosen.resource, QStringLiteral("appStoreReviewDetail"));
    if (!details.isEmpty()) {
        const Resource &detail = details.first();
        QStringList names;
        for (const char *key : {"contactFirstName", "contactLastName"}) {
            if (auto part = detail.string(QLatin1String(key)))
                names.append(*part);
        }
        const QString name = names.join(QLatin1Char(' '));
        if (!name.isEmpty())
            facts.reviewContactName = name;
        facts.reviewContactEmail = detail.string(QStringLiteral("contactEmail"));
        facts.reviewContactPhone = detail.string(QStringLiteral("contactPhone"));
        facts.demoAccountRequired = detail.boolean(QStringLiteral("demoAccountRequired"));
        facts.demoAccountName = detail.string(QStringLiteral("demoAccountName"));
        facts.reviewNotes = detail.string(QStringLiteral("notes"));
        facts.reviewDetailID = detail.id;
    }

    const QList<Resource> declarations = appInfos.related(appInfo, QStringLiteral("ageRatingDeclaration"));
    if (!declarations.isEmpty()) {
        const Resource &declaration = declarations.first();
        QStringList unanswered;
        for (const QString &key : ageRatingQuestionKeys()) {
            const auto answer = declaration.attribute(key);
            if (!answer || answer->isNull())
                unanswered.append(key);
        }
        facts.ageRatingQuestions = ageRatingQuestionKeys().size();
        facts.ageRatingAnswered = ageRatingQuestionKeys().size() - unanswered.size();
        facts.ageRatingUnanswered = unanswered;
    }

    facts.contentRights = app.string(QStringLiteral("contentRightsDeclaration"));
    return facts;
}

std::optional<QString> baseCurrency(const Document &priceSchedule)
{
    for (const Resource &resource : priceSchedule.included) {
        if (resource.type == QStringLiteral("territories"))
            return resource.string(QStringLiteral("currency"));
    }
    return std::nullopt;
}

std::optional<QString> basePrice(const Document &manualPrices)
{
    if (manualPrices.data.isEmpty())
        return std::nullopt;
    const auto current = std::find_if(manualPrices.data.cbegin(), manualPrices.data.cend(), [](const Resource &price) {
        const auto endDate = price.attribute(QStringLiteral("endDate"));
        return !endDate || endDate->isNull();
    });
    const Resource &price = current != manualPrices.data.cend() ? *current : manualPrices.data.first();
    const QList<Resource> points = manualPrices.related(price, QStringLiteral("appPricePoint"));
    if (points.isEmpty())
        return std::nullopt;
    return points.first().string(QStringLiteral("customerPrice"));
}

qint64 availableTerritories(const QList<Resource> &territoryAvailabilities)
{
    return std::count_if(territoryAvailabilities.cbegin(), territoryAvailabilities.cend(), [](const Resource &resource) {
        return resource.type == QStringLiteral("territoryAvailabilities")
               && resource.boolean(QStringLiteral("available")) == std::optional<bool>(true);
    });
}

} // namespace ImporterFacts
