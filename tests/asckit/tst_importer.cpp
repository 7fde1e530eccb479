#include "ASCClient.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Importer.h"
#include "ImporterFacts.h"
#include "LoopbackServer.h"
#include "Writer.h"

#include <QNetworkAccessManager>

#include <QCoroTask>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

class TestImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stagesHaveTheirTexts();
    void fullImportOfARealisticApp();
    void requestsAskForWhatTheyRead_data();
    void requestsAskForWhatTheyRead();
    void versionChoice_data();
    void versionChoice();
    void missingPiecesFailWithTheirSentences_data();
    void missingPiecesFailWithTheirSentences();
    void screenshotReadsRunSixAtOnceInOrder();
    void failingScreenshotReadStopsTheRest();
    void pagedReadsFollowNextLinks();
    void appListStopsAfterTenPages();
    void failedSidePageLeavesCommerceUnknown();
    void failedSideReadsLeaveFactsUnread_data();
    void failedSideReadsLeaveFactsUnread();
    void clientDestroyedDuringImportEndsOffline();
    void availabilityWithoutDataCountsNoTerritory();
    void realisticAppAnswersWhatItsScreensRead();
    void createdPurchaseIsListedAgain();

private:
    struct Outcome {
        ASCResult<ImportedListing> result = ASCError::offline();
        QList<Importer::Stage> stages;
    };
    Outcome runImport(const QString &appID);
    QString addSmallApp(const QString &appID, const QStringList &versionRows, int localizations = 1);

    std::unique_ptr<FakeAppStoreConnect> m_server;
    std::unique_ptr<FakeASCAppModel> m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ASCClient> m_client;
    ManualClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(4, 30), Qt::UTC)};
    RecordingSleeper m_sleeper; // retries of 5xx answers wait for nothing
};

void TestImporter::init()
{
    m_server = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_server->start());
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_server);
    const auto credentials = ASCCredentials::validated(m_server->issuerID(), m_server->keyID(),
                                                       QString::fromLatin1(m_server->privateKeyPem()));
    QVERIFY(credentials);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<ASCClient>(credentials.value(), m_network.get(), m_server->baseURL());
    m_client->setSleeper(&m_sleeper);
}

void TestImporter::cleanup()
{
    m_client.reset();
    m_network.reset();
    m_model.reset();
    m_server.reset();
}

TestImporter::Outcome TestImporter::runImport(const QString &appID)
{
    Outcome outcome;
    Importer importer(*m_client, &m_clock);
    outcome.result = QCoro::waitFor(importer.run(appID, [&outcome](Importer::Stage stage) { outcome.stages.append(stage); }));
    return outcome;
}

// An app with versions from "id|appVersionState|createdDate" rows, the first row's version holding the localizations.
QString TestImporter::addSmallApp(const QString &appID, const QStringList &versionRows, int localizations)
{
    m_model->addApp(appID, QJsonObject{{"name", "Small"}, {"bundleId", "com.example.small"}, {"primaryLocale", "en-US"}});
    for (const QString &row : versionRows) {
        const QStringList parts = row.split('|');
        QJsonObject attributes{{"platform", "IOS"}, {"versionString", parts.at(0)}, {"createdDate", parts.value(2)}};
        if (parts.at(1).isEmpty()) {
            // A version whose answer names no state at all.
            attributes.insert("appVersionState", QJsonValue::Null);
            attributes.insert("appStoreState", QJsonValue::Null);
        } else {
            attributes.insert("appVersionState", parts.at(1));
        }
        m_model->addVersion(appID, parts.at(0), attributes);
    }
    const QString versionID = versionRows.first().section('|', 0, 0);
    for (int i = 0; i < localizations; ++i) {
        const QString id = QStringLiteral("%1-loc-%2").arg(appID).arg(i);
        m_model->addVersionLocalization(versionID, id, QJsonObject{{"locale", QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0'))}});
        m_model->addScreenshotSet(id, id + "-set", "APP_IPHONE_67");
        m_model->addScreenshot(id + "-set", id + "-shot", "a.png", 1290, 2796);
    }
    m_model->addAppInfo(appID, appID + "-info", QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}});
    return appID;
}

void TestImporter::stagesHaveTheirTexts()
{
    QStringList texts;
    for (Importer::Stage stage : Importer::allStages()) {
        texts.append(Importer::rawValue(stage));
        QCOMPARE(Importer::stageFromRaw(Importer::rawValue(stage)), std::optional(stage));
    }
    QCOMPARE(texts, (QStringList{"Reading the app", "Choosing the editable version", "Reading every locale",
                                 "Reading screenshot sets", "Reading in-app purchases", "Reading review state", "Imported"}));
    QVERIFY(!Importer::stageFromRaw("imported"));
}

void TestImporter::fullImportOfARealisticApp()
{
    const QString appID = m_model->addRealisticApp();
    const Outcome outcome = runImport(appID);
    QVERIFY2(outcome.result, qPrintable(outcome.result ? QString() : outcome.result.error().errorDescription()));
    const ImportedListing &listing = outcome.result.value();
    QCOMPARE(outcome.stages, Importer::allStages());

    QCOMPARE(listing.app, (ImportedListing::App{appID, "FastlaneTest", "com.joshholtz.FastlaneTest", "SKU_SKU_SKU_SKU", "en-US"}));

    // The newer editable draft wins over the released version listed first.
    QCOMPARE(listing.version.id, QStringLiteral("APP_STORE_VERSION_1"));
    QCOMPARE(listing.version.versionString, QStringLiteral("1.0"));
    QCOMPARE(listing.version.state, QStringLiteral("PREPARE_FOR_SUBMISSION"));
    QVERIFY(listing.version.isEditable);
    QCOMPARE(listing.version.selectionReason, QStringLiteral("Editable draft (Prepare For Submission)"));
    QCOMPARE(listing.version.copyright, std::optional<QString>("2022 name"));

    // The editable app info, not the live one listed first.
    QCOMPARE(listing.appInfoID, QStringLiteral("1111-2222"));
    QCOMPARE(listing.appInfoState, std::optional<QString>("PREPARE_FOR_SUBMISSION"));
    QCOMPARE(listing.primaryCategory, std::optional<QString>("Health & Fitness"));
    QCOMPARE(listing.secondaryCategory, std::optional<QString>("Lifestyle"));

    QStringList codes;
    for (const auto &locale : listing.locales)
        codes.append(locale.code);
    QCOMPARE(codes, (QStringList{"en-US", "de-DE", "fr-FR", "ja", "nl-NL"}));

    const ImportedListing::Locale &english = listing.locales.at(0);
    QCOMPARE(english.versionLocalizationID, std::optional<QString>("61153520-c5df-40a1-bb2b-e09cbfc33fe9"));
    QCOMPARE(english.infoLocalizationID, std::optional<QString>("APP_INFO_LOCALE_1"));
    QCOMPARE(english.name, std::optional<QString>("Rexpo Square App"));
    QCOMPARE(english.subtitle, std::optional<QString>("144 fps red squares"));
    QCOMPARE(english.description, std::optional<QString>("Some of the best apps"));
    QCOMPARE(english.keywords, std::optional<QString>("meme, red, square, x2"));
    QCOMPARE(english.supportURL, std::optional<QString>("https://github.com/bycedric/red-square-app/issues"));
    QVERIFY(!english.promotionalText); // null in App Store Connect's answer
    QVERIFY(!english.whatsNew);
    QStringList setIDs;
    for (const auto &set : english.screenshotSets)
        setIDs.append(set.id + ":" + set.displayType);
    QCOMPARE(setIDs, (QStringList{"set-en-67:APP_IPHONE_67", "set-en-65:APP_IPHONE_65", "set-en-ipad:APP_IPAD_PRO_3GEN_129"}));
    QStringList shotIDs;
    for (const auto &shot : english.screenshotSets.at(0).screenshots)
        shotIDs.append(shot.id);
    QCOMPARE(shotIDs, (QStringList{"shot-en-67-1", "shot-en-67-2", "shot-en-67-3"}));
    const ImportedListing::Screenshot &shot = english.screenshotSets.at(0).screenshots.at(2);
    QCOMPARE(shot.fileName, std::optional<QString>("settings.png"));
    QCOMPARE(shot.width, 1290);
    QCOMPARE(shot.height, 2796);
    QCOMPARE(shot.deliveryState, std::optional<QString>("UPLOAD_COMPLETE"));
    QCOMPARE(shot.imageURL(600, "png").value_or(QUrl()).toString(),
             QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/PurpleSource211/v4/3c/5e/aa/shot-en-67-3/settings.png/600x1300bb.png"));
    QCOMPARE(shot.imageURL(std::nullopt, "jpg").value_or(QUrl()).toString(),
             QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/PurpleSource211/v4/3c/5e/aa/shot-en-67-3/settings.png/1290x2796bb.jpg"));

    const ImportedListing::Locale &german = listing.locales.at(1);
    QCOMPARE(german.name, std::optional<QString>("Rexpo Quadrat"));
    QVERIFY(!german.subtitle);
    QCOMPARE(german.whatsNew, std::optional<QString>("Fehlerbehebungen"));
    QCOMPARE(german.screenshotSets.size(), 1);
    QCOMPARE(german.screenshotSets.at(0).displayType, QStringLiteral("APP_DESKTOP"));

    const ImportedListing::Locale &french = listing.locales.at(2);
    QVERIFY(!french.versionLocalizationID);
    QCOMPARE(french.subtitle, std::optional<QString>("Des carrés rouges à 144 i/s"));
    QVERIFY(french.screenshotSets.isEmpty());

    const ImportedListing::Locale &japanese = listing.locales.at(3);
    QVERIFY(!japanese.infoLocalizationID);
    QVERIFY(!japanese.name);
    QCOMPARE(japanese.keywords, std::optional<QString>("赤,四角"));
    QVERIFY(japanese.screenshotSets.isEmpty());
    QCOMPARE(listing.locales.at(4).screenshotSets.at(0).screenshots.size(), 2);

    QVERIFY(listing.commerce);
    const QList<ImportedListing::CommerceItem> expectedCommerce{
        {"6450000001", "Square Pack", "com.joshholtz.FastlaneTest.squares", "CONSUMABLE", "APPROVED", std::nullopt},
        {"6450000002", "Remove Ads", "com.joshholtz.FastlaneTest.noads", "NON_CONSUMABLE", "READY_TO_SUBMIT", std::nullopt},
        {"6450000101", "Premium Monthly", "com.joshholtz.FastlaneTest.monthly", "AUTO_RENEWABLE", "APPROVED", "ONE_MONTH"},
        {"6450000102", "Premium Yearly", "com.joshholtz.FastlaneTest.yearly", "AUTO_RENEWABLE", "MISSING_METADATA", "ONE_YEAR"},
    };
    QCOMPARE(*listing.commerce, expectedCommerce);
    QCOMPARE(listing.reviewSubmissionState, std::optional<QString>("READY_FOR_REVIEW"));

    ImportedListing::Submission facts(true, true);
    facts.buildVersion = "1.0";
    facts.buildNumber = "225";
    facts.buildState = "VALID";
    facts.usesNonExemptEncryption = false;
    facts.reviewContactName = "Evan Bacon";
    facts.reviewContactEmail = "review@myapp.com";
    facts.reviewContactPhone = "+1-555-555-5555";
    facts.demoAccountRequired = false;
    facts.reviewNotes = QString();
    facts.reviewDetailID = "APP_STORE_REVIEW_DETAILS_1";
    facts.ageRatingQuestions = 23;
    facts.ageRatingAnswered = 14;
    facts.ageRatingUnanswered = QStringList{"advertising", "gunsOrOtherWeapons", "healthOrWellnessTopics", "lootBox",
                                            "messagingAndChat", "parentalControls", "ageAssurance", "socialMedia",
                                            "userGeneratedContent"};
    facts.contentRights = "DOES_NOT_USE_THIRD_PARTY_CONTENT";
    facts.basePrice = "2.99";
    facts.baseCurrency = "USD";
    facts.availableTerritories = 172;
    QCOMPARE(listing.submission, facts);
    QVERIFY(listing.unreadFacts.isEmpty());

    QCOMPARE(listing.importedAt, m_clock.now());
    // 3 main reads, 4 screenshot reads, then purchases, groups, schedule, manual prices,
    // availability (2) and review submissions.
    QCOMPARE(listing.requestCount, 14);
    QCOMPARE(m_server->requests().size(), 14);
    QCOMPARE(m_client->requestLog().size(), 14);
    // The base price is asked for in the base territory only.
    const auto prices = m_server->requests("GET", QStringLiteral("/v1/appPriceSchedules/%1/manualPrices").arg(appID));
    QCOMPARE(prices.size(), 1);
    QCOMPARE(prices.first().queryValue("filter[territory]"), QStringLiteral("USA"));
    // The released version's localization is never read.
    QVERIFY(m_server->requests("GET", "/v1/appStoreVersionLocalizations/old-en-US/appScreenshotSets").isEmpty());
}

void TestImporter::requestsAskForWhatTheyRead_data()
{
    QTest::addColumn<QString>("path"); // {app} stands for the app id
    QTest::addColumn<QStringList>("query");

    const QString ageRating = ImporterFacts::ageRatingQuestionKeys().join(',');
    QTest::newRow("app") << "/v1/apps/{app}"
                         << QStringList{"fields[apps]=name,bundleId,sku,primaryLocale,contentRightsDeclaration"};
    QTest::newRow("versions")
        << "/v1/apps/{app}/appStoreVersions"
        << QStringList{"fields[appStoreReviewDetails]=contactFirstName,contactLastName,contactPhone,contactEmail,demoAccountName,demoAccountRequired,notes",
                       "fields[appStoreVersionLocalizations]=description,locale,keywords,marketingUrl,promotionalText,supportUrl,whatsNew",
                       "fields[appStoreVersions]=platform,versionString,appStoreState,appVersionState,copyright,createdDate,appStoreVersionLocalizations,build,appStoreReviewDetail",
                       "fields[builds]=version,uploadedDate,processingState,usesNonExemptEncryption,expired",
                       "include=appStoreVersionLocalizations,build,appStoreReviewDetail", "limit=10",
                       "limit[appStoreVersionLocalizations]=50"};
    QTest::newRow("app infos")
        << "/v1/apps/{app}/appInfos"
        << QStringList{"fields[ageRatingDeclarations]=" + ageRating,
                       "fields[appInfoLocalizations]=locale,name,subtitle,privacyPolicyUrl",
                       "fields[appInfos]=state,appInfoLocalizations,primaryCategory,secondaryCategory,ageRatingDeclaration",
                       "include=appInfoLocalizations,primaryCategory,secondaryCategory,ageRatingDeclaration", "limit=5",
                       "limit[appInfoLocalizations]=50"};
    QTest::newRow("screenshot sets")
        << "/v1/appStoreVersionLocalizations/61153520-c5df-40a1-bb2b-e09cbfc33fe9/appScreenshotSets"
        << QStringList{"fields[appScreenshotSets]=screenshotDisplayType,appScreenshots",
                       "fields[appScreenshots]=fileName,imageAsset,assetDeliveryState,fileSize", "include=appScreenshots",
                       "limit=50", "limit[appScreenshots]=10"};
    QTest::newRow("in-app purchases") << "/v1/apps/{app}/inAppPurchasesV2"
                                      << QStringList{"fields[inAppPurchases]=name,productId,inAppPurchaseType,state", "limit=200"};
    QTest::newRow("subscription groups")
        << "/v1/apps/{app}/subscriptionGroups"
        << QStringList{"fields[subscriptionGroups]=referenceName,subscriptions",
                       "fields[subscriptions]=name,productId,state,subscriptionPeriod", "include=subscriptions", "limit=50",
                       "limit[subscriptions]=50"};
    QTest::newRow("price schedule") << "/v1/apps/{app}/appPriceSchedule"
                                    << QStringList{"fields[territories]=currency", "include=baseTerritory"};
    QTest::newRow("manual prices")
        << "/v1/appPriceSchedules/{app}/manualPrices"
        << QStringList{"fields[appPricePoints]=customerPrice", "fields[appPrices]=startDate,endDate,appPricePoint",
                       "filter[territory]=USA", "include=appPricePoint", "limit=50"};
    QTest::newRow("availability") << "/v1/apps/{app}/appAvailabilityV2"
                                  << QStringList{"fields[appAvailabilities]=availableInNewTerritories"};
    QTest::newRow("territory availabilities") << "/v2/appAvailabilities/{app}/territoryAvailabilities"
                                              << QStringList{"fields[territoryAvailabilities]=available", "limit=200"};
    QTest::newRow("review submissions") << "/v1/apps/{app}/reviewSubmissions"
                                        << QStringList{"fields[reviewSubmissions]=platform,state,submittedDate", "limit=5"};
}

void TestImporter::requestsAskForWhatTheyRead()
{
    QFETCH(QString, path);
    QFETCH(QStringList, query);

    const QString appID = m_model->addRealisticApp();
    QVERIFY(runImport(appID).result);
    const auto requests = m_server->requests("GET", path.replace("{app}", appID));
    QCOMPARE(requests.size(), 1);
    QStringList items;
    for (const auto &[name, value] : requests.first().query.queryItems(QUrl::FullyDecoded))
        items.append(name + '=' + value);
    items.sort();
    QCOMPARE(items, query);
}

void TestImporter::versionChoice_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("reason");

    QTest::newRow("older draft, newer live")
        << QStringList{"2.0|READY_FOR_DISTRIBUTION|2025-03-01T10:00:00Z", "2.1|PREPARE_FOR_SUBMISSION|2025-02-01T10:00:00Z"}
        << "2.1" << "Editable draft (Prepare For Submission)";
    QTest::newRow("only live") << QStringList{"2.0|READY_FOR_DISTRIBUTION|2025-03-01T10:00:00Z"} << "2.0"
                               << "Latest version, read-only (Ready For Distribution)";
    QTest::newRow("no state") << QStringList{"2.0||2025-03-01T10:00:00Z"} << "2.0" << "Latest version, read-only ()";
    QTest::newRow("same date keeps order")
        << QStringList{"3.0|REJECTED|2025-03-01T10:00:00Z", "3.1|METADATA_REJECTED|2025-03-01T10:00:00Z"} << "3.0"
        << "Editable draft (Rejected)";
}

void TestImporter::versionChoice()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, chosen);
    QFETCH(QString, reason);

    addSmallApp("42", rows, 0);
    const Outcome outcome = runImport("42");
    QVERIFY(outcome.result);
    QCOMPARE(outcome.result->version.id, chosen);
    QCOMPARE(outcome.result->version.selectionReason, reason);
    // A version without localizations needs no screenshot read.
    for (const RecordedRequest &request : m_server->requests())
        QVERIFY(!request.path.endsWith("/appScreenshotSets"));
}

void TestImporter::missingPiecesFailWithTheirSentences_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail"); // empty: not checked
    QTest::addColumn<int>("lastStage");

    QTest::newRow("unknown app") << "none" << int(ASCError::Code::notFound) << QString() << int(Importer::Stage::app);
    QTest::newRow("no versions") << "noVersions" << int(ASCError::Code::notFound)
                                 << "No App Store versions yet for Small." << int(Importer::Stage::version);
    QTest::newRow("no app info") << "noInfo" << int(ASCError::Code::notFound) << "App info for Small"
                                 << int(Importer::Stage::locales);
}

void TestImporter::missingPiecesFailWithTheirSentences()
{
    QFETCH(QString, setup);
    QFETCH(int, code);
    QFETCH(QString, detail);
    QFETCH(int, lastStage);

    if (setup == "noVersions") {
        m_model->addApp("42", QJsonObject{{"name", "Small"}});
        m_model->addAppInfo("42", "i", QJsonObject{});
    } else if (setup == "noInfo") {
        m_model->addApp("42", QJsonObject{{"name", "Small"}});
        m_model->addVersion("42", "v", QJsonObject{{"appStoreState", "PREPARE_FOR_SUBMISSION"}});
    }
    const Outcome outcome = runImport("42");
    QVERIFY(!outcome.result);
    QCOMPARE(int(outcome.result.error().code()), code);
    if (!detail.isEmpty())
        QCOMPARE(outcome.result.error().detail(), detail);
    QCOMPARE(int(outcome.stages.last()), lastStage);
}

void TestImporter::screenshotReadsRunSixAtOnceInOrder()
{
    addSmallApp("42", {"1.0|PREPARE_FOR_SUBMISSION|2025"}, 8);
    m_model->setAnswerDelay(40);
    const Outcome outcome = runImport("42");
    QVERIFY(outcome.result);
    QCOMPARE(m_model->maxInFlight("/appScreenshotSets"), 6);
    QCOMPARE(outcome.result->locales.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const auto &locale = outcome.result->locales.at(i);
        QCOMPARE(locale.code, QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(locale.screenshotSets.at(0).id, QStringLiteral("42-loc-%1-set").arg(i));
    }
}

void TestImporter::failingScreenshotReadStopsTheRest()
{
    addSmallApp("42", {"1.0|PREPARE_FOR_SUBMISSION|2025"}, 8);
    // Far slower than the failing answer even on a loaded machine or under the sanitizers, so the
    // failure surely lands while the other five are still on their way.
    m_model->setAnswerDelay(600);
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path != "/v1/appStoreVersionLocalizations/42-loc-1/appScreenshotSets")
            return std::nullopt;
        ScriptedAnswer answer = FakeASCAppModel::errorAnswer(404, "NOT_FOUND", "The specified resource does not exist",
                                                             "There is no resource of type 'appStoreVersionLocalizations' with id '42-loc-1'");
        answer.delayMs = 5;
        return answer;
    });
    const Outcome outcome = runImport("42");
    QVERIFY(!outcome.result);
    QCOMPARE(outcome.result.error().code(), ASCError::Code::notFound);
    QVERIFY(outcome.result.error().detail().contains("42-loc-1"));
    QCOMPARE(outcome.stages.last(), Importer::Stage::media);
    // The six reads started together; none of the two pending ones started after the failure.
    int screenshotReads = 0;
    for (const RecordedRequest &request : m_server->requests())
        screenshotReads += request.path.endsWith("/appScreenshotSets");
    QCOMPARE(screenshotReads, 6);
    QVERIFY(m_server->requests("GET", "/v1/apps/42/inAppPurchasesV2").isEmpty());
}

void TestImporter::pagedReadsFollowNextLinks()
{
    addSmallApp("42", {"1.0|PREPARE_FOR_SUBMISSION|2025"});
    for (int i = 0; i < 450; ++i)
        m_model->addInAppPurchase("42", QStringLiteral("p%1").arg(i),
                                  QJsonObject{{"name", QStringLiteral("Item %1").arg(i)}, {"productId", QStringLiteral("app.item%1").arg(i)},
                                              {"inAppPurchaseType", "CONSUMABLE"}, {"state", "APPROVED"}});
    const Outcome outcome = runImport("42");
    QVERIFY(outcome.result);
    QVERIFY(outcome.result->commerce);
    QCOMPARE(outcome.result->commerce->size(), 450);
    QCOMPARE(outcome.result->commerce->at(0).id, QStringLiteral("p0"));
    QCOMPARE(outcome.result->commerce->at(449).id, QStringLiteral("p449"));
    QCOMPARE(m_server->requests("GET", "/v1/apps/42/inAppPurchasesV2").size(), 3);
}

void TestImporter::appListStopsAfterTenPages()
{
    for (int i = 0; i < 12; ++i)
        m_model->addApp(QString::number(100 + i), i == 3 ? QJsonObject() : QJsonObject{{"name", QStringLiteral("App %1").arg(i)}});
    m_model->setPageSizeCap(1);
    Importer importer(*m_client);
    const auto apps = QCoro::waitFor(importer.listApps());
    QVERIFY(apps);
    QCOMPARE(apps->size(), 10);
    QCOMPARE(apps->at(0).name, QStringLiteral("App 0"));
    QCOMPARE(apps->at(3), (ImportedListing::App{"103", "Untitled", "", "", "en-US"}));
    QCOMPARE(m_server->requests("GET", "/v1/apps").size(), 10);
    const RecordedRequest first = m_server->requests("GET", "/v1/apps").first();
    QCOMPARE(first.queryValue("fields[apps]"), QStringLiteral("name,bundleId,sku,primaryLocale"));
    QCOMPARE(first.queryValue("limit"), QStringLiteral("200"));

    // The fifth page fails (cursors are opaque, so count the reads).
    int reads = 0;
    m_model->setInterceptor([&reads](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path == "/v1/apps" && ++reads == 5)
            return FakeASCAppModel::errorAnswer(403, "FORBIDDEN_ERROR", "This request is forbidden for security reasons", "No");
        return std::nullopt;
    });
    const auto failed = QCoro::waitFor(importer.listApps());
    QVERIFY(!failed);
    QCOMPARE(failed.error().code(), ASCError::Code::forbidden);
}

void TestImporter::failedSidePageLeavesCommerceUnknown()
{
    const QString appID = m_model->addRealisticApp();
    for (int i = 0; i < 250; ++i)
        m_model->addInAppPurchase(appID, QStringLiteral("extra%1").arg(i),
                                  QJsonObject{{"name", "Extra"}, {"productId", QStringLiteral("x%1").arg(i)},
                                              {"inAppPurchaseType", "CONSUMABLE"}, {"state", "APPROVED"}});
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.endsWith("/inAppPurchasesV2") && request.hasQueryItem("cursor"))
            return FakeASCAppModel::errorAnswer(500, "UNEXPECTED_ERROR", "An unexpected error occurred", "Try again");
        return std::nullopt;
    });
    const Outcome outcome = runImport(appID);
    QVERIFY(outcome.result);
    // Not an empty list: the items are unknown, so a stored list must not be replaced.
    QVERIFY(!outcome.result->commerce.has_value());
    QCOMPARE(m_server->requests("GET", QStringLiteral("/v1/apps/%1/inAppPurchasesV2").arg(appID)).size(), 5); // the first page, then the second tried four times
    QCOMPARE(outcome.result->locales.size(), 5);
    QCOMPARE(outcome.result->submission.basePrice, std::optional<QString>("2.99"));
}

void TestImporter::failedSideReadsLeaveFactsUnread_data()
{
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<QStringList>("unread");

    QTest::newRow("price schedule") << "/appPriceSchedule" << QStringList{"basePrice", "baseCurrency"};
    QTest::newRow("manual prices") << "/manualPrices" << QStringList{"basePrice"};
    QTest::newRow("availability") << "/appAvailabilityV2" << QStringList{"availableTerritories"};
    QTest::newRow("territory availabilities") << "/territoryAvailabilities" << QStringList{"availableTerritories"};
    QTest::newRow("review submissions") << "/reviewSubmissions" << QStringList{"reviewSubmissionState"};
}

void TestImporter::failedSideReadsLeaveFactsUnread()
{
    QFETCH(QString, failingPath);
    QFETCH(QStringList, unread);

    const QString appID = m_model->addRealisticApp();
    m_model->setInterceptor([failingPath](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.endsWith(failingPath))
            return FakeASCAppModel::errorAnswer(403, "FORBIDDEN_ERROR", "This request is forbidden for security reasons",
                                                "The API key in use does not allow this request");
        return std::nullopt;
    });
    const Outcome outcome = runImport(appID);
    QVERIFY(outcome.result);
    const ImportedListing &listing = outcome.result.value();
    QCOMPARE(listing.unreadFacts, unread);
    QVERIFY(listing.commerce);
    QCOMPARE(listing.submission.basePrice.has_value(), !unread.contains("basePrice"));
    QCOMPARE(listing.submission.baseCurrency.has_value(), !unread.contains("baseCurrency"));
    QCOMPARE(listing.submission.availableTerritories.has_value(), !unread.contains("availableTerritories"));
    QCOMPARE(listing.reviewSubmissionState.has_value(), !unread.contains("reviewSubmissionState"));
    if (failingPath == "/appPriceSchedule")
        QVERIFY(m_server->requests("GET", QStringLiteral("/v1/appPriceSchedules/%1/manualPrices").arg(appID)).isEmpty());
}

void TestImporter::clientDestroyedDuringImportEndsOffline()
{
    addSmallApp("42", {"1.0|PREPARE_FOR_SUBMISSION|2025"});
    m_model->setAnswerDelay(40);
    // The connection replaces its client while the versions are on their way.
    m_model->setInterceptor([this](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.endsWith("/appStoreVersions"))
            QTimer::singleShot(5, this, [this] { m_client.reset(); });
        return std::nullopt;
    });
    Outcome outcome;
    Importer importer(*m_client, &m_clock);
    outcome.result = QCoro::waitFor(importer.run("42", [&outcome](Importer::Stage stage) { outcome.stages.append(stage); }));
    QVERIFY(!m_client);
    QVERIFY(!outcome.result);
    QCOMPARE(outcome.result.error().code(), ASCError::Code::offline);
    // Nothing is asked after the versions came back.
    QCOMPARE(outcome.stages.last(), Importer::Stage::locales);
    QVERIFY(m_server->requests("GET", "/v1/apps/42/appInfos").isEmpty());
}

void TestImporter::availabilityWithoutDataCountsNoTerritory()
{
    const QString appID = m_model->addRealisticApp();
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.endsWith("/appAvailabilityV2"))
            return ScriptedAnswer::json(200, R"({"data":[]})");
        return std::nullopt;
    });
    const Outcome outcome = runImport(appID);
    QVERIFY(outcome.result);
    QCOMPARE(outcome.result->submission.availableTerritories, std::optional<qint64>(0));
    QVERIFY(outcome.result->unreadFacts.isEmpty());
}

QTEST_GUILESS_MAIN(TestImporter)
// The realistic app answers the reads of its other screens as App Store Connect would: the draft's
// build is one of the app's processed builds, a beta group has a public link, customers reviewed it.
void TestImporter::realisticAppAnswersWhatItsScreensRead()
{
    const QString appID = m_model->addRealisticApp();
    Writer writer(*m_client, &m_sleeper);
    const auto infos = QCoro::waitFor(writer.buildInfos(appID));
    QVERIFY(infos);
    QCOMPARE(infos->size(), 1);
    const Writer::BuildInfo &build = infos->first();
    QCOMPARE(build.number, QStringLiteral("225"));
    QCOMPARE(build.version, std::optional<QString>("1.0"));
    QCOMPARE(build.processingState, std::optional<QString>("VALID"));
    QCOMPARE(build.usedByVersion, std::optional<QString>("1.0"));
    const auto usable = QCoro::waitFor(writer.builds(appID, "1.0", "IOS"));
    QVERIFY(usable);
    QCOMPARE(usable->size(), 1);

    const auto groups = QCoro::waitFor(writer.betaGroups(appID));
    QVERIFY(groups);
    QCOMPARE(groups->size(), 1);
    QCOMPARE(groups->first().publicLink, std::optional<QString>("https://testflight.apple.com/join/abcd1234"));

    const auto reviews = QCoro::waitFor(writer.customerReviews(appID, 20));
    QVERIFY2(reviews, qPrintable(reviews ? QString() : reviews.error().errorDescription()));
    QCOMPARE(reviews->size(), 2);
    QCOMPARE(reviews->first().rating, 5);

    // Its countries are App Store Connect's, each once.
    const auto territories = QCoro::waitFor(writer.territories());
    QVERIFY(territories);
    QCOMPARE(territories->size(), 175);
    const auto availability = QCoro::waitFor(writer.appAvailability(appID));
    QVERIFY(availability);
    QCOMPARE(availability->territoryAvailabilityIDs.size(), 175);
    QCOMPARE(availability->available.size(), 172);
    for (const Territory &territory : *territories)
        QVERIFY2(availability->territoryAvailabilityIDs.contains(territory.id), qPrintable(territory.id));
    QCOMPARE(m_server->violations(), QStringList());
}

// A purchase made through the app is listed by the next import where App Store Connect lists
// it, waiting for its metadata.
void TestImporter::createdPurchaseIsListedAgain()
{
    const QString appID = m_model->addRealisticApp();
    Writer writer(*m_client, &m_sleeper);
    const auto created = QCoro::waitFor(writer.createInAppPurchase(appID, "Gems", "com.example.gems", "CONSUMABLE", std::nullopt));
    QVERIFY2(created && created->has_value(), qPrintable(created ? QString("no id") : created.error().errorDescription()));
    const Outcome outcome = runImport(appID);
    QVERIFY(outcome.result && outcome.result->commerce);
    const QList<ImportedListing::CommerceItem> &commerce = *outcome.result->commerce;
    const auto found = std::find_if(commerce.begin(), commerce.end(),
                                    [&](const ImportedListing::CommerceItem &item) { return item.id == **created; });
    QVERIFY(found != commerce.end());
    QCOMPARE(*found, (ImportedListing::CommerceItem{**created, "Gems", "com.example.gems", "CONSUMABLE", "MISSING_METADATA",
                                                    std::nullopt}));
    QCOMPARE(m_server->violations(), QStringList());
}

#include "tst_importer.moc"
