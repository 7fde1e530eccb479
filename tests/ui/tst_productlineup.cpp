/*
 * Runs hand-built products through the ProductLineup functions and compares the derived
 * identifiers, names, durations and answers with literal strings, then drives
 * ProductLineupEditorModel and checks what it stores and signals. Two tests are table-driven: Qt
 * Test fills the table from the matching _data slot and runs the test once per row. The others
 * build their own input, and each editor test creates a fresh model, so the tests don't depend on
 * running order. One editor test passes the model's products on to planResult, which ties both
 * halves together.
 */
#include "products/ProductLineup.h"
#include "products/ProductLineupEditorModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The expected identifiers in planProduct_data spell this prefix out, so a change here has to be
// made in those rows too.
const QString bundle = QStringLiteral("com.loop.app");

// Period and trial are taken as plain text and not checked here, which lets rows pass a period the
// table lacks, such as TWO_MONTHS. Fields not set here keep the PlannedProduct defaults.
PlannedProduct subscription(const QString &name, const QString &period, const QString &trial = QStringLiteral("none"))
{
    PlannedProduct product;
    product.kind = PlannedProduct::Kind::subscription;
    product.name = name;
    product.period = period;
    product.trial = trial;
    return product;
}

// Starts from newUnlock(), so only the name differs from the starting values; a blank name
// replaces the preset one.
PlannedProduct unlock(const QString &name)
{
    PlannedProduct product = ProductLineup::newUnlock();
    product.name = name;
    return product;
}

} // namespace

// Lets test tables hold PlannedProduct values, which addColumn and QFETCH handle through Qt's
// meta-type system. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(PlannedProduct)

// A line-up planned by hand: the names it falls back to, the identifiers and reference names it
// derives, and the answers it gives the assistant.
class TestProductLineup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Values in each row must follow the addColumn order, and the column names must match the
    // QFETCH variables in planProduct.
    void planProduct_data()
    {
        QTest::addColumn<PlannedProduct>("product");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("intro");
        PlannedProduct pack = ProductLineup::newConsumable();
        // The identifier is bundle, slug and period suffix: "Pro" gives "pro", then ".monthly".
        // The reference name gains the period label, while the display name stays as typed.
        QTest::newRow("named subscription") << subscription("Pro", "ONE_MONTH") << "com.loop.app.pro.monthly"
                                            << "Pro Monthly" << "Pro" << "AUTO_RENEWABLE" << "ONE_MONTH" << "";
        // The name already equals the period label, so the reference name doesn't repeat it. The
        // identifier still gets its suffix, because the slug "every.3.months" differs from
        // "every3months"; for "Yearly" below, slug and suffix are the same and appear once.
        QTest::newRow("named after its period") << subscription("Every 3 months", "THREE_MONTHS")
                                                << "com.loop.app.every.3.months.every3months" << "Every 3 months"
                                                << "Every 3 months" << "AUTO_RENEWABLE" << "THREE_MONTHS" << "";
        // A name that leaves an empty slug falls back to "unlock" in the identifier, even for a
        // subscription; both names keep the typed text.
        QTest::newRow("no letters") << subscription("!!!", "ONE_MONTH") << "com.loop.app.unlock.monthly"
                                    << "!!! Monthly" << "!!!" << "AUTO_RENEWABLE" << "ONE_MONTH" << "";
        QTest::newRow("two-week trial") << subscription("Yearly", "ONE_YEAR", "TWO_WEEKS") << "com.loop.app.yearly"
                                        << "Yearly" << "Yearly" << "AUTO_RENEWABLE" << "ONE_YEAR" << "2-week free trial";
        // Whitespace alone counts as no name, so the fallback "Lifetime" supplies the names and
        // the slug.
        QTest::newRow("blank one-time purchase") << unlock("  \t") << "com.loop.app.lifetime" << "Lifetime" << "Lifetime"
                                                 << "NON_CONSUMABLE" << "NONE" << "";
        // The trial is set on purpose on a one-time purchase: the expected intro offer is still
        // empty.
        PlannedProduct trialUnlock = unlock("Pro");
        trialUnlock.trial = QStringLiteral("ONE_WEEK");
        QTest::newRow("no trial outside subscriptions") << trialUnlock << "com.loop.app.pro" << "Pro" << "Pro"
                                                        << "NON_CONSUMABLE" << "NONE" << "";
        // The pack has no name of its own; quantity 100 and unit "credits" give "100 Credits", and
        // from that the slug "100.credits".
        QTest::newRow("consumable pack") << pack << "com.loop.app.100.credits" << "100 Credits" << "100 Credits"
                                         << "CONSUMABLE" << "NONE" << "";
        // Only the display name is cut, from 40 characters to 30; the identifier and reference
        // name keep all 40.
        QTest::newRow("long name") << unlock(QString(40, 'a')) << "com.loop.app." + QString(40, 'a') << QString(40, 'a')
                                   << QString(30, 'a') << "NON_CONSUMABLE" << "NONE" << "";
        QTest::newRow("letters of any script") << unlock("Ünlock Ψ") << "com.loop.app.ünlock.ψ" << "Ünlock Ψ"
                                               << "Ünlock Ψ" << "NON_CONSUMABLE" << "NONE" << "";
        // An unknown period adds neither suffix nor label, yet passes through unchanged as the
        // duration.
        QTest::newRow("period outside the table") << subscription("Pro", "TWO_MONTHS") << "com.loop.app.pro" << "Pro"
                                                  << "Pro" << "AUTO_RENEWABLE" << "TWO_MONTHS" << "";
    }

    void planProduct()
    {
        QFETCH(PlannedProduct, product);
        QFETCH(QString, identifier);
        QFETCH(QString, reference);
        QFETCH(QString, display);
        QFETCH(QString, type);
        QFETCH(QString, duration);
        QFETCH(QString, intro);
        // planProduct records the identifier it picks in this set. It starts empty for each row,
        // so no row's identifier gets a number.
        QSet<QString> used;
        const PlanResult::Product planned = ProductLineup::planProduct(product, bundle, used);
        QCOMPARE(planned.productID, identifier);
        QCOMPARE(planned.referenceName, reference);
        QCOMPARE(planned.displayName, display);
        QCOMPARE(planned.type, type);
        QCOMPARE(planned.duration, duration);
        QCOMPARE(planned.introOffer, intro);
        // Every row expects exactly this one problem, since a planned product carries no
        // description yet; any additional problem fails the row.
        QCOMPARE(planned.problems, QStringList({"Write a description (up to 45 characters) when you set it up."}));
        QCOMPARE(used, QSet<QString>({identifier}));
    }

    void fallbackName_data()
    {
        QTest::addColumn<PlannedProduct>("product");
        QTest::addColumn<QString>("name");
        PlannedProduct bare = ProductLineup::newConsumable();
        bare.quantity.clear();
        bare.unit.clear();
        PlannedProduct coins = ProductLineup::newConsumable();
        coins.quantity = QStringLiteral("50");
        // The mixed case is deliberate: each word comes out with a capital first letter and the
        // rest in lower case, "Gold Coins".
        coins.unit = QStringLiteral("gold COINS");
        QTest::newRow("period label") << subscription("", "SIX_MONTHS") << "Every 6 months";
        QTest::newRow("unknown period") << subscription("", "TWO_MONTHS") << "Subscription";
        QTest::newRow("one-time") << unlock("") << "Lifetime";
        QTest::newRow("pack with words") << coins << "50 Gold Coins";
        QTest::newRow("empty pack") << bare << "Credits";
    }

    void fallbackName()
    {
        QFETCH(PlannedProduct, product);
        QFETCH(QString, name);
        QCOMPARE(product.fallbackName(), name);
    }

    // Identifiers already taken get a number right after the slug.
    void repeatedIdentifiersAreNumbered()
    {
        // The empty bundle makes the identifiers start with "com.yourcompany.app". The first
        // product keeps the plain identifier, and the repeats end in 2 and 3.
        const PlanResult plan = ProductLineup::planResult(
            {subscription("Pro", "ONE_MONTH"), subscription("Pro", "ONE_MONTH"), subscription("Pro", "ONE_MONTH")}, {}, {"CHN"});
        QStringList identifiers;
        for (const PlanResult::Product &product : plan.products)
            identifiers.append(product.productID);
        QCOMPARE(identifiers, QStringList({"com.yourcompany.app.pro.monthly", "com.yourcompany.app.pro.monthly2",
                                           "com.yourcompany.app.pro.monthly3"}));
        QCOMPARE(plan.summary, QStringLiteral("Your line-up: 3 products, set up by hand."));
        QCOMPARE(plan.excludedTerritories, std::optional<QStringList>(QStringList{"CHN"}));
        QVERIFY(plan.rationale.isEmpty());
    }

    void emptyLineup()
    {
        // The second argument becomes the "paid" answer and the third the "free" one. An empty
        // line-up still yields the full set of eight answers.
        const QMap<QString, QString> answers = ProductLineup::planAnswers({}, "Everything, no limits", "");
        QCOMPARE(answers.size(), 8);
        QCOMPARE(answers.value("access_model"), QStringLiteral("Free, no purchases"));
        QCOMPARE(answers.value("recurring"), QStringLiteral("no"));
        QCOMPARE(answers.value("consumables"), QStringLiteral("no"));
        QCOMPARE(answers.value("trial"), QStringLiteral("no trial"));
        QCOMPARE(answers.value("price_expectation"), QString());
        QCOMPARE(ProductLineup::planResult({}, bundle, {}).summary, QStringLiteral("Your line-up: 0 products, set up by hand."));
    }

    void planAnswers()
    {
        PlannedProduct pro = subscription("Pro", "ONE_MONTH", "ONE_WEEK");
        pro.price = QStringLiteral("4.99");
        // With no name, the trial answer labels this product by its period constant, ONE_YEAR, and
        // not by a fallback name.
        PlannedProduct yearly = subscription("", "ONE_YEAR", "THREE_DAYS");
        PlannedProduct pack = ProductLineup::newConsumable();
        // A missing quantity shows as "?" in the summary, and a missing price as "price to
        // suggest".
        pack.quantity.clear();
        const QMap<QString, QString> answers = ProductLineup::planAnswers({pro, yearly, pack}, "Everything", "Ads");
        QCOMPARE(pro.summary(), QStringLiteral("Auto-renewable subscription (ONE_MONTH), monthly \"Pro\", $4.99, 1-week free trial"));
        QCOMPARE(pack.summary(), QStringLiteral("Consumable pack of ? credits, price to suggest"));
        QCOMPARE(answers.value("access_model"), QStringLiteral("Free to download. Products: ") + pro.summary() + "; " +
                                                    yearly.summary() + "; " + pack.summary());
        // The pack has no trial and adds nothing here. Lengths are written in words, unlike the
        // "1-week free trial" of the summary.
        QCOMPARE(answers.value("trial"), QStringLiteral("Pro: one week, ONE_YEAR: three days"));
        QCOMPARE(answers.value("recurring"), QStringLiteral("yes"));
        QCOMPARE(answers.value("consumables"), QStringLiteral("yes"));
        // Only the ending is compared, so the wording before the numbered list can change without
        // failing the test.
        QVERIFY(answers.value("price_expectation").endsWith(QStringLiteral("prices: 1. ") + pro.summary() + "; 2. " +
                                                            yearly.summary() + "; 3. " + pack.summary()));
        QCOMPARE(answers.value("paid"), QStringLiteral("Everything"));
        QCOMPARE(answers.value("free"), QStringLiteral("Ads"));
    }
    // The add menu's items append products with their kind's starting values, which convert to
    // the identifiers and durations of their periods.
    void addMenuAppends()
    {
        ProductLineupEditorModel editor;
        // Watches the model's signals and checks its consistency after each change. It is declared
        // after the editor, so it is destroyed first.
        QAbstractItemModelTester tester(&editor);
        QVERIFY(editor.isEmpty());
        // The argument is an index into the period table: 1 is monthly, 4 is yearly, and 5 lies
        // past the end.
        editor.addSubscription(1);
        editor.addSubscription(4);
        editor.addUnlock();
        editor.addConsumable();
        editor.addSubscription(5); // no such period: nothing
        QCOMPARE(editor.rowCount(), 4);
        const QList<PlannedProduct> &products = editor.products();
        QCOMPARE(products.at(0).name, QStringLiteral("Monthly"));
        QCOMPARE(products.at(1).name, QStringLiteral("Yearly"));
        QCOMPARE(products.at(1).trial, QStringLiteral("none"));
        QCOMPARE(products.at(2).name, QStringLiteral("Lifetime"));
        // A one-time purchase still holds a period value, though planning gives it the duration
        // NONE.
        QCOMPARE(products.at(2).period, QStringLiteral("ONE_MONTH"));
        QCOMPARE(products.at(3).quantity, QStringLiteral("100"));
        QCOMPARE(products.at(3).unit, QStringLiteral("credits"));
        // The name stays empty so that quantity and unit can supply it later.
        QVERIFY(products.at(3).name.isEmpty());
        QVERIFY(products.at(0).id != products.at(1).id);

        // Takes just the two subscriptions. Their names match their period suffixes, so the
        // identifiers hold the word once.
        const PlanResult plan = ProductLineup::planResult(products.mid(0, 2), bundle, {});
        QCOMPARE(plan.products.at(0).productID, QStringLiteral("com.loop.app.monthly"));
        QCOMPARE(plan.products.at(1).productID, QStringLiteral("com.loop.app.yearly"));
        QCOMPARE(plan.products.at(0).referenceName, QStringLiteral("Monthly"));
        QCOMPARE(plan.products.at(1).duration, QStringLiteral("ONE_YEAR"));
        QCOMPARE(editor.index(0).data(ProductLineupEditorModel::KindRole).toString(), QStringLiteral("subscription"));
        QCOMPARE(editor.index(1).data(ProductLineupEditorModel::PeriodIndexRole).toInt(), 4);
        QCOMPARE(editor.index(3).data(ProductLineupEditorModel::KindRole).toString(), QStringLiteral("consumable"));
    }

    // Edits land on the row's product only, as typed; the pickers store the table's constants.
    void editsChangeOneRow()
    {
        ProductLineupEditorModel editor;
        QAbstractItemModelTester tester(&editor);
        editor.addSubscription(0);
        editor.addConsumable();
        // Created after the two adds, so it counts only the edits below: six calls, six signals.
        QSignalSpy changed(&editor, &ProductLineupEditorModel::lineupChanged);
        // The spaces and the decimal comma below must survive, as the model stores text untrimmed
        // and unparsed.
        editor.setName(0, QStringLiteral("  Pro "));
        editor.setPrice(0, QStringLiteral("4,99"));
        // Index 2 stores THREE_MONTHS, and trial index 3 stores TWO_WEEKS.
        editor.setPeriodIndex(0, 2);
        editor.setTrialIndex(0, 3);
        // An emptied quantity stays empty and doesn't return to the starting 100.
        editor.setQuantity(1, QString());
        editor.setUnit(1, QStringLiteral("gold coins"));
        QCOMPARE(changed.size(), 6);
        const PlannedProduct pro = editor.product(0);
        QCOMPARE(pro.name, QStringLiteral("  Pro "));
        QCOMPARE(pro.price, QStringLiteral("4,99"));
        QCOMPARE(pro.period, QStringLiteral("THREE_MONTHS"));
        QCOMPARE(pro.trial, QStringLiteral("TWO_WEEKS"));
        QCOMPARE(editor.product(1).unit, QStringLiteral("gold coins"));
        QVERIFY(editor.product(1).quantity.isEmpty());
        QCOMPARE(editor.product(1).name, QString());
    }

    // A row whose position has left the list reads blank and changes nothing.
    void staleRowChangesNothing()
    {
        ProductLineupEditorModel editor;
        QAbstractItemModelTester tester(&editor);
        editor.addSubscription(1);
        const QList<PlannedProduct> before = editor.products();
        QSignalSpy changed(&editor, &ProductLineupEditorModel::lineupChanged);
        // With one product, row 0 is the only valid row. The calls try one past the end, a
        // negative row and one further out; none may emit lineupChanged.
        editor.setName(1, QStringLiteral("Ghost"));
        editor.setPrice(-1, QStringLiteral("1"));
        editor.setPeriodIndex(1, 0);
        editor.remove(3);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(editor.products(), before);
        // Reading a missing row returns a product with the values checked below, not an error.
        const PlannedProduct blank = editor.product(1);
        QCOMPARE(blank.kind, PlannedProduct::Kind::unlock);
        QCOMPARE(blank.period, QStringLiteral("ONE_MONTH"));
        QCOMPARE(blank.trial, QStringLiteral("none"));
        QCOMPARE(blank.unit, QStringLiteral("credits"));
        QVERIFY(blank.name.isEmpty() && blank.price.isEmpty() && blank.quantity.isEmpty());

        // A valid removal emits exactly one signal, which also shows that the spy was listening
        // during the ignored calls.
        editor.remove(0);
        QVERIFY(editor.isEmpty());
        QCOMPARE(changed.size(), 1);
    }
};


// Supplies main() for the test class. The moc include is needed because a class with Q_OBJECT is
// defined in a .cpp file.
QTEST_MAIN(TestProductLineup)
#include "tst_productlineup.moc"
