#include "AppStoreConnectAPI.h"
#include "ASCClient.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "LoopbackWriter.h"
#include "Writer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

using Key = FakeASCAppModel::Key;
using Kind = Writer::CommerceKind;



CommerceDetail::Localization english(const char *id)
{
    return {.id = id, .locale = "en-US", .name = "Gems", .description = "A pile of gems", .state = "APPROVED"};
}

CommerceDetail::ReviewScreenshot shot(const char *id)
{
    return {.id = id,
            .fileName = "purchase.png",
            .imageURL = QUrl(QStringLiteral("https://is1-ssl.mzstatic.com/image/thumb/Purple221/v4/%1/600x1300bb.png").arg(id)),
            .state = "COMPLETE",
            .width = 1290,
            .height = 2796};
}

} // namespace

// Readable failures for the values compared below.
char *toString(const TerritoryPrice &row)
{
    return QTest::toString(QStringLiteral("%1 %2 %3 %4 %5").arg(row.territory, row.currency, row.customerPrice,
                                                                row.proceeds.value_or("-"), row.pricePointID));
}

char *toString(const CommerceDetail &detail)
{
    QStringList parts;
    for (const auto &localization : detail.localizations)
        parts.append(localization.id + '/' + localization.locale + '/' + localization.name + '/' + localization.state.value_or("-"));
    parts.append(QStringLiteral("price %1 %2 %3 schedule %4 availability %5 note %6")
                     .arg(detail.price.value_or("-"), detail.currency.value_or("-"), detail.priceTerritory.value_or("-"))
                     .arg(detail.hasPriceSchedule)
                     .arg(detail.hasAvailability)
                     .arg(detail.reviewNote.value_or("-")));
    if (detail.reviewScreenshot)
        parts.append(QStringLiteral("shot %1 %2 %3 %4").arg(detail.reviewScreenshot->id, detail.reviewScreenshot->fileName.value_or("-"),
                                                            detail.reviewScreenshot->imageURL.value_or(QUrl()).toString(),
                                                            detail.reviewScreenshot->state.value_or("-")));
    for (const auto &offer : detail.introOffers)
        parts.append(offer.mode + '/' + offer.duration + '/' + QString::number(offer.periods));
    return QTest::toString(parts.join(QStringLiteral("; ")));
}

// The commerce reads: product detail, territories, price points, equalizations, availability and
// subscription groups, against the loopback App Store Connect and its app model.
class TestCommerce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void detailPerProduct_data();
    void detailPerProduct();
    void detailWithoutProductFails();
    void reviewScreenshotImage_data();
    void reviewScreenshotImage();
    void missingForReview_data();
    void missingForReview();

    void priceOrder_data();
    void priceOrder();
    void englishNames();
    void nameOrder();
    void readsAreSortedAndParsed();
    void pageCaps_data();
    void pageCaps();
    void failingPageFailsTheRead();
    void equalizationLinkageForms();
    void equalizationCurrencyFromALaterPage();

    void territoryAvailabilitiesOverPages();
    void territoryAvailabilityReadIsWholeOrFails();
    void toOneReads_data();
    void toOneReads();
    void productAvailabilities();
    void subscriptionGroupsAndLevels();
    void writeBodies_data();
    void writeBodies();
    void writesAreReadBack();
    void reviewScreenshotReplacement_data();
    void reviewScreenshotReplacement();
    void productChangesAreReadBack();
    void groupWithoutResourceSendsNoLocalization();
    void availabilityOfNoTerritoryIsRefused();
    void availabilityFlagChangeSendsNothing();
    void peerRefusesQueriesTheDescriptionDoesNotAllow_data();
    void peerRefusesQueriesTheDescriptionDoesNotAllow();
    // Refusals of Apple's that reach past what the description can state.
    void peerRefusesWhatAppleRefuses_data();
    void peerRefusesWhatAppleRefuses();

    // Runs last: the requests of every test above, against the API description.
    void everyRequestSentFollowsTheDescription();

private:
    void seed();

    std::unique_ptr<FakeAppStoreConnect> m_peer;
    std::unique_ptr<FakeASCAppModel> m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ASCClient> m_client;
    ManualClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(23, 30), QTimeZone::utc())};
    RecordingSleeper m_sleeper;
    std::unique_ptr<Writer> m_writer;
    QStringList m_territories;
    QList<RecordedRequest> m_sent;
    QStringList m_deprecated;
};

void TestCommerce::init()
{
    m_peer = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_peer->start());
    m_peer->setClock(&m_clock);
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_peer);
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    QVERIFY(credentials);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<ASCClient>(credentials.value(), m_network.get(), m_peer->baseURL());
    m_client->setClock(&m_clock);
    m_client->setSleeper(&m_sleeper);
    m_writer = std::make_unique<Writer>(*m_client, &m_sleeper);
    seed();
}

void TestCommerce::cleanup()
{
    if (m_peer) {
        for (const RecordedRequest &request : m_peer->requests()) {
            if (request.path.startsWith("/v1/") || request.path.startsWith("/v2/") || request.path.startsWith("/v3/"))
                m_sent.append(request);
        }
        for (const QString &operation : m_peer->deprecatedOperations()) {
            if (!m_deprecated.contains(operation))
                m_deprecated.append(operation);
        }
    }
    m_writer.reset();
    m_client.reset();
    m_network.reset();
    m_model.reset();
    m_peer.reset();
}

void TestCommerce::seed()
{
    m_territories = m_model->addTerritories();
    m_model->addApp("app-1", QJsonObject{{"name", "Squares"}, {"bundleId", "com.example.squares"}, {"primaryLocale", "en-US"}});

    // In-app purchases: priced in the United States, priced elsewhere only, without a schedule, with an
    // empty schedule.
    const QJsonObject gems{{"locale", "en-US"}, {"name", "Gems"}, {"description", "A pile of gems"}, {"state", "APPROVED"}};
    m_model->addInAppPurchase("app-1", "iap-us", QJsonObject{{"name", "Gems"}, {"reviewNote", "Tap buy."}});
    m_model->addInAppPurchaseLocalization("iap-us", "iloc-us", gems);
    m_model->addInAppPurchaseLocalization("iap-us", "iloc-fr", QJsonObject{{"name", "Gemmes"}});
    m_model->setReviewScreenshot(Key{"inAppPurchases", "iap-us"}, "shot-us", "purchase.png", 1290, 2796);
    m_model->setInAppPurchasePriceSchedule("iap-us", "sched-us", "USA");
    m_model->addInAppPurchaseManualPrice("sched-us", "price-gb", "GBR", "3.99");
    m_model->addInAppPurchaseManualPrice("sched-us", "price-us", "USA", "4.99");
    m_model->setProductAvailability(Key{"inAppPurchases", "iap-us"}, "avail-us", {"USA", "FRA", "DEU"}, true);

    m_model->addInAppPurchase("app-1", "iap-gb", QJsonObject{{"name", "Gems"}});
    m_model->addInAppPurchaseLocalization("iap-gb", "iloc-gb", gems);
    m_model->setInAppPurchasePriceSchedule("iap-gb", "sched-gb", "GBR");
    m_model->addInAppPurchaseManualPrice("sched-gb", "price-gb-only", "GBR", "3.99");
    m_model->addInAppPurchaseManualPrice("sched-gb", "price-jp-only", "JPN", "600");

    m_model->addInAppPurchase("app-1", "iap-bare", QJsonObject{{"name", "Bare"}});
    m_model->addInAppPurchase("app-1", "iap-empty", QJsonObject{{"name", "Empty"}});
    m_model->setInAppPurchasePriceSchedule("iap-empty", "sched-empty", "USA");

    // Subscriptions: United States prices over several pages, with past, undated and future records.
    m_model->addSubscriptionGroup("app-1", "group-1", "Premium");
    m_model->addSubscription("group-1", "sub-1", QJsonObject{{"name", "Monthly"}, {"groupLevel", 2}});
    m_model->addSubscriptionLocalization("sub-1", "sloc-1", gems);
    m_model->addIntroductoryOffer("sub-1", "offer-1", QJsonObject{{"offerMode", "FREE_TRIAL"}, {"duration", "ONE_WEEK"},
                                                                   {"numberOfPeriods", 1}});
    m_model->addIntroductoryOffer("sub-1", "offer-2", QJsonObject{{"offerMode", "PAY_AS_YOU_GO"}, {"duration", "ONE_MONTH"}});
    m_model->addSubscriptionPrice("sub-1", "sp-future", "USA", "12.99", "2027-01-01");
    m_model->addSubscriptionPrice("sub-1", "sp-undated", "USA", "7.99", QJsonValue::Null);
    m_model->addSubscriptionPrice("sub-1", "sp-old", "USA", "9.99", "2025-01-01");
    m_model->addSubscriptionPrice("sub-1", "sp-fr", "FRA", "10.99", "2026-12-01");
    m_model->addSubscriptionPrice("sub-1", "sp-now", "USA", "10.99", "2026-12-16");
    m_model->addSubscriptionPrice("sub-1", "sp-now-later", "USA", "11.99", "2026-12-16");
    m_model->setReviewScreenshot(Key{"subscriptions", "sub-1"}, "shot-sub", "purchase.png", 1290, 2796);
    m_model->setProductAvailability(Key{"subscriptions", "sub-1"}, "savail-1", {"USA"}, false);
    m_model->addSubscription("group-1", "sub-2", QJsonObject{{"name", "Yearly"}, {"groupLevel", 1}});
    m_model->addSubscriptionPrice("sub-2", "sp2-fr", "FRA", "99.99", "2025-01-01");
    m_model->addSubscription("group-1", "sub-3", QJsonObject{{"name", "Lifetime"}, {"groupLevel", 2}});
    m_model->addSubscription("group-1", "sub-4", QJsonObject{});
    m_model->addSubscriptionGroup("app-1", "group-2", "");
    m_model->put("subscriptionGroups", "group-2", QJsonObject{});
}

void TestCommerce::detailPerProduct_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<CommerceDetail>("expected");

    const auto iap = [](CommerceDetail detail) {
        detail.localizations = {english("iloc-us"), {.id = "iloc-fr", .locale = "", .name = "Gemmes", .description = ""}};
        detail.hasAvailability = true;
        detail.reviewScreenshot = shot("shot-us");
        detail.reviewNote = "Tap buy.";
        return detail;
    };
    QTest::newRow("in-app purchase priced in the United States")
        << "iap-us" << Kind::inAppPurchase << QString()
        << iap({.price = "4.99", .currency = "USD", .priceTerritory = "USA", .hasPriceSchedule = true});
    QTest::newRow("in-app purchase price read fails: still has a schedule")
        << "iap-us" << Kind::inAppPurchase << "/v1/inAppPurchasePriceSchedules/sched-us/manualPrices"
        << iap({.hasPriceSchedule = true});
    QTest::newRow("in-app purchase priced elsewhere shows that territory")
        << "iap-gb" << Kind::inAppPurchase << QString()
        << CommerceDetail{.localizations = {english("iloc-gb")}, .price = "3.99", .currency = "GBP",
                          .priceTerritory = "GBR", .hasPriceSchedule = true};
    QTest::newRow("in-app purchase without schedule") << "iap-bare" << Kind::inAppPurchase << QString() << CommerceDetail{};
    QTest::newRow("in-app purchase with an empty schedule") << "iap-empty" << Kind::inAppPurchase << QString()
                                                            << CommerceDetail{};

    const auto subscription = [](CommerceDetail detail) {
        detail.localizations = {english("sloc-1")};
        detail.hasAvailability = true;
        detail.reviewScreenshot = shot("shot-sub");
        detail.introOffers = {{"FREE_TRIAL", "ONE_WEEK", 1}, {"PAY_AS_YOU_GO", "ONE_MONTH", 1}};
        return detail;
    };
    QTest::newRow("subscription takes the price in force today, not the first listed")
        << "sub-1" << Kind::subscription << QString()
        << subscription({.price = "10.99", .currency = "USD", .priceTerritory = "USA", .hasPriceSchedule = true});
    QTest::newRow("subscription price read fails") << "sub-1" << Kind::subscription << "/v1/subscriptions/sub-1/prices"
                                                   << subscription({});
    QTest::newRow("subscription without a United States price")
        << "sub-2" << Kind::subscription << QString() << CommerceDetail{};
}

void TestCommerce::detailPerProduct()
{
    QFETCH(QString, product);
    QFETCH(Kind, kind);
    QFETCH(QString, failingPath);
    QFETCH(CommerceDetail, expected);
    // Two prices to a page: the one in force is on the last page.
    m_model->setPageSizeCap(2);
    if (!failingPath.isEmpty())
        m_model->setInterceptor([failingPath](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.path == failingPath)
                return FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No access to prices.");
            return std::nullopt;
        });
    const auto detail = QCoro::waitFor(m_writer->commerceDetail(product, kind));
    QVERIFY2(detail, qPrintable(detail ? QString() : outcome(detail.error())));
    QCOMPARE(detail.value(), expected);
    if (product == "iap-bare")
        QCOMPARE(m_peer->requests().size(), 1); // no schedule: no price read
}

void TestCommerce::detailWithoutProductFails()
{
    m_peer->enqueue("GET", "/v2/inAppPurchases/iap-us", FakeAppStoreConnect::document(QJsonArray()));
    const auto detail = QCoro::waitFor(m_writer->commerceDetail("iap-us", Kind::inAppPurchase));
    QCOMPARE(outcome(detail.error()), QStringLiteral("decoding: no product"));
    const auto unknown = QCoro::waitFor(m_writer->commerceDetail("nope", Kind::subscription));
    QCOMPARE(outcome(unknown.error()), QStringLiteral("not found"));
}

void TestCommerce::reviewScreenshotImage_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<CommerceDetail::ReviewScreenshot>("expected");
    const QUrl tall("https://example.com/a/600x1300bb.png");
    QTest::newRow("template at 600 wide, height truncated")
        << QByteArray(R"({"fileName":"a.png","imageAsset":{"templateUrl":"https://example.com/a/{w}x{h}bb.{f}","width":1290,"height":2796},"assetDeliveryState":{"state":"COMPLETE"}})")
        << CommerceDetail::ReviewScreenshot{"s", "a.png", tall, "COMPLETE", 1290, 2796};
    QTest::newRow("width 0: sizes kept, no address")
        << QByteArray(R"({"imageAsset":{"templateUrl":"https://example.com/{w}x{h}.{f}","width":0,"height":10}})")
        << CommerceDetail::ReviewScreenshot{.id = "s", .width = 0, .height = 10};
    QTest::newRow("no image asset") << QByteArray(R"({"fileName":"a.png","assetDeliveryState":"COMPLETE"})")
                                    << CommerceDetail::ReviewScreenshot{.id = "s", .fileName = "a.png"};
    QTest::newRow("a width no integer holds is missing")
        << QByteArray(R"({"imageAsset":{"templateUrl":"https://example.com/{w}x{h}.{f}","width":1e300,"height":10}})")
        << CommerceDetail::ReviewScreenshot{.id = "s", .height = 10};
    QTest::newRow("a preview height no integer holds gives no address")
        << QByteArray(R"({"imageAsset":{"templateUrl":"https://example.com/{w}x{h}.{f}","width":1,"height":9e17}})")
        << CommerceDetail::ReviewScreenshot{.id = "s", .width = 1, .height = 900000000000000000};
}

void TestCommerce::reviewScreenshotImage()
{
    QFETCH(QByteArray, attributes);
    QFETCH(CommerceDetail::ReviewScreenshot, expected);
    const QJsonObject object{{"type", "inAppPurchaseAppStoreReviewScreenshots"}, {"id", "s"},
                             {"attributes", QJsonDocument::fromJson(attributes).object()}};
    QCOMPARE(CommerceDetail::ReviewScreenshot::fromResource(Resource::fromJson(object).value()), expected);
}

void TestCommerce::missingForReview_data()
{
    QTest::addColumn<CommerceDetail>("detail");
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("nothing yet") << CommerceDetail{}
                                 << QStringList{"A localization (display name ≤ 30, description ≤ 45)", "A price",
                                                "Availability (which countries)",
                                                "A review screenshot of the purchase in your app"};
    QTest::newRow("a schedule without a price read counts as priced")
        << CommerceDetail{.localizations = {english("l")}, .hasPriceSchedule = true, .hasAvailability = true,
                          .reviewScreenshot = CommerceDetail::ReviewScreenshot{.id = "s"}}
        << QStringList();
    QTest::newRow("a price without a schedule counts as priced")
        << CommerceDetail{.price = "1.99", .hasAvailability = true}
        << QStringList{"A localization (display name ≤ 30, description ≤ 45)", "A review screenshot of the purchase in your app"};
}

void TestCommerce::missingForReview()
{
    QFETCH(CommerceDetail, detail);
    QFETCH(QStringList, missing);
    QCOMPARE(detail.missingForReview(), missing);
}

void TestCommerce::priceOrder_data()
{
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("numbers, not texts; unreadable first")
        << QStringList{"10.99", "9.99", "abc"} << QStringList{"abc", "9.99", "10.99"};
    QTest::newRow("equal values keep their order") << QStringList{"1.50", "0.5", "1.5"} << QStringList{"0.5", "1.50", "1.5"};
    QTest::newRow("white space, commas and signs read as 0")
        << QStringList{"2", " 1", "1 ", "1,5", "$1", "0.5", ""} << QStringList{" 1", "1 ", "1,5", "$1", "", "0.5", "2"};
    QTest::newRow("sign and exponent") << QStringList{"1e2", "-3", "+2", "2.5E-1"} << QStringList{"-3", "2.5E-1", "+2", "1e2"};
    QTest::newRow("no inf, nan or hex; overflow is the largest")
        << QStringList{"1e999", "inf", "nan", "0x10", "5"} << QStringList{"inf", "nan", "0x10", "5", "1e999"};
}

void TestCommerce::priceOrder()
{
    QFETCH(QStringList, prices);
    QFETCH(QStringList, sorted);
    QList<PricePoint> points;
    for (const QString &price : prices)
        points.append(PricePoint{QString::number(points.size()), price});
    PriceOrder::sortByPrice(points);
    QStringList result;
    for (const PricePoint &point : std::as_const(points))
        result.append(point.customerPrice);
    QCOMPARE(result, sorted);
}

void TestCommerce::englishNames()
{
    const auto &names = Territory::englishNames();
    QVERIFY(names.size() > 170 && names.size() <= 176);
    QCOMPARE(Territory::englishName("USA"), QStringLiteral("United States"));
    QCOMPARE(Territory::englishName("XKS"), QStringLiteral("Kosovo"));
    QCOMPARE(Territory::englishName("GBR"), QStringLiteral("United Kingdom"));
    // Only the table's regions are named: an ISO region App Store Connect lacks keeps its id.
    QCOMPARE(Territory::englishName("ATA"), QStringLiteral("ATA"));
    QCOMPARE(Territory::englishName("ZZZ"), QStringLiteral("ZZZ"));
    QCOMPARE(Territory::englishName(""), QString());
}

void TestCommerce::nameOrder()
{
    // "Côte d’Ivoire" comes after "Cyprus": an accented letter sorts after every plain one. Rows of
    // one territory, and ids without a name, keep their order.
    QList<TerritoryPrice> rows{{"CIV", "XOF", "1", {}, "a"}, {"CYP", "EUR", "1", {}, "b"}, {"CAN", "CAD", "1", {}, "c"},
                               {"ZZZ", "", "1", {}, "d"},     {"CAN", "CAD", "2", {}, "e"}, {"AAA", "", "1", {}, "f"}};
    PriceOrder::sortByName(rows);
    QStringList order;
    for (const TerritoryPrice &row : std::as_const(rows))
        order.append(row.pricePointID);
    QCOMPARE(order, (QStringList{"f", "c", "e", "b", "a", "d"}));
}

void TestCommerce::readsAreSortedAndParsed()
{
    const auto territories = QCoro::waitFor(m_writer->territories());
    QVERIFY(territories);
    QCOMPARE(territories->size(), 175);
    QCOMPARE(territories->first(), (Territory{"AFG", "USD"}));
    QVERIFY(territories->contains(Territory{"GBR", "GBP"}));

    const Key app{"apps", "app-1"};
    m_model->addPricePoint(app, "appPricePoints", "appPricePoints", "ap-3", "USA", "10.99", "9.34");
    m_model->addPricePoint(app, "appPricePoints", "appPricePoints", "ap-1", "USA", "9.99");
    m_model->addPricePoint(app, "appPricePoints", "appPricePoints", "ap-fr", "FRA", "0.99", "0.70");
    m_model->addPricePoint(app, "appPricePoints", "appPricePoints", "ap-0", "USA", "0", "0");
    const auto points = QCoro::waitFor(m_writer->appPricePoints("app-1", "USA"));
    QCOMPARE(points.value(), (QList<PricePoint>{{"ap-0", "0", "0"}, {"ap-1", "9.99", std::nullopt}, {"ap-3", "10.99", "9.34"}}));

    const Key iap{"inAppPurchases", "iap-us"};
    m_model->addPricePoint(iap, "pricePoints", "inAppPurchasePricePoints", "ip-2", "USA", "1.99", "1.40");
    m_model->addPricePoint(iap, "pricePoints", "inAppPurchasePricePoints", "ip-1", "USA", "0.99", "0.70");
    const auto pairs = QCoro::waitFor(m_writer->inAppPurchasePricePoints("iap-us", "USA"));
    QCOMPARE(pairs.value(), (QList<PricePair>{{"ip-1", "0.99"}, {"ip-2", "1.99"}}));
    QCOMPARE(pairs->first().pricePoint(), (PricePoint{"ip-1", "0.99", std::nullopt}));

    const Key sub{"subscriptions", "sub-1"};
    const Key point = m_model->addPricePoint(sub, "pricePoints", "subscriptionPricePoints", "spp-1", "USA", "4.99", "3.49");
    m_model->addEqualizations(point, {"JPN", "CIV", "CYP"});
    QCOMPARE(QCoro::waitFor(m_writer->subscriptionPricePoints("sub-1", "USA")).value(),
             (QList<PricePoint>{{"spp-1", "4.99", "3.49"}}));
    QCOMPARE(QCoro::waitFor(m_writer->subscriptionPriceEqualizations("spp-1")).value(),
             (QList<TerritoryPrice>{{"CYP", "USD", "4.99", "4.99", "spp-1-CYP"},
                                    {"CIV", "USD", "4.99", "4.99", "spp-1-CIV"},
                                    {"JPN", "JPY", "4.99", "4.99", "spp-1-JPN"}}));
    const Key iapPoint{"inAppPurchasePricePoints", "ip-1"};
    m_model->addEqualizations(iapPoint, {"GBR"});
    QCOMPARE(QCoro::waitFor(m_writer->inAppPurchasePriceEqualizations("ip-1")).value(),
             (QList<TerritoryPrice>{{"GBR", "GBP", "0.99", "0.99", "ip-1-GBR"}}));
    m_model->addEqualizations(Key{"appPricePoints", "ap-1"}, {"FRA", "DEU"});
    QCOMPARE(QCoro::waitFor(m_writer->appPriceEqualizations("ap-1")).value(),
             (QList<TerritoryPrice>{{"FRA", "EUR", "9.99", "9.99", "ap-1-FRA"}, {"DEU", "EUR", "9.99", "9.99", "ap-1-DEU"}}));
}

void TestCommerce::pageCaps_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rows");
    QTest::newRow("territories stop after 10 pages") << "territories" << 10 << 10 << 100;
    QTest::newRow("price points stop after 5 pages") << "price points" << 2 << 5 << 10;
    QTest::newRow("equalizations stop after 3 pages") << "equalizations" << 3 << 3 << 9;
    QTest::newRow("territories of a product stop after 10 pages") << "product territories" << 10 << 10 << 100;
    QTest::newRow("subscriptions of a group stop after 10 pages") << "group" << 1 << 10 << 10;
    QTest::newRow("a short list is read whole") << "equalizations" << 20 << 1 << 12;
}

void TestCommerce::pageCaps()
{
    QFETCH(QString, read);
    QFETCH(int, pageSize);
    QFETCH(int, pages);
    QFETCH(int, rows);
    const Key app{"apps", "app-1"};
    for (int i = 0; i < 12; ++i)
        m_model->addPricePoint(app, "appPricePoints", "appPricePoints", QStringLiteral("p%1").arg(i), "USA",
                               QStringLiteral("%1.99").arg(i));
    m_model->addEqualizations(Key{"appPricePoints", "p1"}, m_territories.mid(0, 12));
    m_model->setProductAvailability(Key{"inAppPurchases", "iap-gb"}, "avail-gb", m_territories, true);
    for (int i = 0; i < 12; ++i)
        m_model->addSubscription("group-1", QStringLiteral("extra-%1").arg(i), QJsonObject{{"groupLevel", 3}});
    m_model->setPageSizeCap(pageSize);
    m_peer->server().clearRequests();

    qsizetype got = 0;
    QString path;
    if (read == "territories") {
        got = QCoro::waitFor(m_writer->territories())->size();
        path = "/v1/territories";
    } else if (read == "price points") {
        got = QCoro::waitFor(m_writer->appPricePoints("app-1", "USA"))->size();
        path = "/v1/apps/app-1/appPricePoints";
    } else if (read == "equalizations") {
        got = QCoro::waitFor(m_writer->appPriceEqualizations("p1"))->size();
        path = "/v3/appPricePoints/p1/equalizations";
    } else if (read == "product territories") {
        got = QCoro::waitFor(m_writer->productAvailability("iap-gb", Kind::inAppPurchase)).value()->territories.size();
        path = "/v1/inAppPurchaseAvailabilities/avail-gb/availableTerritories";
    } else {
        got = QCoro::waitFor(m_writer->subscriptionsInGroup("group-1"))->size();
        path = "/v1/subscriptionGroups/group-1/subscriptions";
    }
    QCOMPARE(m_peer->requests("GET", path).size(), pages);
    QCOMPARE(got, rows);
}

void TestCommerce::failingPageFailsTheRead()
{
    m_model->setPageSizeCap(50);
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.hasQueryItem("cursor"))
            return FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "Not for this key.");
        return std::nullopt;
    });
    QCOMPARE(outcome(QCoro::waitFor(m_writer->territories()).error()), QStringLiteral("forbidden"));
    // A server error is retried as every read is, then fails the read all the same.
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.hasQueryItem("cursor"))
            return FakeAppStoreConnect::errorDocument(500, "UNEXPECTED_ERROR", "Error", "Try again.");
        return std::nullopt;
    });
    QCOMPARE(outcome(QCoro::waitFor(m_writer->territories()).error()), QStringLiteral("server 500"));
}

void TestCommerce::equalizationLinkageForms()
{
    const auto document = Document::decode(R"({
      "data":[
        {"type":"appPricePoints","id":"one","attributes":{"customerPrice":"1.00","proceeds":"0.70"},
         "relationships":{"territory":{"data":{"type":"territories","id":"FRA"}}}},
        {"type":"appPricePoints","id":"many","attributes":{"customerPrice":"2.00","proceeds":3},
         "relationships":{"territory":{"data":[{"type":"territories","id":"DEU"},{"type":"territories","id":"FRA"}]}}},
        {"type":"appPricePoints","id":"empty","attributes":{"customerPrice":"3.00"},"relationships":{"territory":{"data":[]}}},
        {"type":"appPricePoints","id":"none","attributes":{"customerPrice":"3.00"}},
        {"type":"appPricePoints","id":"links","attributes":{"customerPrice":"3.00"},
         "relationships":{"territory":{"links":{"related":"https://example.com"}}}},
        {"type":"appPricePoints","id":"number","attributes":{"customerPrice":4},
         "relationships":{"territory":{"data":{"type":"territories","id":"ITA"}}}},
        {"type":"appPricePoints","id":"unknown","attributes":{"customerPrice":"5.00"},
         "relationships":{"territory":{"data":{"type":"territories","id":"ESP"}}}}],
      "included":[
        {"type":"territories","id":"DEU"},
        {"type":"territories","id":"DEU","attributes":{"currency":"EUR"}},
        {"type":"apps","id":"FRA","attributes":{"currency":"XXX"}},
        {"type":"territories","id":"FRA","attributes":{"currency":"EUR"}}]})");
    QVERIFY(document);
    // The first included territory of an id decides, with or without a currency.
    const QList<TerritoryPrice> expected{{"FRA", "EUR", "1.00", "0.70", "one"},
                                         {"DEU", "", "2.00", std::nullopt, "many"},
                                         {"ESP", "", "5.00", std::nullopt, "unknown"}};
    QCOMPARE(TerritoryPrice::parseAll(*document), expected);
    QCOMPARE(TerritoryPrice::parse(document->data.at(1), document->included), std::optional(expected[1]));
    QCOMPARE(TerritoryPrice::parse(document->data.at(2), document->included), std::nullopt);
}

void TestCommerce::equalizationCurrencyFromALaterPage()
{
    // Each page includes what App Store Connect chose: the second page brings the first one's territory.
    const QString path = "/v1/inAppPurchasePricePoints/pp/equalizations";
    const auto row = [](const char *id, const char *territory) {
        return QJsonObject{{"type", "inAppPurchasePricePoints"}, {"id", id}, {"attributes", QJsonObject{{"customerPrice", "1"}}},
                           {"relationships", QJsonObject{{"territory", QJsonObject{{"data", QJsonObject{{"type", "territories"}, {"id", territory}}}}}}}};
    };
    const QJsonArray included{QJsonObject{{"type", "territories"}, {"id", "NOR"}, {"attributes", QJsonObject{{"currency", "NOK"}}}}};
    m_peer->handle("GET", path, [&](const RecordedRequest &request) {
        if (!request.hasQueryItem("cursor")) {
            QUrl next = m_peer->baseURL();
            next.setPath(path);
            next.setQuery("limit=200&cursor=" + m_peer->cursor(path, 1));
            const QJsonObject body{{"data", QJsonArray{row("a", "NOR")}},
                                   {"links", QJsonObject{{"self", path}, {"next", next.toString()}}}};
            return ScriptedAnswer::json(200, QJsonDocument(body).toJson());
        }
        const QJsonObject body{{"data", QJsonArray{row("b", "SWE")}}, {"included", included},
                               {"links", QJsonObject{{"self", path}}}};
        return ScriptedAnswer::json(200, QJsonDocument(body).toJson());
    });
    const auto rows = QCoro::waitFor(m_writer->inAppPurchasePriceEqualizations("pp"));
    QCOMPARE(rows.value(), (QList<TerritoryPrice>{{"NOR", "NOK", "1", std::nullopt, "a"}, {"SWE", "", "1", std::nullopt, "b"}}));
}

void TestCommerce::territoryAvailabilitiesOverPages()
{
    QList<std::pair<QString, bool>> territories;
    for (const QString &territory : std::as_const(m_territories))
        territories.append({territory, territory != "RUS" && territory != "CHN"});
    m_model->setAvailability("app-1", "aa-1", territories);
    m_model->setPageSizeCap(50);
    const auto availability = QCoro::waitFor(m_writer->appAvailability("app-1"));
    QVERIFY(availability);
    QCOMPARE(m_peer->requests("GET", "/v2/appAvailabilities/aa-1/territoryAvailabilities").size(), 4);
    QCOMPARE(availability->id, std::optional<QString>("aa-1"));
    QCOMPARE(availability->available.size(), 174);
    QVERIFY(!availability->available.contains("CHN"));
    QCOMPARE(availability->territoryAvailabilityIDs.size(), 175);
    QCOMPARE(availability->territoryAvailabilityIDs.value("CHN"), QStringLiteral("aa-1-CHN"));
    QVERIFY(!availability->availableInNewTerritories);
    // The availability is never asked to include its territories: it would give at most 50.
    for (const RecordedRequest &request : m_peer->requests("GET", "/v1/apps/app-1/appAvailabilityV2"))
        QVERIFY(!request.hasQueryItem("limit[territoryAvailabilities]"));
}

void TestCommerce::territoryAvailabilityReadIsWholeOrFails()
{
    QList<std::pair<QString, bool>> territories;
    for (const QString &territory : m_territories.mid(0, Writer::maxAvailabilityPages + 1))
        territories.append({territory, true});
    m_model->setAvailability("app-1", "aa-1", territories);
    // A list longer than can be read fails instead of reading the rest as "not available".
    m_model->setPageSizeCap(1);
    QCOMPARE(outcome(QCoro::waitFor(m_writer->appAvailability("app-1")).error()),
             QStringLiteral("decoding: more territory availabilities than can be read"));
    m_model->setPageSizeCap(5);
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.hasQueryItem("cursor"))
            return FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "Not found", "Gone.");
        return std::nullopt;
    });
    QCOMPARE(outcome(QCoro::waitFor(m_writer->appAvailability("app-1")).error()), QStringLiteral("not found"));
}

void TestCommerce::toOneReads_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("status"); // 200: {"data": null}
    QTest::addColumn<QString>("result");
    for (const char *read : {"app availability", "age rating", "in-app purchase availability", "subscription availability"}) {
        QTest::addRow("%s: data null", read) << read << 200 << "none";
        QTest::addRow("%s: 404", read) << read << 404 << "none";
        QTest::addRow("%s: 500", read) << read << 500 << "server 500";
        QTest::addRow("%s: 401", read) << read << 401 << "unauthorized";
    }
}

void TestCommerce::toOneReads()
{
    QFETCH(QString, read);
    QFETCH(int, status);
    QFETCH(QString, result);
    m_model->setInterceptor([status](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        static const QStringList toOne{"appAvailabilityV2", "ageRatingDeclaration", "inAppPurchaseAvailability",
                                       "subscriptionAvailability"};
        if (!toOne.contains(request.path.section('/', -1)))
            return std::nullopt;
        if (status == 200)
            return ScriptedAnswer::json(200, R"({"data":null,"links":{"self":"x"}})");
        return FakeAppStoreConnect::errorDocument(status, "ERROR", "Error", "Scripted.");
    });
    QString got;
    if (read == "app availability") {
        const auto answer = QCoro::waitFor(m_writer->appAvailability("app-1"));
        got = answer ? (answer.value() == Writer::AppAvailability{} ? "none" : "some") : outcome(answer.error());
    } else if (read == "age rating") {
        const auto answer = QCoro::waitFor(m_writer->ageRatingDeclaration("info-1"));
        got = answer ? (answer.value() ? "some" : "none") : outcome(answer.error());
    } else {
        const bool subscription = read.startsWith("subscription");
        const auto answer = QCoro::waitFor(m_writer->productAvailability(subscription ? "sub-1" : "iap-us",
                                                                          subscription ? Kind::subscription : Kind::inAppPurchase));
        got = answer ? (answer.value() ? "some" : "none") : outcome(answer.error());
    }
    QCOMPARE(got, result);
}

void TestCommerce::productAvailabilities()
{
    const auto iap = QCoro::waitFor(m_writer->productAvailability("iap-us", Kind::inAppPurchase));
    QCOMPARE(iap.value(), std::optional(Writer::ProductAvailability{"avail-us", {"USA", "FRA", "DEU"}, true}));
    const auto subscription = QCoro::waitFor(m_writer->productAvailability("sub-1", Kind::subscription));
    QCOMPARE(subscription.value(), std::optional(Writer::ProductAvailability{"savail-1", {"USA"}, false}));
    // The subscription's availability reads are deprecated in the description, and reported.
    QVERIFY(m_peer->deprecatedOperations().contains("GET /v1/subscriptions/{id}/subscriptionAvailability"));
    QVERIFY(m_peer->deprecatedOperations().contains("GET /v1/subscriptionAvailabilities/{id}/availableTerritories"));
    QVERIFY(!m_peer->deprecatedOperations().contains("GET /v2/inAppPurchases/{id}/inAppPurchaseAvailability"));
    QCOMPARE(QCoro::waitFor(m_writer->productAvailability("iap-bare", Kind::inAppPurchase)).value(), std::nullopt);
    // Found, then its territories fail: an error, never "sold nowhere".
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.path.endsWith("/availableTerritories"))
            return FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No.");
        return std::nullopt;
    });
    QCOMPARE(outcome(QCoro::waitFor(m_writer->productAvailability("iap-us", Kind::inAppPurchase)).error()),
             QStringLiteral("forbidden"));
}

void TestCommerce::subscriptionGroupsAndLevels()
{
    QCOMPARE(QCoro::waitFor(m_writer->subscriptionGroups("app-1")).value(),
             (QList<Writer::SubscriptionGroup>{{"group-1", "Premium"}, {"group-2", ""}}));
    // Levels 2, 1, 2 and none (level 1): the level-1 ones first, each level in the order listed.
    QCOMPARE(QCoro::waitFor(m_writer->subscriptionsInGroup("group-1")).value(),
             (QList<Writer::GroupSubscription>{{"sub-2", "Yearly", 1}, {"sub-4", "", 1}, {"sub-1", "Monthly", 2},
                                               {"sub-3", "Lifetime", 2}}));
}

void TestCommerce::writeBodies_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("app price: one manual price, start date null")
        << "setAppPrice" << "/v1/appPriceSchedules" << QByteArray(R"({
        "data":{"type":"appPriceSchedules","relationships":{
          "app":{"data":{"type":"apps","id":"app-1"}},"baseTerritory":{"data":{"type":"territories","id":"USA"}},
          "manualPrices":{"data":[{"type":"appPrices","id":"${price0}"}]}}},
        "included":[{"type":"appPrices","id":"${price0}","attributes":{"startDate":null},
                     "relationships":{"appPricePoint":{"data":{"type":"appPricePoints","id":"P"}}}}]})");
    QTest::newRow("in-app purchase price names the purchase twice")
        << "setInAppPurchasePrice" << "/v1/inAppPurchasePriceSchedules" << QByteArray(R"({
        "data":{"type":"inAppPurchasePriceSchedules","relationships":{
          "inAppPurchase":{"data":{"type":"inAppPurchases","id":"iap-bare"}},"baseTerritory":{"data":{"type":"territories","id":"USA"}},
          "manualPrices":{"data":[{"type":"inAppPurchasePrices","id":"${price0}"}]}}},
        "included":[{"type":"inAppPurchasePrices","id":"${price0}","attributes":{"startDate":null},
                     "relationships":{"inAppPurchaseV2":{"data":{"type":"inAppPurchases","id":"iap-bare"}},
                                      "inAppPurchasePricePoint":{"data":{"type":"inAppPurchasePricePoints","id":"P"}}}}]})");
    QTest::newRow("in-app purchase availability, territories sorted")
        << "setInAppPurchaseAvailability" << "/v1/inAppPurchaseAvailabilities" << QByteArray(R"({
        "data":{"type":"inAppPurchaseAvailabilities","attributes":{"availableInNewTerritories":false},"relationships":{
          "inAppPurchase":{"data":{"type":"inAppPurchases","id":"iap-bare"}},
          "availableTerritories":{"data":[{"type":"territories","id":"DEU"},{"type":"territories","id":"FRA"},
                                          {"type":"territories","id":"USA"}]}}}})");
    QTest::newRow("subscription availability, empty set is an empty list")
        << "setSubscriptionAvailability" << "/v1/subscriptionAvailabilities" << QByteArray(R"({
        "data":{"type":"subscriptionAvailabilities","attributes":{"availableInNewTerritories":true},"relationships":{
          "subscription":{"data":{"type":"subscriptions","id":"sub-2"}},"availableTerritories":{"data":[]}}}})");
    QTest::newRow("subscription group, then its localization")
        << "createSubscriptionGroup" << "/v1/subscriptionGroupLocalizations" << QByteArray(R"({
        "data":{"type":"subscriptionGroupLocalizations","attributes":{"name":"Pro","locale":"en-US"},"relationships":{
          "subscriptionGroup":{"data":{"type":"subscriptionGroups","id":"subscriptionGroups-new-1"}}}}})");
    QTest::newRow("subscription localization: all three texts, empty ones too")
        << "createProductLocalization" << "/v1/subscriptionLocalizations" << QByteArray(R"({
        "data":{"type":"subscriptionLocalizations","attributes":{"locale":"de-DE","name":"Monatlich","description":""},
                "relationships":{"subscription":{"data":{"type":"subscriptions","id":"sub-1"}}}}})");
    QTest::newRow("in-app purchase submission: type and relationship only")
        << "submitProduct" << "/v1/inAppPurchaseSubmissions" << QByteArray(R"({
        "data":{"type":"inAppPurchaseSubmissions","relationships":{"inAppPurchaseV2":{"data":{"type":"inAppPurchases","id":"iap-us"}}}}})");
    QTest::newRow("subscription with period and level")
        << "createSubscription" << "/v1/subscriptions" << QByteArray(R"({
        "data":{"type":"subscriptions","attributes":{"name":"Weekly","productId":"com.example.weekly",
                                                     "subscriptionPeriod":"ONE_WEEK","groupLevel":3},
                "relationships":{"group":{"data":{"type":"subscriptionGroups","id":"group-1"}}}}})");
}

void TestCommerce::writeBodies()
{
    QFETCH(QString, operation);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    bool sent = false;
    if (operation == "setAppPrice")
        sent = bool(QCoro::waitFor(m_writer->setAppPrice("app-1", "P", "USA")));
    else if (operation == "setInAppPurchasePrice")
        sent = bool(QCoro::waitFor(m_writer->setInAppPurchasePrice("iap-bare", "P", "USA")));
    else if (operation == "setInAppPurchaseAvailability")
        sent = bool(QCoro::waitFor(m_writer->setInAppPurchaseAvailability("iap-bare", {"USA", "DEU", "FRA"}, false)));
    else if (operation == "setSubscriptionAvailability")
        sent = bool(QCoro::waitFor(m_writer->setSubscriptionAvailability("sub-2", {}, true)));
    else if (operation == "createSubscriptionGroup")
        sent = QCoro::waitFor(m_writer->createSubscriptionGroup("app-1", "Pro plans", "Pro", "en-US")).value()
               == "subscriptionGroups-new-1";
    else if (operation == "createProductLocalization")
        sent = bool(QCoro::waitFor(m_writer->createProductLocalization("sub-1", Kind::subscription, "de-DE", "Monatlich", "")));
    else if (operation == "submitProduct")
        sent = bool(QCoro::waitFor(m_writer->submitProduct("iap-us", Kind::inAppPurchase)));
    else if (operation == "createSubscription")
        sent = bool(QCoro::waitFor(m_writer->createSubscription("group-1", "Weekly", "com.example.weekly", "ONE_WEEK", 3)).value());
    QVERIFY(sent);
    const auto requests = m_peer->requests("POST", path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(requests.first().body).object(), QJsonDocument::fromJson(body).object());
}

void TestCommerce::writesAreReadBack()
{
    QVERIFY(QCoro::waitFor(m_writer->setInAppPurchasePrice("iap-bare", "price-us-point", "USA")));
    const auto detail = QCoro::waitFor(m_writer->commerceDetail("iap-bare", Kind::inAppPurchase));
    QCOMPARE(detail->price, std::optional<QString>("4.99"));
    QCOMPARE(detail->currency, std::optional<QString>("USD"));
    QVERIFY(QCoro::waitFor(m_writer->setInAppPurchaseAvailability("iap-bare", {"USA", "JPN"}, true)));
    const auto availability = QCoro::waitFor(m_writer->productAvailability("iap-bare", Kind::inAppPurchase));
    QVERIFY2(availability && availability.value(), qPrintable(availability ? QStringLiteral("none") : outcome(availability.error())));
    QCOMPARE(availability.value()->territories, (QSet<QString>{"USA", "JPN"}));
    QVERIFY(QCoro::waitFor(m_writer->commerceDetail("iap-bare", Kind::inAppPurchase))->hasAvailability);

    const QString group = QCoro::waitFor(m_writer->createSubscriptionGroup("app-1", "Pro plans", "Pro", "en-US")).value();
    QCOMPARE(QCoro::waitFor(m_writer->subscriptionGroups("app-1"))->last(), (Writer::SubscriptionGroup{group, "Pro plans"}));
    const auto created = QCoro::waitFor(m_writer->createSubscription(group, "Weekly", "com.example.weekly", "ONE_WEEK", 1));
    QCOMPARE(QCoro::waitFor(m_writer->subscriptionsInGroup(group)).value(),
             (QList<Writer::GroupSubscription>{{created.value().value(), "Weekly", 1}}));
}

void TestCommerce::reviewScreenshotReplacement_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("oldGone");
    QTest::addColumn<QStringList>("sent");
    const QString remove = "DELETE /v1/inAppPurchaseAppStoreReviewScreenshots/shot-us";
    const QString reserve = "POST /v1/inAppPurchaseAppStoreReviewScreenshots";
    const QString part = "PUT upload";
    const QString commit = "PATCH /v1/inAppPurchaseAppStoreReviewScreenshots/new";
    QTest::newRow("replaced: delete, reserve, two parts, commit") << "" << "ok" << false
                                                                  << QStringList{remove, reserve, part, part, commit};
    QTest::newRow("failing delete: nothing reserved") << "delete" << "not found" << false << QStringList{remove};
    QTest::newRow("second part answered 500: the old one is gone")
        << "part" << "server 500" << true << QStringList{remove, reserve, part, part};
    QTest::newRow("malformed operation: no byte of it sent")
        << "operation" << "decoding: bad upload operation" << true << QStringList{remove, reserve};
    QTest::newRow("empty file: refused before the delete") << "empty" << "decoding: the image file is empty" << false
                                                           << QStringList();
}

void TestCommerce::reviewScreenshotReplacement()
{
    QFETCH(QString, fault);
    QFETCH(QString, result);
    QFETCH(bool, oldGone);
    QFETCH(QStringList, sent);
    QByteArray image(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 31 % 251);
    m_model->setUploadPlan({.partSize = 200 * 1024});
    if (fault == "delete")
        m_peer->enqueue("DELETE", "/v1/inAppPurchaseAppStoreReviewScreenshots/shot-us",
                        FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "Not found", "Already gone."));
    if (fault == "part")
        m_model->failUploadPartOnce(1);
    if (fault == "operation") {
        const QJsonObject reserved{{"type", "inAppPurchaseAppStoreReviewScreenshots"}, {"id", "new"},
                                   {"attributes", QJsonObject{{"uploadOperations", QJsonArray{QJsonObject{
                                       {"url", m_peer->baseURL().toString() + "/upload/x/new/0"}, {"offset", 0},
                                       {"length", image.size() + 1}}}}}}};
        m_peer->enqueue("POST", "/v1/inAppPurchaseAppStoreReviewScreenshots", FakeAppStoreConnect::document(reserved, {}, 201));
    }
    const auto uploaded = QCoro::waitFor(m_writer->uploadReviewScreenshot("iap-us", Kind::inAppPurchase,
                                                                          fault == "empty" ? QByteArray() : image,
                                                                          "review-screenshot.png", QString("shot-us")));
    QCOMPARE(uploaded ? QStringLiteral("ok") : outcome(uploaded.error().error), result);
    QCOMPARE(uploaded ? false : uploaded.error().oldScreenshotDeleted, oldGone);
    if (fault == "part")
        QCOMPARE(uploaded.error().error.errorDescription(), QStringLiteral("App Store Connect error 500. Screenshot upload failed"));
    QStringList requests;
    for (const RecordedRequest &request : m_peer->requests()) {
        QString path = request.path.startsWith("/upload/") ? "upload" : request.path;
        if (request.method == "PATCH")
            path = path.section('/', 0, -2) + "/new";
        requests.append(QString::fromLatin1(request.method) + ' ' + path);
    }
    QCOMPARE(requests, sent);
    if (result == "ok") {
        // Committed with the whole file's MD5 (the model checks it), and read back.
        const auto detail = QCoro::waitFor(m_writer->commerceDetail("iap-us", Kind::inAppPurchase));
        QCOMPARE(detail->reviewScreenshot->fileName, std::optional<QString>("review-screenshot.png"));
        QCOMPARE(detail->reviewScreenshot->state, std::optional<QString>("UPLOAD_COMPLETE"));
        QCOMPARE(m_model->receivedParts().size(), 2);
    }
}

void TestCommerce::productChangesAreReadBack()
{
    QVERIFY(QCoro::waitFor(m_writer->createProductLocalization("iap-bare", Kind::inAppPurchase, "fr-FR", "Nu", "Rien")));
    auto detail = QCoro::waitFor(m_writer->commerceDetail("iap-bare", Kind::inAppPurchase));
    QCOMPARE(detail->localizations.size(), 1);
    const QString id = detail->localizations.first().id;
    QVERIFY(QCoro::waitFor(m_writer->updateProductLocalization(id, Kind::inAppPurchase, "Nu", "Tout")));
    const QJsonObject patch = QJsonDocument::fromJson(m_peer->requests("PATCH", "/v1/inAppPurchaseLocalizations/" + id).first().body).object();
    QCOMPARE(patch, QJsonObject({{"data", QJsonObject{{"type", "inAppPurchaseLocalizations"}, {"id", id},
                                                      {"attributes", QJsonObject{{"name", "Nu"}, {"description", "Tout"}}}}}}));
    detail = QCoro::waitFor(m_writer->commerceDetail("iap-bare", Kind::inAppPurchase));
    QCOMPARE(detail->localizations.first().description, QStringLiteral("Tout"));
    QCOMPARE(detail->localizations.first().locale, QStringLiteral("fr-FR"));

    QVERIFY(QCoro::waitFor(m_writer->submitProduct("sub-1", Kind::subscription)));
    QCOMPARE(m_model->attributes(Key{"subscriptions", "sub-1"}).value("state").toString(), QStringLiteral("WAITING_FOR_REVIEW"));
    QVERIFY(QCoro::waitFor(m_writer->deleteProduct("iap-bare", Kind::inAppPurchase)));
    QVERIFY(m_peer->requests("DELETE", "/v2/inAppPurchases/iap-bare").first().body.isEmpty());
    QCOMPARE(outcome(QCoro::waitFor(m_writer->commerceDetail("iap-bare", Kind::inAppPurchase)).error()), QStringLiteral("not found"));
}

void TestCommerce::groupWithoutResourceSendsNoLocalization()
{
    m_peer->enqueue("POST", "/v1/subscriptionGroups", FakeAppStoreConnect::noContent());
    const auto group = QCoro::waitFor(m_writer->createSubscriptionGroup("app-1", "Pro plans", "Pro", "en-US"));
    QCOMPARE(outcome(group.error()), QStringLiteral("decoding: no group"));
    QVERIFY(m_peer->requests("POST", "/v1/subscriptionGroupLocalizations").isEmpty());
    m_peer->enqueue("POST", "/v1/subscriptions", FakeAppStoreConnect::document(QJsonArray(), {}, 201));
    QCOMPARE(QCoro::waitFor(m_writer->createSubscription("group-1", "W", "w", "ONE_WEEK", 1)).value(), std::nullopt);
}

// App Store Connect refuses a first availability that names an id no territory has, and makes
// nothing of it.
void TestCommerce::availabilityOfNoTerritoryIsRefused()
{
    const QList<Territory> territories{{"USA", "USD"}, {"T000", "USD"}};
    const auto refused = QCoro::waitFor(m_writer->setAppAvailability("app-1", territories, {"USA", "T000"}, false));
    QVERIFY(!refused);
    QCOMPARE(outcome(refused.error()), QStringLiteral("not found"));
    QCOMPARE(QCoro::waitFor(m_writer->appAvailability("app-1"))->id, std::nullopt);
    QVERIFY(QCoro::waitFor(m_writer->setAppAvailability("app-1", territories.mid(0, 1), {"USA"}, false)));
    QCOMPARE(QCoro::waitFor(m_writer->appAvailability("app-1"))->available, QSet<QString>{"USA"});
}

void TestCommerce::availabilityFlagChangeSendsNothing()
{
    m_model->setAvailability("app-1", "aa-1", {{"USA", true}, {"FRA", false}});
    const QList<Territory> territories{{"USA", "USD"}, {"FRA", "EUR"}};
    const auto refused = QCoro::waitFor(m_writer->setAppAvailability("app-1", territories, {"FRA"}, true));
    QCOMPARE(refused.error().errorDescription(),
             QStringLiteral("App Store Connect refused this: App Store Connect keeps the choice for new territories that "
                            "the app's availability was created with; change it there."));
    for (const RecordedRequest &request : m_peer->requests())
        QCOMPARE(request.method, QByteArray("GET"));
    // With the same choice, only the territories that differ are written.
    QVERIFY(QCoro::waitFor(m_writer->setAppAvailability("app-1", territories, {"FRA"}, false)));
    QCOMPARE(m_peer->requests("PATCH", "/v1/territoryAvailabilities/aa-1-USA").size(), 1);
    QCOMPARE(m_peer->requests("PATCH", "/v1/territoryAvailabilities/aa-1-FRA").size(), 1);
    QCOMPARE(QCoro::waitFor(m_writer->appAvailability("app-1"))->available, QSet<QString>{"FRA"});
}

void TestCommerce::peerRefusesQueriesTheDescriptionDoesNotAllow_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("limit over its maximum")
        << "/v1/apps/app-1/appAvailabilityV2" << "limit[territoryAvailabilities]" << "200";
    QTest::newRow("field outside the enum") << "/v1/territories" << "fields[territories]" << "currency,name";
    QTest::newRow("parameter of another operation") << "/v1/territories" << "filter[territory]" << "USA";
    QTest::newRow("enum value outside the enum") << "/v1/subscriptions/sub-1/prices" << "filter[planType]" << "WEEKLY";
}

void TestCommerce::peerRefusesQueriesTheDescriptionDoesNotAllow()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const auto answer = QCoro::waitFor(m_client->get(path, {{name, value}}));
    QCOMPARE(outcome(answer.error()), QStringLiteral("server 400"));
    m_peer->server().clearRequests(); // refused on purpose: kept out of the last test
}

void TestCommerce::peerRefusesWhatAppleRefuses_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("query");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("detail");
    const QString placements = "/v1/appStoreVersionLocalizations/vloc-1/placements";
    QTest::newRow("placements: a field they don't have")
        << QByteArray("GET") << placements << QVariantMap{{"fields[appAssetLibraryPlacements]", "placementType,position"}}
        << QJsonObject{} << "server 400" << "'position' is not a valid field name";
    QTest::newRow("placements: a page over 200")
        << QByteArray("GET") << placements << QVariantMap{{"limit", "201"}} << QJsonObject{} << "server 400"
        << "'201' is not a valid value for 'limit'. The maximum allowed value is 200";
    QTest::newRow("placements: an include they don't have")
        << QByteArray("GET") << placements << QVariantMap{{"include", "appScreenshotSets"}} << QJsonObject{}
        << "server 400" << "'appScreenshotSets' is not a valid relationship name";
    QTest::newRow("a subscription sold in a territory that isn't one")
        << QByteArray("POST") << "/v1/subscriptionAvailabilities" << QVariantMap{}
        << QJsonObject{{"data",
                        QJsonObject{{"type", "subscriptionAvailabilities"},
                                    {"attributes", QJsonObject{{"availableInNewTerritories", true}}},
                                    {"relationships",
                                     QJsonObject{{"subscription", QJsonObject{{"data", QJsonObject{{"type", "subscriptions"},
                                                                                                 {"id", "sub-2"}}}}},
                                                 {"availableTerritories",
                                                  QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "territories"}, {"id", "USA"}},
                                                                                  QJsonObject{{"type", "territories"},
                                                                                              {"id", "XYZ"}}}}}}}}}}}
        << "conflict" << "There is no resource of type 'territories' with id 'XYZ'";
    QTest::newRow("a second in-app purchase with a product ID in use")
        << QByteArray("POST") << "/v2/inAppPurchases" << QVariantMap{}
        << QJsonObject{{"data", QJsonObject{{"type", "inAppPurchases"},
                                            {"attributes", QJsonObject{{"name", "More gems"},
                                                                       {"productId", "com.example.squares.gems"},
                                                                       {"inAppPurchaseType", "CONSUMABLE"}}},
                                            {"relationships", QJsonObject{{"app", QJsonObject{{"data", QJsonObject{
                                                                                                {"type", "apps"},
                                                                                                {"id", "app-1"}}}}}}}}}}
        << "conflict" << "(productId)";
    QTest::newRow("a report date that is no date")
        << QByteArray("GET") << "/v1/salesReports"
        << QVariantMap{{"filter[frequency]", "DAILY"}, {"filter[reportDate]", "2026-12-32"},
                       {"filter[reportSubType]", "SUMMARY"}, {"filter[reportType]", "SALES"},
                       {"filter[vendorNumber]", "85012345"}, {"filter[version]", "1_1"}}
        << QJsonObject{} << "server 400" << "'2026-12-32' is not a valid value for 'filter[reportDate]'";
}

void TestCommerce::peerRefusesWhatAppleRefuses()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QVariantMap, query);
    QFETCH(QJsonObject, body);
    QFETCH(QString, outcome);
    QFETCH(QString, detail);
    m_model->addVersion("app-1", "ver-1", QJsonObject{{"versionString", "1.0"}, {"platform", "IOS"}});
    m_model->addVersionLocalization("ver-1", "vloc-1", QJsonObject{{"locale", "en-US"}});
    // The first in-app purchase with the product ID is made: only the second is refused.
    QJsonObject first = body;
    QJsonObject data = first.value("data").toObject();
    QJsonObject attributes = data.value("attributes").toObject();
    attributes.insert("name", "Gems");
    data.insert("attributes", attributes);
    first.insert("data", data);
    if (path == "/v2/inAppPurchases")
        QVERIFY(QCoro::waitFor(m_client->send("POST", path, first)));

    ASCClient::Query items;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        items.insert(it.key(), it.value().toString());
    ASCError error = ASCError::offline();
    if (path == "/v1/salesReports") {
        const auto answer = QCoro::waitFor(m_client->getData(path, items, "application/a-gzip"));
        QVERIFY(!answer);
        error = answer.error();
    } else if (method == "GET") {
        const auto answer = QCoro::waitFor(m_client->get(path, items));
        QVERIFY(!answer);
        error = answer.error();
    } else {
        const auto answer = QCoro::waitFor(m_client->send(method, path, body));
        QVERIFY(!answer);
        error = answer.error();
    }
    QCOMPARE(::outcome(error), outcome);
    QVERIFY2(error.errorDescription().contains(detail) || error.detail().contains(detail),
             qPrintable(error.errorDescription() + " | " + error.detail()));
    QCOMPARE(m_peer->violations(), QStringList());
    m_peer->server().clearRequests(); // refused on purpose: kept out of the last test
}

void TestCommerce::everyRequestSentFollowsTheDescription()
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
        if (request.method != "GET") {
            const auto body = api.checkBody(*operation, request.body);
            QVERIFY2(!body, qPrintable(where + ": " + (body ? body->pointer + ' ' + body->detail : QString())));
        }
    }
    for (const char *expected : {"GET /v2/inAppPurchases/{id}", "GET /v1/subscriptions/{id}",
                                 "GET /v1/inAppPurchasePriceSchedules/{id}/manualPrices", "GET /v1/subscriptions/{id}/prices",
                                 "GET /v1/territories", "GET /v1/apps/{id}/appPricePoints",
                                 "GET /v3/appPricePoints/{id}/equalizations", "GET /v2/inAppPurchases/{id}/pricePoints",
                                 "GET /v1/inAppPurchasePricePoints/{id}/equalizations",
                                 "GET /v1/subscriptions/{id}/pricePoints", "GET /v1/subscriptionPricePoints/{id}/equalizations",
                                 "GET /v1/apps/{id}/appAvailabilityV2", "GET /v2/appAvailabilities/{id}/territoryAvailabilities",
                                 "GET /v1/appInfos/{id}/ageRatingDeclaration",
                                 "GET /v2/inAppPurchases/{id}/inAppPurchaseAvailability",
                                 "GET /v1/inAppPurchaseAvailabilities/{id}/availableTerritories",
                                 "GET /v1/subscriptions/{id}/subscriptionAvailability", "GET /v1/apps/{id}/subscriptionGroups",
                                 "GET /v1/subscriptionGroups/{id}/subscriptions", "POST /v1/appPriceSchedules",
                                 "POST /v1/inAppPurchasePriceSchedules", "POST /v1/inAppPurchaseAvailabilities",
                                 "POST /v1/subscriptionAvailabilities", "POST /v1/subscriptionGroups",
                                 "POST /v1/subscriptionGroupLocalizations", "POST /v1/subscriptions",
                                 "PATCH /v1/territoryAvailabilities/{id}", "POST /v1/inAppPurchaseLocalizations",
                                 "PATCH /v1/inAppPurchaseLocalizations/{id}", "POST /v1/subscriptionLocalizations",
                                 "DELETE /v1/inAppPurchaseAppStoreReviewScreenshots/{id}",
                                 "POST /v1/inAppPurchaseAppStoreReviewScreenshots",
                                 "PATCH /v1/inAppPurchaseAppStoreReviewScreenshots/{id}", "POST /v1/inAppPurchaseSubmissions",
                                 "POST /v1/subscriptionSubmissions", "DELETE /v2/inAppPurchases/{id}"})
        QVERIFY2(operations.contains(QLatin1String(expected)), expected);
    // Only the subscription availability reads, kept on purpose, are deprecated.
    m_deprecated.sort();
    QCOMPARE(m_deprecated, (QStringList{"GET /v1/subscriptionAvailabilities/{id}/availableTerritories",
                                        "GET /v1/subscriptions/{id}/subscriptionAvailability",
                                        "POST /v1/subscriptionAvailabilities"}));
}

QTEST_GUILESS_MAIN(TestCommerce)
#include "tst_commerce.moc"
