/*
 * Renders the commerce screen with a seeded subscription and compares the result with stored
 * golden pictures. Before each run a new fixture is built and filled with two offer codes, one
 * batch, one win-back offer and a grace period. A test then opens the screen, clicks the
 * subscription and waits until its offers are loaded. From there it compares parts of the editor,
 * or opens a sheet or confirmation and compares the whole window. Clicks and typing go through the
 * QML scene, while some choices are set straight on the models behind it.
 */
#include "ProductsFixture.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/CommerceScreenModel.h"
#include "products/NewOfferSheetModel.h"
#include "products/OfferCodesSheetModel.h"
#include "products/SubscriptionOffersEditorModel.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// VELMO_SOURCE_DIR has to be a string literal, because the compiler joins it with the path that
// follows.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/suboffers");

// The part of the picture the named item covers, with a margin for its edges.
QImage around(QQuickView &view, const QImage &picture, const QString &objectName)
{
    // A name that is not in the scene gives a null image instead of a crash.
    QQuickItem *item = ScreenRig::find(view, objectName);
    if (!item)
        return {};
    // The item is mapped to scene coordinates first, so its nesting does not matter. An item at
    // (100, 200) of 300 by 50 becomes (92, 192) of 316 by 66.
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-8, -8, 8, 8);
    const qreal ratio = picture.devicePixelRatio();
    // The area is in logical units but copy() counts image pixels, hence the scaling. At ratio 2,
    // (92, 192) of 316 by 66 is cut as (184, 384) of 632 by 132. Fractions are rounded outwards,
    // so no edge pixel is lost.
    return picture.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect());
}

} // namespace

// Golden renders of the subscription offers editor in the product panel, its two sheets, the
// turn-off confirmation and the billing grace period card, light and dark, full and compact.
class TestSubscriptionOfferViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;

    // The caller owns the view. Each test holds it in a local variable, so it is gone before
    // cleanup() destroys the fixture whose rig made it.
    std::unique_ptr<QQuickView> showScreen(QSize size, bool dark)
    {
        return m_fixture->rig->show(ScreenRig::modulePage("products/CommerceScreen.qml"), size,
                                    dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
    }
    // The model is found among the root object's descendants and is not owned by the caller. The
    // result is null if the QML has no root object or holds no such model.
    static CommerceScreenModel *screenOf(QQuickView &view)
    {
        return view.rootObject() ? view.rootObject()->findChild<CommerceScreenModel *>() : nullptr;
    }
    // The subscription picked and its offers listed.
    static SubscriptionOffersEditorModel *openSubscription(QQuickView &view)
    {
        // Both a missing screen model and a failed click end in null, which the tests turn into a
        // failure with QVERIFY.
        CommerceScreenModel *screen = screenOf(view);
        if (!screen || !ScreenRig::click(view, "product-sub-1"))
            return nullptr;
        CommerceDetailPanelModel &panel = *screen->panel();
        SubscriptionOffersEditorModel *editor = panel.offers();
        // The one win-back is wb-1 from init(). Seeding a second one for sub-1 would let this wait
        // run out and fail every test here, so the number has to follow the seed.
        if (!QTest::qWaitFor([&] { return panel.hasDetail() && !panel.loading() && editor->winBacks().size() == 1; }))
            return nullptr;
        ScreenRig::settle(view);
        return editor;
    }
    // The suffix is only the end of a file name. The editor test puts "editor-" and "grace-"
    // before it, so the last row compares editor-dark-560.png and grace-dark-560.png.
    static void addSizes()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("light full") << false << 1100 << "light-1100.png";
        QTest::newRow("dark full") << true << 1100 << "dark-1100.png";
        QTest::newRow("light compact") << false << 560 << "light-560.png";
        QTest::newRow("dark compact") << true << 560 << "dark-560.png";
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no row sees what another
    // one changed.
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->seed());
        FakeASCAppModel &apps = *m_fixture->apps;
        // The two codes differ on purpose in the states the list has to show: oc-1 is active with
        // 1500 codes, oc-2 is inactive with none. The sheet and turn-off tests click buttons named
        // after oc-1.
        apps.addOfferCode("sub-1", "oc-1",
                          QJsonObject{{"name", "Spring promo"}, {"offerMode", "FREE_TRIAL"}, {"duration", "ONE_MONTH"},
                                      {"numberOfPeriods", 1}, {"customerEligibilities", QJsonArray{"NEW", "EXPIRED"}},
                                      {"offerEligibility", "STACK_WITH_INTRO_OFFERS"}, {"active", true},
                                      {"totalNumberOfCodes", 1500}});
        apps.addOfferCode("sub-1", "oc-2",
                          QJsonObject{{"name", "Support apology"}, {"offerMode", "PAY_AS_YOU_GO"}, {"duration", "ONE_MONTH"},
                                      {"numberOfPeriods", 3}, {"customerEligibilities", QJsonArray{"EXISTING"}},
                                      {"offerEligibility", "STACK_WITH_INTRO_OFFERS"}, {"active", false},
                                      {"totalNumberOfCodes", 0}});
        // The batch holds the same 1500 codes that oc-1 reports as its total. codesSheet() waits
        // for exactly this one batch.
        apps.addOneTimeUseCodeBatch("oc-1", "batch-1",
                                    QJsonObject{{"numberOfCodes", 1500}, {"expirationDate", "2031-07-01"},
                                                {"createdDate", "2031-04-01T09:00:00-07:00"}, {"environment", "PRODUCTION"},
                                                {"active", true}});
        apps.addWinBackOffer("sub-1", "wb-1",
                             QJsonObject{{"referenceName", "Come back for 50% off"}, {"offerId", "come_back_1"},
                                         {"offerMode", "PAY_UP_FRONT"}, {"duration", "SIX_MONTHS"}, {"periodCount", 1},
                                         {"startDate", "2031-06-01"}, {"endDate", "2031-08-01"}, {"priority", "NORMAL"},
                                         {"promotionIntent", "USE_AUTO_GENERATED_ASSETS"},
                                         {"customerEligibilityPaidSubscriptionDurationInMonths", 3},
                                         {"customerEligibilityTimeSinceLastSubscribedInMonths",
                                          QJsonObject{{"minimum", 1}, {"maximum", 12}}}});
        // The grace period belongs to the app, not to the subscription. The dereference needs
        // seed() to have given the project an app id.
        apps.setGracePeriod(*m_fixture->project->ascAppID(), "grace-1",
                            QJsonObject{{"optIn", true}, {"duration", "SIXTEEN_DAYS"}, {"renewalType", "ALL_RENEWALS"}});
    }
    void cleanup() { m_fixture.reset(); }

    void editor_data() { addSizes(); }
    void editor()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, suffix);
        // The compact width gets a taller window, 2600 instead of 1500, since around() can only
        // cut out what the window's picture contains.
        auto view = showScreen({width, width > 1000 ? 1500 : 2600}, dark);
        QVERIFY(view);
        QVERIFY(openSubscription(*view));
        // One settled picture serves both crops, so the editor and the grace card are compared in
        // the same state.
        const QImage picture = ScreenRig::settle(*view);
        VELMO_COMPARE_GOLDEN(around(*view, picture, "subscriptionOffers"), goldenDir, "editor-" + suffix);
        VELMO_COMPARE_GOLDEN(around(*view, picture, "gracePeriodCard"), goldenDir, "grace-" + suffix);
    }

    // Four rows cover both kinds of offer, both schemes and both widths without rendering all
    // eight combinations.
    void newOfferSheet_data()
    {
        QTest::addColumn<bool>("winBack");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("code light full") << false << false << 1100 << "newcode-light-1100.png";
        QTest::newRow("code dark compact") << false << true << 640 << "newcode-dark-640.png";
        QTest::newRow("win-back dark full") << true << true << 1100 << "newwinback-dark-1100.png";
        QTest::newRow("win-back light compact") << true << false << 640 << "newwinback-light-640.png";
    }
    void newOfferSheet()
    {
        QFETCH(bool, winBack);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        auto view = showScreen({width, 960}, dark);
        QVERIFY(view);
        SubscriptionOffersEditorModel *editor = openSubscription(*view);
        QVERIFY(editor);
        QVERIFY(ScreenRig::click(*view, winBack ? "newWinBack" : "newOfferCode"));
        NewOfferSheetModel *sheet = editor->sheet();
        QVERIFY(sheet);
        // The price points arrive after the sheet opens, and choosePoint() below needs them.
        QTRY_COMPARE(sheet->points().size(), 2);
        ScreenRig::settle(*view);
        // The name is typed into the real field, which also exercises its link to the model. Mode,
        // price and end date are then set on the model directly.
        QVERIFY(ScreenRig::type(*view, "offerName", winBack ? "Come back for 50% off" : "Spring promo"));
        sheet->chooseModeAt(1);
        sheet->choosePoint("spp-499");
        // Only the win-back rows have an end date, so the pictures cover the sheet with and
        // without one.
        sheet->setHasEnd(winBack);
        // Checking this first tells an incomplete form apart from a mere difference in the
        // picture.
        QVERIFY(sheet->canCreate());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    void codesSheet_data()
    {
        QTest::addColumn<bool>("oneTime");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("single-use light full") << true << false << 1100 << "codes-light-1100.png";
        QTest::newRow("single-use dark compact") << true << true << 600 << "codes-dark-600.png";
        QTest::newRow("shared dark full") << false << true << 1100 << "shared-dark-1100.png";
        QTest::newRow("shared light compact") << false << false << 600 << "shared-light-600.png";
    }
    void codesSheet()
    {
        QFETCH(bool, oneTime);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        auto view = showScreen({width, 900}, dark);
        QVERIFY(view);
        SubscriptionOffersEditorModel *editor = openSubscription(*view);
        QVERIFY(editor);
        QVERIFY(ScreenRig::click(*view, "getCodes-oc-1"));
        OfferCodesSheetModel *sheet = editor->codesSheet();
        QVERIFY(sheet);
        // The list must hold batch-1 before the picture is taken, or the render would depend on
        // how fast the answer came.
        QTRY_COMPARE(sheet->batches().size(), 1);
        // The single-use rows take the sheet as it opens. The shared rows switch it over and let
        // the scene settle, so that the customCode field is there to be typed into.
        if (!oneTime) {
            sheet->setOneTime(false);
            ScreenRig::settle(*view);
            QVERIFY(ScreenRig::type(*view, "customCode", "SPRING25"));
        }
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // Turning a code off asks first, naming it.
    void turnOffConfirmation()
    {
        auto view = showScreen({1100, 1500}, false);
        QVERIFY(view);
        SubscriptionOffersEditorModel *editor = openSubscription(*view);
        QVERIFY(editor);
        QVERIFY(ScreenRig::click(*view, "turnOff-oc-1"));
        // The click has only raised the question at this point. The picture is taken while it is
        // open, then Cancel has to close it.
        QVERIFY(editor->confirming());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "turnoff-light-1100.png");
        QVERIFY(ScreenRig::click(*view, "cancelButton"));
        QVERIFY(!editor->confirming());
        // The peer records what it receives, so the count of zero says that no change to oc-1 had
        // reached it by now.
        QCOMPARE(m_fixture->peer->requests("PATCH", "/v1/subscriptionOfferCodes/oc-1").size(), 0);
    }
};

// The generated moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestSubscriptionOfferViews)
#include "tst_subofferviews.moc"
