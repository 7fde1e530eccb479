/*
 * Renders the products page at set sizes in the light and dark schemes and compares each picture
 * with a stored golden image. A newly seeded fixture stands behind each run, and the test opens
 * the page in a view, finds the screen model below its root item and waits until the panel has
 * loaded the wanted product. The sheet, picker and delete tests then open their dialogs by
 * clicking named items, and check the models as well as the picture. Data functions supply the
 * sizes, schemes and golden names, so one test body serves several renders.
 */
#include "ProductsFixture.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/CommerceScreenModel.h"
#include "products/CountryPickerModel.h"
#include "products/PriceSheetModel.h"
#include "products/ProductCountriesModel.h"
#include "products/ProductPricingModel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Joined at compile time, so the build has to define the macro as a string literal.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/products");

} // namespace

// Golden renders of the products screen with its panel, and of the price and country sheets,
// against the loopback App Store Connect.
class TestProductsViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;

    // The caller owns the view. Each test keeps it in a local variable, so it is gone before
    // cleanup() destroys the fixture and the rig that made it.
    std::unique_ptr<QQuickView> showScreen(QSize size, bool dark)
    {
        return m_fixture->rig->show(ScreenRig::modulePage("products/CommerceScreen.qml"), size,
                                    dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
    }
    // Gives null when the page has no root item, as after a failed QML load, or holds no such
    // model. The view's object tree owns the model, so the pointer must not outlive the view.
    static CommerceScreenModel *screenOf(QQuickView &view)
    {
        return view.rootObject() ? view.rootObject()->findChild<CommerceScreenModel *>() : nullptr;
    }
    // The ID is compared first because after a click the panel may still hold the product shown
    // before. The countries must be editable too, as they are part of the picture.
    static bool ready(CommerceScreenModel &screen, const QString &itemID)
    {
        const CommerceDetailPanelModel &panel = *screen.panel();
        return panel.item().id == itemID && panel.hasDetail() && !panel.loading() && panel.countries()->canEdit();
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->seed());
    }
    void cleanup() { m_fixture.reset(); }

    void screen_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        // The first column is a product ID and the last names the golden image, so a new row needs
        // an image name of its own.
        QTest::newRow("light full") << "iap-1" << 1100 << 1250 << false << "products-light-1100.png";
        QTest::newRow("dark full") << "iap-1" << 1100 << 1250 << true << "products-dark-1100.png";
        QTest::newRow("light compact") << "iap-1" << 560 << 2100 << false << "products-light-560.png";
        QTest::newRow("dark compact") << "iap-1" << 560 << 2100 << true << "products-dark-560.png";
        QTest::newRow("missing light full") << "sub-1" << 1100 << 1250 << false << "products-missing-light-1100.png";
        QTest::newRow("missing dark compact") << "sub-1" << 560 << 2100 << true << "products-missing-dark-560.png";
    }

    void screen()
    {
        QFETCH(QString, item);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, dark);
        QFETCH(QString, name);
        auto view = showScreen({width, height}, dark);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        QVERIFY(screen);
        // The page opens with iap-1 selected, so only another product needs a click, here on the
        // item named "product-sub-1".
        if (item != QLatin1String("iap-1"))
            QVERIFY(ScreenRig::click(*view, "product-" + item));
        QTRY_VERIFY(ready(*screen, item));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    void priceSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1100 << "pricesheet-light.png";
        QTest::newRow("dark full") << true << 1100 << "pricesheet-dark.png";
        QTest::newRow("light compact") << false << 600 << "pricesheet-light-600.png";
        QTest::newRow("dark compact") << true << 600 << "pricesheet-dark-600.png";
    }

    void priceSheet()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        auto view = showScreen({width, 900}, dark);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        QVERIFY(ScreenRig::click(*view, "product-sub-1"));
        QTRY_VERIFY(ready(*screen, "sub-1"));
        // The panel lays out its read detail before anything in it is clicked.
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "priceButton"));
        PriceSheetModel *sheet = screen->panel()->pricing()->sheet();
        QVERIFY(sheet);
        // The price points arrive some time after the sheet opens. Choosing one before both are
        // listed would pick from an incomplete list.
        QTRY_COMPARE(sheet->points().size(), 2);
        sheet->choosePoint("spp-999");
        QTRY_VERIFY(sheet->canSave());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    void countryPicker_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1100 << "countries-light.png";
        QTest::newRow("dark full") << true << 1100 << "countries-dark.png";
        QTest::newRow("light compact") << false << 600 << "countries-light-600.png";
        QTest::newRow("dark compact") << true << 600 << "countries-dark-600.png";
    }

    void countryPicker()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        auto view = showScreen({width, 900}, dark);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        QTRY_VERIFY(ready(*screen, "iap-1"));
        // ready() doesn't cover this: the panel can have its detail while the country list is
        // still unknown.
        QTRY_VERIFY(screen->panel()->countries()->known());
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "countriesButton"));
        QVERIFY(screen->panel()->countries()->picker());
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "country-AFG"));
        // Read straight after the click, without polling, so the picker has to count the new
        // choice at once.
        QCOMPARE(screen->panel()->countries()->picker()->countText(), QStringLiteral("4 of 175"));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // The delete confirmation over the screen names the product.
    void deleteConfirmation()
    {
        auto view = showScreen({1100, 1250}, false);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        QVERIFY(ScreenRig::click(*view, "product-sub-1"));
        QTRY_VERIFY(ready(*screen, "sub-1"));
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "deleteProduct"));
        QVERIFY(screen->panel()->confirming());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, "products-delete-light.png");
        // Only now, because the picture above needs the dialog open. Cancelling must close it
        // without one DELETE reaching the peer.
        QVERIFY(ScreenRig::click(*view, "cancelButton"));
        QVERIFY(!screen->panel()->confirming());
        QCOMPARE(m_fixture->peer->requests("DELETE", "/v1/subscriptions/sub-1").size(), 0);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestProductsViews)
#include "tst_productsviews.moc"
