/*
 * Runs NewProductSheetModel through what happens before anything is created: a test builds a sheet
 * on the fixture's app, sets fields as the form would, and reads back derived values, button
 * states and messages. Qt Test calls init() and cleanup() around each test function and each data
 * row, so a stored plan, an added subscription or a delayed answer never reaches the next one.
 * Group, tier and territory data arrive through loadCatalog(), which tests that depend on them
 * wait for before looking. Saving ends in the project's commerce plan, where the last test reads
 * the result.
 */
#include "ProductsFixture.h"

#include "products/NewProductSheetModel.h"

#include <QSignalSpy>
#include <QTest>

using Kind = NewProductSheetModel::Kind;

// The new-product sheet's rules: prefill, derived IDs, checks, the catalogue and tier loads
// against the loopback App Store Connect, and the draft it saves.
class TestNewProductSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductsFixture> m_fixture;

    QString bundle() const { return m_fixture->project->bundleID().value_or(QStringLiteral("com.yourcompany.app")); }

private Q_SLOTS:
    // A failed QVERIFY here makes Qt Test skip the test function, so no test runs against a
    // half-seeded fixture. The bundle ID set last is the prefix of the product IDs expected below.
    void init()
    {
        m_fixture = std::make_unique<ProductsFixture>();
        QVERIFY(m_fixture->seed());
        m_fixture->project->setBundleID(QStringLiteral("com.loop.app"));
    }
    // The sheets are locals of the test functions, so they are destroyed before the fixture whose
    // app they were given.
    void cleanup() { m_fixture.reset(); }

    // Nothing is loaded here, so these are the values a sheet has before the catalogue arrives: a
    // new group, the starting tiers and level 1. The list {"CHN"} leaves countryMode at "all",
    // whereas the same list together with a draft gives "except" in prefillFromADraft().
    void newConsumableStartsEmpty()
    {
        NewProductSheetModel sheet(m_fixture->app, Kind::consumable, std::nullopt, {"CHN"});
        QCOMPARE(sheet.kind, Kind::consumable);
        QVERIFY(sheet.displayName().isEmpty());
        QCOMPARE(sheet.period(), QStringLiteral("ONE_MONTH"));
        QCOMPARE(sheet.trial, QStringLiteral("none"));
        QCOMPARE(sheet.countryMode, QStringLiteral("all"));
        QCOMPARE(sheet.groupID(), QStringLiteral("new"));
        QCOMPARE(sheet.tiers, NewProductSheetModel::startingTiers());
        QCOMPARE(sheet.level, 1);
    }

    void prefillFromADraft()
    {
        PlanResult::Product draft("Pro Yearly", "com.loop.app.pro.yearly", "AUTO_RENEWABLE", "Pro", "All of it", "ONE_YEAR",
                                  "$29.99", "1 week free", false, {}, {});
        // The sheet is opened as a consumable on purpose: the draft's AUTO_RENEWABLE has to win
        // over the kind passed in. The draft's texts become form values, "$29.99" to 29.99 and "1
        // week free" to ONE_WEEK.
        NewProductSheetModel sheet(m_fixture->app, Kind::consumable, draft, {"CHN"});
        QCOMPARE(sheet.kind, Kind::subscription);
        QCOMPARE(sheet.period(), QStringLiteral("ONE_YEAR"));
        QCOMPARE(sheet.price, QStringLiteral("29.99"));
        QCOMPARE(sheet.trial, QStringLiteral("ONE_WEEK"));
        QCOMPARE(sheet.countryMode, QStringLiteral("except"));
        QVERIFY(sheet.referenceEdited());
        QVERIFY(sheet.productIDEdited());
        // The edited flags keep the draft's IDs while the name changes.
        sheet.setDisplayName(QStringLiteral("Pro Max"));
        QCOMPARE(sheet.productID(), QStringLiteral("com.loop.app.pro.yearly"));
    }

    void derivedIDs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("productID");
        QTest::addColumn<bool>("problem");
        // The ID is the bundle ID plus the name in lower case, with the comma and the space each
        // turned into a point: "1,000 Credits" ends as 1.000.credits.
        QTest::newRow("pack") << int(Kind::consumable) << "1,000 Credits" << "1,000 Credits" << "com.loop.app.1.000.credits" << false;
        // A subscription adds its period to both texts. The sheet starts at ONE_MONTH, hence "Pro
        // Monthly" and pro.monthly.
        QTest::newRow("monthly plan") << int(Kind::subscription) << "Pro" << "Pro Monthly" << "com.loop.app.pro.monthly" << false;
        // The é is kept in the ID and reported as a problem; it is not silently dropped or
        // replaced.
        QTest::newRow("accented letter") << int(Kind::nonConsumable) << "Café Plus" << "Café Plus" << "com.loop.app.café.plus" << true;
        // No character is left to build an ID from, so the ID is empty, without even the bundle
        // prefix. An empty ID reports no problem, yet it still blocks saving.
        QTest::newRow("punctuation only") << int(Kind::nonConsumable) << " !? " << " !? " << "" << false;
    }

    void derivedIDs()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, reference);
        QFETCH(QString, productID);
        QFETCH(bool, problem);
        NewProductSheetModel sheet(m_fixture->app, Kind(kind), std::nullopt, {});
        sheet.setDisplayName(name);
        QCOMPARE(sheet.reference(), reference);
        QCOMPARE(sheet.productID(), productID);
        QCOMPARE(sheet.productIDProblem().has_value(), problem);
        // With a valid price in place, only the product ID can decide whether the draft may be
        // saved.
        sheet.price = QStringLiteral("0.99");
        QCOMPARE(sheet.canSaveDraft(), !productID.isEmpty() && !problem);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("line"); // beside the buttons
        const QString connected = QStringLiteral("Save as draft keeps it on this computer; nothing goes to Apple until you create it.");
        const QString noPrice = QStringLiteral("Type a price to save it.");
        // The baseline row: the dollar sign and blanks around the number are accepted. The other
        // rows each spoil one field.
        QTest::newRow("complete") << "$ 4.99 " << "Every feature" << true << true << connected;
        // A missing description blocks creation only; the draft can still be saved.
        QTest::newRow("no description") << "4.99" << "" << true << false
                                        << QStringLiteral("Write a description to create it in App Store Connect.");
        QTest::newRow("no price") << "" << "Every feature" << false << false << noPrice;
        QTest::newRow("decimal comma") << "4,99" << "Every feature" << false << false << noPrice;
        QTest::newRow("nan") << "nan" << "Every feature" << false << false << noPrice;
        QTest::newRow("negative") << "-1" << "Every feature" << false << false << noPrice;
        // Zero is refused because checks() opens a subscription; the line is the same as for an
        // empty price.
        QTest::newRow("free subscription") << "0" << "Every feature" << false << false << noPrice;
        // 46 characters is one over the limit, and unlike a missing description it blocks the
        // draft too.
        QTest::newRow("description over 45") << "4.99" << QString(46, QLatin1Char('x')) << false << false
                                             << QStringLiteral("Shorten the description to 45 characters to save it.");
    }

    void checks()
    {
        QFETCH(QString, price);
        QFETCH(QString, description);
        QFETCH(bool, draft);
        QFETCH(bool, create);
        QFETCH(QString, line);
        NewProductSheetModel sheet(m_fixture->app, Kind::subscription, std::nullopt, {});
        sheet.setDisplayName(QStringLiteral("Pro"));
        sheet.price = price;
        sheet.desc = description;
        // A sheet that has loaded nothing is set to a new group, which needs a name before
        // creation is allowed. Without these two lines the "complete" row could not be created.
        sheet.groupName = QStringLiteral("Premium");
        sheet.groupDisplay = QStringLiteral("Premium");
        QVERIFY(sheet.isLinkedAndConnected());
        QCOMPARE(sheet.canSaveDraft(), draft);
        QCOMPARE(sheet.canCreate(), create);
        QCOMPARE(sheet.buttonLine(), line);
        // Clearing the group name must block creation in each row. The line it causes is compared
        // only for the "complete" row, because the others already have an earlier reason to show.
        sheet.groupName.clear();
        QVERIFY(!sheet.canCreate());
        if (draft && create)
            QCOMPARE(sheet.buttonLine(), QStringLiteral("Name the new subscription group to create it in App Store Connect."));
    }

    // The app's group is chosen at once with its tiers; tiers that arrive for a group no longer
    // chosen are dropped.
    void catalogueAndTiers()
    {
        // Added before the load, so that the first read of the group already contains it.
        m_fixture->apps->addSubscription("group-1", "sub-2", QJsonObject{{"name", "Pro Yearly"}, {"groupLevel", 1}});
        NewProductSheetModel sheet(m_fixture->app, Kind::subscription, std::nullopt, {"CHN", "DEU"});
        QCoro::waitFor(sheet.loadCatalog());
        QCOMPARE(sheet.allTerritories.size(), 175);
        // 175 territories less the two excluded ones, CHN and DEU.
        QCOMPARE(sheet.included.size(), 173);
        QCOMPARE(sheet.groups, (QList<NewProductSheetModel::Group>{{"group-1", "Premium"}}));
        QCOMPARE(sheet.groupID(), QStringLiteral("group-1"));
        QCOMPARE(sheet.tiers.size(), 2);
        QCOMPARE(sheet.tiers.last().label, QStringLiteral("New tier below everything (level 2): a cheaper plan"));
        QCOMPARE(sheet.level, 2);

        // Set after the first load, so only the tier requests started below are slow.
        m_fixture->delay("GET", "/v1/subscriptionGroups/group-1/subscriptions", 600);
        // Leaving for "group-1" and coming straight back starts a tier load whose answer arrives
        // while "new" is chosen.
        sheet.setGroupID(QStringLiteral("new"));
        sheet.setGroupID(QStringLiteral("group-1"));
        sheet.setGroupID(QStringLiteral("new"));
        // The wait must outlast the 600 ms delay. A shorter one would compare the tiers before the
        // late answer came and prove nothing about dropping it.
        QTest::qWait(900);
        QCOMPARE(sheet.tiers, NewProductSheetModel::startingTiers());
        QCOMPARE(sheet.level, 1);

        sheet.countryMode = QStringLiteral("except");
        // France is taken out last but is listed before Germany, so the line does not follow the
        // order of removal.
        sheet.included.remove("FRA");
        QCOMPARE(sheet.exclusionLine(), QStringLiteral("Not sold in: ") + Territory::englishName("CHN") + ", France, Germany");
    }

    // A draft replaces the one it was opened on and any product of its ID, and keeps the rest.
    void saveDraft()
    {
        PlanResult plan;
        PlanResult::Product old("Coins", "com.loop.app.coins", "CONSUMABLE", "Coins", "", "NONE", "$0.99", "", false, {}, {});
        PlanResult::Product other("Gems", "com.loop.app.gems", "CONSUMABLE", "Gems", "", "NONE", "$1.99", "", false, {}, {});
        plan.products = {old, other};
        m_fixture->project->setCommercePlan(plan);
        NewProductSheetModel sheet(m_fixture->app, Kind::consumable, old, {});
        // Loads the 175 territories that the exclusion count at the end is measured against.
        QCoro::waitFor(sheet.loadCatalog());
        // The ID now differs from the opened draft's, so matching on ID alone would leave the old
        // "Coins" product in the plan.
        sheet.setProductID(QStringLiteral("com.loop.app.coins.big"));
        sheet.price = QStringLiteral(" 2.99 ");
        sheet.countryMode = QStringLiteral("us");
        // A spy records only signals emitted after it is made, so it has to exist before
        // saveDraft().
        QSignalSpy closed(&sheet, &NewProductSheetModel::closeRequested);
        QVERIFY(sheet.saveDraft());
        QCOMPARE(closed.size(), 1);
        const PlanResult stored = *m_fixture->project->commercePlan();
        // Two products went in and two remain: coins is gone, gems keeps its place at the front
        // and the saved draft is appended at the end.
        QCOMPARE(stored.products.size(), 2);
        QCOMPARE(stored.products.first().productID, QStringLiteral("com.loop.app.gems"));
        const PlanResult::Product &saved = stored.products.last();
        QCOMPARE(saved.productID, QStringLiteral("com.loop.app.coins.big"));
        QCOMPARE(saved.suggestedPrice, QStringLiteral("$2.99"));
        QCOMPARE(saved.type, QStringLiteral("CONSUMABLE"));
        // Selling in the United States only is stored as an exclusion of the rest: 175 - 1 = 174.
        QCOMPARE(saved.excludedTerritories->size(), 174);
        QVERIFY(!saved.excludedTerritories->contains("USA"));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output must be included after it;
// otherwise the meta-object code is missing at link time.
QTEST_MAIN(TestNewProductSheet)
#include "tst_newproductsheet.moc"
