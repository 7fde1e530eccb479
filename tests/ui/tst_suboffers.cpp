/*
 * Drives the models behind the subscription offers panel against a fake App Store Connect and
 * checks both what they show and the requests they send. A typical test seeds the fake, opens the
 * editor on `sub-1`, works a sheet through its setters and then compares the recorded request
 * bodies. The order matters: data is seeded before the editor opens, because opening reads the
 * lists, and scripted refusals or delays are set just before the call that should meet them. Tests
 * await a coroutine directly when they need its end, and use the plain button methods with polling
 * when they check the state in between. The fixture and screen are rebuilt for each test, and
 * cleanup fails a test whose requests the fake objected to.
 */
#include "ProductsFixture.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/CommerceScreenModel.h"
#include "products/GracePeriodCardModel.h"
#include "products/NewOfferSheetModel.h"
#include "products/OfferCodesSheetModel.h"
#include "products/OfferWording.h"
#include "products/PriceSheetModel.h"
#include "products/ProductPricingModel.h"
#include "products/SubscriptionOffersEditorModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A body that isn't valid JSON parses to a null document and so to an empty object. The test then
// fails on a comparison and doesn't crash.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// A missing key on the way down gives an undefined value and in the end an empty object. Several
// tests compare the whole result, so an attribute sent by mistake fails them just as a missing one
// does.
QJsonObject attributesOf(const RecordedRequest &request)
{
    return bodyOf(request)[QStringLiteral("data")][QStringLiteral("attributes")].toObject();
}

// The territories of an offer's inline prices, in the order sent.
QStringList priceTerritories(const RecordedRequest &request)
{
    QStringList territories;
    // `toArray()` returns the array by value, so the loop keeps it alive after the object from
    // `bodyOf` is gone.
    for (const QJsonValue &price : bodyOf(request)[QStringLiteral("included")].toArray())
        territories.append(price[QStringLiteral("relationships")][QStringLiteral("territory")][QStringLiteral("data")]
                               [QStringLiteral("id")]
                                   .toString());
    return territories;
}

// Makes the same walk as `priceTerritories` but takes the price point of each inline price, which
// shows what a country is charged and not only that it is included. An offer at `spp-499` gives
// `spp-499-JPN`, `spp-499-GBR` and `spp-499` itself for the United States.
QStringList pricePoints(const RecordedRequest &request)
{
    QStringList points;
    for (const QJsonValue &price : bodyOf(request)[QStringLiteral("included")].toArray())
        points.append(price[QStringLiteral("relationships")][QStringLiteral("subscriptionPricePoint")][QStringLiteral("data")]
                           [QStringLiteral("id")]
                               .toString());
    return points;
}

// The last argument is the sentence the tests look for in a model's error, so its wording must
// stay in step with those checks.
ScriptedAnswer refusal()
{
    return FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "That can't be changed now.");
}

} // namespace

// Offer codes, win-back offers, the codes handed out and the billing grace period, against the
// loopback App Store Connect.
class TestSubscriptionOffers : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;
    // The editor and sheet pointers the tests use are reached through this screen. It is a member
    // so that it outlives `openEditor`.
    std::unique_ptr<CommerceScreenModel> m_screen;

    // The panel on the subscription with its offers read.
    SubscriptionOffersEditorModel *openEditor()
    {
        m_screen = std::make_unique<CommerceScreenModel>();
        m_screen->setApp(m_fixture->app);
        m_screen->select("sub-1");
        CommerceDetailPanelModel &panel = *m_screen->panel();
        // All three conditions are needed: the right item, its detail, and no read still running.
        // `qWaitFor` gives up after its timeout, and the null returned then is why callers check
        // the editor before using it.
        if (!QTest::qWaitFor([&] { return panel.item().id == "sub-1" && panel.hasDetail() && !panel.loading(); }))
            return nullptr;
        SubscriptionOffersEditorModel *editor = panel.offers();
        // Waits for a full read of the offers, so rows are there on return. Tests that count list
        // reads take their baseline after this point, since opening has already made some.
        QCoro::waitFor(editor->load());
        return editor;
    }
    FakeAppStoreConnect &peer() { return *m_fixture->peer; }
    FakeASCAppModel &apps() { return *m_fixture->apps; }
    void seedOffers()
    {
        // This code comes first in the list and is the active one. Tests rely on both, through
        // `codes().first()` and through asking for its codes.
        apps().addOfferCode("sub-1", "oc-1",
                            QJsonObject{{"name", "Spring promo"}, {"offerMode", "FREE_TRIAL"}, {"duration", "ONE_MONTH"},
                                        {"numberOfPeriods", 1}, {"customerEligibilities", QJsonArray{"NEW", "EXPIRED"}},
                                        {"offerEligibility", "STACK_WITH_INTRO_OFFERS"}, {"active", true},
                                        {"totalNumberOfCodes", 1500}});
        // The inactive counterpart: it gives the row that ends in "off" and the code whose sheet
        // must not open.
        apps().addOfferCode("sub-1", "oc-2",
                            QJsonObject{{"name", "Old promo"}, {"offerMode", "PAY_AS_YOU_GO"}, {"duration", "ONE_MONTH"},
                                        {"numberOfPeriods", 3}, {"customerEligibilities", QJsonArray{"EXISTING"}},
                                        {"offerEligibility", "STACK_WITH_INTRO_OFFERS"}, {"active", false},
                                        {"totalNumberOfCodes", 0}});
        // It has no end date and a single period, so its row names only a start and has no "1 ×"
        // in front.
        apps().addWinBackOffer("sub-1", "wb-1",
                               QJsonObject{{"referenceName", "Come back"}, {"offerId", "come_back_1"},
                                           {"offerMode", "PAY_UP_FRONT"}, {"duration", "SIX_MONTHS"}, {"periodCount", 1},
                                           {"startDate", "2031-06-01"}, {"priority", "NORMAL"},
                                           {"promotionIntent", "USE_AUTO_GENERATED_ASSETS"},
                                           {"customerEligibilityPaidSubscriptionDurationInMonths", 3},
                                           {"customerEligibilityTimeSinceLastSubscribedInMonths",
                                            QJsonObject{{"minimum", 1}, {"maximum", 12}}}});
    }
    // The subscription's price in the United States, whose point Apple equalizes into two more.
    void priceSubscription()
    {
        // The United States is left out of the equalizations on purpose. Offer tests can then see
        // that the model adds it itself, at the base point.
        apps().addSubscriptionPrice("sub-1", "sp-1", "USA", "4.99", QJsonValue::Null);
        apps().addEqualizations({"subscriptionPricePoints", "sp-1-point"}, {"GBR", "JPN"});
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each test and each data row, so nothing seeded or recorded carries over.
        // When the check on the next line fails, Qt Test skips the test function.
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->seed());
    }
    void cleanup()
    {
        // The screen goes first because its models work on the fixture's app and talk to its peer.
        m_screen.reset();
        // The peer may be missing when `init` failed halfway. A failed comparison returns at once
        // and skips the reset below; the next `init` then replaces the old fixture.
        if (m_fixture && m_fixture->peer)
            QCOMPARE(m_fixture->peer->violations(), QStringList());
        m_fixture.reset();
    }

    void wording_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A fixed locale keeps the grouping in "1,500 codes" the same on any machine.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // The row texts are worked out here, while the data is collected, so `wording` only has to
        // compare two strings. The period count is left at its default and doesn't show in the
        // text.
        QTest::newRow("active free code with a count")
            << OfferWording::codeDetail({.mode = "FREE_TRIAL", .duration = "ONE_MONTH", .eligibilities = {"NEW", "EXPIRED"},
                                         .totalCodes = 1500},
                                        us)
            << "one month free · for new, returning subscribers · 1,500 codes";
        QTest::newRow("one code reads as a figure")
            << OfferWording::codeDetail({.mode = "PAY_UP_FRONT", .duration = "SIX_MONTHS", .eligibilities = {"EXISTING"},
                                         .totalCodes = 1},
                                        us)
            << "six months at a one-off price · for current subscribers · 1 codes";
        // An unknown mode reads as a discount, and the unknown group `VIP` is dropped while `NEW`
        // stays. With no total set, the count piece is left out too, and being off adds the last
        // piece.
        QTest::newRow("off, unknown mode and group")
            << OfferWording::codeDetail({.mode = "SOMETHING_NEW", .duration = "ONE_WEEK", .periods = 3,
                                         .eligibilities = {"NEW", "VIP"}, .active = false},
                                        us)
            << "3 × one week at a discount · for new subscribers · off";
        // A missing start date shows as a question mark, and a missing end date leaves out the
        // "to" part.
        QTest::newRow("win-back without dates")
            << OfferWording::winBackDetail({.mode = "FREE_TRIAL", .duration = "TWO_WEEKS"}) << "two weeks free · from ?";
        QTest::newRow("promoted win-back with both dates")
            << OfferWording::winBackDetail({.mode = "PAY_AS_YOU_GO", .duration = "ONE_MONTH", .periods = 2,
                                            .startDate = "2031-06-01", .endDate = "2031-08-01", .promoted = true})
            << "2 × one month at a discount · from 2031-06-01 to 2031-08-01 · shown on the App Store";
        // The leading, doubled and trailing underscores give empty pieces, which must not turn
        // into extra spaces.
        QTest::newRow("duration words drop empty pieces") << OfferWording::offerDurationWords("__TWENTY__EIGHT_DAYS_")
                                                          << "twenty eight days";
        QTest::newRow("empty duration") << OfferWording::offerDurationWords("") << "";
    }
    void wording()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // The expected form is the name in lower case with each run of other characters turned into
    // one underscore, then the last five digits of the time in seconds. For 1765912345 the ending
    // is `_12345`, and "50% off" becomes `50_off` because the percent sign and the space count as
    // one run.
    void offerIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("example") << "Come back for 50% off" << "come_back_for_50_off_12345";
        QTest::newRow("leading spaces and marks") << "  Back!! 2025" << "back_2025_12345";
        // Nothing of the name is left here, so the identifier is the time ending alone and still
        // not empty.
        QTest::newRow("no ASCII letter or digit") << "¡Ñ!" << "_12345";
        // The cut applies to the name part only: 60 letters plus the six characters of the ending
        // make 66.
        QTest::newRow("cut at 60") << QString(70, QLatin1Char('a')) << QString(60, QLatin1Char('a')) + "_12345";
    }
    void offerIdentifier()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The moment is passed in rather than read from a clock, which is what makes the ending
        // predictable.
        QCOMPARE(NewOfferSheetModel::offerIdentifier(name, QDateTime::fromSecsSinceEpoch(1765912345, Qt::UTC)), expected);
    }

    void territoryPrices_data()
    {
        QTest::addColumn<QStringList>("equalized");
        // A `QVariant` so that a row can tell two cases apart: an invalid one means no limit on
        // the countries, while a valid empty list means the subscription is sold nowhere.
        QTest::addColumn<QVariant>("available");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("United States added at the base point") << QStringList{"GBR", "JPN"} << QVariant() << QStringList{"GBR", "JPN", "USA"};
        QTest::newRow("United States already there") << QStringList{"GBR", "USA"} << QVariant() << QStringList{"GBR", "USA"};
        // The limit also applies to the added United States. GBR, JPN and USA cut to JPN leave one
        // row.
        QTest::newRow("cut to where it sells") << QStringList{"GBR", "JPN"} << QVariant(QStringList{"JPN"}) << QStringList{"JPN"};
        QTest::newRow("sold nowhere") << QStringList{"GBR"} << QVariant(QStringList{}) << QStringList{};
    }
    void territoryPrices()
    {
        QFETCH(QStringList, equalized);
        QFETCH(QVariant, available);
        QFETCH(QStringList, expected);
        QList<TerritoryPrice> rows;
        for (const QString &territory : equalized)
            rows.append({.territory = territory, .currency = "X", .customerPrice = "1", .pricePointID = "p-" + territory});
        // Stays without a value when the column is invalid. Turning that case into an empty set
        // would remove every country.
        std::optional<QSet<QString>> where;
        if (available.isValid()) {
            const QStringList list = available.toStringList();
            where = QSet<QString>(list.begin(), list.end());
        }
        QStringList got;
        for (const TerritoryPrice &row : NewOfferSheetModel::territoryPrices(rows, "base", where)) {
            got.append(row.territory);
            // Only an added United States row must carry the base point; one that was already
            // among the equalized rows is not checked here. In the rows cut to fewer countries the
            // United States is gone and this comparison doesn't run.
            if (row.territory == "USA" && !equalized.contains("USA"))
                QCOMPARE(row.pricePointID, QStringLiteral("base"));
        }
        QCOMPARE(got, expected);
    }

    void editorListsTheOffers()
    {
        seedOffers();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        const QList<OfferRow> codes = editor->codeRows();
        QCOMPARE(codes.size(), 2);
        QCOMPARE(codes.at(0).name, QStringLiteral("Spring promo"));
        QVERIFY(codes.at(0).active);
        // Only the end is compared, since `wording` already covers the full sentence.
        QVERIFY(codes.at(1).detail.endsWith(" · off"));
        QVERIFY(!codes.at(1).active);
        QCOMPARE(editor->winBackRows().size(), 1);
        QCOMPARE(editor->winBackRows().first().detail,
                 QStringLiteral("six months at a one-off price · from 2031-06-01 · shown on the App Store"));
        QVERIFY(editor->canCreate());
        // An inactive code has no codes to hand out.
        editor->getCodes("oc-2");
        QVERIFY(!editor->codesSheet());
    }

    void editorIsEmptyForAnInAppPurchase()
    {
        seedOffers();
        // Builds the screen by hand because `openEditor` waits for `sub-1` and would time out on
        // another item.
        m_screen = std::make_unique<CommerceScreenModel>();
        m_screen->setApp(m_fixture->app);
        m_screen->select("iap-1");
        CommerceDetailPanelModel &panel = *m_screen->panel();
        QTRY_VERIFY(panel.item().id == "iap-1" && panel.hasDetail() && !panel.loading());
        QVERIFY(!panel.showsOffers());
        QVERIFY(panel.offers()->codes().isEmpty());
        // An empty list alone could mean the offers were read and then hidden. The request count
        // shows that they were never asked for.
        QCOMPARE(peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size(), 0);
    }

    // Turning a code off and deleting a win-back offer can't be undone: nothing is sent before
    // the confirmation, and a cancelled one sends nothing at all.
    void destructiveActionsAskFirst()
    {
        seedOffers();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);

        editor->askTurnOff("oc-1");
        QVERIFY(editor->confirming());
        QCOMPARE(editor->confirmation().title, QStringLiteral("Turn off “Spring promo”?"));
        QVERIFY(editor->confirmation().destructive);
        editor->cancelConfirmation();
        editor->askDelete("wb-1");
        QCOMPARE(editor->confirmation().title, QStringLiteral("Delete “Come back”?"));
        editor->cancelConfirmation();
        QVERIFY(!editor->confirming());
        // Lets the event loop run so that a request sent by mistake has time to arrive. Without
        // the wait, the two zero counts would pass before anything could reach the peer.
        QTest::qWait(50);
        QCOMPARE(peer().requests("PATCH", "/v1/subscriptionOfferCodes/oc-1").size(), 0);
        QCOMPARE(peer().requests("DELETE", "/v1/winBackOffers/wb-1").size(), 0);

        editor->askTurnOff("oc-1");
        editor->confirmAction();
        // `confirmAction` returns before the request is answered, so the note is polled for.
        QTRY_COMPARE(editor->noteOrEmpty(), QStringLiteral("Turned off."));
        const QList<RecordedRequest> patches = peer().requests("PATCH", "/v1/subscriptionOfferCodes/oc-1");
        QCOMPARE(patches.size(), 1);
        // The whole object is compared: the change must carry `active` and nothing else.
        QCOMPARE(attributesOf(patches.first()), (QJsonObject{{"active", false}}));
        // Polled as well, because the row changes only when the list shows the new state, which
        // may be after the note.
        QTRY_VERIFY(!editor->codeRows().first().active);

        editor->askDelete("wb-1");
        editor->confirmAction();
        QTRY_COMPARE(editor->noteOrEmpty(), QStringLiteral("Deleted."));
        QCOMPARE(peer().requests("DELETE", "/v1/winBackOffers/wb-1").size(), 1);
        QTRY_VERIFY(editor->winBacks().isEmpty());
    }

    void refusedTurnOffShowsTheSentence()
    {
        seedOffers();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        // Opening the editor has already read this list, so the test compares with a baseline and
        // not with zero.
        const qsizetype reads = peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size();
        peer().enqueue("PATCH", "/v1/subscriptionOfferCodes/oc-1", refusal());
        // Calls the action itself, past the confirmation, because it can be awaited and its error
        // is then in place.
        QCoro::waitFor(editor->turnOff(editor->codes().first()));
        QVERIFY(editor->error());
        QVERIFY(editor->error()->contains("That can't be changed now."));
        QVERIFY(!editor->note());
        // A refused change altered nothing on the server, so the lists are not read again.
        QCOMPARE(peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size(), reads);
    }

    // The defaults make a one-month free code for new and returning subscribers, stacking with
    // the introductory offer, priced at the subscription's own United States price everywhere.
    void offerCodeCreated()
    {
        // Must come before the editor opens. A free offer takes its price point from the
        // subscription's own price, and without one the create is refused, as
        // `freeOfferNeedsAPrice` shows.
        priceSubscription();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->newOfferCode();
        NewOfferSheetModel *sheet = editor->sheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->canCreate());
        // A name of spaces alone counts as empty.
        sheet->setName("   ");
        QVERIFY(!sheet->canCreate());
        sheet->setName("  Spring");
        QVERIFY(sheet->canCreate());
        sheet->create();
        QTRY_COMPARE(editor->noteOrEmpty(), QStringLiteral("Offer code created. Use “Get codes…” to make codes to share."));
        // A successful create closes the sheet, so the pointer taken above must not be used from
        // here on.
        QVERIFY(!editor->sheet());
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/subscriptionOfferCodes");
        QCOMPARE(posts.size(), 1);
        const QJsonObject attributes = attributesOf(posts.first());
        // The name goes out as typed, with its leading spaces; they matter only to the check for
        // an empty name.
        QCOMPARE(attributes["name"].toString(), QStringLiteral("  Spring"));
        QCOMPARE(attributes["customerEligibilities"].toArray(), (QJsonArray{"NEW", "EXPIRED"}));
        QCOMPARE(attributes["offerEligibility"].toString(), QStringLiteral("STACK_WITH_INTRO_OFFERS"));
        QCOMPARE(attributes["offerMode"].toString(), QStringLiteral("FREE_TRIAL"));
        QCOMPARE(attributes["duration"].toString(), QStringLiteral("ONE_MONTH"));
        QCOMPARE(attributes["numberOfPeriods"].toInt(), 1);
        // Equalizations come by English country name; the United States is added at the base point.
        QCOMPARE(priceTerritories(posts.first()), (QStringList{"JPN", "GBR", "USA"}));
        // The new code is listed after the reload.
        QTRY_COMPARE(editor->codes().size(), 1);
    }

    void freeOfferNeedsAPrice()
    {
        // The subscription has no price here, since `priceSubscription` isn't called.
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->newOfferCode();
        NewOfferSheetModel *sheet = editor->sheet();
        sheet->setName("Spring");
        QCoro::waitFor(sheet->runCreate());
        QCOMPARE(sheet->errorOrEmpty(), QStringLiteral("Set the subscription's price first."));
        // The failed create must release the sheet, or `cancel` below could not close it: a sheet
        // that is saving refuses to be cancelled.
        QVERIFY(!sheet->saving());
        QCOMPARE(peer().requests("POST", "/v1/subscriptionOfferCodes").size(), 0);
        // Cancel closes without reading the lists again.
        const qsizetype reads = peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size();
        sheet->cancel();
        QVERIFY(!editor->sheet());
        // Gives a stray reload time to show up before the reads are compared.
        QTest::qWait(50);
        QCOMPARE(peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size(), reads);
        QVERIFY(!editor->note());
    }

    // A United States price whose point App Store Connect equalizes into no country is saved
    // from the price sheet all the same, and the free offer it held back can then be made.
    void priceWithoutEquivalentsUnlocksAFreeOffer()
    {
        // Adds a third point to the two the subscription has in the other tests, hence the three
        // points expected in the price sheet.
        const auto point = apps().addPricePoint(FakeASCAppModel::Key{"subscriptions", "sub-1"}, "pricePoints",
                                                "subscriptionPricePoints", "spp-199", "USA", "1.99", "1.39");
        // Records an explicitly empty answer for this point, which is the case under test.
        apps().addEqualizations(point, {});
        QVERIFY(openEditor());
        ProductPricingModel *pricing = m_screen->panel()->pricing();
        pricing->edit();
        PriceSheetModel *sheet = pricing->sheet();
        QTRY_COMPARE(sheet->points().size(), 3);
        sheet->choosePoint("spp-199");
        // Saving isn't possible right after the choice, so this is polled. The note checked next
        // tells the user that no other country gets a price.
        QTRY_VERIFY(sheet->canSave());
        QVERIFY(!sheet->noEqualizationsNote().isEmpty());
        QCoro::waitFor(sheet->save());
        QVERIFY(!pricing->editing());
        QCOMPARE(peer().requests("POST", "/v1/subscriptionPrices").size(), 1);

        SubscriptionOffersEditorModel *editor = m_screen->panel()->offers();
        QVERIFY(editor);
        editor->newOfferCode();
        NewOfferSheetModel *offer = editor->sheet();
        offer->setName("Spring");
        QCoro::waitFor(offer->runCreate());
        QCOMPARE(offer->errorOrEmpty(), QString());
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/subscriptionOfferCodes");
        QCOMPARE(posts.size(), 1);
        // With nothing equalized, the offer still has one price, the United States at the base
        // point.
        QCOMPARE(priceTerritories(posts.first()), (QStringList{"USA"}));
    }

    // A create sends the inputs as they were when it started, and can't be cancelled while it
    // runs: edits during the price look-ups change nothing of what is written.
    void createWorksFromItsStartingInputs()
    {
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->newOfferCode();
        NewOfferSheetModel *sheet = editor->sheet();
        QTRY_COMPARE(sheet->points().size(), 2);
        sheet->setName("Three cheap months");
        sheet->chooseModeAt(1); // a discount each period
        // Any mode that isn't free needs a chosen price point, so the name alone is no longer
        // enough.
        QVERIFY(!sheet->canCreate());
        sheet->choosePoint("spp-499");
        // The count starts at one, so two steps up give the three periods checked in the request.
        sheet->stepPeriods(2);
        sheet->setCurrent(true);
        // Holds the price look-up back for 400 ms, so that the create is still running while the
        // edits below are made. It has to be set before `create`.
        m_fixture->delay("GET", "/v1/subscriptionPricePoints/spp-499/equalizations", 400);
        // Connected before the create starts, so that no close request can be missed.
        QSignalSpy closes(sheet, &NewOfferSheetModel::closeRequested);
        sheet->create();
        // Checked with no wait in between: the sheet must be marked as saving by the time `create`
        // returns, or a second click could start another create.
        QVERIFY(sheet->saving());
        QCOMPARE(sheet->createTitle(), QStringLiteral("Creating…"));
        // These three edits would give a free offer named "Changed" without new subscribers. The
        // request checked below must show none of them.
        sheet->chooseModeAt(0);
        sheet->setName("Changed");
        sheet->setNewSubs(false);
        QVERIFY(!sheet->canCancel());
        sheet->cancel();
        // Looked at while the create is still held back, since a finished create closes the sheet
        // as well.
        QCOMPARE(closes.size(), 0);
        QTRY_VERIFY(editor->note());
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/subscriptionOfferCodes");
        QCOMPARE(posts.size(), 1);
        const QJsonObject attributes = attributesOf(posts.first());
        QCOMPARE(attributes["name"].toString(), QStringLiteral("Three cheap months"));
        QCOMPARE(attributes["offerMode"].toString(), QStringLiteral("PAY_AS_YOU_GO"));
        QCOMPARE(attributes["numberOfPeriods"].toInt(), 3);
        QCOMPARE(attributes["customerEligibilities"].toArray(), (QJsonArray{"NEW", "EXPIRED", "EXISTING"}));
        QCOMPARE(pricePoints(posts.first()), (QStringList{"spp-499-JPN", "spp-499-GBR", "spp-499"}));
    }

    void winBackOfferCreated()
    {
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->newWinBack();
        NewOfferSheetModel *sheet = editor->sheet();
        QTRY_COMPARE(sheet->points().size(), 2);
        // Groups don't matter to a win-back offer.
        sheet->setNewSubs(false);
        // With both groups off and the sheet still creatable further down, the test shows that the
        // group check applies to offer codes only.
        sheet->setReturning(false);
        sheet->setName("Come back for 50% off");
        sheet->chooseModeAt(2);
        sheet->choosePoint("spp-999");
        // Steps past a limit stop at it: the paid time can't go below one month.
        sheet->stepPaidMonths(-5);
        // The order of these two steps matters. The maximum is first brought down to one month,
        // and the minimum raised by 30 is then held at that maximum, so the range sent is 1 to 1
        // and never upside down.
        sheet->stepLapsedMax(-20);
        sheet->stepLapsedMin(30);
        sheet->setPromote(false);
        QCOMPARE(sheet->paidLabel(), QStringLiteral("Paid for at least 1 month"));
        QCOMPARE(sheet->lapsedMin(), sheet->lapsedMax());
        QVERIFY(sheet->canCreate());
        QCoro::waitFor(sheet->runCreate());
        // The rig's clock stands at 2031-05-04 10:00 UTC.
        QCOMPARE(editor->noteOrEmpty(),
                 QStringLiteral("Win-back offer created. Apple shows it to eligible people from 2031-05-05."));
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/winBackOffers");
        QCOMPARE(posts.size(), 1);
        const QJsonObject attributes = attributesOf(posts.first());
        QCOMPARE(attributes["referenceName"].toString(), QStringLiteral("Come back for 50% off"));
        // Only the front is compared, because the ending depends on the time of the create.
        QVERIFY(attributes["offerId"].toString().startsWith("come_back_for_50_off_"));
        QCOMPARE(attributes["offerMode"].toString(), QStringLiteral("PAY_UP_FRONT"));
        QCOMPARE(attributes["periodCount"].toInt(), 1);
        QCOMPARE(attributes["customerEligibilityPaidSubscriptionDurationInMonths"].toInt(), 1);
        QCOMPARE(attributes["customerEligibilityTimeSinceLastSubscribedInMonths"].toObject(),
                 (QJsonObject{{"minimum", 1}, {"maximum", 1}}));
        QCOMPARE(attributes["startDate"].toString(), QStringLiteral("2031-05-05"));
        // Optional values that aren't set are left out of the request altogether, not sent as
        // null.
        QVERIFY(!attributes.contains("endDate"));
        QVERIFY(!attributes.contains("customerEligibilityWaitBetweenOffersInMonths"));
        QCOMPARE(attributes["promotionIntent"].toString(), QStringLiteral("NOT_PROMOTED"));
        // Ordered by country name again: Germany, Japan, the United Kingdom, and then the United
        // States at the chosen point.
        QCOMPARE(pricePoints(posts.first()), (QStringList{"spp-999-DEU", "spp-999-JPN", "spp-999-GBR", "spp-999"}));
    }

    // Prices go only where the subscription sells: when that can't be read, nothing is sent.
    void failedAvailabilityReadCreatesNothing()
    {
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->newWinBack();
        NewOfferSheetModel *sheet = editor->sheet();
        QTRY_COMPARE(sheet->points().size(), 2);
        sheet->setName("Come back");
        sheet->chooseModeAt(2);
        sheet->choosePoint("spp-999");
        // Shows that the inputs are complete, so the failure below can only come from the read.
        QVERIFY(sheet->canCreate());
        // Queued only now, after the editor and the points have been read, so that the read made
        // by the create is the one to meet it.
        peer().enqueue("GET", "/v1/subscriptions/sub-1/subscriptionAvailability",
                       FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "Not now."));
        QCoro::waitFor(sheet->runCreate());
        QVERIFY2(sheet->errorOrEmpty().startsWith(QStringLiteral("Couldn't read the countries: ")), qPrintable(sheet->errorOrEmpty()));
        QVERIFY(peer().requests("POST", "/v1/winBackOffers").isEmpty());
    }

    void winBackDatesStayInRange()
    {
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->newWinBack();
        NewOfferSheetModel *sheet = editor->sheet();
        // The earliest start is tomorrow by the rig's clock. Ten steps back from the default leave
        // it where it was.
        sheet->stepStart(-10);
        QCOMPARE(sheet->startText(), QStringLiteral("2031-05-05"));
        sheet->setHasEnd(true);
        // The end stays at least three days after the start: from 2031-05-05 the earliest is
        // 2031-05-08.
        sheet->stepEnd(-100);
        QCOMPARE(sheet->endText(), QStringLiteral("2031-05-08"));
        // A later start carries an end that would come too soon along with it.
        sheet->stepStart(10);
        // The start moved to 2031-05-15, past the old end, so the end follows to three days later.
        QCOMPARE(sheet->endText(), QStringLiteral("2031-05-18"));
    }

    // Single-use codes: the batch, the reads while Apple generates it, the CSV saved unchanged.
    void codesGeneratedAndSaved()
    {
        seedOffers();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        // Keeps the batch unfinished for the first reads, which is what causes the two waits
        // checked below.
        apps().setCodeGeneration(2);
        editor->getCodes("oc-1");
        OfferCodesSheetModel *sheet = editor->codesSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->countLabel().remove(QLatin1Char(',')), QStringLiteral("500 codes"));
        // Three months after the rig's date of 2031-05-04.
        QCOMPARE(sheet->expiresText(), QStringLiteral("Expires 2031-08-04"));
        // The sleeper keeps a record of all waits, so only those added by this run are compared.
        const qsizetype waitsBefore = m_fixture->rig->sleeper.waits().size();
        // The run ends with the codes in hand and a file still to be chosen. Until then the sheet
        // stays busy and can't be closed, because closing would lose the fetched codes.
        QCoro::waitFor(sheet->runNow());
        QVERIFY(sheet->choosingFile());
        QVERIFY(sheet->busy());
        QVERIFY(!sheet->canClose());
        QCOMPARE(m_fixture->rig->sleeper.waits().mid(waitsBefore), (QList<double>{5, 10}));
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/subscriptionOfferCodeOneTimeUseCodes");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(attributesOf(posts.first()),
                 (QJsonObject{{"numberOfCodes", 500}, {"expirationDate", "2031-08-04"}, {"environment", "PRODUCTION"}}));
        QCOMPARE(sheet->suggestedName(), QStringLiteral("Spring promo-codes.csv"));

        QTemporaryDir folder;
        const QString path = folder.filePath("codes.csv");
        sheet->fileChosen(QUrl::fromLocalFile(path));
        // Opened without polling, so `fileChosen` must have written the file by the time it
        // returns; opening a missing file for reading fails.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTRY_COMPARE(sheet->batchList().size(), 1);
        // Compared byte for byte with what the fake served, so a changed line ending or encoding
        // would fail.
        QCOMPARE(file.readAll(), apps().codeValues(sheet->batchList().first().id));
        QCOMPARE(sheet->noteOrEmpty().remove(QLatin1Char(',')), QStringLiteral("Saved 500 codes."));
        QVERIFY(!sheet->busy());

        // Done reads the lists again.
        const qsizetype reads = peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size();
        sheet->close();
        QVERIFY(!editor->codesSheet());
        QTRY_COMPARE(peer().requests("GET", "/v1/subscriptions/sub-1/offerCodes").size(), reads + 1);
    }

    // A batch Apple had not finished is listed, and its codes can be fetched on a later visit.
    void earlierBatchDownloaded()
    {
        seedOffers();
        // Seeded with its own creation date and expiry, both of which must show up in the batch's
        // row.
        apps().addOneTimeUseCodeBatch("oc-1", "batch-1",
                                      QJsonObject{{"numberOfCodes", 1000}, {"expirationDate", "2031-07-01"},
                                                  {"createdDate", "2031-04-01T09:00:00-07:00"}, {"environment", "PRODUCTION"},
                                                  {"active", true}});
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->getCodes("oc-1");
        OfferCodesSheetModel *sheet = editor->codesSheet();
        QTRY_COMPARE(sheet->batches().size(), 1);
        QCOMPARE(sheet->batches().first().detail, QStringLiteral("expires 2031-07-01"));
        // The start of the title holds the count, whose grouping depends on the locale, so only
        // the rest is compared.
        QVERIFY(sheet->batches().first().title.endsWith(" codes · made 2031-04-01"));
        QCoro::waitFor(sheet->downloadNow("batch-1"));
        QVERIFY(sheet->choosingFile());
        QTemporaryDir folder;
        const QString path = folder.filePath("earlier.csv");
        sheet->fileChosen(QUrl::fromLocalFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), apps().codeValues("batch-1"));
        // The comma is removed first, so "1,000 codes" and "1000 codes" both pass.
        QCOMPARE(sheet->noteOrEmpty().remove(QLatin1Char(',')), QStringLiteral("Saved 1000 codes."));
        // Fetching an earlier batch must not generate a new one.
        QCOMPARE(peer().requests("POST", "/v1/subscriptionOfferCodeOneTimeUseCodes").size(), 0);
    }

    void codesStillGenerating()
    {
        seedOffers();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        // Ten is more than the six waits the sheet is willing to make, so the run gives up before
        // the batch is ready.
        apps().setCodeGeneration(10, true);
        editor->getCodes("oc-1");
        OfferCodesSheetModel *sheet = editor->codesSheet();
        QCoro::waitFor(sheet->runNow());
        QCOMPARE(sheet->noteOrEmpty(),
                 QStringLiteral("Apple is still generating the codes. Open this again in a few minutes to download them."));
        QVERIFY(!sheet->choosingFile());
        QVERIFY(!sheet->busy());
        // Each wait is five seconds longer than the one before, and after the sixth, 105 seconds
        // in all, the sheet stops asking.
        QCOMPARE(m_fixture->rig->sleeper.waits().mid(m_fixture->rig->sleeper.waits().size() - 6),
                 (QList<double>{5, 10, 15, 20, 25, 30}));
        // The batch stays on the list for later.
        QTRY_COMPARE(sheet->batchList().size(), 1);
    }

    void sharedCodeCreated()
    {
        seedOffers();
        SubscriptionOffersEditorModel *editor = openEditor();
        QVERIFY(editor);
        editor->getCodes("oc-1");
        OfferCodesSheetModel *sheet = editor->codesSheet();
        // A shared code needs its text first, so the sheet can't run until one is typed.
        sheet->setOneTime(false);
        QVERIFY(!sheet->canRun());
        // One step down from the default of 500 is 100 codes.
        sheet->stepCount(-1);
        QCOMPARE(sheet->count(), 400);
        // Typed in lower case and sent in capitals, which both the note and the request below
        // confirm.
        sheet->setCustom("spring25");
        QVERIFY(sheet->canRun());
        QCoro::waitFor(sheet->runNow());
        QCOMPARE(sheet->noteOrEmpty(),
                 QStringLiteral("“SPRING25” is ready to share. Redeem at https://apps.apple.com/redeem or in the App Store."));
        const QList<RecordedRequest> posts = peer().requests("POST", "/v1/subscriptionOfferCodeCustomCodes");
        QCOMPARE(posts.size(), 1);
        // Unlike a single-use batch, the request for a shared code names no environment; comparing
        // the whole object checks that.
        QCOMPARE(attributesOf(posts.first()),
                 (QJsonObject{{"customCode", "SPRING25"}, {"numberOfCodes", 400}, {"expirationDate", "2031-08-04"}}));
    }

    void customCodeShape_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters and digits") << "SPRING25" << true;
        QTest::newRow("lower case") << "spring" << true;
        // The longest code allowed; together with the 65-character row it pins the limit from both
        // sides.
        QTest::newRow("64 characters") << QString(64, QLatin1Char('A')) << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("65 characters") << QString(65, QLatin1Char('A')) << false;
        QTest::newRow("space") << "SPRING 25" << false;
        QTest::newRow("hyphen") << "SPRING-25" << false;
        QTest::newRow("letter outside A to Z") << "ÉTÉ" << false;
        // A regular expression ending in `$` would accept this one, because `$` also matches
        // before a final line break. The check has to cover the whole string.
        QTest::newRow("trailing line break") << "SPRING\n" << false;
    }
    void customCodeShape()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(OfferCodesSheetModel::validCustomCode(code), valid);
    }

    // The card reads the linked app's grace period and switches it at once; a refused change
    // leaves the card as it was.
    void gracePeriodSwitched()
    {
        const QString appID = *m_fixture->project->ascAppID();
        // Neither a duration nor a renewal type is given, so the values the card shows and sends
        // below come from defaults.
        apps().setGracePeriod(appID, "grace-1", QJsonObject{{"optIn", false}});
        GracePeriodCardModel card;
        card.setApp(m_fixture->app);
        QTRY_VERIFY(card.shown());
        QVERIFY(!card.optIn());
        // Index 1 stands for `SIXTEEN_DAYS`, as the request further down shows.
        QCOMPARE(card.durationIndex(), 1);

        card.switchOptIn(true);
        // Set before `switchOptIn` returns, so the card is already busy while the request is on
        // its way.
        QVERIFY(card.busy());
        QTRY_VERIFY(!card.busy());
        QVERIFY(card.optIn());
        const QList<RecordedRequest> patches = peer().requests("PATCH", "/v1/subscriptionGracePeriods/grace-1");
        QCOMPARE(patches.size(), 1);
        // A switch sends the full set of values, not just the changed one, and the sandbox setting
        // goes on with the main one.
        QCOMPARE(attributesOf(patches.first()), (QJsonObject{{"optIn", true}, {"sandboxOptIn", true},
                                                             {"duration", "SIXTEEN_DAYS"}, {"renewalType", "ALL_RENEWALS"}}));

        peer().enqueue("PATCH", "/v1/subscriptionGracePeriods/grace-1", refusal());
        // Asks for another duration and is refused. The index checked below must still be 1, so
        // the card may not show the new value before the server has accepted it.
        QCoro::waitFor(card.save(true, "TWENTY_EIGHT_DAYS", "ALL_RENEWALS"));
        QVERIFY(card.errorOrEmpty().contains("That can't be changed now."));
        QCOMPARE(card.durationIndex(), 1);
        QVERIFY(card.optIn());

        // Off keeps the duration; the next save clears the sentence.
        card.chooseDurationAt(0);
        QTRY_VERIFY(!card.busy());
        QVERIFY(!card.error());
        // Passes on the duration the card holds now, so the check that follows shows that
        // switching off doesn't reset it.
        QCoro::waitFor(card.save(false, card.grace()->duration, card.grace()->renewalType));
        QCOMPARE(card.grace()->duration, QStringLiteral("THREE_DAYS"));
        QVERIFY(!card.optIn());
    }

    // App Store Connect answers {"data": null} for an app without a grace period: the card shows
    // off, and switching it on reads again, so one made in App Store Connect since is switched.
    void gracePeriodOffWithoutOne()
    {
        const QString path = "/v1/apps/" + *m_fixture->project->ascAppID() + "/subscriptionGracePeriod";
        GracePeriodCardModel card;
        card.setApp(m_fixture->app);
        QTRY_VERIFY(card.shown());
        // Asks the fake for its answer to the recorded request again, to make sure the test really
        // starts from a null `data` and not from an error.
        const ScriptedAnswer none = apps().answer(peer().requests("GET", path).first());
        QCOMPARE(QJsonDocument::fromJson(none.body).object().value("data"), QJsonValue(QJsonValue::Null));
        QVERIFY(!card.optIn());
        QCOMPARE(card.error(), std::nullopt);

        card.switchOptIn(true);
        QTRY_VERIFY(!card.busy());
        // The second read still finds nothing, so the card explains why it can't switch and stays
        // off. That read is the second GET counted below.
        QCOMPARE(card.errorOrEmpty(), GracePeriodCardModel::noneToChange());
        QVERIFY(!card.optIn());
        QCOMPARE(peer().requests("GET", path).size(), 2);

        // Created behind the card's back: the card still believes there is none, and only another
        // read can find it.
        apps().setGracePeriod(*m_fixture->project->ascAppID(), "grace-1",
                              QJsonObject{{"optIn", false}, {"duration", "THREE_DAYS"}, {"renewalType", "PAID_TO_PAID_ONLY"}});
        card.switchOptIn(true);
        QTRY_VERIFY(!card.busy());
        QCOMPARE(card.error(), std::nullopt);
        QVERIFY(card.optIn());
        const QList<RecordedRequest> patches = peer().requests("PATCH", "/v1/subscriptionGracePeriods/grace-1");
        QCOMPARE(patches.size(), 1);
        // The duration and renewal type come from the grace period just read. Had the card sent
        // its defaults, this would say `SIXTEEN_DAYS` and `ALL_RENEWALS`.
        QCOMPARE(attributesOf(patches.first()), (QJsonObject{{"optIn", true}, {"sandboxOptIn", true},
                                                             {"duration", "THREE_DAYS"}, {"renewalType", "PAID_TO_PAID_ONLY"}}));
    }

    // A read that fails draws nothing and sends nothing.
    void gracePeriodCardStaysEmptyWhenTheReadFails()
    {
        const QString path = "/v1/apps/" + *m_fixture->project->ascAppID() + "/subscriptionGracePeriod";
        // Queued before `setApp`, which starts the read.
        peer().enqueue("GET", path, FakeAppStoreConnect::errorDocument(403, "FORBIDDEN_ERROR", "Forbidden", "No."));
        GracePeriodCardModel card;
        card.setApp(m_fixture->app);
        QTRY_VERIFY(!peer().requests("GET", path).isEmpty());
        // A failed read changes nothing that could be polled for, so the test waits for the
        // request to arrive and then gives the answer a moment to be handled.
        QTest::qWait(50);
        QVERIFY(!card.shown());
        card.switchOptIn(true);
        QCOMPARE(peer().requests("PATCH", "/v1/subscriptionGracePeriods/grace-1").size(), 0);
    }
};

// Supplies `main`, which runs the private slots as tests. The class is declared in a source file,
// so its generated meta-object code has to be included below it.
QTEST_MAIN(TestSubscriptionOffers)
#include "tst_suboffers.moc"
