#include "AppStoreConnectAPI.h"
#include "ASCCategory.h"
#include "ASCClient.h"
#include "Clock.h"
#include "CreativePlacement.h"
#include "Crypto.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "LoopbackWriter.h"
#include "Writer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryFile>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace {

using Key = FakeASCAppModel::Key;
using Stage = Writer::UploadStage;

QByteArray fileOf(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The body of a scripted reservation reply with the given upload operations.
QJsonObject reservation(const QString &type, const QString &id, const QJsonValue &operations)
{
    QJsonObject attributes{{"fileName", "a.png"}, {"fileSize", 0}};
    if (!operations.isUndefined())
        attributes.insert("uploadOperations", operations);
    return QJsonObject{{"type", type}, {"id", id}, {"attributes", attributes}};
}

QJsonObject operation(const QString &url, const QJsonValue &offset, const QJsonValue &length)
{
    return QJsonObject{{"url", url}, {"offset", offset}, {"length", length}};
}

// One scripted answer of the peer.
struct Script {
    QByteArray method;
    QString path;
    ScriptedAnswer answer;
};


} // namespace

Q_DECLARE_METATYPE(QList<Script>)

// Every App Store Connect write the writers send, against the loopback peer and its app model.
class TestWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stagesHaveTheirTexts();
    void requestsPerOperation_data();
    void requestsPerOperation();
    void writesAreReadBack();
    void lookups_data();
    void lookups();
    void createWithoutBodyGivesNoID();
    void clientErrorsPassUnchanged();
    void categoryIDs_data();
    void categoryIDs();

    void screenshotUploadInSeveralParts_data();
    void screenshotUploadInSeveralParts();
    void partAnswered500EndsTheUpload();
    void verifyEndsFailedWithThePeersErrors();
    void verifyGivesUpAfterThirtyReads();
    void uploadOperations_data();
    void uploadOperations();
    void reservationWithoutOperations();
    void knownScreenshotSetIsTrusted();
    void screenshotSetWithoutIDFails();
    void reorderAndDelete();
    void previewUploadCommitsWithoutVerify();
    void plainText_data();
    void plainText();

    void submitForReview_data();
    void submitForReview();
    void inFlightSubmission();
    void reviewDetails();
    void reviewAttachmentsList();
    void releaseSettings();
    void buildAndContentRightsReads();
    void customerReviewsAndReplies();
    void previewSetsAndPosters();
    void appAvailabilityCreatedThenChanged();
    void encryptionDeclarations();
    void accessibilityDeclarations_data();
    void accessibilityDeclarations();
    void webhooks();
    void bundleIDs();
    void creativeImageSizes_data();
    void creativeImageSizes();
    void creativeVideoProblems_data();
    void creativeVideoProblems();
    void ageRatingDeclarationRead();

    // Runs last: the requests of every test above, against the API description.
    void everyRequestSentFollowsTheDescription();

private:
    // A small app: version "ver-1" with an en-US localization "vloc-1" and a set "set-1" of three
    // screenshots, app info "info-1" with an en-US localization "iloc-1".
    void seed();
    [[nodiscard]] QList<RecordedRequest> apiWrites() const;
    [[nodiscard]] QJsonObject lastBody(const QByteArray &method, const QString &path) const;

    std::unique_ptr<FakeAppStoreConnect> m_peer;
    std::unique_ptr<FakeASCAppModel> m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ASCClient> m_client;
    RecordingSleeper m_clientSleeper;
    std::unique_ptr<RecordingSleeper> m_sleeper;
    std::unique_ptr<Writer> m_writer;
    // Every API request of the run, checked by the last test.
    QList<RecordedRequest> m_sent;
};

void TestWriter::init()
{
    m_peer = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_peer->start());
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_peer);
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    QVERIFY(credentials);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<ASCClient>(credentials.value(), m_network.get(), m_peer->baseURL());
    m_client->setSleeper(&m_clientSleeper);
    m_sleeper = std::make_unique<RecordingSleeper>();
    m_writer = std::make_unique<Writer>(*m_client, m_sleeper.get());
    seed();
}

void TestWriter::cleanup()
{
    if (m_peer) {
        for (const RecordedRequest &request : m_peer->requests()) {
            if (request.path.startsWith("/v1/") || request.path.startsWith("/v2/"))
                m_sent.append(request);
        }
    }
    m_writer.reset();
    m_client.reset();
    m_network.reset();
    m_model.reset();
    m_peer.reset();
}

void TestWriter::seed()
{
    m_model->addApp("app-1", QJsonObject{{"name", "Squares"}, {"bundleId", "com.example.squares"}, {"primaryLocale", "en-US"}});
    m_model->addVersion("app-1", "ver-1", QJsonObject{{"platform", "IOS"}, {"versionString", "1.0"},
                                                      {"appVersionState", "PREPARE_FOR_SUBMISSION"}});
    m_model->addVersionLocalization("ver-1", "vloc-1", QJsonObject{{"locale", "en-US"}, {"description", "Squares."}});
    m_model->addScreenshotSet("vloc-1", "set-1", "APP_IPHONE_67");
    for (const char *id : {"shot-1", "shot-2", "shot-3"})
        m_model->addScreenshot("set-1", id, "a.png", 1290, 2796);
    m_model->addAppInfo("app-1", "info-1", QJsonObject{{"state", "PREPARE_FOR_SUBMISSION"}});
    m_model->addAppInfoLocalization("info-1", "iloc-1", QJsonObject{{"locale", "en-US"}, {"name", "Squares"}});

    // Review, release and build facts of the same version.
    m_model->setReviewDetail("ver-1", "rd-1", QJsonObject{{"contactEmail", "a@example.com"}});
    m_model->put("appStoreReviewAttachments", "att-1", QJsonObject{{"fileName", "demo.mov"}, {"fileSize", 2048}});
    m_model->relate(Key{"appStoreReviewDetails", "rd-1"}, "appStoreReviewAttachments", Key{"appStoreReviewAttachments", "att-1"});
    m_model->setBuild("ver-1", "build-1", QJsonObject{{"version", "42"}, {"usesNonExemptEncryption", false}});
    // Its export compliance is not answered yet.
    m_model->put("builds", "build-2", QJsonObject{{"version", "43"}, {"usesNonExemptEncryption", QJsonValue::Null}});
    m_model->setAgeRating("info-1", "age-1", QJsonObject{{"gambling", false}});
    m_model->put("appStoreVersionPhasedReleases", "pr-1", QJsonObject{{"phasedReleaseState", "ACTIVE"}, {"currentDayNumber", 3}});
    m_model->relateOne(Key{"appStoreVersions", "ver-1"}, "appStoreVersionPhasedRelease", Key{"appStoreVersionPhasedReleases", "pr-1"});
    m_model->addReviewSubmission("app-1", "sub-1", QJsonObject{{"platform", "IOS"}, {"state", "WAITING_FOR_REVIEW"}});
    m_model->put("customerReviews", "rev-1", QJsonObject{{"rating", 4.0}, {"title", "Nice"}, {"body", "Squares!"},
                                                         {"reviewerNickname", "sq"}, {"createdDate", "2026-01-02T03:04:05-08:00"},
                                                         {"territory", "USA"}});
    m_model->put("customerReviewResponses", "resp-1", QJsonObject{{"responseBody", "Thanks"}, {"state", "PUBLISHED"}});
    m_model->relateOne(Key{"customerReviews", "rev-1"}, "response", Key{"customerReviewResponses", "resp-1"});
    m_model->put("customerReviews", "rev-2", QJsonObject{{"body", "No title"}});
    m_model->relate(Key{"apps", "app-1"}, "customerReviews", Key{"customerReviews", "rev-1"});
    m_model->relate(Key{"apps", "app-1"}, "customerReviews", Key{"customerReviews", "rev-2"});
    m_model->addInAppPurchase("app-1", "iap-1", QJsonObject{{"name", "Gems"}, {"productId", "gems"}, {"inAppPurchaseType", "CONSUMABLE"}});
    m_model->put("subscriptions", "subscription-1", QJsonObject{{"name", "Pro"}});
    m_model->put("subscriptionIntroductoryOffers", "offer-1", QJsonObject());
    m_model->addApp("app-2", QJsonObject{{"name", "Circles"}, {"bundleId", "com.example.circles"}, {"primaryLocale", "en-US"}});
    m_model->addReviewSubmission("app-2", "open-1", QJsonObject{{"platform", "IOS"}, {"state", "READY_FOR_REVIEW"}});
}

QList<RecordedRequest> TestWriter::apiWrites() const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_peer->requests()) {
        if (request.method != "GET" && (request.path.startsWith("/v1/") || request.path.startsWith("/v2/")))
            out.append(request);
    }
    return out;
}

QJsonObject TestWriter::lastBody(const QByteArray &method, const QString &path) const
{
    const auto requests = m_peer->requests(method, path);
    return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
}

void TestWriter::stagesHaveTheirTexts()
{
    QStringList texts;
    for (Stage stage : {Stage::reserve, Stage::upload, Stage::commit, Stage::verify}) {
        texts.append(Writer::rawValue(stage));
        QCOMPARE(Writer::stageFromRaw(Writer::rawValue(stage)), std::optional(stage));
    }
    QCOMPARE(texts, (QStringList{"Reserve", "Upload parts", "Commit", "Verify"}));
    QVERIFY(!Writer::stageFromRaw("reserve"));
}

using Operation = std::function<bool(Writer &)>;
Q_DECLARE_METATYPE(Operation)

void TestWriter::requestsPerOperation_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body"); // empty: no body

    const auto ok = [](auto task) { return bool(QCoro::waitFor(std::move(task))); };
    QTest::newRow("update version localization")
        << Operation([ok](Writer &w) { return ok(w.updateVersionLocalization("vloc-1", {{"description", "New"}, {"keywords", "a,b"}})); })
        << QByteArray("PATCH") << "/v1/appStoreVersionLocalizations/vloc-1"
        << json(R"({"data":{"type":"appStoreVersionLocalizations","id":"vloc-1","attributes":{"description":"New","keywords":"a,b"}}})");
    QTest::newRow("update version localization, empty map")
        << Operation([ok](Writer &w) { return ok(w.updateVersionLocalization("vloc-1", {})); })
        << QByteArray("PATCH") << "/v1/appStoreVersionLocalizations/vloc-1"
        << json(R"({"data":{"type":"appStoreVersionLocalizations","id":"vloc-1","attributes":{}}})");
    QTest::newRow("update app info localization")
        << Operation([ok](Writer &w) { return ok(w.updateInfoLocalization("iloc-1", {{"name", "Squares!"}, {"subtitle", ""}})); })
        << QByteArray("PATCH") << "/v1/appInfoLocalizations/iloc-1"
        << json(R"({"data":{"type":"appInfoLocalizations","id":"iloc-1","attributes":{"name":"Squares!","subtitle":""}}})");
    QTest::newRow("create version localization, locale argument wins")
        << Operation([ok](Writer &w) { return ok(w.createVersionLocalization("ver-1", "fr-FR", {{"locale", "de-DE"}, {"description", "Carrés"}})); })
        << QByteArray("POST") << "/v1/appStoreVersionLocalizations"
        << json(R"({"data":{"type":"appStoreVersionLocalizations","attributes":{"locale":"fr-FR","description":"Carrés"},
                   "relationships":{"appStoreVersion":{"data":{"type":"appStoreVersions","id":"ver-1"}}}}})");
    QTest::newRow("create app info localization")
        << Operation([ok](Writer &w) { return ok(w.createInfoLocalization("info-1", "fr-FR", {{"name", "Carrés"}})); })
        << QByteArray("POST") << "/v1/appInfoLocalizations"
        << json(R"({"data":{"type":"appInfoLocalizations","attributes":{"locale":"fr-FR","name":"Carrés"},
                   "relationships":{"appInfo":{"data":{"type":"appInfos","id":"info-1"}}}}})");
    QTest::newRow("delete version localization")
        << Operation([ok](Writer &w) { return ok(w.deleteVersionLocalization("vloc-1")); })
        << QByteArray("DELETE") << "/v1/appStoreVersionLocalizations/vloc-1" << QJsonObject();
    QTest::newRow("delete app info localization")
        << Operation([ok](Writer &w) { return ok(w.deleteInfoLocalization("iloc-1")); })
        << QByteArray("DELETE") << "/v1/appInfoLocalizations/iloc-1" << QJsonObject();
    QTest::newRow("empty copyright")
        << Operation([ok](Writer &w) { return ok(w.updateCopyright("ver-1", "")); })
        << QByteArray("PATCH") << "/v1/appStoreVersions/ver-1"
        << json(R"({"data":{"type":"appStoreVersions","id":"ver-1","attributes":{"copyright":""}}})");
    QTest::newRow("version string")
        << Operation([ok](Writer &w) { return ok(w.updateVersionString("ver-1", "1.1")); })
        << QByteArray("PATCH") << "/v1/appStoreVersions/ver-1"
        << json(R"({"data":{"type":"appStoreVersions","id":"ver-1","attributes":{"versionString":"1.1"}}})");
    QTest::newRow("both categories")
        << Operation([ok](Writer &w) { return ok(w.updateCategories("info-1", QString("GAMES"), QString("BOOKS"))); })
        << QByteArray("PATCH") << "/v1/appInfos/info-1"
        << json(R"({"data":{"type":"appInfos","id":"info-1","relationships":{
                   "primaryCategory":{"data":{"type":"appCategories","id":"GAMES"}},
                   "secondaryCategory":{"data":{"type":"appCategories","id":"BOOKS"}}}}})");
    QTest::newRow("no categories: nothing is cleared")
        << Operation([ok](Writer &w) { return ok(w.updateCategories("info-1", std::nullopt, std::nullopt)); })
        << QByteArray("PATCH") << "/v1/appInfos/info-1"
        << json(R"({"data":{"type":"appInfos","id":"info-1","relationships":{}}})");
    QTest::newRow("empty secondary id is still a linkage")
        << Operation([](Writer &w) { return bool(QCoro::waitFor(w.updateCategories("info-1", std::nullopt, QString("")))) || true; })
        << QByteArray("PATCH") << "/v1/appInfos/info-1"
        << json(R"({"data":{"type":"appInfos","id":"info-1","relationships":{
                   "secondaryCategory":{"data":{"type":"appCategories","id":""}}}}})");
    QTest::newRow("create version")
        << Operation([ok](Writer &w) { return ok(w.createVersion("app-1", "IOS", "2.0")); })
        << QByteArray("POST") << "/v1/appStoreVersions"
        << json(R"({"data":{"type":"appStoreVersions","attributes":{"platform":"IOS","versionString":"2.0"},
                   "relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("create screenshot set")
        << Operation([ok](Writer &w) {
               return ok(w.ensureScreenshotSet("vloc-1", "APP_IPAD_PRO_3GEN_129", std::nullopt,
                                               "appStoreVersionLocalization", "appStoreVersionLocalizations"));
           })
        << QByteArray("POST") << "/v1/appScreenshotSets"
        << json(R"({"data":{"type":"appScreenshotSets","attributes":{"screenshotDisplayType":"APP_IPAD_PRO_3GEN_129"},
                   "relationships":{"appStoreVersionLocalization":{"data":{"type":"appStoreVersionLocalizations","id":"vloc-1"}}}}})");
    QTest::newRow("reorder screenshots")
        << Operation([ok](Writer &w) { return ok(w.reorderScreenshots("set-1", {"shot-3", "shot-1", "shot-2"})); })
        << QByteArray("PATCH") << "/v1/appScreenshotSets/set-1/relationships/appScreenshots"
        << json(R"({"data":[{"type":"appScreenshots","id":"shot-3"},{"type":"appScreenshots","id":"shot-1"},
                   {"type":"appScreenshots","id":"shot-2"}]})");
    QTest::newRow("delete screenshot")
        << Operation([ok](Writer &w) { return ok(w.deleteScreenshot("shot-2")); })
        << QByteArray("DELETE") << "/v1/appScreenshots/shot-2" << QJsonObject();

    QTest::newRow("withdraw submission")
        << Operation([ok](Writer &w) { return ok(w.cancelReviewSubmission("sub-1")); })
        << QByteArray("PATCH") << "/v1/reviewSubmissions/sub-1"
        << json(R"({"data":{"type":"reviewSubmissions","id":"sub-1","attributes":{"canceled":true}}})");
    QTest::newRow("release version")
        << Operation([this, ok](Writer &w) {
               // Only a version App Review passed can be released.
               m_model->setVersionState("ver-1", "PENDING_DEVELOPER_RELEASE");
               return ok(w.releaseVersion("ver-1"));
           })
        << QByteArray("POST") << "/v1/appStoreVersionReleaseRequests"
        << json(R"({"data":{"type":"appStoreVersionReleaseRequests","relationships":{"appStoreVersion":{"data":{"type":"appStoreVersions","id":"ver-1"}}}}})");
    QTest::newRow("review detail by id")
        << Operation([ok](Writer &w) { return ok(w.updateReviewDetail("ver-1", QString("rd-1"), QJsonObject{{"notes", "Tap twice"}, {"demoAccountRequired", false}})); })
        << QByteArray("PATCH") << "/v1/appStoreReviewDetails/rd-1"
        << json(R"({"data":{"type":"appStoreReviewDetails","id":"rd-1","attributes":{"notes":"Tap twice","demoAccountRequired":false}}})");
    QTest::newRow("delete attachment")
        << Operation([ok](Writer &w) { return ok(w.deleteReviewAttachment("att-1")); })
        << QByteArray("DELETE") << "/v1/appStoreReviewAttachments/att-1" << QJsonObject();
    const QDateTime date(QDate(2025, 6, 1), QTime(11, 0, 0, 250), QTimeZone(7200));
    QTest::newRow("manual release drops the date")
        << Operation([ok, date](Writer &w) { return ok(w.setReleaseType("ver-1", Writer::ReleaseType::manual, date)); })
        << QByteArray("PATCH") << "/v1/appStoreVersions/ver-1"
        << json(R"({"data":{"type":"appStoreVersions","id":"ver-1","attributes":{"releaseType":"MANUAL","earliestReleaseDate":null}}})");
    QTest::newRow("scheduled without a date")
        << Operation([ok](Writer &w) { return ok(w.setReleaseType("ver-1", Writer::ReleaseType::scheduled, std::nullopt)); })
        << QByteArray("PATCH") << "/v1/appStoreVersions/ver-1"
        << json(R"({"data":{"type":"appStoreVersions","id":"ver-1","attributes":{"releaseType":"SCHEDULED","earliestReleaseDate":null}}})");
    QTest::newRow("scheduled: the date in UTC, whole seconds")
        << Operation([ok, date](Writer &w) { return ok(w.setReleaseType("ver-1", Writer::ReleaseType::scheduled, date)); })
        << QByteArray("PATCH") << "/v1/appStoreVersions/ver-1"
        << json(R"({"data":{"type":"appStoreVersions","id":"ver-1","attributes":{"releaseType":"SCHEDULED","earliestReleaseDate":"2025-06-01T09:00:00Z"}}})");
    QTest::newRow("phased release on")
        << Operation([ok](Writer &w) { return ok(w.setPhasedRelease("ver-1", true, std::nullopt)); })
        << QByteArray("POST") << "/v1/appStoreVersionPhasedReleases"
        << json(R"({"data":{"type":"appStoreVersionPhasedReleases","attributes":{"phasedReleaseState":"INACTIVE"},
                   "relationships":{"appStoreVersion":{"data":{"type":"appStoreVersions","id":"ver-1"}}}}})");
    QTest::newRow("phased release off")
        << Operation([ok](Writer &w) { return ok(w.setPhasedRelease("ver-1", false, QString("pr-1"))); })
        << QByteArray("DELETE") << "/v1/appStoreVersionPhasedReleases/pr-1" << QJsonObject();
    QTest::newRow("pause phased release")
        << Operation([ok](Writer &w) { return ok(w.updatePhasedReleaseState("pr-1", "PAUSED")); })
        << QByteArray("PATCH") << "/v1/appStoreVersionPhasedReleases/pr-1"
        << json(R"({"data":{"type":"appStoreVersionPhasedReleases","id":"pr-1","attributes":{"phasedReleaseState":"PAUSED"}}})");
    QTest::newRow("attach build: the linkage alone")
        << Operation([ok](Writer &w) { return ok(w.attachBuild("ver-1", "build-2")); })
        << QByteArray("PATCH") << "/v1/appStoreVersions/ver-1/relationships/build"
        << json(R"({"data":{"type":"builds","id":"build-2"}})");
    QTest::newRow("export compliance")
        << Operation([ok](Writer &w) { return ok(w.setUsesNonExemptEncryption("build-1", true)); })
        << QByteArray("PATCH") << "/v1/builds/build-1"
        << json(R"({"data":{"type":"builds","id":"build-1","attributes":{"usesNonExemptEncryption":true}}})");
    QTest::newRow("no third-party content")
        << Operation([ok](Writer &w) { return ok(w.setContentRights("app-1", false)); })
        << QByteArray("PATCH") << "/v1/apps/app-1"
        << json(R"({"data":{"type":"apps","id":"app-1","attributes":{"contentRightsDeclaration":"DOES_NOT_USE_THIRD_PARTY_CONTENT"}}})");
    QTest::newRow("age rating: the boolean wins a shared name")
        << Operation([ok](Writer &w) {
               return ok(w.updateAgeRating("age-1", {{"gambling", "NONE"}, {"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"}},
                                           {{"gambling", false}, {"lootBox", true}}));
           })
        << QByteArray("PATCH") << "/v1/ageRatingDeclarations/age-1"
        << json(R"({"data":{"type":"ageRatingDeclarations","id":"age-1","attributes":{"gambling":false,
                   "violenceCartoonOrFantasy":"INFREQUENT_OR_MILD","lootBox":true}}})");
    QTest::newRow("age rating, no answers")
        << Operation([ok](Writer &w) { return ok(w.updateAgeRating("age-1", {}, {})); })
        << QByteArray("PATCH") << "/v1/ageRatingDeclarations/age-1"
        << json(R"({"data":{"type":"ageRatingDeclarations","id":"age-1","attributes":{}}})");
    QTest::newRow("reply to a review")
        << Operation([ok](Writer &w) { return ok(w.replyToReview("rev-2", "Glad you like it")); })
        << QByteArray("POST") << "/v1/customerReviewResponses"
        << json(R"({"data":{"type":"customerReviewResponses","attributes":{"responseBody":"Glad you like it"},
                   "relationships":{"review":{"data":{"type":"customerReviews","id":"rev-2"}}}}})");
    QTest::newRow("delete a reply")
        << Operation([ok](Writer &w) { return ok(w.deleteReviewResponse("resp-1")); })
        << QByteArray("DELETE") << "/v1/customerReviewResponses/resp-1" << QJsonObject();

    QTest::newRow("create encryption declaration")
        << Operation([ok](Writer &w) { return ok(w.createEncryptionDeclaration("app-1", "HTTPS only", false, true, true)); })
        << QByteArray("POST") << "/v1/appEncryptionDeclarations"
        << json(R"({"data":{"type":"appEncryptionDeclarations","attributes":{"appDescription":"HTTPS only",
                   "containsProprietaryCryptography":false,"containsThirdPartyCryptography":true,"availableOnFrenchStore":true},
                   "relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("create webhook: enabled, both event types")
        << Operation([ok](Writer &w) { return ok(w.createWebhook("app-1", "https://hooks.example/a", "s3cret", "Velmo review alerts")); })
        << QByteArray("POST") << "/v1/webhooks"
        << json(R"({"data":{"type":"webhooks","attributes":{"enabled":true,"name":"Velmo review alerts","url":"https://hooks.example/a",
                   "secret":"s3cret","eventTypes":["APP_STORE_VERSION_APP_VERSION_STATE_UPDATED","BUILD_UPLOAD_STATE_UPDATED"]},
                   "relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("register bundle id")
        << Operation([ok](Writer &w) { return ok(w.registerBundleID("com.example.new", "Example New", "UNIVERSAL")); })
        << QByteArray("POST") << "/v1/bundleIds"
        << json(R"({"data":{"type":"bundleIds","attributes":{"identifier":"com.example.new","name":"Example New","platform":"UNIVERSAL"}}})");
    QTest::newRow("rename in-app purchase")
        << Operation([ok](Writer &w) { return ok(w.updateInAppPurchase("iap-1", QString("Gem pack"), std::nullopt)); })
        << QByteArray("PATCH") << "/v2/inAppPurchases/iap-1"
        << json(R"({"data":{"type":"inAppPurchases","id":"iap-1","attributes":{"name":"Gem pack"}}})");
    QTest::newRow("subscription, nothing given")
        << Operation([ok](Writer &w) { return ok(w.updateSubscription("subscription-1", std::nullopt, std::nullopt)); })
        << QByteArray("PATCH") << "/v1/subscriptions/subscription-1"
        << json(R"({"data":{"type":"subscriptions","id":"subscription-1","attributes":{}}})");
    QTest::newRow("subscription, empty note still sent")
        << Operation([ok](Writer &w) { return ok(w.updateSubscription("subscription-1", std::nullopt, QString(""))); })
        << QByteArray("PATCH") << "/v1/subscriptions/subscription-1"
        << json(R"({"data":{"type":"subscriptions","id":"subscription-1","attributes":{"reviewNote":""}}})");
    QTest::newRow("create in-app purchase")
        << Operation([ok](Writer &w) { return ok(w.createInAppPurchase("app-1", "Coins", "coins", "NON_CONSUMABLE", QString("Tap Buy"))); })
        << QByteArray("POST") << "/v2/inAppPurchases"
        << json(R"({"data":{"type":"inAppPurchases","attributes":{"name":"Coins","productId":"coins","inAppPurchaseType":"NON_CONSUMABLE",
                   "reviewNote":"Tap Buy"},"relationships":{"app":{"data":{"type":"apps","id":"app-1"}}}}})");
    QTest::newRow("delete introductory offer")
        << Operation([ok](Writer &w) { return ok(w.deleteIntroOffer("offer-1")); })
        << QByteArray("DELETE") << "/v1/subscriptionIntroductoryOffers/offer-1" << QJsonObject();
}

void TestWriter::requestsPerOperation()
{
    QFETCH(Operation, operation);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QVERIFY(operation(*m_writer));
    const QList<RecordedRequest> writes = apiWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().method, method);
    QCOMPARE(writes.first().path, path);
    if (body.isEmpty())
        QVERIFY(writes.first().body.isEmpty());
    else
        QCOMPARE(QJsonDocument::fromJson(writes.first().body).object(), body);
    QCOMPARE(writes.first().header("Content-Type"), QByteArray("application/json"));
}

void TestWriter::writesAreReadBack()
{
    const auto created = QCoro::waitFor(m_writer->createVersionLocalization("ver-1", "fr-FR", {{"description", "Carrés"}}));
    QVERIFY(created && created.value());
    QCOMPARE(QCoro::waitFor(m_writer->versionLocalizations("ver-1", "fr-FR")), created.value());

    QVERIFY(QCoro::waitFor(m_writer->updateVersionLocalization(*created.value(), {{"whatsNew", "Rounder corners"}})));
    const QJsonObject attributes = m_model->attributes(Key{"appStoreVersionLocalizations", *created.value()});
    QCOMPARE(attributes.value("description").toString(), QStringLiteral("Carrés"));
    QCOMPARE(attributes.value("whatsNew").toString(), QStringLiteral("Rounder corners"));

    // A second localization of the same locale is App Store Connect's conflict, unchanged.
    const auto again = QCoro::waitFor(m_writer->createVersionLocalization("ver-1", "fr-FR", {}));
    QVERIFY(!again);
    QCOMPARE(again.error().code(), ASCError::Code::conflict);

    QVERIFY(QCoro::waitFor(m_writer->deleteVersionLocalization(*created.value())));
    QCOMPARE(QCoro::waitFor(m_writer->versionLocalizations("ver-1", "fr-FR")), std::nullopt);

    QVERIFY(QCoro::waitFor(m_writer->updateCategories("info-1", QString("GAMES"), std::nullopt)));
    QCOMPARE(m_model->relatedIDs(Key{"appInfos", "info-1"}, "primaryCategory"), QStringList{"GAMES"});

    const auto version = QCoro::waitFor(m_writer->createVersion("app-1", "IOS", "2.0"));
    QVERIFY(version && version.value());
    QCOMPARE(m_model->attributes(Key{"appStoreVersions", *version.value()}).value("versionString").toString(), QStringLiteral("2.0"));
}

void TestWriter::lookups_data()
{
    QTest::addColumn<QString>("lookup"); // "version", "info" or "appInfo"
    QTest::addColumn<QJsonArray>("data");
    QTest::addColumn<QString>("expected"); // empty: none

    const QJsonArray twoOfOneLocale{QJsonObject{{"type", "appStoreVersionLocalizations"}, {"id", "a"}, {"attributes", QJsonObject{{"locale", "en-US"}}}},
                                    QJsonObject{{"type", "appStoreVersionLocalizations"}, {"id", "b"}, {"attributes", QJsonObject{{"locale", "en-US"}}}}};
    QTest::newRow("same locale twice: the first") << "version" << twoOfOneLocale << "a";
    QTest::newRow("locale differs in case") << "version"
                                            << QJsonArray{QJsonObject{{"type", "appStoreVersionLocalizations"}, {"id", "a"}, {"attributes", QJsonObject{{"locale", "en-us"}}}}}
                                            << "";
    QTest::newRow("locale not a string is skipped")
        << "info"
        << QJsonArray{QJsonObject{{"type", "appInfoLocalizations"}, {"id", "a"}, {"attributes", QJsonObject{{"locale", 1}}}},
                      QJsonObject{{"type", "appInfoLocalizations"}, {"id", "b"}}, 
                      QJsonObject{{"type", "appInfoLocalizations"}, {"id", "c"}, {"attributes", QJsonObject{{"locale", "en-US"}}}}}
        << "c";
    const auto info = [](const char *id, const QJsonValue &state) {
        QJsonObject resource{{"type", "appInfos"}, {"id", id}};
        if (!state.isUndefined())
            resource.insert("attributes", QJsonObject{{"state", state}});
        return resource;
    };
    QTest::newRow("live app info, then one being prepared")
        << "appInfo" << QJsonArray{info("live", "READY_FOR_DISTRIBUTION"), info("draft", "PREPARE_FOR_SUBMISSION")} << "draft";
    QTest::newRow("two editable: the first") << "appInfo" << QJsonArray{info("one", "PREPARE_FOR_SUBMISSION"), info("two", "DEVELOPER_REJECTED")} << "one";
    QTest::newRow("all live") << "appInfo" << QJsonArray{info("a", "ACCEPTED"), info("b", "IN_REVIEW"), info("c", "PENDING_RELEASE")} << "";
    QTest::newRow("no state is editable") << "appInfo" << QJsonArray{info("a", "WAITING_FOR_REVIEW"), info("b", QJsonValue::Undefined)} << "b";
}

void TestWriter::lookups()
{
    QFETCH(QString, lookup);
    QFETCH(QJsonArray, data);
    QFETCH(QString, expected);
    std::optional<QString> found;
    if (lookup == "version") {
        m_peer->enqueue("GET", "/v1/appStoreVersions/ver-1/appStoreVersionLocalizations", FakeAppStoreConnect::document(data));
        found = QCoro::waitFor(m_writer->versionLocalizations("ver-1", "en-US"));
        QCOMPARE(m_peer->requests().last().queryValue("limit"), QStringLiteral("200"));
    } else if (lookup == "info") {
        m_peer->enqueue("GET", "/v1/appInfos/info-1/appInfoLocalizations", FakeAppStoreConnect::document(data));
        found = QCoro::waitFor(m_writer->infoLocalizations("info-1", "en-US"));
    } else {
        m_peer->enqueue("GET", "/v1/apps/app-1/appInfos", FakeAppStoreConnect::document(data));
        found = QCoro::waitFor(m_writer->editableAppInfoID("app-1"));
        QCOMPARE(m_peer->requests().last().queryValue("fields[appInfos]"), QStringLiteral("state"));
        QCOMPARE(m_peer->requests().last().queryValue("limit"), QStringLiteral("5"));
    }
    QCOMPARE(found, expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));

    // A failed read is no localization and no error.
    m_peer->enqueue("GET", "/v1/appStoreVersions/ver-1/appStoreVersionLocalizations",
                    FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No."));
    QCOMPARE(QCoro::waitFor(m_writer->versionLocalizations("ver-1", "en-US")), std::nullopt);
    QCOMPARE(QCoro::waitFor(m_writer->editableAppInfoID("unknown-app")), std::nullopt);
}

void TestWriter::createWithoutBodyGivesNoID()
{
    m_peer->enqueue("POST", "/v1/appInfoLocalizations", FakeAppStoreConnect::noContent());
    const auto created = QCoro::waitFor(m_writer->createInfoLocalization("info-1", "fr-FR", {{"name", "Carrés"}}));
    QVERIFY(created);
    QCOMPARE(created.value(), std::nullopt);
    m_peer->enqueue("POST", "/v1/appStoreVersions", FakeAppStoreConnect::document(QJsonArray(), {}, 201));
    const auto version = QCoro::waitFor(m_writer->createVersion("app-1", "IOS", "2.0"));
    QVERIFY(version);
    QCOMPARE(version.value(), std::nullopt);
}

void TestWriter::clientErrorsPassUnchanged()
{
    // A locale the app info already has: App Store Connect's conflict with its own text.
    const auto refused = QCoro::waitFor(m_writer->createInfoLocalization("info-1", "en-US", {{"name", "Squares"}}));
    QVERIFY(!refused);
    QCOMPARE(refused.error().code(), ASCError::Code::conflict);
    QCOMPARE(refused.error().detail(),
             QStringLiteral("App Store Connect already has this language for the app. Refresh app data and apply again."));

    const auto missing = QCoro::waitFor(m_writer->updateCopyright("no-such-version", "2026 Squares"));
    QVERIFY(!missing);
    QCOMPARE(missing.error().code(), ASCError::Code::notFound);

    // Writes are never repeated, a throttled one included.
    m_peer->enqueue("PATCH", "/v1/appStoreVersions/ver-1", FakeAppStoreConnect::rateLimited("1"));
    const auto throttled = QCoro::waitFor(m_writer->updateVersionString("ver-1", "1.1"));
    QVERIFY(!throttled);
    QCOMPARE(throttled.error(), ASCError::rateLimited());
    QCOMPARE(m_peer->requests("PATCH", "/v1/appStoreVersions/ver-1").size(), 1);
}

void TestWriter::categoryIDs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("ampersand") << "Health & Fitness" << "HEALTH_AND_FITNESS";
    QTest::newRow("blank") << "Social Networking" << "SOCIAL_NETWORKING";
    QTest::newRow("not in any table") << "Lifestyle & Travel Stuff" << "LIFESTYLE_AND_TRAVEL_STUFF";
    QTest::newRow("already an id") << "GAMES_ACTION" << "GAMES_ACTION";
    QTest::newRow("ampersand without blanks stays") << "A&B" << "A&B";
    QTest::newRow("empty") << "" << "";
}

void TestWriter::categoryIDs()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QCOMPARE(ASCCategory::id(name), id);
}

void TestWriter::screenshotUploadInSeveralParts_data()
{
    QTest::addColumn<bool>("fromDisk");
    QTest::newRow("bytes in memory") << false;
    QTest::newRow("file read part by part") << true;
}

void TestWriter::screenshotUploadInSeveralParts()
{
    QFETCH(bool, fromDisk);
    const QByteArray bytes = fileOf(3500);
    QTemporaryFile temporary;
    AssetFile file(bytes);
    if (fromDisk) {
        QVERIFY(temporary.open());
        temporary.write(bytes);
        temporary.flush();
        auto opened = AssetFile::open(temporary.fileName());
        QVERIFY(opened);
        file = opened.value();
    }
    m_model->setUploadPlan({.partSize = 1000, .method = "PUT", .numbersWithFraction = true, .headers = {{"Content-Type", "image/png"}}});
    m_model->setProcessing(2);

    QList<Stage> stages;
    const auto uploaded = QCoro::waitFor(m_writer->uploadScreenshot(file, "home.png", "set-1", [&stages](Stage stage) { stages.append(stage); }));
    QVERIFY2(uploaded, qPrintable(uploaded ? QString() : uploaded.error().errorDescription()));
    QCOMPARE(stages, (QList<Stage>{Stage::reserve, Stage::upload, Stage::commit, Stage::verify}));

    // Every range once, in order, without the token (the upload host refuses one).
    const QString id = uploaded.value();
    QCOMPARE(m_model->receivedParts(), (QList<FakeASCAppModel::ReceivedPart>{
                                          {id, "PUT", 0, 1000}, {id, "PUT", 1000, 1000}, {id, "PUT", 2000, 1000}, {id, "PUT", 3000, 500}}));
    QCOMPARE(lastBody("POST", "/v1/appScreenshots"),
             json(R"({"data":{"type":"appScreenshots","attributes":{"fileName":"home.png","fileSize":3500},
                     "relationships":{"appScreenshotSet":{"data":{"type":"appScreenshotSets","id":"set-1"}}}}})"));
    QCOMPARE(lastBody("PATCH", "/v1/appScreenshots/" + id),
             QJsonObject({{"data", QJsonObject{{"type", "appScreenshots"}, {"id", id},
                                               {"attributes", QJsonObject{{"uploaded", true}, {"sourceFileChecksum", Crypto::md5Hex(bytes)}}}}}}));
    // Two reads still processing, the third complete: one-second waits between them.
    const auto reads = m_peer->requests("GET", "/v1/appScreenshots/" + id);
    QCOMPARE(reads.size(), 3);
    QCOMPARE(reads.first().queryValue("fields[appScreenshots]"), QStringLiteral("assetDeliveryState"));
    QCOMPARE(m_sleeper->waits(), (QList<double>{1.0, 1.0}));
    QCOMPARE(m_model->relatedIDs(Key{"appScreenshotSets", "set-1"}, "appScreenshots"),
             (QStringList{"shot-1", "shot-2", "shot-3", id}));
}

void TestWriter::partAnswered500EndsTheUpload()
{
    m_model->setUploadPlan({.partSize = 1000});
    m_model->failUploadPartOnce(1);
    const QByteArray bytes = fileOf(3000);
    const auto failed = QCoro::waitFor(m_writer->uploadScreenshot(bytes, "home.png", "set-1", {}));
    QVERIFY(!failed);
    QCOMPARE(failed.error(), ASCError::server(500, "Screenshot upload failed"));
    // The first part arrived, the third was never sent, nothing was committed.
    QCOMPARE(m_model->receivedParts().size(), 1);
    QCOMPARE(m_model->receivedParts().first().offset, 0);
    QCOMPARE(apiWrites().size(), 1);

    // Trying again reserves anew; this time every part goes through.
    const auto again = QCoro::waitFor(m_writer->uploadScreenshot(bytes, "home.png", "set-1", {}));
    QVERIFY(again);
    QCOMPARE(m_model->receivedParts().size(), 4);
    QCOMPARE(m_peer->requests("POST", "/v1/appScreenshots").size(), 2);
}

void TestWriter::verifyEndsFailedWithThePeersErrors()
{
    m_model->setProcessing(1, QJsonArray{QJsonObject{{"code", "IMAGE_INCORRECT_DIMENSIONS"}, {"description", "Wrong size."}},
                                         QJsonObject{{"code", "IMAGE_ALPHA_NOT_ALLOWED"}, {"description", "No alpha."}}});
    QList<Stage> stages;
    const auto failed = QCoro::waitFor(m_writer->uploadScreenshot(fileOf(10), "home.png", "set-1", [&stages](Stage stage) { stages.append(stage); }));
    QVERIFY(!failed);
    QCOMPARE(failed.error(), ASCError::server(422, "Apple couldn't process home.png. IMAGE_INCORRECT_DIMENSIONS Wrong size.; "
                                                   "IMAGE_ALPHA_NOT_ALLOWED No alpha."));
    QCOMPARE(failed.error().errorDescription(),
             QStringLiteral("App Store Connect error 422. Apple couldn't process home.png. IMAGE_INCORRECT_DIMENSIONS "
                            "Wrong size.; IMAGE_ALPHA_NOT_ALLOWED No alpha."));
    QCOMPARE(stages.last(), Stage::verify);
    QCOMPARE(m_sleeper->waits(), QList<double>{1.0});
}

void TestWriter::verifyGivesUpAfterThirtyReads()
{
    m_model->setProcessing(1000);
    const auto failed = QCoro::waitFor(m_writer->uploadScreenshot(fileOf(10), "home.png", "set-1", {}));
    QVERIFY(!failed);
    QCOMPARE(failed.error(), ASCError::server(504, "home.png is still processing at Apple. Refresh later to check it."));
    int reads = 0;
    for (const RecordedRequest &request : m_peer->requests())
        reads += request.method == "GET" && request.path.startsWith("/v1/appScreenshots/") ? 1 : 0;
    QCOMPARE(reads, Writer::maxVerifyReads);
    QList<double> waits(5, 1.0);
    waits += QList<double>(25, 3.0);
    QCOMPARE(m_sleeper->waits(), waits);
}

void TestWriter::uploadOperations_data()
{
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QJsonArray>("operations");      // "{parts}" in a url stands for the test's part host
    QTest::addColumn<QStringList>("sentParts");       // "METHOD offset+length header=value;…"
    QTest::addColumn<QString>("error");               // empty: success

    const QString part = "{parts}/1";
    QTest::newRow("empty list: straight to the commit") << 100 << QJsonArray() << QStringList() << "";
    QTest::newRow("no method is PUT, POST stays POST")
        << 100
        << QJsonArray{operation(part, 0, 50), QJsonObject{{"url", part}, {"offset", 50}, {"length", 50}, {"method", "POST"}}}
        << QStringList{"PUT 0+50", "POST 50+50"} << "";
    QJsonObject headers = operation(part, 0, 10);
    headers.insert("requestHeaders", QJsonArray{QJsonObject{{"name", "X-Part"}, {"value", "first"}},
                                                QJsonObject{{"name", "X-Size"}, {"value", 10}},
                                                QJsonObject{{"name", "X-Part"}, {"value", "second"}},
                                                QJsonObject{{"name", "Content-Type"}, {"value", "image/png"}}, "junk"});
    QTest::newRow("headers: later name wins, a number is skipped")
        << 10 << QJsonArray{headers} << QStringList{"PUT 0+10 X-Part=second"} << "";
    QTest::newRow("fractions: 0.0 and 2048.0, 10.7 is 10")
        << 2058 << QJsonArray{operation(part, 0.0, 2048.0), operation(part, 2048.0, 10.7)} << QStringList{"PUT 0+2048", "PUT 2048+10"} << "";
    QTest::newRow("exactly the last byte") << 100 << QJsonArray{operation(part, 99, 1)} << QStringList{"PUT 99+1"} << "";
    QTest::newRow("one byte beyond the file")
        << 100 << QJsonArray{operation(part, 0, 50), operation(part, 50, 51)} << QStringList{"PUT 0+50"} << "bad upload operation";
    QTest::newRow("negative offset") << 100 << QJsonArray{operation(part, -1, 10)} << QStringList() << "bad upload operation";
    QTest::newRow("offset as text") << 100 << QJsonArray{operation(part, "0", 10)} << QStringList() << "bad upload operation";
    QTest::newRow("not an object") << 100 << QJsonArray{"{parts}/1"} << QStringList() << "bad upload operation";
    QTest::newRow("a local file is no upload address")
        << 100 << QJsonArray{operation("file:///tmp/velmo-upload-target", 0, 100)} << QStringList() << "bad upload operation";
}

void TestWriter::uploadOperations()
{
    QFETCH(int, fileSize);
    QFETCH(QJsonArray, operations);
    QFETCH(QStringList, sentParts);
    QFETCH(QString, error);

    QStringList sent;
    m_peer->handleOpen("PUT", "/parts/*", [&sent](const RecordedRequest &request) {
        QStringList headers;
        for (const char *name : {"X-Part", "X-Size"}) {
            if (!request.header(name).isEmpty())
                headers.append(QString::fromLatin1(name) + '=' + QString::fromUtf8(request.header(name)));
        }
        sent.append(QStringLiteral("PUT %1+%2").arg(request.queryValue("offset")).arg(request.body.size())
                    + (headers.isEmpty() ? QString() : ' ' + headers.join(';')));
        return ScriptedAnswer{200, {}, {}, 0};
    });
    m_peer->handleOpen("POST", "/parts/*", [&sent](const RecordedRequest &request) {
        sent.append(QStringLiteral("POST %1+%2").arg(request.queryValue("offset")).arg(request.body.size()));
        return ScriptedAnswer{200, {}, {}, 0};
    });
    // Each part names its offset in its address, so the table can show what was sent.
    QJsonArray resolved;
    for (const QJsonValue &value : std::as_const(operations)) {
        QJsonObject op = value.toObject();
        if (op.isEmpty()) {
            resolved.append(value);
            continue;
        }
        op.insert("url", op.value("url").toString().replace("{parts}", m_peer->baseURL().toString() + "/parts")
                             + "?offset=" + QString::number(qint64(op.value("offset").toDouble())));
        resolved.append(op);
    }
    m_peer->enqueue("POST", "/v1/appStoreReviewAttachments",
                    FakeAppStoreConnect::document(reservation("appStoreReviewAttachments", "att-1", resolved), {}, 201));
    m_peer->enqueue("PATCH", "/v1/appStoreReviewAttachments/att-1", FakeAppStoreConnect::noContent());

    const QByteArray bytes = fileOf(fileSize);
    const auto uploaded = QCoro::waitFor(m_writer->uploadAsset("appStoreReviewAttachments", "notes.pdf", bytes,
                                                               "appStoreReviewDetail", "appStoreReviewDetails", "rd-1"));
    QCOMPARE(sent, sentParts);
    if (!error.isEmpty()) {
        QVERIFY(!uploaded);
        QCOMPARE(uploaded.error(), ASCError::decoding(error));
        QVERIFY(m_peer->requests("PATCH", "/v1/appStoreReviewAttachments/att-1").isEmpty());
        return;
    }
    // The id of the reservation, though the commit answered without a body; the checksum is the whole file's.
    QVERIFY(uploaded);
    QCOMPARE(uploaded.value(), QStringLiteral("att-1"));
    QCOMPARE(lastBody("POST", "/v1/appStoreReviewAttachments"),
             json(QStringLiteral(R"({"data":{"type":"appStoreReviewAttachments","attributes":{"fileName":"notes.pdf","fileSize":%1},
                     "relationships":{"appStoreReviewDetail":{"data":{"type":"appStoreReviewDetails","id":"rd-1"}}}}})")
                      .arg(fileSize).toUtf8().constData()));
    QCOMPARE(lastBody("PATCH", "/v1/appStoreReviewAttachments/att-1")
                 .value("data").toObject().value("attributes").toObject().value("sourceFileChecksum").toString(),
             Crypto::md5Hex(bytes));
}

void TestWriter::reservationWithoutOperations()
{
    QList<Stage> stages;
    const auto record = [&stages](Stage stage) { stages.append(stage); };
    m_peer->enqueue("POST", "/v1/appScreenshots",
                    FakeAppStoreConnect::document(reservation("appScreenshots", "shot-9", QJsonValue::Undefined), {}, 201));
    auto failed = QCoro::waitFor(m_writer->uploadScreenshot(fileOf(10), "a.png", "set-1", record));
    QCOMPARE(failed.error(), ASCError::decoding("no upload operations"));
    QCOMPARE(stages, (QList<Stage>{Stage::reserve, Stage::upload}));

    stages.clear();
    m_peer->enqueue("POST", "/v1/appScreenshots", FakeAppStoreConnect::document(QJsonArray(), {}, 201));
    failed = QCoro::waitFor(m_writer->uploadScreenshot(fileOf(10), "a.png", "set-1", record));
    QCOMPARE(failed.error(), ASCError::decoding("no reservation"));
    QCOMPARE(stages, QList<Stage>{Stage::reserve});

    // The generic upload names a missing list as a missing reservation.
    m_peer->enqueue("POST", "/v1/appStoreReviewAttachments",
                    FakeAppStoreConnect::document(reservation("appStoreReviewAttachments", "att-1", "none"), {}, 201));
    const auto generic = QCoro::waitFor(m_writer->uploadAsset("appStoreReviewAttachments", "a.pdf", fileOf(10),
                                                              "appStoreReviewDetail", "appStoreReviewDetails", "rd-1"));
    QCOMPARE(generic.error(), ASCError::decoding("no reservation"));
}

void TestWriter::knownScreenshotSetIsTrusted()
{
    const auto set = QCoro::waitFor(m_writer->ensureScreenshotSet("vloc-1", "APP_IPHONE_67", QString("gone-set"),
                                                                  "appStoreVersionLocalization", "appStoreVersionLocalizations"));
    QCOMPARE(set.value(), QStringLiteral("gone-set"));
    QVERIFY(m_peer->requests().isEmpty());
    // The reservation names it unchanged, and App Store Connect's answer decides.
    const auto uploaded = QCoro::waitFor(m_writer->uploadScreenshot(fileOf(10), "a.png", set.value(), {}));
    QCOMPARE(uploaded.error().code(), ASCError::Code::conflict);
    QCOMPARE(lastBody("POST", "/v1/appScreenshots").value("data").toObject().value("relationships").toObject()
                 .value("appScreenshotSet").toObject().value("data").toObject().value("id").toString(),
             QStringLiteral("gone-set"));
}

void TestWriter::screenshotSetWithoutIDFails()
{
    m_peer->enqueue("POST", "/v1/appScreenshotSets", FakeAppStoreConnect::document(QJsonArray(), {}, 201));
    const auto set = QCoro::waitFor(m_writer->ensureScreenshotSet("vloc-1", "APP_IPHONE_65", std::nullopt,
                                                                  "appStoreVersionLocalization", "appStoreVersionLocalizations"));
    QCOMPARE(set.error(), ASCError::decoding("no screenshot set id"));
    QCOMPARE(set.error().errorDescription(), QStringLiteral("Unexpected response from App Store Connect (no screenshot set id)."));
}

void TestWriter::reorderAndDelete()
{
    QVERIFY(QCoro::waitFor(m_writer->reorderScreenshots("set-1", {"shot-3", "shot-1", "shot-2"})));
    QCOMPARE(m_model->relatedIDs(Key{"appScreenshotSets", "set-1"}, "appScreenshots"), (QStringList{"shot-3", "shot-1", "shot-2"}));

    QVERIFY(QCoro::waitFor(m_writer->deleteScreenshot("shot-1")));
    QCOMPARE(m_model->relatedIDs(Key{"appScreenshotSets", "set-1"}, "appScreenshots"), (QStringList{"shot-3", "shot-2"}));
    // Already gone: App Store Connect's not-found, not a success.
    const auto again = QCoro::waitFor(m_writer->deleteScreenshot("shot-1"));
    QCOMPARE(again.error().code(), ASCError::Code::notFound);

    // An order that drops a member is refused as it stands; the list is sent whole, not mended.
    const auto partial = QCoro::waitFor(m_writer->reorderScreenshots("set-1", {"shot-2"}));
    QCOMPARE(partial.error().code(), ASCError::Code::conflict);
    QCOMPARE(m_model->relatedIDs(Key{"appScreenshotSets", "set-1"}, "appScreenshots"), (QStringList{"shot-3", "shot-2"}));

    QVERIFY(QCoro::waitFor(m_writer->reorderScreenshots("set-2-empty", {})).error().code() == ASCError::Code::notFound);
    QCOMPARE(lastBody("PATCH", "/v1/appScreenshotSets/set-2-empty/relationships/appScreenshots"),
             QJsonObject({{"data", QJsonArray()}}));
}

void TestWriter::previewUploadCommitsWithoutVerify()
{
    m_model->put("appPreviewSets", "pset-1", QJsonObject{{"previewType", "IPHONE_67"}});
    m_model->setUploadPlan({.partSize = 4096, .method = "PUT", .headers = {{"Content-Type", "video/mp4"}}});
    const QByteArray bytes = fileOf(10000);
    const auto uploaded = QCoro::waitFor(m_writer->uploadPreview(bytes, "intro.mp4", "video/mp4", "pset-1"));
    QVERIFY2(uploaded, qPrintable(uploaded ? QString() : uploaded.error().errorDescription()));
    QCOMPARE(lastBody("POST", "/v1/appPreviews").value("data").toObject().value("attributes").toObject(),
             json(R"({"fileName":"intro.mp4","fileSize":10000,"mimeType":"video/mp4"})"));
    QCOMPARE(m_model->receivedParts().size(), 3);
    for (const RecordedRequest &request : m_peer->requests())
        QVERIFY(request.method != "GET");
}

void TestWriter::plainText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("string") << QJsonValue("Too small") << "Too small";
    QTest::newRow("whole number") << QJsonValue(3) << "3.0";
    QTest::newRow("fraction") << QJsonValue(2.5) << "2.5";
    QTest::newRow("boolean") << QJsonValue(false) << "false";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("list of objects") << QJsonValue(QJsonArray{QJsonObject{{"a", "x"}, {"b", 1}}, QJsonObject{{"c", true}}}) << "x 1.0; true";
}

void TestWriter::plainText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QCOMPARE(JSONValue(value).plainText(), text);
}

void TestWriter::submitForReview_data()
{
    QTest::addColumn<QString>("appID");
    QTest::addColumn<QList<Script>>("scripts");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("requests");

    const QString list1 = "GET /v1/apps/app-1/reviewSubmissions";
    const QString created = "reviewSubmissions-new-1";
    const QString createPath = "POST /v1/reviewSubmissions";
    const QString item = "POST /v1/reviewSubmissionItems";
    const QString submit = "PATCH /v1/reviewSubmissions/" + created;
    const auto error = [](int status, const char *code) {
        return FakeAppStoreConnect::errorDocument(status, code, "Refused", "Refused.");
    };
    QTest::newRow("no open submission: create, add, submit")
        << "app-1" << QList<Script>() << created + " WAITING_FOR_REVIEW" << QStringList{list1, createPath, item, submit};
    QTest::newRow("an open submission takes the item")
        << "app-2" << QList<Script>() << "open-1 WAITING_FOR_REVIEW"
        << QStringList{"GET /v1/apps/app-2/reviewSubmissions", item, "PATCH /v1/reviewSubmissions/open-1"};
    const ScriptedAnswer outage = error(500, "UNEXPECTED_ERROR");
    QTest::newRow("a failed look-up creates one")
        << "app-1"
        << QList<Script>{{"GET", "/v1/apps/app-1/reviewSubmissions", outage}, {"GET", "/v1/apps/app-1/reviewSubmissions", outage},
                         {"GET", "/v1/apps/app-1/reviewSubmissions", outage}, {"GET", "/v1/apps/app-1/reviewSubmissions", outage}}
        << created + " WAITING_FOR_REVIEW" << QStringList{list1, list1, list1, list1, createPath, item, submit};
    QTest::newRow("create answered without a body")
        << "app-1" << QList<Script>{{"POST", "/v1/reviewSubmissions", FakeAppStoreConnect::noContent()}}
        << "decoding: no review submission" << QStringList{list1, createPath};
    QTest::newRow("item already there (409) is still submitted")
        << "app-1" << QList<Script>{{"POST", "/v1/reviewSubmissionItems", error(409, "ENTITY_ERROR")}}
        << created + " WAITING_FOR_REVIEW" << QStringList{list1, createPath, item, submit};
    QTest::newRow("item refused (403): nothing submitted")
        << "app-1" << QList<Script>{{"POST", "/v1/reviewSubmissionItems", error(403, "FORBIDDEN_ERROR")}}
        << "forbidden" << QStringList{list1, createPath, item};
    QTest::newRow("no state in the answer, and its read fails")
        << "app-1"
        << QList<Script>{{"PATCH", "/v1/reviewSubmissions/" + created, FakeAppStoreConnect::noContent()},
                         {"GET", "/v1/reviewSubmissions/" + created, error(404, "NOT_FOUND")}}
        << created + " UNKNOWN" << QStringList{list1, createPath, item, submit, "GET /v1/reviewSubmissions/" + created};
}

void TestWriter::submitForReview()
{
    QFETCH(QString, appID);
    QFETCH(QList<Script>, scripts);
    QFETCH(QString, result);
    QFETCH(QStringList, requests);
    for (const Script &script : std::as_const(scripts))
        m_peer->enqueue(script.method, script.path, script.answer);
    const auto submitted = QCoro::waitFor(m_writer->submitForReview(appID, "IOS", "appStoreVersion", "appStoreVersions", "ver-1"));
    QCOMPARE(submitted ? submitted->submissionID + ' ' + submitted->state : outcome(submitted.error()), result);
    QStringList sent;
    for (const RecordedRequest &request : m_peer->requests())
        sent.append(QString::fromLatin1(request.method) + ' ' + request.path);
    QCOMPARE(sent, requests);
    if (submitted)
        QCOMPARE(lastBody("POST", "/v1/reviewSubmissionItems"),
                 json(QStringLiteral(R"({"data":{"type":"reviewSubmissionItems","relationships":{
                         "reviewSubmission":{"data":{"type":"reviewSubmissions","id":"%1"}},
                         "appStoreVersion":{"data":{"type":"appStoreVersions","id":"ver-1"}}}}})")
                          .arg(result.section(' ', 0, 0)).toUtf8().constData()));
}

void TestWriter::inFlightSubmission()
{
    auto found = QCoro::waitFor(m_writer->inFlightReviewSubmission("app-1", "IOS"));
    QCOMPARE(found.value(), std::optional(Writer::InFlightSubmission{"sub-1", "WAITING_FOR_REVIEW"}));
    QCOMPARE(m_peer->requests().last().queryValue("filter[state]"), QStringLiteral("WAITING_FOR_REVIEW,IN_REVIEW"));
    // Only an open submission: nothing waits for review.
    QCOMPARE(QCoro::waitFor(m_writer->inFlightReviewSubmission("app-2", "IOS")).value(), std::nullopt);
    m_peer->enqueue("GET", "/v1/apps/app-1/reviewSubmissions",
                    FakeAppStoreConnect::document(QJsonArray{QJsonObject{{"type", "reviewSubmissions"}, {"id", "sub-9"}}}));
    found = QCoro::waitFor(m_writer->inFlightReviewSubmission("app-1", "IOS"));
    QCOMPARE(found.value(), std::optional(Writer::InFlightSubmission{"sub-9", ""}));
}

void TestWriter::reviewDetails()
{
    QCOMPARE(QCoro::waitFor(m_writer->ensureReviewDetail("ver-1")).value(), QStringLiteral("rd-1"));
    QCOMPARE(apiWrites().size(), 0);

    // A version without one ({"data": null} does not decode) gets a new detail, found again later.
    m_model->addVersion("app-1", "ver-2", QJsonObject{{"platform", "IOS"}, {"versionString", "2.0"}});
    const auto created = QCoro::waitFor(m_writer->ensureReviewDetail("ver-2"));
    QVERIFY(created);
    QCOMPARE(lastBody("POST", "/v1/appStoreReviewDetails"),
             json(R"({"data":{"type":"appStoreReviewDetails","relationships":{"appStoreVersion":{"data":{"type":"appStoreVersions","id":"ver-2"}}}}})"));
    QCOMPARE(QCoro::waitFor(m_writer->ensureReviewDetail("ver-2")).value(), created.value());
    QCOMPARE(m_peer->requests("POST", "/v1/appStoreReviewDetails").size(), 1);

    m_model->addVersion("app-1", "ver-3", QJsonObject{{"platform", "IOS"}, {"versionString", "3.0"}});
    m_peer->enqueue("POST", "/v1/appStoreReviewDetails", FakeAppStoreConnect::noContent());
    QCOMPARE(QCoro::waitFor(m_writer->ensureReviewDetail("ver-3")).error(), ASCError::decoding("no review detail"));

    // Without an id: a look-up, then a PATCH of the one found or a POST with the texts, never both.
    m_peer->server().clearRequests();
    const QJsonObject texts{{"contactFirstName", "Ada"}, {"demoAccountRequired", true}, {"demoAccountPassword", "s3cret"}};
    QCOMPARE(QCoro::waitFor(m_writer->updateReviewDetail("ver-1", std::nullopt, texts)).value(), std::optional<QString>("rd-1"));
    QCOMPARE(m_model->attributes(Key{"appStoreReviewDetails", "rd-1"}).value("contactFirstName").toString(), QStringLiteral("Ada"));
    QCOMPARE(apiWrites().size(), 1);
    QCOMPARE(apiWrites().first().method, QByteArray("PATCH"));

    m_peer->server().clearRequests();
    m_peer->enqueue("POST", "/v1/appStoreReviewDetails", FakeAppStoreConnect::noContent());
    const auto posted = QCoro::waitFor(m_writer->updateReviewDetail("ver-3", std::nullopt, texts));
    QVERIFY(posted);
    QCOMPARE(posted.value(), std::nullopt);
    QCOMPARE(apiWrites().size(), 1);
    QCOMPARE(lastBody("POST", "/v1/appStoreReviewDetails").value("data").toObject().value("attributes").toObject(), texts);
}

void TestWriter::reviewAttachmentsList()
{
    m_model->setUploadPlan({.partSize = 4096, .headers = {{"Content-Type", "application/pdf"}}});
    const auto id = QCoro::waitFor(m_writer->uploadReviewAttachment("rd-1", "notes.pdf", fileOf(5000)));
    QVERIFY2(id, qPrintable(id ? QString() : id.error().errorDescription()));
    const auto listed = QCoro::waitFor(m_writer->reviewAttachments("rd-1"));
    QCOMPARE(m_peer->requests().last().queryValue("limit"), QStringLiteral("50"));
    QCOMPARE(listed.value(), (QList<ReviewAttachment>{{"att-1", "demo.mov", 2048, std::nullopt},
                                                      {id.value(), "notes.pdf", 5000, QString("UPLOAD_COMPLETE")}}));

    m_peer->enqueue("GET", "/v1/appStoreReviewDetails/rd-1/appStoreReviewAttachments",
                    FakeAppStoreConnect::document(QJsonArray{
                        QJsonObject{{"type", "appStoreReviewAttachments"}, {"id", "a"}},
                        QJsonObject{{"type", "appStoreReviewAttachments"}, {"id", "b"},
                                    {"attributes", QJsonObject{{"fileSize", 10.9}, {"assetDeliveryState", QJsonObject{{"state", 3}}}}}}}));
    QCOMPARE(QCoro::waitFor(m_writer->reviewAttachments("rd-1")).value(),
             (QList<ReviewAttachment>{{"a", "file", 0, std::nullopt}, {"b", "file", 10, std::nullopt}}));
}

void TestWriter::releaseSettings()
{
    QCOMPARE(Writer::releaseTypeFromRaw("SCHEDULED"), std::optional(Writer::ReleaseType::scheduled));
    QVERIFY(!Writer::releaseTypeFromRaw("manual"));

    const QDateTime date(QDate(2025, 6, 1), QTime(9, 0), QTimeZone::utc());
    QVERIFY(QCoro::waitFor(m_writer->setReleaseType("ver-1", Writer::ReleaseType::scheduled, date)));
    const auto settings = QCoro::waitFor(m_writer->releaseSettings("ver-1"));
    QCOMPARE(settings.value(), (Writer::ReleaseSettings{QString("SCHEDULED"), QString("2025-06-01T09:00:00Z"),
                                                        Writer::PhasedRelease{"pr-1", "ACTIVE"}}));

    // Already on, already off: nothing to send.
    m_peer->server().clearRequests();
    QVERIFY(QCoro::waitFor(m_writer->setPhasedRelease("ver-1", true, QString("pr-1"))));
    QVERIFY(QCoro::waitFor(m_writer->setPhasedRelease("ver-1", false, std::nullopt)));
    QVERIFY(m_peer->requests().isEmpty());

    // No phased release ({"data": null}) is no error.
    m_model->addVersion("app-1", "ver-2", QJsonObject{{"platform", "IOS"}, {"versionString", "2.0"}, {"releaseType", "MANUAL"}});
    QCOMPARE(QCoro::waitFor(m_writer->releaseSettings("ver-2")).value(),
             (Writer::ReleaseSettings{QString("MANUAL"), std::nullopt, std::nullopt}));
    // Turned on, it reads back in its first state.
    QVERIFY(QCoro::waitFor(m_writer->setPhasedRelease("ver-2", true, std::nullopt)));
    const auto phased = QCoro::waitFor(m_writer->releaseSettings("ver-2"))->phasedRelease;
    QVERIFY(phased);
    QCOMPARE(phased->state, QStringLiteral("INACTIVE"));
    QCOMPARE(QCoro::waitFor(m_writer->releaseSettings("no-such-version")).error().code(), ASCError::Code::notFound);
}

void TestWriter::buildAndContentRightsReads()
{
    QCOMPARE(QCoro::waitFor(m_writer->versionBuild("ver-1")).value(), std::optional(Writer::AttachedBuild{"build-1", false}));
    QVERIFY(QCoro::waitFor(m_writer->attachBuild("ver-1", "build-2")));
    QCOMPARE(QCoro::waitFor(m_writer->versionBuild("ver-1")).value(), std::optional(Writer::AttachedBuild{"build-2", std::nullopt}));
    // A version without a build answers {"data": null}: the client's decoding error.
    m_model->addVersion("app-1", "ver-2", QJsonObject{{"platform", "IOS"}, {"versionString", "2.0"}});
    QCOMPARE(QCoro::waitFor(m_writer->versionBuild("ver-2")).error().code(), ASCError::Code::decoding);

    QCOMPARE(QCoro::waitFor(m_writer->contentRights("app-1")).value(), std::nullopt);
    QVERIFY(QCoro::waitFor(m_writer->setContentRights("app-1", true)));
    QCOMPARE(QCoro::waitFor(m_writer->contentRights("app-1")).value(), std::optional<QString>("USES_THIRD_PARTY_CONTENT"));
}

void TestWriter::customerReviewsAndReplies()
{
    auto reviews = QCoro::waitFor(m_writer->customerReviews("app-1", 20));
    const RecordedRequest read = m_peer->requests().last();
    QCOMPARE(read.queryValue("limit"), QStringLiteral("20"));
    QCOMPARE(read.queryValue("sort"), QStringLiteral("-createdDate"));
    QCOMPARE(reviews.value(), (QList<CustomerReview>{
                                  {"rev-1", 4, "Nice", "Squares!", "sq", "2026-01-02T03:04:05-08:00", "USA", QString("resp-1"),
                                   QString("Thanks"), QString("PUBLISHED")},
                                  {"rev-2", 0, "", "No title", "", "", ""}}));

    // A new reply replaces the old one: one POST, no DELETE first, so a failed post loses nothing.
    m_peer->server().clearRequests();
    QVERIFY(QCoro::waitFor(m_writer->replyToReview("rev-1", "Thanks again")));
    QCOMPARE(apiWrites().size(), 1);
    reviews = QCoro::waitFor(m_writer->customerReviews("app-1", 20));
    QCOMPARE(reviews->first().response, std::optional<QString>("Thanks again"));
    QVERIFY(reviews->first().responseID != QStringLiteral("resp-1"));
    QVERIFY(!m_model->contains(Key{"customerReviewResponses", "resp-1"}));

    // Linked but not included: no response; included without a body: id and state only.
    const QJsonObject linked{{"type", "customerReviews"}, {"id", "r1"},
                             {"relationships", QJsonObject{{"response", QJsonObject{{"data", QJsonObject{{"type", "customerReviewResponses"}, {"id", "x"}}}}}}}};
    QJsonObject answered = linked;
    answered["id"] = "r2";
    answered["relationships"] = QJsonObject{{"response", QJsonObject{{"data", QJsonObject{{"type", "customerReviewResponses"}, {"id", "y"}}}}}};
    m_peer->enqueue("GET", "/v1/apps/app-1/customerReviews",
                    FakeAppStoreConnect::document(QJsonArray{linked, answered},
                                                  QJsonArray{QJsonObject{{"type", "customerReviewResponses"}, {"id", "y"},
                                                                         {"attributes", QJsonObject{{"state", "PENDING_PUBLISH"}}}}}));
    reviews = QCoro::waitFor(m_writer->customerReviews("app-1", 20));
    QCOMPARE(reviews->at(0).responseID, std::nullopt);
    QCOMPARE(reviews->at(1).responseID, std::optional<QString>("y"));
    QCOMPARE(reviews->at(1).response, std::nullopt);
    QCOMPARE(reviews->at(1).responseState, std::optional<QString>("PENDING_PUBLISH"));
}

void TestWriter::previewSetsAndPosters()
{
    const auto set = QCoro::waitFor(m_writer->ensurePreviewSet("vloc-1", "IPHONE_67"));
    QVERIFY2(set, qPrintable(set ? QString() : set.error().errorDescription()));
    const auto again = QCoro::waitFor(m_writer->ensurePreviewSet("vloc-1", "IPHONE_67"));
    QVERIFY2(again, qPrintable(again ? QString() : again.error().errorDescription()));
    QCOMPARE(again.value(), set.value());
    QCOMPARE(m_peer->requests("POST", "/v1/appPreviewSets").size(), 1);
    // A failed look-up is followed by the create.
    m_peer->enqueue("GET", "/v1/appStoreVersionLocalizations/vloc-1/appPreviewSets",
                    FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "Not found", "No."));
    QVERIFY(QCoro::waitFor(m_writer->ensurePreviewSet("vloc-1", "IPAD_PRO_3GEN_129")));
    QCOMPARE(m_peer->requests("POST", "/v1/appPreviewSets").size(), 2);

    m_model->setUploadPlan({.partSize = 4096, .headers = {{"Content-Type", "video/mp4"}}});
    QVERIFY(QCoro::waitFor(m_writer->uploadPreview(fileOf(5000), "intro.mp4", "video/mp4", set.value())));
    const auto listing = QCoro::waitFor(m_writer->previewSets("vloc-1"));
    QVERIFY2(listing, qPrintable(listing ? QString() : listing.error().errorDescription()));
    QCOMPARE(listing.value(), (QMap<QString, QStringList>{{"IPHONE_67", {"intro.mp4 · upload_complete"}}, {"IPAD_PRO_3GEN_129", {}}}));

    const auto setWith = [](const char *id, const QJsonValue &type, const QStringList &previews) {
        QJsonArray linkages;
        for (const QString &preview : previews)
            linkages.append(QJsonObject{{"type", "appPreviews"}, {"id", preview}});
        QJsonObject resource{{"type", "appPreviewSets"}, {"id", id},
                             {"relationships", QJsonObject{{"appPreviews", QJsonObject{{"data", linkages}}}}}};
        if (!type.isUndefined())
            resource.insert("attributes", QJsonObject{{"previewType", type}});
        return resource;
    };
    const QJsonObject image{{"templateUrl", "https://is1-ssl.mzstatic.com/p/{w}x{h}bb.{f}?w={w}"}, {"width", 886}, {"height", 1920}};
    m_peer->enqueue("GET", "/v1/appStoreVersionLocalizations/vloc-1/appPreviewSets",
                    FakeAppStoreConnect::document(
                        QJsonArray{setWith("s1", "IPHONE_67", {"p1"}), setWith("s2", "IPHONE_65", {}), setWith("s3", QJsonValue::Undefined, {"p3"})},
                        QJsonArray{QJsonObject{{"type", "appPreviews"}, {"id", "p1"}, {"attributes", QJsonObject{{"previewImage", image}}}},
                                   QJsonObject{{"type", "appPreviews"}, {"id", "p3"},
                                               {"attributes", QJsonObject{{"previewImage", QJsonObject{{"width", 0}, {"templateUrl", "https://x.example/{w}/{h}"}}}}}}}));
    const auto posters = QCoro::waitFor(m_writer->previewPosters("vloc-1"));
    QVERIFY2(posters, qPrintable(posters ? QString() : posters.error().errorDescription()));
    QCOMPARE(posters.value(), (QList<Writer::PreviewPoster>{
                                  {"IPHONE_67", QUrl("https://is1-ssl.mzstatic.com/p/600x1300bb.jpg?w=600"), 886, 1920},
                                  {"", QUrl("https://x.example/0/0"), 0, 1920}}));
    QCOMPARE(m_peer->requests().last().queryValue("limit[appPreviews]"), QStringLiteral("1"));
}

void TestWriter::appAvailabilityCreatedThenChanged()
{
    const QList<Territory> territories{{"USA", "USD"}, {"FRA", "EUR"}, {"DEU", "EUR"}};
    QVERIFY(QCoro::waitFor(m_writer->setAppAvailability("app-1", territories, {"FRA"}, true)));
    QCOMPARE(lastBody("POST", "/v2/appAvailabilities"), json(R"({
        "data":{"type":"appAvailabilities","attributes":{"availableInNewTerritories":true},
                "relationships":{"app":{"data":{"type":"apps","id":"app-1"}},
                                 "territoryAvailabilities":{"data":[{"type":"territoryAvailabilities","id":"${ta-USA}"},
                                                                    {"type":"territoryAvailabilities","id":"${ta-FRA}"},
                                                                    {"type":"territoryAvailabilities","id":"${ta-DEU}"}]}}},
        "included":[
          {"type":"territoryAvailabilities","id":"${ta-USA}","attributes":{"available":false},"relationships":{"territory":{"data":{"type":"territories","id":"USA"}}}},
          {"type":"territoryAvailabilities","id":"${ta-FRA}","attributes":{"available":true},"relationships":{"territory":{"data":{"type":"territories","id":"FRA"}}}},
          {"type":"territoryAvailabilities","id":"${ta-DEU}","attributes":{"available":false},"relationships":{"territory":{"data":{"type":"territories","id":"DEU"}}}}]})"));
    const auto created = QCoro::waitFor(m_writer->appAvailability("app-1"));
    QCOMPARE(created->available, QSet<QString>{"FRA"});
    QVERIFY(created->availableInNewTerritories);
    QVERIFY(created->id);
    QCOMPARE(created->territoryAvailabilityIDs.keys(), (QList<QString>{"DEU", "FRA", "USA"}));

    // Once it exists, a second POST would be refused: only the territory that changes is written.
    m_peer->server().clearRequests();
    QVERIFY(QCoro::waitFor(m_writer->setAppAvailability("app-1", territories, {"FRA", "USA"}, true)));
    QVERIFY(m_peer->requests("POST", "/v2/appAvailabilities").isEmpty());
    const QList<RecordedRequest> writes = apiWrites();
    QCOMPARE(writes.size(), 1);
    QVERIFY(writes.first().path.startsWith("/v1/territoryAvailabilities/"));
    QCOMPARE(QJsonDocument::fromJson(writes.first().body).object().value("data").toObject().value("attributes").toObject(),
             json(R"({"available":true})"));
    const auto changed = QCoro::waitFor(m_writer->appAvailability("app-1"));
    QCOMPARE(changed->available, (QSet<QString>{"FRA", "USA"}));
    QCOMPARE(changed->territoryAvailabilityIDs, created->territoryAvailabilityIDs);

    // The choice for new territories stays as created: said, not hidden.
    const auto flag = QCoro::waitFor(m_writer->setAppAvailability("app-1", territories, {"FRA", "USA"}, false));
    QCOMPARE(flag.error().code(), ASCError::Code::conflict);

    // No availability yet reads as nothing available; an empty list creates an empty one.
    QCOMPARE(QCoro::waitFor(m_writer->appAvailability("app-2")).value(), Writer::AppAvailability{});
    QVERIFY(QCoro::waitFor(m_writer->setAppAvailability("app-2", {}, {"USA"}, false)));
    const QJsonObject empty = lastBody("POST", "/v2/appAvailabilities");
    QCOMPARE(empty.value("included").toArray(), QJsonArray());
    QCOMPARE(empty["data"]["relationships"]["territoryAvailabilities"]["data"].toArray(), QJsonArray());
}

void TestWriter::ageRatingDeclarationRead()
{
    const auto declaration = QCoro::waitFor(m_writer->ageRatingDeclaration("info-1"));
    QVERIFY(declaration && declaration.value());
    QCOMPARE(declaration.value()->id, QStringLiteral("age-1"));
    QCOMPARE(declaration.value()->attributes.value("gambling"), JSONValue::boolean(false));
    m_peer->enqueue("GET", "/v1/appInfos/info-1/ageRatingDeclaration",
                    FakeAppStoreConnect::document(QJsonObject{{"type", "ageRatingDeclarations"}, {"id", "age-2"}}));
    QCOMPARE(QCoro::waitFor(m_writer->ageRatingDeclaration("info-1")).value(),
             std::optional(Writer::AgeRatingDeclaration{"age-2", {}}));
}

void TestWriter::encryptionDeclarations()
{
    const auto declaration = [](const char *id, const QJsonObject &attributes) {
        return QJsonObject{{"type", "appEncryptionDeclarations"}, {"id", id}, {"attributes", attributes}};
    };
    m_peer->enqueue("GET", "/v1/apps/app-1/appEncryptionDeclarations",
                    FakeAppStoreConnect::document(QJsonArray{
                        declaration("undated", QJsonObject{{"exempt", QJsonValue::Null}}),
                        declaration("january", QJsonObject{{"createdDate", "2025-01-10T10:00:00.000+0000"}, {"appDescription", "Jan"}}),
                        declaration("march", QJsonObject{{"createdDate", "2025-03-02T10:00:00.000+0000"}, {"exempt", true},
                                                         {"appEncryptionDeclarationState", "APPROVED"}, {"codeValue", "ab12"}})}));
    const auto listed = QCoro::waitFor(m_writer->encryptionDeclarations("app-1"));
    QCOMPARE(m_peer->requests().last().queryValue("limit"), QStringLiteral("50"));
    QCOMPARE(listed.value(), (QList<EncryptionDeclaration>{
                                 {"march", "", QString("APPROVED"), true, QString("ab12"), QString("2025-03-02T10:00:00.000+0000")},
                                 {"january", "Jan", std::nullopt, std::nullopt, std::nullopt, QString("2025-01-10T10:00:00.000+0000")},
                                 {"undated", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));

    // Created, linked to a build, and given a document.
    const auto created = QCoro::waitFor(m_writer->createEncryptionDeclaration("app-1", "HTTPS only", false, false, true));
    QVERIFY(created);
    QVERIFY(QCoro::waitFor(m_writer->linkEncryptionDeclaration("build-1", created.value())));
    QCOMPARE(lastBody("PATCH", "/v1/builds/build-1/relationships/appEncryptionDeclaration"),
             QJsonObject({{"data", QJsonObject{{"type", "appEncryptionDeclarations"}, {"id", created.value()}}}}));
    m_model->setUploadPlan({.partSize = 4096, .headers = {{"Content-Type", "application/pdf"}}});
    QVERIFY(QCoro::waitFor(m_writer->uploadEncryptionDocument(created.value(), "ccats.pdf", fileOf(100))));

    m_peer->enqueue("POST", "/v1/appEncryptionDeclarations", FakeAppStoreConnect::noContent());
    QCOMPARE(QCoro::waitFor(m_writer->createEncryptionDeclaration("app-1", "x", false, false, false)).error(),
             ASCError::decoding("no declaration"));
}

void TestWriter::accessibilityDeclarations_data()
{
    QTest::addColumn<QString>("existingState"); // empty: none given
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("publish");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QJsonObject>("firstAttributes");

    QTest::newRow("draft: updated in place, no family")
        << "DRAFT" << "IPHONE" << false << QStringList{"PATCH /v1/accessibilityDeclarations/acc-1"}
        << json(R"({"supportsVoiceControl":true,"supportsLargerText":true})");
    QTest::newRow("published: a new draft replaces it")
        << "PUBLISHED" << "IPHONE" << false << QStringList{"POST /v1/accessibilityDeclarations"}
        << json(R"({"deviceFamily":"IPHONE","supportsVoiceControl":true,"supportsLargerText":true})");
    QTest::newRow("watch: no voice control")
        << "" << "APPLE_WATCH" << false << QStringList{"POST /v1/accessibilityDeclarations"}
        << json(R"({"deviceFamily":"APPLE_WATCH","supportsLargerText":true})");
    QTest::newRow("mac: no larger text, then published")
        << "DRAFT" << "MAC" << true
        << QStringList{"PATCH /v1/accessibilityDeclarations/acc-1", "PATCH /v1/accessibilityDeclarations/acc-1"}
        << json(R"({"supportsVoiceControl":true})");
}

void TestWriter::accessibilityDeclarations()
{
    QFETCH(QString, existingState);
    QFETCH(QString, family);
    QFETCH(bool, publish);
    QFETCH(QStringList, requests);
    QFETCH(QJsonObject, firstAttributes);
    m_model->put("accessibilityDeclarations", "acc-1", QJsonObject{{"deviceFamily", family}, {"state", "DRAFT"}});
    std::optional<AccessibilityDeclaration> existing;
    if (!existingState.isEmpty())
        existing = AccessibilityDeclaration{"acc-1", family, existingState, {}};
    const auto saved = QCoro::waitFor(m_writer->saveAccessibilityDeclaration(
        "app-1", existing, family, {{"supportsVoiceControl", true}, {"supportsLargerText", true}}, publish));
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.error().errorDescription()));
    QStringList sent;
    for (const RecordedRequest &request : apiWrites())
        sent.append(QString::fromLatin1(request.method) + ' ' + request.path);
    QCOMPARE(sent, requests);
    const QList<RecordedRequest> writes = apiWrites();
    QCOMPARE(QJsonDocument::fromJson(writes.first().body).object().value("data").toObject().value("attributes").toObject(),
             firstAttributes);
    if (publish)
        QCOMPARE(QJsonDocument::fromJson(writes.last().body).object().value("data").toObject().value("attributes").toObject(),
                 json(R"({"publish":true})"));
}

void TestWriter::webhooks()
{
    const auto created = QCoro::waitFor(m_writer->createWebhook("app-1", "https://hooks.example/a", "s3cret", "Velmo review alerts"));
    QVERIFY2(created, qPrintable(created ? QString() : created.error().errorDescription()));
    QVERIFY(QCoro::waitFor(m_writer->pingWebhook(created.value())));
    QCOMPARE(lastBody("POST", "/v1/webhookPings"),
             QJsonObject({{"data", QJsonObject{{"type", "webhookPings"},
                                               {"relationships", QJsonObject{{"webhook", QJsonObject{{"data", QJsonObject{{"type", "webhooks"}, {"id", created.value()}}}}}}}}}}));
    // Deleting twice: the second answers 404 and still succeeds.
    QVERIFY(QCoro::waitFor(m_writer->deleteWebhook(created.value())));
    QVERIFY(QCoro::waitFor(m_writer->deleteWebhook(created.value())));
    QCOMPARE(m_peer->requests("DELETE", "/v1/webhooks/" + created.value()).size(), 2);

    // A key without the role: the create says which role it needs, the ping passes the refusal on.
    const ScriptedAnswer refused = FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not allowed.");
    m_peer->enqueue("POST", "/v1/webhooks", refused);
    const auto forbidden = QCoro::waitFor(m_writer->createWebhook("app-1", "https://hooks.example/a", "s3cret", "n"));
    QCOMPARE(forbidden.error().code(), ASCError::Code::forbidden);
    QVERIFY(forbidden.error().detail().startsWith("Review alerts need an App Store Connect key with the Admin or App Manager role. "));
    m_peer->enqueue("POST", "/v1/webhookPings", refused);
    const auto ping = QCoro::waitFor(m_writer->pingWebhook("hook-1"));
    QCOMPARE(ping.error().code(), ASCError::Code::forbidden);
    QVERIFY(!ping.error().detail().startsWith("Review alerts"));
    m_peer->enqueue("POST", "/v1/webhooks", FakeAppStoreConnect::noContent());
    QCOMPARE(QCoro::waitFor(m_writer->createWebhook("app-1", "https://h.example", "s", "n")).error(), ASCError::decoding("no webhook"));
}

void TestWriter::bundleIDs()
{
    const auto bundle = [](const char *id, const char *identifier, const QJsonValue &name) {
        QJsonObject attributes{{"identifier", identifier}, {"platform", "IOS"}};
        if (!name.isUndefined())
            attributes.insert("name", name);
        return QJsonObject{{"type", "bundleIds"}, {"id", id}, {"attributes", attributes}};
    };
    m_peer->enqueue("GET", "/v1/bundleIds",
                    FakeAppStoreConnect::document(QJsonArray{bundle("b1", "COM.Example.Squares", QJsonValue::Undefined),
                                                             bundle("b2", "com.example.squares.widget", "Widget")}));
    const auto found = QCoro::waitFor(m_writer->findBundleID("com.example.squares"));
    QCOMPARE(found.value(), (QList<RegisteredBundleID>{{"b1", "COM.Example.Squares", "", "IOS"}}));
    const RecordedRequest lookup = m_peer->requests().last();
    QCOMPARE(lookup.queryValue("filter[identifier]"), QStringLiteral("com.example.squares"));
    QCOMPARE(lookup.queryValue("limit"), QStringLiteral("20"));

    const auto registered = QCoro::waitFor(m_writer->registerBundleID("com.example.new", "Example New", "IOS"));
    QVERIFY(registered);
    QVERIFY(!registered->id.isEmpty());
    QCOMPARE(registered->identifier, QStringLiteral("com.example.new"));
    // Found again by a later look-up.
    QCOMPARE(QCoro::waitFor(m_writer->findBundleID("com.example.new"))->size(), 1);

    m_peer->enqueue("POST", "/v1/bundleIds", FakeAppStoreConnect::noContent());
    QCOMPARE(QCoro::waitFor(m_writer->registerBundleID("com.example.other", "Other", "MAC_OS")).value(),
             (RegisteredBundleID{"", "com.example.other", "Other", "MAC_OS"}));
    QVERIFY(AccessibilityDeclaration::applies("supportsVoiceControl", "apple_tv"));
    QCOMPARE(AccessibilityDeclaration::features().size(), 9);
}

void TestWriter::creativeImageSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("png");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("searchResults");
    QTest::newRow("5244×2950 PNG serves both") << 5244 << 2950 << true << true << true;
    QTest::newRow("5244×2950 JPEG serves neither") << 5244 << 2950 << false << false << false;
    QTest::newRow("smallest 3:2") << 1920 << 1280 << false << false << true;
    QTest::newRow("middle 3:2") << 3000 << 2000 << false << false << true;
    QTest::newRow("largest 3:2") << 3840 << 2560 << false << false << true;
    QTest::newRow("3:2 too small") << 1800 << 1200 << false << false << false;
    QTest::newRow("3:2 too large") << 3900 << 2600 << false << false << false;
    QTest::newRow("16:9") << 1920 << 1080 << false << false << false;
    QTest::newRow("header") << 3840 << 1646 << false << true << false;
    QTest::newRow("header one row short") << 3840 << 1645 << true << false << false;
}

void TestWriter::creativeImageSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, png);
    QFETCH(bool, header);
    QFETCH(bool, searchResults);
    QCOMPARE(CreativePlacements::accepts(CreativePlacement::header, width, height, png), header);
    QCOMPARE(CreativePlacements::accepts(CreativePlacement::searchResults, width, height, png), searchResults);
}

void TestWriter::creativeVideoProblems_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QStringList>("problems");
    const int header = int(CreativePlacement::header);
    const int search = int(CreativePlacement::searchResults);
    QTest::newRow("fits") << header << QSize(3840, 1646) << 5.0 << 29.97 << QStringList();
    QTest::newRow("too short") << header << QSize(3840, 1646) << 4.5 << 30.0 << QStringList{"4.5 seconds; it must be 5–30 seconds."};
    QTest::newRow("25 fps") << header << QSize(3840, 1646) << 30.0 << 25.0 << QStringList{"25 fps; Apple accepts 30 or 60 fps."};
    QTest::newRow("60.6 fps passes") << search << QSize(1920, 1280) << 12.0 << 60.6 << QStringList();
    QTest::newRow("29.4 fps passes") << search << QSize(3840, 2560) << 12.0 << 29.4 << QStringList();
    QTest::newRow("60.7 fps") << search << QSize(3840, 2560) << 12.0 << 60.7 << QStringList{"61 fps; Apple accepts 30 or 60 fps."};
    QTest::newRow("16:9 search video, long, slow")
        << search << QSize(1920, 1080) << 31.0 << 24.0
        << QStringList{"1920×1080; search results video needs 3:2 from 1920×1280 to 3840×2560.", "31.0 seconds; it must be 5–30 seconds.",
                       "24 fps; Apple accepts 30 or 60 fps."};
    QTest::newRow("no both-places size for video")
        << header << QSize(5244, 2950) << 10.0 << 30.0 << QStringList{"5244×2950; product page header video needs 3840×1646."};
}

void TestWriter::creativeVideoProblems()
{
    QFETCH(int, placement);
    QFETCH(QSize, size);
    QFETCH(double, seconds);
    QFETCH(double, rate);
    QFETCH(QStringList, problems);
    QCOMPARE(CreativePlacements::videoProblems(CreativePlacement(placement), size.width(), size.height(), seconds, rate), problems);
}

void TestWriter::everyRequestSentFollowsTheDescription()
{
    const AppStoreConnectAPI &api = AppStoreConnectAPI::shared();
    QVERIFY(api.isLoaded());
    QVERIFY(m_sent.size() > 50);
    QSet<QString> operations;
    for (const RecordedRequest &request : std::as_const(m_sent)) {
        const QString where = QString::fromLatin1(request.method) + ' ' + request.path;
        const auto operation = api.operation(request.method, request.path);
        QVERIFY2(operation, qPrintable(where + ": no such operation"));
        operations.insert(QString::fromLatin1(request.method) + ' ' + operation->pathTemplate);
        const auto query = api.checkQuery(*operation, request);
        QVERIFY2(!query, qPrintable(where + ": " + (query ? query->detail : QString())));
        if (request.method == "GET" || request.method == "DELETE") {
            QVERIFY2(request.body.isEmpty(), qPrintable(where + " carries a body"));
            continue;
        }
        // The body's schema, its required members included.
        const auto body = api.checkBody(*operation, request.body);
        QVERIFY2(!body, qPrintable(where + ": " + (body ? body->pointer + ' ' + body->detail : QString())));
    }
    // The writes this file covers, each sent at least once.
    for (const char *expected : {"POST /v1/appScreenshots", "PATCH /v1/appScreenshots/{id}", "GET /v1/appScreenshots/{id}",
                                 "DELETE /v1/appScreenshots/{id}", "POST /v1/appScreenshotSets",
                                 "PATCH /v1/appScreenshotSets/{id}/relationships/appScreenshots",
                                 "POST /v1/appStoreVersionLocalizations", "PATCH /v1/appStoreVersionLocalizations/{id}",
                                 "DELETE /v1/appStoreVersionLocalizations/{id}", "POST /v1/appInfoLocalizations",
                                 "PATCH /v1/appInfoLocalizations/{id}", "DELETE /v1/appInfoLocalizations/{id}",
                                 "PATCH /v1/appStoreVersions/{id}", "POST /v1/appStoreVersions", "PATCH /v1/appInfos/{id}",
                                 "GET /v1/appStoreVersions/{id}/appStoreVersionLocalizations",
                                 "GET /v1/appInfos/{id}/appInfoLocalizations", "GET /v1/apps/{id}/appInfos",
                                 "POST /v1/appPreviews", "PATCH /v1/appPreviews/{id}", "POST /v1/appStoreReviewAttachments",
                                 "PATCH /v1/appStoreReviewAttachments/{id}", "GET /v1/apps/{id}/reviewSubmissions",
                                 "POST /v1/reviewSubmissions", "POST /v1/reviewSubmissionItems", "PATCH /v1/reviewSubmissions/{id}",
                                 "GET /v1/reviewSubmissions/{id}", "POST /v1/appStoreVersionReleaseRequests",
                                 "GET /v1/appStoreVersions/{id}/appStoreReviewDetail", "POST /v1/appStoreReviewDetails",
                                 "PATCH /v1/appStoreReviewDetails/{id}", "GET /v1/appStoreReviewDetails/{id}/appStoreReviewAttachments",
                                 "DELETE /v1/appStoreReviewAttachments/{id}", "GET /v1/appStoreVersions/{id}",
                                 "GET /v1/appStoreVersions/{id}/appStoreVersionPhasedRelease",
                                 "POST /v1/appStoreVersionPhasedReleases", "DELETE /v1/appStoreVersionPhasedReleases/{id}",
                                 "PATCH /v1/appStoreVersionPhasedReleases/{id}",
                                 "PATCH /v1/appStoreVersions/{id}/relationships/build", "GET /v1/appStoreVersions/{id}/build",
                                 "PATCH /v1/builds/{id}", "GET /v1/apps/{id}", "PATCH /v1/apps/{id}",
                                 "PATCH /v1/ageRatingDeclarations/{id}", "GET /v1/apps/{id}/customerReviews",
                                 "POST /v1/customerReviewResponses", "DELETE /v1/customerReviewResponses/{id}",
                                 "GET /v1/appStoreVersionLocalizations/{id}/appPreviewSets", "POST /v1/appPreviewSets",
                                 "GET /v1/apps/{id}/appAvailabilityV2", "GET /v2/appAvailabilities/{id}/territoryAvailabilities",
                                 "POST /v2/appAvailabilities", "PATCH /v1/territoryAvailabilities/{id}",
                                 "GET /v1/appInfos/{id}/ageRatingDeclaration", "GET /v1/apps/{id}/appEncryptionDeclarations",
                                 "POST /v1/appEncryptionDeclarations", "PATCH /v1/builds/{id}/relationships/appEncryptionDeclaration",
                                 "POST /v1/appEncryptionDeclarationDocuments", "PATCH /v1/appEncryptionDeclarationDocuments/{id}",
                                 "POST /v1/accessibilityDeclarations", "PATCH /v1/accessibilityDeclarations/{id}",
                                 "POST /v1/webhooks", "DELETE /v1/webhooks/{id}", "POST /v1/webhookPings", "GET /v1/bundleIds",
                                 "POST /v1/bundleIds", "PATCH /v2/inAppPurchases/{id}", "PATCH /v1/subscriptions/{id}",
                                 "POST /v2/inAppPurchases", "DELETE /v1/subscriptionIntroductoryOffers/{id}"})
        QVERIFY2(operations.contains(QString::fromLatin1(expected)), expected);
}

QTEST_GUILESS_MAIN(TestWriter)
#include "tst_writer.moc"
