#include "ProductsFixture.h"

#include "products/CommerceScreenModel.h"
#include "products/NewProductSheetModel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/products");

} // namespace

// The new-product sheet over the products screen: opened from its buttons, the form of a
// subscription and of a consumable, and the progress panel after a run, as golden renders.
class TestNewProductViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;

    std::unique_ptr<QQuickView> showScreen(QSize size, bool dark)
    {
        return m_fixture->rig->show(ScreenRig::modulePage("products/CommerceScreen.qml"), size,
                                    dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
    }
    static CommerceScreenModel *screenOf(QQuickView &view)
    {
        return view.rootObject() ? view.rootObject()->findChild<CommerceScreenModel *>() : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->seed());
        m_fixture->project->setBundleID(QStringLiteral("com.loop.app"));
    }
    void cleanup() { m_fixture.reset(); }

    void form_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("subscription light") << "newSubscription" << false << 1100 << "newproduct-subscription-light.png";
        QTest::newRow("subscription dark") << "newSubscription" << true << 1100 << "newproduct-subscription-dark.png";
        QTest::newRow("subscription compact") << "newSubscription" << false << 600 << "newproduct-subscription-light-600.png";
        QTest::newRow("consumable light") << "newInAppPurchase" << false << 1100 << "newproduct-consumable-light.png";
        QTest::newRow("consumable dark compact") << "newInAppPurchase" << true << 600 << "newproduct-consumable-dark-600.png";
    }

    // The form as typed into: names counted, the IDs derived, and for the consumable a country
    // list that leaves some out and a product ID that is refused.
    void form()
    {
        QFETCH(QString, button);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        auto view = showScreen({width, 1000}, dark);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        QVERIFY(screen);
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, button));
        NewProductSheetModel *sheet = screen->productSheet();
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->allTerritories.size(), qsizetype(m_fixture->territories.size()));
        ScreenRig::settle(*view);
        if (button == QLatin1String("newSubscription")) {
            QTRY_COMPARE(sheet->groupID(), QStringLiteral("group-1"));
            QTRY_COMPARE(sheet->tiers.size(), 2);
            sheet->setDisplayName(QStringLiteral("Pro"));
            QCOMPARE(sheet->productID(), QStringLiteral("com.loop.app.pro.monthly"));
            sheet->setDesc(QStringLiteral("Unlimited projects and AI tools"));
            sheet->setPrice(QStringLiteral("9.99"));
            sheet->setTrialIndex(2);
            QVERIFY(sheet->createEnabled());
        } else {
            sheet->setDisplayName(QStringLiteral("A pack of gems far too long to fit"));
            sheet->setCountryModeIndex(1);
            for (const QString &id : m_fixture->territories.mid(0, 8))
                sheet->included.remove(id);
            sheet->setProductID(QStringLiteral("gems pack"));
            QCOMPARE(sheet->nameCount(), QStringLiteral("34/30"));
            QVERIFY(!sheet->canSaveDraft());
        }
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // A project not linked, without a key: the caption says the product stays a draft here, and
    // "All except some…" says why its countries can't be chosen.
    void localProject_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << false << 1100 << "newproduct-local-light.png";
        QTest::newRow("dark compact") << true << 600 << "newproduct-local-dark-600.png";
    }
    void localProject()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        m_fixture->project->setAscAppID(std::nullopt);
        m_fixture->connection->disconnect();
        auto view = showScreen({width, 1000}, dark);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        QVERIFY(screen);
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "newInAppPurchase"));
        NewProductSheetModel *sheet = screen->productSheet();
        QVERIFY(sheet);
        sheet->setCountryModeIndex(1);
        QVERIFY(!sheet->canChooseCountries());
        QVERIFY(sheet->exclusionLine().startsWith(QStringLiteral("Choosing countries needs App Store Connect")));
        QCOMPARE(sheet->caption(), QStringLiteral("Saves a draft on this computer until the project is connected"));
        QTest::qWait(200); // no country list arrives
        QVERIFY(!sheet->canChooseCountries());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // A stored draft opens the sheet on that draft, with the plan's exclusions when it has none of
    // its own; closing drops the sheet.
    void opensOnADraft()
    {
        PlanResult plan;
        plan.excludedTerritories = QStringList{"CHN"};
        plan.products = {PlanResult::Product("Pro Yearly", "com.loop.app.pro.yearly", "AUTO_RENEWABLE", "Pro", "All of it",
                                             "ONE_YEAR", "$29.99", "1 week free", false, {}, {})};
        m_fixture->project->setCommercePlan(plan);
        auto view = showScreen({1100, 1000}, false);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        screen->setUpDraft(QStringLiteral("com.loop.app.pro.yearly"));
        NewProductSheetModel *sheet = screen->productSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->period(), QStringLiteral("ONE_YEAR"));
        QCOMPARE(sheet->countryMode, QStringLiteral("except"));
        QTRY_VERIFY(!sheet->allTerritories.isEmpty());
        QVERIFY(!sheet->included.contains(QStringLiteral("CHN")));
        QCOMPARE(sheet->included.size(), sheet->allTerritories.size() - 1);
        sheet->close();
        QTRY_VERIFY(!screen->productSheet());
        QVERIFY(screen->settingUp().isEmpty());
    }

    // After a run that stopped at the price: done rows with their details, the failed row with its
    // sentence, a waiting row, and "Done", which closes the sheet. After a run through without a
    // review screenshot, that row is not ticked: it says what is left to do.
    void progress_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stopAtPrice");
        QTest::addColumn<QString>("name");
        QTest::newRow("light") << false << 1100 << true << "newproduct-progress-light.png";
        QTest::newRow("dark compact") << true << 600 << true << "newproduct-progress-dark-600.png";
        QTest::newRow("through, light compact") << false << 600 << false << "newproduct-through-light-600.png";
        QTest::newRow("through, dark") << true << 1100 << false << "newproduct-through-dark.png";
    }
    void progress()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, stopAtPrice);
        QFETCH(QString, name);
        auto view = showScreen({width, 800}, dark);
        QVERIFY(view);
        CommerceScreenModel *screen = screenOf(*view);
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "newInAppPurchase"));
        NewProductSheetModel *sheet = screen->productSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(!sheet->allTerritories.isEmpty());
        sheet->setDisplayName(QStringLiteral("Gem Hoard"));
        sheet->setDesc(QStringLiteral("Shiny things for the collection"));
        sheet->setPrice(QStringLiteral("1.49"));
        // The new purchase has no price points in the United States. The button sits below the
        // fold of the scrolled form, so the run starts as the button starts it.
        if (stopAtPrice) {
            m_fixture->apps->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
                if (request.method == "GET" && request.path.endsWith(QLatin1String("/pricePoints")))
                    return ScriptedAnswer::json(200, QJsonDocument(QJsonObject{{"data", QJsonArray()}}).toJson());
                return std::nullopt;
            });
        }
        QVERIFY(sheet->createEnabled());
        sheet->startCreate();
        QVERIFY(sheet->working());
        QTRY_VERIFY(sheet->finished());
        QVERIFY(sheet->showsProgress());
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
        QVERIFY(ScreenRig::click(*view, "doneButton"));
        QTRY_VERIFY(!screen->productSheet());
    }
};

QTEST_MAIN(TestNewProductViews)
#include "tst_newproductviews.moc"
