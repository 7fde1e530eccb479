#include "products/ProductLineup.h"

#include <QTest>

namespace {

const QString bundle = QStringLiteral("com.loop.app");

PlannedProduct subscription(const QString &name, const QString &period, const QString &trial = QStringLiteral("none"))
{
    PlannedProduct product;
    product.kind = PlannedProduct::Kind::subscription;
    product.name = name;
    product.period = period;
    product.trial = trial;
    return product;
}

PlannedProduct unlock(const QString &name)
{
    PlannedProduct product = ProductLineup::newUnlock();
    product.name = name;
    return product;
}

} // namespace

Q_DECLARE_METATYPE(PlannedProduct)

// A line-up planned by hand: the names it falls back to, the identifiers and reference names it
// derives, and the answers it gives the assistant.
class TestProductLineup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("named subscription") << subscription("Pro", "ONE_MONTH") << "com.loop.app.pro.monthly"
                                            << "Pro Monthly" << "Pro" << "AUTO_RENEWABLE" << "ONE_MONTH" << "";
        QTest::newRow("named after its period") << subscription("Every 3 months", "THREE_MONTHS")
                                                << "com.loop.app.every.3.months.every3months" << "Every 3 months"
                                                << "Every 3 months" << "AUTO_RENEWABLE" << "THREE_MONTHS" << "";
        QTest::newRow("no letters") << subscription("!!!", "ONE_MONTH") << "com.loop.app.unlock.monthly"
                                    << "!!! Monthly" << "!!!" << "AUTO_RENEWABLE" << "ONE_MONTH" << "";
        QTest::newRow("two-week trial") << subscription("Yearly", "ONE_YEAR", "TWO_WEEKS") << "com.loop.app.yearly"
                                        << "Yearly" << "Yearly" << "AUTO_RENEWABLE" << "ONE_YEAR" << "2-week free trial";
        QTest::newRow("blank one-time purchase") << unlock("  \t") << "com.loop.app.lifetime" << "Lifetime" << "Lifetime"
                                                 << "NON_CONSUMABLE" << "NONE" << "";
        PlannedProduct trialUnlock = unlock("Pro");
        trialUnlock.trial = QStringLiteral("ONE_WEEK");
        QTest::newRow("no trial outside subscriptions") << trialUnlock << "com.loop.app.pro" << "Pro" << "Pro"
                                                        << "NON_CONSUMABLE" << "NONE" << "";
        QTest::newRow("consumable pack") << pack << "com.loop.app.100.credits" << "100 Credits" << "100 Credits"
                                         << "CONSUMABLE" << "NONE" << "";
        QTest::newRow("long name") << unlock(QString(40, 'a')) << "com.loop.app." + QString(40, 'a') << QString(40, 'a')
                                   << QString(30, 'a') << "NON_CONSUMABLE" << "NONE" << "";
        QTest::newRow("letters of any script") << unlock("Ünlock Ψ") << "com.loop.app.ünlock.ψ" << "Ünlock Ψ"
                                               << "Ünlock Ψ" << "NON_CONSUMABLE" << "NONE" << "";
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
        QSet<QString> used;
        const PlanResult::Product planned = ProductLineup::planProduct(product, bundle, used);
        QCOMPARE(planned.productID, identifier);
        QCOMPARE(planned.referenceName, reference);
        QCOMPARE(planned.displayName, display);
        QCOMPARE(planned.type, type);
        QCOMPARE(planned.duration, duration);
        QCOMPARE(planned.introOffer, intro);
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
        PlannedProduct yearly = subscription("", "ONE_YEAR", "THREE_DAYS");
        PlannedProduct pack = ProductLineup::newConsumable();
        pack.quantity.clear();
        const QMap<QString, QString> answers = ProductLineup::planAnswers({pro, yearly, pack}, "Everything", "Ads");
        QCOMPARE(pro.summary(), QStringLiteral("Auto-renewable subscription (ONE_MONTH), monthly \"Pro\", $4.99, 1-week free trial"));
        QCOMPARE(pack.summary(), QStringLiteral("Consumable pack of ? credits, price to suggest"));
        QCOMPARE(answers.value("access_model"), QStringLiteral("Free to download. Products: ") + pro.summary() + "; " +
                                                    yearly.summary() + "; " + pack.summary());
        QCOMPARE(answers.value("trial"), QStringLiteral("Pro: one week, ONE_YEAR: three days"));
        QCOMPARE(answers.value("recurring"), QStringLiteral("yes"));
        QCOMPARE(answers.value("consumables"), QStringLiteral("yes"));
        QVERIFY(answers.value("price_expectation").endsWith(QStringLiteral("prices: 1. ") + pro.summary() + "; 2. " +
                                                            yearly.summary() + "; 3. " + pack.summary()));
        QCOMPARE(answers.value("paid"), QStringLiteral("Everything"));
        QCOMPARE(answers.value("free"), QStringLiteral("Ads"));
    }
};


QTEST_MAIN(TestProductLineup)
#include "tst_productlineup.moc"
