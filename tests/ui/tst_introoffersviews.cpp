/*
 * Renders the products screen in a real view and compares pictures of it with stored golden
 * images. Each test adds its offers first, then opens the screen through showSubscription(), which
 * clicks the product and waits for the models to load. Clicks go through the view, while the
 * models tell when a picture can be taken. The editor block is cut out of the window's picture,
 * and the offer sheet is compared as the whole window.
 */
#include "IntroOffersFixture.h"

#include "products/CommerceDetailPanelModel.h"
#include "products/CommerceScreenModel.h"
#include "products/IntroOffersEditorModel.h"
#include "products/OfferSheetModel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// The macro must expand to a string literal, since it is joined with the path at compile time.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/products");

// The part of the window's picture under the item, with a margin.
QImage around(const QImage &window, QQuickItem &item, int margin = 10)
{
    // Item geometry is in logical units and the picture in device pixels. At a ratio of 2, an item
    // at x 100 with width 300 covers pixels 200 to 800, and the margin widens that to 190 to 810.
    const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const qreal ratio = window.devicePixelRatio();
    const QRect area = QRectF(scene.x() * ratio, scene.y() * ratio, scene.width() * ratio, scene.height() * ratio)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);
    // QImage::copy() fills whatever lies outside the picture with blank pixels, so the area is
    // first limited to the window.
    return window.copy(area.intersected(window.rect()));
}

} // namespace

// Golden renders of the introductory offers block in the product panel and of the offer sheet,
// against the loopback App Store Connect.
class TestIntroOffersViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<IntroOffersFixture> m_fixture;

    // The products screen on the subscription, once its panel and offers are read.
    std::unique_ptr<QQuickView> showSubscription(QSize size, bool dark, IntroOffersEditorModel **editor)
    {
        auto view = m_fixture->rig->show(ScreenRig::modulePage("products/CommerceScreen.qml"), size,
                                         dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        // Each failed step returns null, so callers check the view before they use the editor
        // pointer, which may still be unset.
        if (!view || !view->rootObject())
            return nullptr;
        auto *screen = view->rootObject()->findChild<CommerceScreenModel *>();
        if (!screen || !ScreenRig::click(*view, "product-sub-1"))
            return nullptr;
        CommerceDetailPanelModel *panel = screen->panel();
        *editor = panel->introOffers();
        // All parts are needed: the panel must have switched to this product, finished reading its
        // details, and its editor must have read the offers.
        const bool ready = QTest::qWaitFor([panel] {
            return panel->item().id == QLatin1String("sub-1") && panel->hasDetail() && !panel->loading() &&
                   panel->introOffers()->loaded();
        });
        if (!ready)
            return nullptr;
        ScreenRig::settle(*view);
        return view;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<IntroOffersFixture>();
        QVERIFY(m_fixture->seed());
        // Set before any view exists, so the screen reads these three countries when it opens.
        m_fixture->sellIn({"USA", "GBR", "JPN"});
    }
    // The view is a local of each test and is gone by now, so the rig that showed it is released
    // last.
    void cleanup() { m_fixture.reset(); }

    void editor_data()
    {
        QTest::addColumn<bool>("offers");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("name");
        // The block is cut from the window's picture, so a window too low for it would lose its
        // lower part. The narrow cases are 2400 high.
        QTest::newRow("offers light full") << true << false << 1100 << 1400 << "introoffers-light-1100.png";
        QTest::newRow("offers dark full") << true << true << 1100 << 1400 << "introoffers-dark-1100.png";
        QTest::newRow("offers light compact") << true << false << 560 << 2400 << "introoffers-light-560.png";
        QTest::newRow("offers dark compact") << true << true << 560 << 2400 << "introoffers-dark-560.png";
        QTest::newRow("none light full") << false << false << 1100 << 1400 << "introoffers-none-light-1100.png";
        QTest::newRow("none dark compact") << false << true << 560 << 2400 << "introoffers-none-dark-560.png";
    }

    // With offers: two rows and the sentence of a removal that App Store Connect refused. Without:
    // the note and the quick trials.
    void editor()
    {
        QFETCH(bool, offers);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, name);
        if (offers) {
            // 174 countries on trial and ZWE on the paid offer give two rows of very different
            // size, the trial first.
            m_fixture->addOffer("ft", "FREE_TRIAL", "ONE_WEEK", 1, m_fixture->territories.mid(0, 174));
            m_fixture->addOffer("pg", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"ZWE"});
        }
        IntroOffersEditorModel *editor = nullptr;
        auto view = showSubscription({width, height}, dark, &editor);
        QVERIFY(view);
        if (offers) {
            QCOMPARE(editor->rows().size(), 2);
            // Queued before the confirming click, so that the refusal is ready when the deletion
            // is sent.
            m_fixture->peer->enqueue("DELETE", "/v1/subscriptionIntroductoryOffers/pg-ZWE",
                                     FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Nope",
                                                                        "The offer can't be removed yet."));
            // The button is named after the row's id, here pg-ZWE, the only record in that row.
            QVERIFY(ScreenRig::click(*view, "removeOffer-pg-ZWE"));
            QVERIFY(editor->confirming());
            // Lets the question appear and take its place before its button is clicked.
            ScreenRig::settle(*view);
            QVERIFY(ScreenRig::click(*view, "confirmButton"));
            // An error alone is too early for the picture: the write must have ended and the list
            // must be loaded.
            QVERIFY(QTest::qWaitFor([editor] { return editor->error() && !editor->writing() && editor->loaded(); }));
        } else {
            QVERIFY(editor->showsQuickTrials());
        }
        const QImage window = ScreenRig::settle(*view);
        QQuickItem *block = ScreenRig::find(*view, "introOffers");
        QVERIFY(block);
        VELMO_COMPARE_GOLDEN(around(window, *block), goldenDir, name);
    }

    // The height is the same in all four cases, so only colour scheme and width vary.
    void sheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1100 << "offersheet-light.png";
        QTest::newRow("dark full") << true << 1100 << "offersheet-dark.png";
        QTest::newRow("light compact") << false << 600 << "offersheet-light-600.png";
        QTest::newRow("dark compact") << true << 600 << "offersheet-dark-600.png";
    }

    // "Change" on a pay-as-you-go row: its terms, the periods stepper and a chosen price.
    void sheet()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        m_fixture->addOffer("pg", "PAY_AS_YOU_GO", "ONE_MONTH", 3, {"USA", "GBR"});
        IntroOffersEditorModel *editor = nullptr;
        auto view = showSubscription({width, 900}, dark, &editor);
        QVERIFY(view);
        // A row of several records goes by one of their ids, here pg-USA for USA and GBR.
        QVERIFY(ScreenRig::click(*view, "changeOffer-pg-USA"));
        OfferSheetModel *sheet = editor->sheet();
        QVERIFY(sheet);
        // The click only opens the sheet; its countries and prices arrive later, and a price can't
        // be chosen before that.
        QVERIFY(QTest::qWaitFor([sheet] { return sheet->loaded(); }));
        // A changed offer opens without a price. Choosing one is what enables saving, so the
        // golden shows the sheet ready to save.
        sheet->choosePoint("spp-999");
        QVERIFY(sheet->canSave());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }
};

QTEST_MAIN(TestIntroOffersViews)
#include "tst_introoffersviews.moc"
