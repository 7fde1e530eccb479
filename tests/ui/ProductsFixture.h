/*
 * Fills a loopback App Store Connect with one app and its products, then imports it through the
 * app's real connection, so a test starts from a project that already holds two commerce items.
 * `seed` works in a fixed order: connect, build the application model around that connection, open
 * the project, fill the peer under the project's own app ID, import last. The pointers are null
 * until `seed` has set them and belong with `rig`, so they must not outlive it. `delay` is laid
 * over the filled peer afterwards and changes when answers come, not what they say.
 */
#pragma once

#include "app/AppModel.h"
#include "app/AccountAssistant.h"
#include "app/ConnectionModel.h"

#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ImportMapping.h"
#include "ProjectRecord.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// The sample project linked to an app on the loopback App Store Connect that sells a consumable
// ready for review (priced, localized, with its review screenshot, sold in three countries) and a
// monthly subscription that still misses everything, imported once. The application model uses
// the real connection, so actions re-import for real.
struct ProductsFixture {
    // The pointers below are borrowed from this rig; the fixture deletes none of them.
    std::unique_ptr<ScreenRig> rig = std::make_unique<ScreenRig>();
    ConnectionModel *connection = nullptr;
    AppModel *app = nullptr;
    ProjectRecord *project = nullptr;
    FakeAppStoreConnect *peer = nullptr;
    FakeASCAppModel *apps = nullptr;
    // What `addTerritories` returned, kept so that a test can compare against the peer's own list.
    QStringList territories;

    // With `signedIn`, the application also has the signed-in account's assistant.
    bool seed(bool signedIn = false)
    {
        // Without `signedIn` the `&&` stops early and the backend is never asked for a session.
        if (signedIn && !rig->signInToBackend())
            return false;
        connection = rig->connectAppStoreConnect();
        if (!connection)
            return false;
        peer = rig->appStoreConnect();
        // Peer and connection must share one clock, because the peer checks the signed tokens'
        // times against it.
        peer->setClock(&rig->clock());
        apps = rig->ascApps();
        AppModel::Services services = rig->services();
        // The connection has to be in `services` before `makeApp`, which builds the application
        // model from them.
        services.connection = connection;
        if (signedIn)
            services.assistant = rig->assistant();
        app = &rig->makeApp(Screen::inAppPurchases, services);
        project = rig->openLinkedSample();
        if (!project)
            return false;
        project->setPrimaryLocale(QStringLiteral("en-US"));
        apps->serveImages();
        territories = apps->addTerritories();
        // The records below hang on the ID the project is linked to, so the import finds this app
        // and no other.
        const QString appID = *project->ascAppID();
        apps->addApp(appID, QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}, {"primaryLocale", "en-US"}});
        apps->addVersion(appID, "ver-1", QJsonObject{{"versionString", "2.4"}, {"platform", "IOS"}});
        apps->addAppInfo(appID, "info-1", QJsonObject{});

        apps->addInAppPurchase(appID, "iap-1",
                               QJsonObject{{"name", "Gem Pack"}, {"productId", "gems.small"},
                                           {"inAppPurchaseType", "CONSUMABLE"}, {"state", "READY_TO_SUBMIT"}});
        apps->addInAppPurchaseLocalization("iap-1", "iloc-1",
                                           QJsonObject{{"locale", "en-US"}, {"name", "Gem Pack"},
                                                       {"description", "A small pile of gems"}});
        apps->setReviewScreenshot({"inAppPurchases", "iap-1"}, "shot-1", "purchase.png", 1290, 2796);
        // Its image on the peer, not on Apple's image host.
        const QString image = peer->baseURL().toString() + "/images/PurpleSource211/v4/3c/5e/aa/shot-1/purchase.png/{w}x{h}bb.{f}";
        // Written after `setReviewScreenshot` under the same id, so that shot-1 carries the image
        // address on the peer and a finished delivery state.
        apps->put("inAppPurchaseAppStoreReviewScreenshots", "shot-1",
                  QJsonObject{{"fileSize", 204800}, {"fileName", "purchase.png"},
                              {"sourceFileChecksum", "a1b2c3d4e5f60718293a4b5c6d7e8f90"},
                              {"imageAsset", QJsonObject{{"templateUrl", image}, {"width", 1290}, {"height", 2796}}},
                              {"assetToken", "PurpleSource211/v4/3c/5e/aa/shot-1"}, {"assetType", "SCREENSHOT"},
                              {"assetDeliveryState", QJsonObject{{"errors", QJsonArray()}, {"warnings", QJsonArray()},
                                                                 {"state", "COMPLETE"}}}});
        // The schedule comes first because the manual price below is attached to it by its id.
        apps->setInAppPurchasePriceSchedule("iap-1", "sched-1", "USA");
        apps->addInAppPurchaseManualPrice("sched-1", "price-1", "USA", "0.99");
        apps->setProductAvailability({"inAppPurchases", "iap-1"}, "avail-1", {"USA", "GBR", "DEU"}, false);

        apps->addSubscriptionGroup(appID, "group-1", "Premium");
        apps->addSubscription("group-1", "sub-1",
                              QJsonObject{{"name", "Pro Monthly"}, {"productId", "pro.monthly"},
                                          {"subscriptionPeriod", "ONE_MONTH"}, {"state", "MISSING_METADATA"}});
        // These price points are only prices to choose from. No price, localization or
        // availability is set on sub-1, which keeps it incomplete.
        const FakeASCAppModel::Key sub{"subscriptions", "sub-1"};
        const auto low = apps->addPricePoint(sub, "pricePoints", "subscriptionPricePoints", "spp-499", "USA", "4.99", "3.49");
        const auto high = apps->addPricePoint(sub, "pricePoints", "subscriptionPricePoints", "spp-999", "USA", "9.99", "6.99");
        apps->addPricePoint(sub, "pricePoints", "subscriptionPricePoints", "spp-gb", "GBR", "3.99", "2.79");
        // The two price points cover different countries: spp-499 has equal prices in two, spp-999
        // in three, with DEU as the extra one.
        apps->addEqualizations(low, {"GBR", "JPN"});
        apps->addEqualizations(high, {"GBR", "JPN", "DEU"});

        // Runs an event loop until the import ends, so the peer must be completely filled by now.
        QCoro::waitFor(connection->reimportAndWait(project));
        // One consumable and one subscription make two; the group itself is not counted. Any other
        // number fails the seed and logs the import state and the peer's violations.
        if (importedCommerceItems(*project).size() == 2)
            return true;
        qWarning() << "import:" << int(connection->importState().kind) << connection->importState().message
                   << importedCommerceItems(*project).size() << peer->violations();
        return false;
    }

    // Answers of the peer at this path wait `delayMs` when `applies` holds.
    void delay(const QByteArray &method, const QString &path, int delayMs,
               std::function<bool(const RecordedRequest &)> applies = {})
    {
        // The handler captures this pointer by value instead of `this`, so it doesn't depend on
        // where the fixture object lies.
        FakeASCAppModel *model = apps;
        peer->handle(method, path, [model, delayMs, applies](const RecordedRequest &request) {
            // The model still writes the answer, so a delayed request gets the same content and
            // sees changes made to the peer meanwhile.
            ScriptedAnswer answer = model->answer(request);
            // An empty `applies` delays every request at the path. It is tested first, since
            // calling an empty std::function throws.
            if (!applies || applies(request))
                answer.delayMs = delayMs;
            return answer;
        });
    }
};
