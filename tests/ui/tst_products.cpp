/*
 * Drives the product models as the user interface would and checks two things: what they show, and
 * which requests reached the fixture's peer. A test opens a CommerceScreenModel on the fixture's
 * app, waits until its panel has read the product, then acts on the panel, price sheet or country
 * picker. Reads finish through the event loop, so their results are awaited, while a check placed
 * right after a call sees the state before any answer. Prepared refusals and delays go to the peer
 * before the step that triggers the request. The fixture is rebuilt for every test function and
 * holds the app the models point to.
 */
#include "ProductsFixture.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/CommerceScreenModel.h"
#include "products/CountryPickerModel.h"
#include "products/PriceSheetModel.h"
#include "products/ProductCountriesModel.h"
#include "products/ProductPricingModel.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every request of the peer with this method and path.
qsizetype sent(const FakeAppStoreConnect &peer, const QByteArray &method, const QString &path)
{
    // Tests that look for a repeated read take this count before an action and compare it
    // afterwards, so reads made while the screen opened don't matter.
    return peer.requests(method, path).size();
}

} // namespace

// The products screen, the product panel and its price and availability editors against the
// loopback App Store Connect.
class TestProducts : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;

    // The screen with its panel on the product, once the panel has read it.
    std::unique_ptr<CommerceScreenModel> openScreen(const QString &itemID = {})
    {
        // The caller owns the screen, while the tests keep plain references and pointers to its
        // panel, sheet and picker. The returned pointer must therefore stay in scope until the
        // last of them is used.
        auto screen = std::make_unique<CommerceScreenModel>();
        // With the app set, the panel already settles on the first stored product, iap-1; select()
        // then moves it. A test that opens with sub-1 therefore passes through iap-1 first.
        screen->setApp(m_fixture->app);
        // An empty ID leaves the panel on the product the screen picks by itself.
        if (!itemID.isEmpty())
            screen->select(itemID);
        return screen;
    }
    // True once the panel has finished reading this very product. The item's ID changes as soon as
    // a product is selected, while its detail is still on the way, so the ID alone proves nothing
    // about what the panel shows.
    static bool loaded(const CommerceDetailPanelModel &panel, const QString &itemID)
    {
        // loading() has to be over as well, so a panel in the middle of reading the product again
        // doesn't count as loaded.
        return panel.item().id == itemID && panel.hasDetail() && !panel.loading();
    }
    // The price sheet of the panel's item once its detail is read; none when it does not open.
    static PriceSheetModel *openPriceSheet(CommerceDetailPanelModel &panel, const QString &itemID)
    {
        // qWaitFor keeps the event loop running until the condition holds or its timeout passes.
        // The QTRY macros can't be used here because they leave the function with a plain return,
        // and this one returns a pointer.
        if (!QTest::qWaitFor([&] { return loaded(panel, itemID); }))
            return nullptr;
        // sheet() is read only after edit() has opened it. Callers check the pointer with QVERIFY
        // before using it, because null also stands for a detail that didn't arrive in time.
        panel.pricing()->edit();
        return panel.pricing()->sheet();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and before every row of a data-driven one, so
    // requests, queued answers and edits don't carry over from one to the next.
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        // When seeding fails here, Qt Test skips the test function instead of running it on a
        // half-filled fixture.
        QVERIFY(m_fixture->seed());
    }
    // Runs after every test function, so a violation the peer recorded fails a test even when its
    // own checks passed.
    void cleanup()
    {
        // The pointers are tested first because cleanup must also cope with a fixture that was
        // never fully set up.
        if (m_fixture && m_fixture->peer)
            QCOMPARE(m_fixture->peer->violations(), QStringList());
        // The screen and models of the test were locals and are gone by now, so the app they
        // pointed to can go last.
        m_fixture.reset();
    }

    // Follows one panel from the first product to the second: iap-1 is complete and ready, sub-1
    // lacks nearly everything, so both ends of the panel's display are covered.
    void screenListsTheImportedProducts()
    {
        auto screen = openScreen();
        QVERIFY(screen->available());
        // The heading counts both groups together: one subscription and one one-time product make
        // 2.
        QCOMPARE(screen->eyebrow(), QStringLiteral("In-app purchases · 2 products"));
        QCOMPARE(screen->title(), QStringLiteral("Every product, and what it still needs."));
        QCOMPARE(screen->planButtonTitle(), QStringLiteral("Set up my purchases →"));
        const QList<ProductRow> subscriptions = screen->subscriptionRows();
        QCOMPARE(subscriptions.size(), 1);
        QCOMPARE(subscriptions.first().icon, QStringLiteral("↻"));
        QCOMPARE(subscriptions.first().detail, QStringLiteral("pro.monthly · one month"));
        QCOMPARE(subscriptions.first().chip, QStringLiteral("Missing Metadata"));
        QCOMPARE(subscriptions.first().chipTone, QStringLiteral("danger"));
        const QList<ProductRow> oneTime = screen->oneTimeRows();
        QCOMPARE(oneTime.size(), 1);
        QCOMPARE(oneTime.first().icon, QStringLiteral("●"));
        QCOMPARE(oneTime.first().chip, QStringLiteral("Ready to Submit"));
        // Until a row is picked the panel shows the first stored product and no row is highlighted.
        QVERIFY(!oneTime.first().selected);

        CommerceDetailPanelModel &panel = *screen->panel();
        QCOMPARE(panel.item().id, QStringLiteral("iap-1"));
        // Checked before the event loop runs again, while the read of the detail is still pending.
        QVERIFY(panel.showsProgress());
        QTRY_VERIFY(loaded(panel, "iap-1"));
        QCOMPARE(panel.cardKind(), QStringLiteral("ready"));
        QCOMPARE(panel.localizations().first().title, QStringLiteral("en-US · Gem Pack"));
        QCOMPARE(panel.sizeBadge(), QStringLiteral("1290×2796"));
        QCOMPARE(panel.pricing()->priceText(), QStringLiteral("0.99 USD"));
        QCOMPARE(panel.pricing()->caption(), QStringLiteral("US price; App Store Connect converts the rest."));
        // Availability has its own wait because loaded() covers the detail only; the countries
        // come from a separate read.
        QTRY_VERIFY(panel.countries()->known());
        QCOMPARE(panel.countries()->summary(), QStringLiteral("3 of 175"));
        QVERIFY(panel.countries()->canEdit());

        screen->select("sub-1");
        QVERIFY(screen->subscriptionRows().first().selected);
        // The panel is one object that changes its item, so the reference taken above stays good
        // after another row is selected.
        QTRY_VERIFY(loaded(panel, "sub-1"));
        QCOMPARE(panel.cardKind(), QStringLiteral("missing"));
        // One of the four is the availability; savedCountriesLeaveWhatAppleStillNeeds() sees the
        // number fall to 3 once it is saved.
        QCOMPARE(panel.missing().size(), 4);
        QCOMPARE(panel.pricing()->priceText(), QStringLiteral("Not set"));
        QCOMPARE(panel.pricing()->buttonTitle(), QStringLiteral("Set price…"));
        // Without a price there is no note at all, rather than an empty one: currentNote() is an
        // optional.
        QVERIFY(!panel.pricing()->currentNote());
        QVERIFY(panel.showsDelete());
        QCOMPARE(panel.websiteURL(), QUrl("https://appstoreconnect.apple.com/apps/6450000000/distribution/subscriptions"));
    }

    // The availability read of one product never shows for the next: the next starts unset with
    // new countries on, whatever the previous one had.
    void availabilityStartsAfreshForEachProduct()
    {
        auto screen = openScreen();
        ProductCountriesModel &countries = *screen->panel()->countries();
        // The test needs iap-1's answer in place first. It has new countries switched off, the
        // opposite of the default, so a value left over from it would show after the switch.
        QTRY_VERIFY(countries.known());
        QVERIFY(!countries.newTerritories());
        screen->select("sub-1");
        // Read straight after select() with no wait: the old availability has to be gone at once,
        // not when the next answer arrives.
        QVERIFY(!countries.known());
        QVERIFY(countries.newTerritories());
        // An unset product proposes all 175 countries, yet known() stays false: the selection is a
        // proposal and not something App Store Connect holds.
        QTRY_COMPARE(countries.selected().size(), 175);
        QVERIFY(!countries.known());
        QCOMPARE(countries.summary(), QStringLiteral("Not set yet (required before review)"));
    }

    // A failed availability read is not "no availability": the row says so, proposes no country
    // and cannot be edited, so no save can put the product on sale everywhere; a read that
    // succeeds brings the row back.
    void failedAvailabilityReadSendsNothing()
    {
        // Queued before the screen opens because opening it starts the availability read. The
        // prepared answer serves one request, so a later read gets the seeded one.
        m_fixture->peer->enqueue("GET", "/v2/inAppPurchases/iap-1/inAppPurchaseAvailability",
                                 FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "Not now."));
        auto screen = openScreen();
        ProductCountriesModel &countries = *screen->panel()->countries();
        QTRY_VERIFY(countries.failed());
        // The summary is passed along as the failure message, so a mismatch prints the sentence
        // that was shown.
        QVERIFY2(countries.summary().startsWith(QStringLiteral("Couldn't read the countries: ")),
                 qPrintable(countries.summary()));
        // An empty selection tells a failed read from an unset product, which would have 175
        // countries selected here.
        QVERIFY(countries.selected().isEmpty());
        QVERIFY(!countries.known());
        QVERIFY(!countries.canEdit());
        // edit() is called although canEdit() is false, to show that the model itself refuses and
        // doesn't rely on a disabled button.
        countries.edit();
        QVERIFY(!countries.editing());
        QCOMPARE(m_fixture->peer->requests("POST", "/v1/inAppPurchaseAvailabilities").size(), 0);

        // The queued refusal is used up, so this read gets the seeded availability of three
        // countries.
        countries.retry();
        QTRY_VERIFY(countries.known());
        QVERIFY(!countries.failed());
        QCOMPARE(countries.summary(), QStringLiteral("3 of 175"));
        QVERIFY(countries.canEdit());
    }

    // Cancel drops the picker's edits; Save sends them and only then does the row show them.
    void countryPickerEditsACopy()
    {
        auto screen = openScreen();
        ProductCountriesModel &countries = *screen->panel()->countries();
        QTRY_VERIFY(countries.known());
        countries.edit();
        CountryPickerModel *picker = countries.picker();
        QVERIFY(picker);
        QCOMPARE(picker->title(), QStringLiteral("Countries for Gem Pack"));
        QCOMPARE(picker->countText(), QStringLiteral("3 of 175"));
        // USA is among the three countries, so toggling takes it out: 3 − 1 = 2.
        picker->toggle("USA");
        picker->setNewTerritories(true);
        QCOMPARE(picker->countText(), QStringLiteral("2 of 175"));
        // The picker held its own copy, so dropping it leaves the row at 3 although the picker
        // showed 2.
        picker->cancel();
        QVERIFY(!countries.editing());
        QCOMPARE(countries.summary(), QStringLiteral("3 of 175"));

        countries.edit();
        // The picker is fetched again after edit(); the pointer from before cancel() is not used
        // any more. Its count of 3 shows that the cancelled toggle was not kept.
        picker = countries.picker();
        QCOMPARE(picker->countText(), QStringLiteral("3 of 175"));
        // The search ignores case: “us” finds USA and AUS, while neither GBR nor United Kingdom
        // contains it.
        picker->setSearch("us");
        QStringList shown;
        for (const CountryRow &row : picker->rows())
            shown.append(row.id);
        QVERIFY(shown.contains("USA"));
        QVERIFY(shown.contains("AUS"));
        QVERIFY(!shown.contains("GBR"));
        // FRA doesn't match the search that is still set, yet it can be toggled. The search
        // narrows the rows shown and not the selection, so the count becomes 3 + 1 = 4.
        picker->toggle("FRA");
        QCOMPARE(picker->saveTitle(), QStringLiteral("Save 4 countries"));
        // The spy has to be in place before save(), because the signal comes while the save is
        // running.
        QSignalSpy closed(picker, &CountryPickerModel::closeRequested);
        // waitFor runs the event loop until the coroutine is finished, so the checks below need no
        // further waiting.
        QCoro::waitFor(picker->save());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(countries.summary(), QStringLiteral("4 of 175"));
        QVERIFY(countries.selected().contains("FRA"));
        const QList<RecordedRequest> posts = m_fixture->peer->requests("POST", "/v1/inAppPurchaseAvailabilities");
        // One request carries the whole selection, and the cancelled round before it sent none.
        QCOMPARE(posts.size(), 1);
        QVERIFY(posts.first().body.contains("FRA"));
    }

    // Countries App Store Connect took are no longer among what Apple still needs.
    void savedCountriesLeaveWhatAppleStillNeeds()
    {
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        QTRY_VERIFY(loaded(panel, "sub-1"));
        const QString availability = QStringLiteral("Availability (which countries)");
        QVERIFY(panel.missing().contains(availability));
        ProductCountriesModel &countries = *panel.countries();
        // The picker starts from the row's selection, so the proposal of 175 countries has to be
        // there before it opens.
        QTRY_COMPARE(countries.selected().size(), 175);
        countries.edit();
        QCoro::waitFor(countries.picker()->save());
        QCOMPARE(m_fixture->peer->requests("POST", "/v1/subscriptionAvailabilities").size(), 1);
        // Both conditions are awaited together, because the list of what is missing is right only
        // once the panel has read the product again after the save.
        QTRY_VERIFY(loaded(panel, "sub-1") && !panel.missing().contains(availability));
        // Only the availability has gone from the list: 4 − 1 = 3.
        QCOMPARE(panel.missing().size(), 3);
    }

    // A refused availability keeps the picker open with the sentence and the row as it was.
    void refusedAvailabilityKeepsThePickerOpen()
    {
        auto screen = openScreen();
        ProductCountriesModel &countries = *screen->panel()->countries();
        QTRY_VERIFY(countries.known());
        countries.edit();
        CountryPickerModel *picker = countries.picker();
        picker->selectNone();
        // An empty selection can't be saved, so the picker never sends an availability without
        // countries from here.
        QVERIFY(!picker->canSave());
        picker->selectAll();
        // Queued just before the save, so that this request is the one refused.
        m_fixture->peer->enqueue("POST", "/v1/inAppPurchaseAvailabilities",
                                 FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "Territories are locked."));
        QCoro::waitFor(picker->save());
        QVERIFY(countries.editing());
        // The pointer is still good because a refusal leaves the picker open; error() is an
        // optional and is set here.
        QVERIFY(picker->error()->contains("Territories are locked."));
        // The picker now has 175 countries selected, but the row keeps the last saved 3.
        QCOMPARE(countries.summary(), QStringLiteral("3 of 175"));
    }

    // The subscription's new price goes to the base country and the two previewed ones: three
    // requests of 175 territories; the panel reads the product again and the sheet closes.
    void subscriptionPriceGoesToThePreviewedTerritories()
    {
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        PriceSheetModel *sheet = openPriceSheet(panel, "sub-1");
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("Price for Pro Monthly"));
        QVERIFY(sheet->explainsPerCountry());
        // openPriceSheet() returns right after edit(), before the points can arrive, so the
        // placeholder can still be seen.
        QCOMPARE(sheet->priceLabels().first(), QStringLiteral("Loading…"));
        QTRY_COMPARE(sheet->points().size(), 2);
        // The first label is a prompt and not a price, so label n belongs to point n − 1: “4.99”
        // is label 1 and point 0.
        QCOMPARE(sheet->priceLabels(), QStringList({"Choose", "4.99", "9.99"}));
        QVERIFY(!sheet->canSave());
        sheet->choosePoint("spp-499");
        // Saving needs the preview as well as the chosen point, because the preview says which
        // other countries get a price.
        QTRY_COMPARE(sheet->preview().size(), 2);
        QVERIFY(sheet->canSave());
        QCOMPARE(sheet->saveTitle(), QStringLiteral("Save 4.99 in United States…"));
        QCOMPARE(sheet->confirmation().message,
                 QStringLiteral("Customers pay 4.99 in United States and the equivalents above everywhere else, starting now."));
        // Taken before the save, so that only reads caused by it count in the comparison below.
        const qsizetype reads = sent(*m_fixture->peer, "GET", "/v1/subscriptions/sub-1");
        QSignalSpy closed(sheet, &PriceSheetModel::closeRequested);
        QCoro::waitFor(sheet->save());
        QCOMPARE(closed.size(), 1);
        const QList<RecordedRequest> posts = m_fixture->peer->requests("POST", "/v1/subscriptionPrices");
        // One request for the base country plus one for each of the two previewed: 1 + 2 = 3.
        QCOMPARE(posts.size(), 3);
        QStringList territories;
        for (const RecordedRequest &post : posts) {
            // The territory sits in the JSON:API relationship of the request: data, relationships,
            // territory, data, id. A missing step gives an empty string and fails the comparison
            // below instead of crashing.
            const QJsonObject data = QJsonDocument::fromJson(post.body).object().value("data").toObject();
            territories.append(data.value("relationships").toObject().value("territory").toObject()
                                   .value("data").toObject().value("id").toString());
        }
        // Sorted so that the test doesn't depend on the order in which the requests arrive.
        territories.sort();
        QCOMPARE(territories, QStringList({"GBR", "JPN", "USA"}));
        // More reads than before is enough; how many the refresh takes is left open.
        QVERIFY(sent(*m_fixture->peer, "GET", "/v1/subscriptions/sub-1") > reads);
        QVERIFY(!panel.pricing()->editing());
    }

    // Some territories refused: the others stay saved, the product is read again, and the sheet
    // says how many went through.
    void partlyRefusedSubscriptionPriceSaysHowMany()
    {
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        PriceSheetModel *sheet = openPriceSheet(panel, "sub-1");
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->points().size(), 2);
        sheet->choosePoint("spp-999");
        // This point has three equivalents, so with the base country four requests will go out.
        QTRY_COMPARE(sheet->preview().size(), 3);
        // A single refusal is queued for four requests: the first to arrive is refused and the
        // other three get the normal answer, whichever country they are for.
        m_fixture->peer->enqueue("POST", "/v1/subscriptionPrices",
                                 FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "Price point is not available."));
        QCoro::waitFor(sheet->save());
        // Unlike a full success, a partial one leaves the sheet open, since its error sentence has
        // to be read there.
        QVERIFY(panel.pricing()->editing());
        QVERIFY(sheet->error()->startsWith("3 of 4 countries saved. First problem: "));
        QVERIFY(!sheet->isSaving());
        // The sheet is ready for another attempt, with the chosen point and its preview still in
        // place.
        QVERIFY(sheet->canSave());
    }

    // The points of the first base country come after those of the one chosen next: dropped.
    void latePointsOfAnEarlierBaseAreDropped()
    {
        // The condition limits the delay to points asked for with USA as territory, so the answer
        // for GBR overtakes it.
        m_fixture->delay("GET", "/v1/subscriptions/sub-1/pricePoints", 600,
                         [](const RecordedRequest &request) { return request.queryValue("filter[territory]") == "USA"; });
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        PriceSheetModel *sheet = openPriceSheet(panel, "sub-1");
        QVERIFY(sheet);
        // Chosen while the USA read is still waiting, which is the overlap this test needs.
        sheet->chooseBase("GBR");
        // GBR has one point and USA two, so the size alone tells whose answer was taken.
        QTRY_COMPARE(sheet->points().size(), 1);
        QVERIFY(!sheet->loading());
        // 900 ms goes past the 600 ms delay, so the late answer has had time to arrive before the
        // checks. Without the wait they would pass even if it were still to come.
        QTest::qWait(900);
        QCOMPARE(sheet->base(), QStringLiteral("GBR"));
        QCOMPARE(sheet->points(), (QList<PricePoint>{{"spp-gb", "3.99", "2.79"}}));
        QVERIFY(!sheet->error());
    }

    // A preview that arrives for a point no longer chosen is dropped, and a preview of another
    // point is never saved with the chosen one.
    void latePreviewOfAnEarlierPointIsDropped()
    {
        // Only the equivalents of spp-999 are held back; those of spp-499 arrive at once.
        m_fixture->delay("GET", "/v1/subscriptionPricePoints/spp-999/equalizations", 600);
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        PriceSheetModel *sheet = openPriceSheet(panel, "sub-1");
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->points().size(), 2);
        sheet->choosePoint("spp-499");
        QTRY_COMPARE(sheet->preview().size(), 2);
        sheet->choosePoint("spp-999");
        // The 4.99 preview still shows, but it is not the chosen point's.
        QCOMPARE(sheet->preview().size(), 2);
        // What counts is which point the preview belongs to, not that one is present. Saving now
        // would send spp-999 with the equivalents of spp-499.
        QVERIFY(!sheet->canSave());
        sheet->choosePoint("spp-499");
        QTRY_VERIFY(sheet->canSave());
        // Outlasts the delay, so the preview of spp-999 has had its chance to arrive.
        QTest::qWait(900);
        // Two rows belong to spp-499; spp-999 would bring three, as
        // partlyRefusedSubscriptionPriceSaysHowMany() shows.
        QCOMPARE(sheet->preview().size(), 2);
        QCOMPARE(sheet->pointID(), QStringLiteral("spp-499"));
        QVERIFY(sheet->canSave());
    }

    // A read of the first product that ends after the second was picked never replaces the
    // second's detail, so its screenshot can't be the one an upload replaces.
    void lateDetailOfAnotherProductIsDropped()
    {
        // Set up before the screen opens, because opening it starts the read of iap-1.
        m_fixture->delay("GET", "/v2/inAppPurchases/iap-1", 600);
        auto screen = openScreen();
        CommerceDetailPanelModel &panel = *screen->panel();
        QCOMPARE(panel.item().id, QStringLiteral("iap-1"));
        // The read of iap-1 is still held back here, so its answer comes when the panel already
        // stands on sub-1.
        screen->select("sub-1");
        QTRY_VERIFY(loaded(panel, "sub-1"));
        QTest::qWait(900);
        QCOMPARE(panel.item().id, QStringLiteral("sub-1"));
        // iap-1 has a screenshot and a localization and sub-1 has neither, so anything left of the
        // late detail would show in these two checks.
        QVERIFY(!panel.hasShot());
        QVERIFY(panel.localizations().isEmpty());
        QVERIFY(!panel.error());
    }

    // Submit, then delete the other product: each is confirmed with the product named, goes to
    // App Store Connect, and is followed by a re-import that the screen shows.
    void submitThenDelete()
    {
        auto screen = openScreen();
        CommerceDetailPanelModel &panel = *screen->panel();
        QTRY_VERIFY(loaded(panel, "iap-1"));
        // Raising prepares the confirmation and sends nothing; the request goes out with
        // perform().
        panel.raiseSubmit();
        Confirmation confirmation = panel.confirmation();
        QCOMPARE(confirmation.title, QStringLiteral("Update “Gem Pack” in App Store Connect?"));
        QCOMPARE(confirmation.confirmTitle, QStringLiteral("Submit gems.small for review"));
        QCOMPARE(confirmation.message, QStringLiteral("Apple reviews the product. You can't edit it while it's in review."));
        QVERIFY(!confirmation.destructive);
        // Reading the app is taken as the sign of an import, so the count before the submission is
        // kept for comparison.
        const qsizetype imports = sent(*m_fixture->peer, "GET", "/v1/apps/6450000000");
        // perform() takes in the request, the import and the refresh, so the panel is no longer
        // working or confirming when it returns.
        QCoro::waitFor(panel.perform(CommerceDetailPanelModel::Action::submit));
        QCOMPARE(sent(*m_fixture->peer, "POST", "/v1/inAppPurchaseSubmissions"), 1);
        QCOMPARE(panel.message(), std::optional<QString>("Submitted gems.small for review."));
        QVERIFY(!panel.working());
        QVERIFY(!panel.confirming());
        QVERIFY(sent(*m_fixture->peer, "GET", "/v1/apps/6450000000") > imports);

        screen->select("sub-1");
        QTRY_VERIFY(loaded(panel, "sub-1"));
        panel.raiseDelete();
        confirmation = panel.confirmation();
        QCOMPARE(confirmation.title, QStringLiteral("Delete “Pro Monthly” from App Store Connect?"));
        QCOMPARE(confirmation.confirmTitle, QStringLiteral("Delete pro.monthly"));
        QVERIFY(confirmation.destructive);
        QCoro::waitFor(panel.perform(CommerceDetailPanelModel::Action::deleteProduct));
        QCOMPARE(sent(*m_fixture->peer, "DELETE", "/v1/subscriptions/sub-1"), 1);
        // Needs no wait because the import is part of perform().
        QVERIFY(screen->subscriptionRows().isEmpty());
        QCOMPARE(screen->eyebrow(), QStringLiteral("In-app purchases · 1 product"));
        // The selected product no longer exists, so the panel falls back to the first one stored.
        QCOMPARE(panel.item().id, QStringLiteral("iap-1"));
        // The submission's sentence stays; deleting has none of its own.
        QCOMPARE(panel.message(), std::optional<QString>("Submitted gems.small for review."));
    }

    // A refused action shows its sentence under the earlier success, reads nothing and keeps the
    // typed name.
    void refusedActionKeepsTheEdits()
    {
        auto screen = openScreen();
        CommerceDetailPanelModel &panel = *screen->panel();
        QTRY_VERIFY(loaded(panel, "iap-1"));
        // Nothing has been edited yet, so there is nothing to save.
        QVERIFY(!panel.canSaveReference());
        // Even a single space makes the note differ from the stored one and counts as an edit.
        panel.setEditNote(QStringLiteral(" "));
        QVERIFY(panel.canSaveReference());
        // Taking the note back to empty leaves the name as the one change, which the request is
        // checked for below.
        panel.setEditNote({});
        panel.setEditName(QStringLiteral("Gem Pack Small"));
        QCoro::waitFor(panel.perform(CommerceDetailPanelModel::Action::save));
        QCOMPARE(panel.message(), std::optional<QString>("Updated gems.small."));
        const RecordedRequest patch = m_fixture->peer->requests("PATCH", "/v2/inAppPurchases/iap-1").last();
        const QJsonObject attributes =
            QJsonDocument::fromJson(patch.body).object().value("data").toObject().value("attributes").toObject();
        QCOMPARE(attributes.value("name").toString(), QStringLiteral("Gem Pack Small"));
        // A field that wasn't changed is left out of the request altogether instead of being sent
        // empty.
        QVERIFY(!attributes.contains("reviewNote"));

        // Puts the editor on an existing localization, which makes the action a PATCH of iloc-1
        // rather than an addition.
        panel.editLocalization("iloc-1");
        QCOMPARE(panel.localizationButtonTitle(), QStringLiteral("Save changes"));
        panel.setLocName(QStringLiteral("Gems"));
        m_fixture->peer->enqueue("PATCH", "/v1/inAppPurchaseLocalizations/iloc-1",
                                 FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope", "The name is taken."));
        // The save above has already read the product again, so the count starts after that.
        const qsizetype reads = sent(*m_fixture->peer, "GET", "/v2/inAppPurchases/iap-1");
        QCoro::waitFor(panel.perform(CommerceDetailPanelModel::Action::localization));
        QVERIFY(panel.error()->contains("The name is taken."));
        QCOMPARE(panel.message(), std::optional<QString>("Updated gems.small."));
        QVERIFY(panel.editingLocalization());
        QCOMPARE(panel.locName(), QStringLiteral("Gems"));
        // Exactly the same number: a refused action must not read the product again, since fresh
        // detail could overwrite what was typed.
        QCOMPARE(sent(*m_fixture->peer, "GET", "/v2/inAppPurchases/iap-1"), reads);
        QVERIFY(!panel.working());
    }

    // An image of an exact size is raised for upload at once and replaces the loaded screenshot;
    // any other goes to the fit sheet; an unreadable file only says so.
    void reviewScreenshot()
    {
        auto screen = openScreen();
        CommerceDetailPanelModel &panel = *screen->panel();
        QTRY_VERIFY(loaded(panel, "iap-1"));
        // Builds the PNG in memory, so the size is the one thing that differs between the images.
        // The fill matters because a new QImage has undefined pixels.
        const auto png = [](int width, int height) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        // 1000×1000 is not an accepted size, so the image goes to fitting and nothing is raised
        // for upload.
        panel.takeShot(png(1000, 1000));
        QVERIFY(panel.fittingShown());
        QVERIFY(!panel.confirming());
        panel.fitCancelled();
        QVERIFY(!panel.fittingShown());

        const QByteArray exact = png(1290, 2796);
        panel.takeShot(exact);
        // The bytes are kept as they came: an image that already fits isn't encoded again.
        QCOMPARE(panel.pendingShot(), std::optional<QByteArray>(exact));
        QCOMPARE(panel.confirmation().confirmTitle, QStringLiteral("Upload review screenshot"));
        QCoro::waitFor(panel.perform(CommerceDetailPanelModel::Action::screenshot));
        QCOMPARE(panel.message(), std::optional<QString>("Review screenshot uploaded. Apple processes it in a minute or two."));
        // The loaded detail already has shot-1, so the upload also deletes it; this is why the
        // test waits for the detail first.
        QCOMPARE(sent(*m_fixture->peer, "DELETE", "/v1/inAppPurchaseAppStoreReviewScreenshots/shot-1"), 1);
        const QList<RecordedRequest> reserved =
            m_fixture->peer->requests("POST", "/v1/inAppPurchaseAppStoreReviewScreenshots");
        QCOMPARE(reserved.size(), 1);
        QVERIFY(reserved.first().body.contains("review-screenshot.png"));

        // The test never writes a file of this name, so reading it fails.
        panel.shotChosen(QUrl::fromLocalFile(m_fixture->rig->dir().filePath("gone.png")));
        QCOMPARE(panel.error(), std::optional<QString>("Couldn't read that file."));
    }

    // A product without a localization gets one in the project's primary locale.
    void addingALocalization()
    {
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        QTRY_VERIFY(loaded(panel, "sub-1"));
        // The editor is open without being asked for, because the product has no localization to
        // list.
        QVERIFY(panel.editorShown());
        QVERIFY(!panel.editingLocalization());
        QCOMPARE(panel.localizationButtonTitle(), QStringLiteral("Add en-US"));
        panel.setLocName(QStringLiteral("Pro"));
        panel.setLocDescription(QStringLiteral("Every feature, every month"));
        panel.raiseLocalization();
        QCOMPARE(panel.confirmation().confirmTitle, QStringLiteral("Add en-US localization"));
        QCoro::waitFor(panel.perform(CommerceDetailPanelModel::Action::localization));
        QCOMPARE(panel.message(), std::optional<QString>("Added the en-US localization."));
        QCOMPARE(sent(*m_fixture->peer, "POST", "/v1/subscriptionLocalizations"), 1);
        // The product is read again after the addition; now that a localization exists, the editor
        // closes by itself.
        QCOMPARE(panel.localizations().size(), 1);
        QVERIFY(!panel.editorShown());
    }

    // Qt Test pairs this with localizationLimits() by its name. The values of a row must follow
    // the order in which the columns are added.
    void localizationLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("canSend");
        // The limits are inclusive: 30 and 45 characters still pass, and the next two rows go one
        // over each.
        QTest::newRow("exactly at both limits") << QString(30, 'n') << QString(45, 'd') << "30/30 · 45/45" << false << true;
        QTest::newRow("a name too long") << QString(31, 'n') << QString() << "31/30 · 0/45" << true << false;
        QTest::newRow("a description too long") << "Gems" << QString(46, 'd') << "4/30 · 46/45" << true << false;
        // Characters are counted as a reader sees them. A thumb with a skin tone is two code
        // points and four UTF-16 units, so this QString has size 120 but counts as 30.
        QTest::newRow("thirty emoji are thirty") << QString("👍🏽").repeated(30) << QString() << "30/30 · 0/45" << false << true;
        // Nothing is over its limit, yet it can't be sent: a name is required, while the row above
        // shows that the description may be empty.
        QTest::newRow("no name") << QString() << "Some" << "0/30 · 4/45" << false << false;
    }

    // Runs once per row, with its own init() and cleanup(). QFETCH finds a column by its name, and
    // the type has to match the one declared for it.
    void localizationLimits()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, counter);
        QFETCH(bool, over);
        QFETCH(bool, canSend);
        auto screen = openScreen();
        CommerceDetailPanelModel &panel = *screen->panel();
        // The texts are typed without waiting for the detail, since the counter depends on the two
        // fields alone.
        panel.setLocName(name);
        panel.setLocDescription(description);
        QCOMPARE(panel.counter(), counter);
        QCOMPARE(panel.counterOver(), over);
        QCOMPARE(panel.canSendLocalization(), canSend);
    }

    // A one-time product named like a trial gets the notice; a subscription never does.
    void trialNotice()
    {
        auto screen = openScreen();
        CommerceDetailPanelModel &panel = *screen->panel();
        QTRY_VERIFY(loaded(panel, "iap-1"));
        QVERIFY(panel.trialNotice().isEmpty());
        // A copy is changed, so the product stored in the project stays as it was.
        ImportedListing::CommerceItem item = panel.item();
        // Upper case on purpose of the check: the word is found in the product ID whatever its
        // case.
        item.productID = QStringLiteral("gems.TRIAL");
        panel.setItem(item, m_fixture->project);
        QVERIFY(panel.trialNotice().startsWith("Heads-up: this is a one-time purchase named “trial”."));
        // The product ID still contains the word; the kind alone takes the notice away.
        item.kind = QStringLiteral("AUTO_RENEWABLE");
        panel.setItem(item, m_fixture->project);
        QVERIFY(panel.trialNotice().isEmpty());
    }

    // An in-app purchase priced only in another territory is named by that territory.
    void priceOfAnotherTerritoryIsNamed()
    {
        // The pricing model is used on its own here, with a detail made by hand, so no request is
        // needed.
        ProductPricingModel pricing;
        pricing.setApp(m_fixture->app);
        const ImportedListing::CommerceItem item{"iap-9", "Coins", "coins", "CONSUMABLE", "APPROVED", std::nullopt};
        CommerceDetail detail;
        detail.price = QStringLiteral("0.79");
        detail.currency = QStringLiteral("GBP");
        // The territory decides the wording: GBR is named in the caption, where a USA price gets
        // the “US price” sentence seen in the first test.
        detail.priceTerritory = QStringLiteral("GBR");
        pricing.setProduct(item, detail);
        QCOMPARE(pricing.priceText(), QStringLiteral("0.79 GBP"));
        QCOMPARE(pricing.caption(), QStringLiteral("Price in United Kingdom; App Store Connect converts the rest."));
        QCOMPARE(pricing.currentNote(), std::optional<QString>("Now 0.79 GBP in United Kingdom."));
        detail.priceTerritory = QStringLiteral("USA");
        detail.currency.reset();
        pricing.setProduct(item, detail);
        QCOMPARE(pricing.currentNote(), std::optional<QString>("Now 0.79  in the US."));
    }

    // Without a saved key the sheet's loads fail with the connect sentence.
    void priceSheetWithoutAKey()
    {
        // A rig of its own, without the key. It is declared before the pricing model and so
        // destroyed after it, which keeps the app alive as long as the model points to it.
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::inAppPurchases);
        ProductPricingModel pricing;
        pricing.setApp(&app);
        pricing.setProduct({"iap-9", "Coins", "coins", "CONSUMABLE", "APPROVED", std::nullopt}, std::nullopt);
        // Neither the missing key nor the missing detail blocks editing; the failure appears
        // inside the sheet once it tries to load.
        QVERIFY(pricing.canEdit());
        pricing.edit();
        // The sheet is tested for null first because the condition is evaluated repeatedly while
        // waiting.
        QTRY_VERIFY(pricing.sheet() && pricing.sheet()->error());
        QCOMPARE(*pricing.sheet()->error(), QStringLiteral("Couldn't load prices: Connect App Store Connect first."));
        // A failed load ends in “No prices” too, so the list doesn't stay on “Loading…”.
        QCOMPARE(pricing.sheet()->priceLabels(), QStringList({"No prices"}));
    }

    // A product whose points the test never set gets App Store Connect's ladder, in each
    // territory asked about, as Apple shapes it, and each point's equivalents in every other
    // territory, priced in its currency: the very points that territory lists.
    void aProductOffersApplesLadder()
    {
        auto screen = openScreen("iap-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        PriceSheetModel *sheet = openPriceSheet(panel, "iap-1");
        QVERIFY(sheet);
        // Apple's ladder: 10 cents apart up to 9.99, then wider steps up to 9999.99.
        QTRY_COMPARE(sheet->priceLabels().size(), 1 + 748);
        const QStringList labels = sheet->priceLabels();
        QCOMPARE(labels.mid(0, 4), QStringList({"Choose", "0.29", "0.39", "0.49"}));
        // With “Choose” at 0 and 0.29 at 1, ten-cent steps put 9.99 at 1 + 97 = 98. The next
        // label, 10.49, is the first of the wider steps.
        QCOMPARE(labels.mid(98, 4), QStringList({"9.99", "10.49", "10.99", "11.49"}));
        QCOMPARE(labels.last(), QStringLiteral("9999.99"));
        // The point's ID is itself a JSON object in URL-safe Base64, and its “t” has to name the
        // base country.
        const QJsonObject id = QJsonDocument::fromJson(QByteArray::fromBase64(sheet->points().first().id.toLatin1(),
                                                                              QByteArray::Base64UrlEncoding)).object();
        QCOMPARE(id.value("t").toString(), QStringLiteral("USA"));

        // Less one for the “Choose” label: 1.99 is label 18, so it is point 17.
        const qsizetype tier = labels.indexOf(QStringLiteral("1.99")) - 1;
        QCOMPARE(sheet->points().at(tier).customerPrice, QStringLiteral("1.99"));
        sheet->choosePoint(sheet->points().at(tier).id);
        QTRY_VERIFY(sheet->canSave());
        // Every territory but the base: 175 − 1 = 174.
        QCOMPARE(sheet->preview().size(), 174);
        QCOMPARE(sheet->noEqualizationsNote(), QString());
        // Looked up by territory so that the checks don't depend on the order of the preview.
        QHash<QString, TerritoryPrice> byTerritory;
        for (const TerritoryPrice &price : sheet->preview())
            byTerritory.insert(price.territory, price);
        QVERIFY(!byTerritory.contains("USA"));
        QCOMPARE(byTerritory.value("JPN").currency, QStringLiteral("JPY"));
        // Yen prices have no decimals, so both the price and the proceeds are whole numbers.
        QCOMPARE(byTerritory.value("JPN").customerPrice, QStringLiteral("300"));
        QCOMPARE(byTerritory.value("JPN").proceeds, std::optional<QString>("255"));
        QCOMPARE(byTerritory.value("GBR").customerPrice + " " + byTerritory.value("GBR").currency, QStringLiteral("1.99 GBP"));
        QCOMPARE(byTerritory.value("AFG").currency, QStringLiteral("USD"));
        // Kept before the base changes, since the preview belongs to the point chosen for USA.
        const QString gbrPoint = byTerritory.value("GBR").pricePointID;

        sheet->chooseBase("GBR");
        QTRY_COMPARE(sheet->points().size(), 748);
        QVERIFY(!sheet->error());
        // Both countries list 748 points, so the size can't tell them apart. The matching ID shows
        // that an equivalent of tier 17 is the same point GBR lists at that place.
        QCOMPARE(sheet->points().at(tier).id, gbrPoint);
        QCOMPARE(sheet->points().at(tier).customerPrice, QStringLiteral("1.99"));
    }

    // A subscription point App Store Connect equalizes into no country: the sheet says so, and
    // saving sets the base country alone.
    void subscriptionPriceWithoutEquivalentsSavesTheBase()
    {
        auto screen = openScreen("sub-1");
        CommerceDetailPanelModel &panel = *screen->panel();
        PriceSheetModel *sheet = openPriceSheet(panel, "sub-1");
        QVERIFY(sheet);
        sheet->chooseBase("GBR");
        QTRY_COMPARE(sheet->points().size(), 1);
        // Makes sure of the starting condition: if the peer had equivalents for this point, the
        // empty preview below would mean something else.
        QVERIFY(m_fixture->apps->relatedIDs({"subscriptionPricePoints", "spp-gb"}, "equalizations").isEmpty());
        sheet->choosePoint("spp-gb");
        // Saving becomes possible with an empty preview, so an answer without equivalents must be
        // told apart from one that hasn't come yet.
        QTRY_VERIFY(sheet->canSave());
        QVERIFY(sheet->preview().isEmpty());
        QCOMPARE(sheet->saveTitle(), QStringLiteral("Save 3.99 in United Kingdom…"));
        QCOMPARE(sheet->noEqualizationsNote(),
                 QStringLiteral("App Store Connect sent no equivalent prices for other countries, so saving sets United "
                                "Kingdom only. Other countries keep the prices they have."));
        QCOMPARE(sheet->confirmation().message,
                 QStringLiteral("Customers pay 3.99 in United Kingdom, starting now. Other countries keep the prices they have."));
        // This test takes the path through the confirmation, where the others call save()
        // directly.
        sheet->askToSave();
        QVERIFY(sheet->confirming());
        QSignalSpy closed(sheet, &PriceSheetModel::closeRequested);
        sheet->confirmSave();
        // confirmSave() returns while the save is still running, so the total can be read here:
        // the base country alone makes 1. The closing below has to be awaited for the same reason.
        QCOMPARE(sheet->savingTotal(), 1);
        QTRY_COMPARE(closed.size(), 1);
        const QList<RecordedRequest> posts = m_fixture->peer->requests("POST", "/v1/subscriptionPrices");
        QCOMPARE(posts.size(), 1);
        // The quotes are part of the search, so a longer ID that merely contains spp-gb wouldn't
        // match.
        QVERIFY(posts.first().body.contains("\"spp-gb\""));
    }

    // "Loading…" lasts only as long as the load: an empty answer is said, and a base country
    // with prices takes the sentence away.
    void emptyPricePointsAreSaid()
    {
        // The sheet gets its data through these two functions, so the test replaces them and needs
        // neither peer nor screen.
        PriceSheetModel::Source source;
        // The lambda captures nothing and takes the territory by value, so what it uses after the
        // wait lives in the coroutine itself.
        source.loadPoints = [](QString territory) -> QCoro::Task<Expected<QList<PricePoint>, QString>> {
            // The short sleep makes the load really suspend. Without it the answer could be there
            // when open() returns, and “Loading…” would never be seen.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (territory == QLatin1String("GBR"))
                co_return QList<PricePoint>{PricePoint{.id = "p-1", .customerPrice = "0.99", .proceeds = "0.70"}};
            co_return QList<PricePoint>{};
        };
        // No point is chosen in this test, so none of its checks depend on this answer.
        source.loadEqualizations = [](PricePoint) -> QCoro::Task<Expected<QList<TerritoryPrice>, QString>> {
            co_return QList<TerritoryPrice>{};
        };
        PriceSheetModel sheet("Price for Coins", std::nullopt, false, source);
        sheet.open();
        QCOMPARE(sheet.priceLabels(), QStringList({"Loading…"}));
        QTRY_VERIFY(!sheet.loading());
        QCOMPARE(sheet.priceLabels(), QStringList({"No prices"}));
        QCOMPARE(sheet.error(), std::optional<QString>("App Store Connect has no prices for United States. Try another base country."));
        sheet.chooseBase("GBR");
        // Choosing another base brings “Loading…” back and clears the old sentence at once, before
        // the new answer arrives.
        QCOMPARE(sheet.priceLabels(), QStringList({"Loading…"}));
        QVERIFY(!sheet.error());
        QTRY_COMPARE(sheet.priceLabels(), QStringList({"Choose", "0.99"}));
        QVERIFY(!sheet.error());
    }

    // Drafts of the stored plan: a draft is never shown as created, one whose product ID App
    // Store Connect already has says so, kept ones offer nothing, and deleting one removes every
    // draft of its product ID.
    void drafts()
    {
        PlanResult plan;
        plan.summary = QStringLiteral("Two ways to pay.");
        // Has the product ID of the stored subscription sub-1, which is what brings up the second
        // problem below.
        PlanResult::Product monthly("Pro Monthly", "pro.monthly", "AUTO_RENEWABLE", "Pro Monthly", "Everything", "ONE_MONTH",
                                    "$4.99", "1 week free", false, {}, {"Needs a screenshot"});
        PlanResult::Product coins("Coins", "coins.big", "CONSUMABLE", "Coins", "A bag", "NONE", "$0.99", "", false, {}, {});
        PlanResult::Product kept("Gems", "gems.small", "CONSUMABLE", "Gems", "Kept", "NONE", "$0.99", "", true, {}, {});
        // The same draft appears twice, so that deleting by product ID has two entries to remove.
        plan.products = {monthly, coins, kept, coins};
        // Stored before the screen opens, so the screen finds the plan when it gets the app.
        m_fixture->project->setCommercePlan(plan);
        auto screen = openScreen();
        QCOMPARE(screen->planButtonTitle(), QStringLiteral("Change my line-up →"));
        QCOMPARE(screen->summary(), QStringLiteral("Two ways to pay."));
        QCOMPARE(screen->draftsTitle(), QStringLiteral("Your drafts"));
        const QList<DraftRow> drafts = screen->drafts();
        QCOMPARE(drafts.size(), 4);
        QCOMPARE(drafts.at(0).title, QStringLiteral("Pro Monthly · auto renewable"));
        QCOMPARE(drafts.at(0).priceLine, QStringLiteral("$4.99 · you can change it · intro: 1 week free"));
        // The draft's own problem comes first, and the clash of product IDs is added after it: 1 +
        // 1 = 2.
        QCOMPARE(drafts.at(0).problems.size(), 2);
        QCOMPARE(drafts.at(0).problems.at(0), QStringLiteral("! Needs a screenshot"));
        QCOMPARE(drafts.at(0).problems.at(1), QStringLiteral("! App Store Connect already has “Pro Monthly” with this "
                                                             "product ID. Give the draft another ID when you set it up, "
                                                             "or delete it."));
        QCOMPARE(drafts.at(0).trailing, QStringLiteral("open"));
        // No stored product has the ID coins.big, and the draft brings no problem of its own, so
        // the list is empty.
        QCOMPARE(drafts.at(1).problems, QStringList());
        QCOMPARE(drafts.at(1).trailing, QStringLiteral("open"));
        QCOMPARE(drafts.at(1).setUpTitle, QStringLiteral("Set up in App Store Connect…"));
        QCOMPARE(drafts.at(2).title, QStringLiteral("Gems · consumable · keep"));
        QCOMPARE(drafts.at(2).trailing, QStringLiteral("none"));
        screen->deleteDraft("coins.big");
        // Both drafts of coins.big go with one call: 4 − 2 = 2.
        QCOMPARE(screen->drafts().size(), 2);
        // The rest of the stored plan survives the deletion.
        QCOMPARE(m_fixture->project->commercePlan()->summary, QStringLiteral("Two ways to pay."));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output for it has to be included
// below, after the full definition.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"
