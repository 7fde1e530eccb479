/*
 * Checks the stored launch settings and the plan texts without network or windows. The settings go
 * through AutopilotSettings::fromJson and toJson, where a missing or null setting falls back to
 * its default but a value of the wrong type refuses the whole read. Planned products are checked
 * through their JSON form, their one-line summaries and the starter lists for a monetization. The
 * last tests feed price texts to ProductCreationText, which reads a number or nothing and picks
 * the nearest price point. Most tests are tables: a _data function lists the rows and the function
 * of the same name checks one row at a time.
 */
#include "autopilot/AutopilotSettings.h"
#include "autopilot/ProductCreationText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Sets just the fields the summaries depend on; the others, such as the id and the unit, keep the
// defaults of PlannedProduct.
PlannedProduct product(PlannedProduct::Kind kind, const QString &period, const QString &name, const QString &price,
                       const QString &trial = QStringLiteral("none"), const QString &quantity = {})
{
    PlannedProduct made;
    made.kind = kind;
    made.period = period;
    made.name = name;
    made.price = price;
    made.trial = trial;
    made.quantity = quantity;
    return made;
}

// Builds an object with a single key, so a row tests that key alone while the other settings take
// their defaults.
QByteArray withKey(const char *key, const QJsonValue &value)
{
    return QJsonDocument(QJsonObject{{QLatin1String(key), value}}).toJson(QJsonDocument::Compact);
}

// Written by the real toJson, so it has the keys the reader asks for. The rows below each spoil
// one key of a copy, which makes that key the sole reason for a refusal.
QJsonObject completeProduct()
{
    return AutopilotProducts::toJson(product(PlannedProduct::Kind::unlock, QStringLiteral("ONE_MONTH"),
                                             QStringLiteral("Pro"), QStringLiteral("9.99")));
}

} // namespace

// Lets PlannedProduct be used as a column type in summaries_data(). The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(PlannedProduct)

// The stored launch: defaults, the lenient read with its refusals, the round trip; the product
// summaries and starters; and the texts product creation reads from the plan.
class TestAutopilotSettings : public QObject {
    Q_OBJECT

private slots:
    void emptyObjectGivesTheDefaults()
    {
        const std::optional<AutopilotSettings> read = AutopilotSettings::fromJson("{}");
        QVERIFY(read);
        AutopilotSettings expected;
        // The stored text has no session key, so the read draws a random one. It is copied over to
        // let the comparison cover the other fields; the key's form and its change from read to
        // read are checked below.
        expected.sessionKey = read->sessionKey;
        QCOMPARE(*read, expected);
        QVERIFY(QRegularExpression(QStringLiteral("^pilot-[0-9A-F]{8}-[0-9A-F]{3}$")).match(read->sessionKey).hasMatch());
        QVERIFY(AutopilotSettings::fromJson("{}")->sessionKey != read->sessionKey);
    }

    void readsKeyByKey_data()
    {
        QTest::addColumn<QByteArray>("json");
        // When this is false the read gives nothing, and the two columns after it are filler that
        // the test does not look at.
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("allCountries");
        QTest::addColumn<bool>("built");
        // Null counts as absent, so the setting takes its own default: true here, false for
        // "built" in the next row.
        QTest::newRow("allCountries null is true") << withKey("allCountries", QJsonValue::Null) << true << true << false;
        QTest::newRow("built null is false") << withKey("built", QJsonValue::Null) << true << true << false;
        QTest::newRow("allCountries false") << withKey("allCountries", false) << true << false << false;
        // A text is not converted, even when it spells a boolean; the read as a whole fails. The
        // price row shows the same for a number where a text is stored.
        QTest::newRow("built as text") << withKey("built", QStringLiteral("true")) << false << true << false;
        QTest::newRow("price as number") << withKey("price", 4.99) << false << true << false;
        QTest::newRow("age flag as text") << withKey("ageFlags", QJsonObject{{QStringLiteral("gambling"), QStringLiteral("no")}})
                                          << false << true << false;
        // One wrong element refuses the whole list, and with it the read, instead of being
        // dropped.
        QTest::newRow("done steps hold a number") << withKey("doneSteps", QJsonArray{QStringLiteral("version"), 2})
                                                  << false << true << false;
        QTest::newRow("unknown key ignored") << withKey("future", 1) << true << true << false;
        QTest::newRow("not JSON") << QByteArray("{\"built\":") << false << true << false;
        // This is valid JSON, but the top level must be an object.
        QTest::newRow("an array") << QByteArray("[]") << false << true << false;
    }
    void readsKeyByKey()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(bool, allCountries);
        QFETCH(bool, built);
        const std::optional<AutopilotSettings> read = AutopilotSettings::fromJson(json);
        QCOMPARE(bool(read), readable);
        // An empty optional must not be dereferenced, so the refused rows end here.
        if (read)
            QCOMPARE(std::pair(read->allCountries, read->built), std::pair(allCountries, built));
    }

    void oneIncompleteProductFailsTheRead_data()
    {
        QTest::addColumn<QJsonObject>("element");
        QTest::newRow("complete") << completeProduct();
        // Inside a product a missing key is an error, unlike at the top level, where it means the
        // default.
        QJsonObject noUnit = completeProduct();
        noUnit.remove(QStringLiteral("unit"));
        QTest::newRow("no unit") << noUnit;
        // Null is refused here as well, although "allCountries" may be null.
        QJsonObject nullName = completeProduct();
        nullName.insert(QStringLiteral("name"), QJsonValue::Null);
        QTest::newRow("null name") << nullName;
        // Ids are stored without braces, the form that writesAndReadsBack() expects from toJson.
        QJsonObject badID = completeProduct();
        badID.insert(QStringLiteral("id"), QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
        QTest::newRow("braced id") << badID;
        // "consumables" is a monetization, while the kind is called "consumable". The two words
        // are easy to mix up, and starters_data() tests the opposite mistake.
        QJsonObject pluralKind = completeProduct();
        pluralKind.insert(QStringLiteral("kind"), QStringLiteral("consumables"));
        QTest::newRow("monetization word as kind") << pluralKind;
    }
    void oneIncompleteProductFailsTheRead()
    {
        QFETCH(QJsonObject, element);
        // The intact product comes first, so a refusal shows that one bad element is enough to
        // lose the whole read.
        const QByteArray json = withKey("products", QJsonArray{completeProduct(), element});
        // The row's name decides the expectation: a renamed "complete" row would be expected to
        // fail.
        QCOMPARE(bool(AutopilotSettings::fromJson(json)), QByteArray(QTest::currentDataTag()) == "complete");
    }

    void writesAndReadsBack()
    {
        AutopilotSettings settings;
        // An unset session id is left out of the JSON instead of being written as an empty value.
        QVERIFY(!QJsonDocument::fromJson(*settings.toJson()).object().contains(QStringLiteral("sessionID")));
        // The text has to stay on one line.
        QVERIFY(!settings.toJson()->contains('\n'));

        settings.sessionID = QStringLiteral("ap-1");
        settings.monetization = QStringLiteral("subscription");
        settings.products = AutopilotProducts::starterProducts(QStringLiteral("subscription"));
        settings.ageLevels.insert(QStringLiteral("violenceCartoonOrFantasy"), QStringLiteral("INFREQUENT_OR_MILD"));
        settings.ageFlags.insert(QStringLiteral("gambling"), false);
        // The values set here differ from the defaults where those are known from the tests above,
        // so a key that toJson forgot would come back as its default and fail the comparison.
        settings.allCountries = false;
        settings.releaseType = QStringLiteral("MANUAL");
        settings.built = true;
        // One step is given twice so that the round trip is also tried with a repeat.
        settings.doneSteps = {QStringLiteral("version"), QStringLiteral("session"), QStringLiteral("version")};
        const std::optional<AutopilotSettings> read = AutopilotSettings::fromJson(*settings.toJson());
        QVERIFY(read);
        QCOMPARE(*read, settings);
        // The id is compared as text because a parsed id would hide the spelling: upper case,
        // without braces.
        QCOMPARE(QJsonDocument::fromJson(*settings.toJson()).object().value(QStringLiteral("products")).toArray().at(0)
                     .toObject().value(QStringLiteral("id")).toString(),
                 settings.products.at(0).id.toString(QUuid::WithoutBraces).toUpper());
    }

    void summaries_data()
    {
        using Kind = PlannedProduct::Kind;
        QTest::addColumn<PlannedProduct>("product");
        QTest::addColumn<QString>("summary");
        QTest::newRow("subscription with trial")
            << product(Kind::subscription, QStringLiteral("ONE_MONTH"), {}, QStringLiteral("4.99"), QStringLiteral("ONE_WEEK"))
            << QStringLiteral("Auto-renewable subscription (ONE_MONTH), monthly, $4.99, 1-week free trial");
        QTest::newRow("named subscription")
            << product(Kind::subscription, QStringLiteral("ONE_MONTH"), QStringLiteral("Monthly"), QStringLiteral("4.99"))
            << QStringLiteral("Auto-renewable subscription (ONE_MONTH), monthly \"Monthly\", $4.99");
        // A period without a readable word is shown raw in both places instead of being left out.
        QTest::newRow("unknown period twice")
            << product(Kind::subscription, QStringLiteral("TWO_YEARS"), {}, QStringLiteral("9"))
            << QStringLiteral("Auto-renewable subscription (TWO_YEARS), TWO_YEARS, $9");
        // The helper sets a period for packs and unlocks too, but their summaries leave it out.
        QTest::newRow("pack") << product(Kind::consumable, QStringLiteral("ONE_MONTH"), {}, QStringLiteral("0.99"),
                                         QStringLiteral("none"), QStringLiteral("100"))
                              << QStringLiteral("Consumable pack of 100 credits, $0.99");
        // A missing quantity shows as "?" and does not drop the word "credits".
        QTest::newRow("pack without quantity")
            << product(Kind::consumable, QStringLiteral("ONE_MONTH"), {}, QStringLiteral("0.99"))
            << QStringLiteral("Consumable pack of ? credits, $0.99");
        QTest::newRow("unlock without price")
            << product(Kind::unlock, QStringLiteral("ONE_MONTH"), {}, {})
            << QStringLiteral("Non-consumable one-time purchase, price to suggest");
        // A price of nothing but spaces counts as empty, yet the next row shows that other texts
        // are not trimmed: " 2" gives "$ 2".
        QTest::newRow("price of spaces") << product(Kind::unlock, QStringLiteral("ONE_MONTH"), {}, QStringLiteral("  "))
                                         << QStringLiteral("Non-consumable one-time purchase, price to suggest");
        QTest::newRow("leading space kept") << product(Kind::unlock, QStringLiteral("ONE_MONTH"), {}, QStringLiteral(" 2"))
                                            << QStringLiteral("Non-consumable one-time purchase, $ 2");
    }
    void summaries()
    {
        QFETCH(PlannedProduct, product);
        QFETCH(QString, summary);
        QCOMPARE(product.summary(), summary);
    }

    void starters_data()
    {
        QTest::addColumn<QString>("monetization");
        QTest::addColumn<QStringList>("summaries");
        QTest::newRow("subscription")
            << QStringLiteral("subscription")
            << QStringList{QStringLiteral("Auto-renewable subscription (ONE_MONTH), monthly \"Monthly\", $4.99, 1-week free trial"),
                           QStringLiteral("Auto-renewable subscription (ONE_YEAR), yearly \"Yearly\", $29.99, 1-week free trial")};
        QTest::newRow("unlock") << QStringLiteral("unlock")
                                << QStringList{QStringLiteral("Non-consumable one-time purchase \"Lifetime unlock\", $9.99")};
        QTest::newRow("consumables") << QStringLiteral("consumables")
                                     << QStringList{QStringLiteral("Consumable pack of 100 credits, $0.99"),
                                                    QStringLiteral("Consumable pack of 500 credits, $3.99")};
        // starterProducts() takes the monetization word, so the singular kind finds nothing and
        // gives an empty list, as does "paid", which has no products to start from.
        QTest::newRow("kind's raw value") << QStringLiteral("consumable") << QStringList{};
        QTest::newRow("paid") << QStringLiteral("paid") << QStringList{};
    }
    void starters()
    {
        QFETCH(QString, monetization);
        QFETCH(QStringList, summaries);
        const QList<PlannedProduct> products = AutopilotProducts::starterProducts(monetization);
        // Summaries are compared instead of products because they leave out the ids. The ids are
        // checked on their own below, where two starters must not share one.
        QStringList made;
        for (const PlannedProduct &one : products)
            made.append(one.summary());
        QCOMPARE(made, summaries);
        if (products.size() == 2)
            QVERIFY(products.at(0).id != products.at(1).id);
    }

    // The plan's suggested price: read whole, never glued digit by digit.
    void plannedPrices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // -1: nothing
        QTest::newRow("per month") << QStringLiteral("$4.99 / month") << 4.99;
        QTest::newRow("slash month") << QStringLiteral("$4.99/month") << 4.99;
        // The comma is read as a thousands separator because a decimal part follows it.
        QTest::newRow("thousands") << QStringLiteral("$1,299.00") << 1299.0;
        QTest::newRow("plain") << QStringLiteral("2") << 2.0;
        QTest::newRow("free") << QStringLiteral("Free") << -1.0;
        QTest::newRow("empty") << QString() << -1.0;
        // With nothing after it, the comma could mean 1299 or 1.299, so no value is given.
        QTest::newRow("two readings") << QStringLiteral("1,299") << -1.0;
        QTest::newRow("three decimals") << QStringLiteral("$4.999") << -1.0;
    }
    void plannedPrices()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> read = ProductCreationText::plannedPriceValue(text);
        // No price is negative, so -1 can stand for an empty result.
        QCOMPARE(read.value_or(-1.0), value);
        // Digits that give no price are named; "Free" and nothing are not.
        const bool digits = text.contains(QRegularExpression(QStringLiteral("[0-9]")));
        // "1,299" has digits but no value, so it is named; "Free" has no digits and "$4.99" has a
        // value, so neither is.
        QCOMPARE(ProductCreationText::namesUnreadablePrice(text), digits && !read);
    }

    void nearestPoints_data()
    {
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<double>("target"); // -1: none planned
        QTest::addColumn<QString>("chosen"); // empty: none
        QTest::newRow("exact") << QStringList{QStringLiteral("4.99"), QStringLiteral("5.99")} << 4.99 << QStringLiteral("4.99");
        // Both points are 1 away from 5, and the first in the list wins, so the order of the
        // points matters.
        QTest::newRow("tie keeps the earlier") << QStringList{QStringLiteral("6"), QStringLiteral("4")} << 5.0 << QStringLiteral("6");
        // "n/a" read as 0 is 1 away from the target, while 9 is 8 away, so the unreadable point is
        // chosen.
        QTest::newRow("unreadable counts as 0") << QStringList{QStringLiteral("9"), QStringLiteral("n/a")} << 1.0
                                                << QStringLiteral("n/a");
        QTest::newRow("no points") << QStringList{} << 4.99 << QString();
        QTest::newRow("no target") << QStringList{QStringLiteral("4.99")} << -1.0 << QString();
    }
    void nearestPoints()
    {
        QFETCH(QStringList, prices);
        QFETCH(double, target);
        QFETCH(QString, chosen);
        QList<PricePoint> points;
        for (const QString &price : prices)
            points.append(PricePoint{QStringLiteral("p-") + price, price});
        // A negative target in the table is passed on as no planned price, which must choose no
        // point even when there are some.
        const std::optional<PricePoint> point = ProductCreationText::nearestPricePoint(
            points, target < 0 ? std::nullopt : std::optional(target));
        QCOMPARE(point ? point->customerPrice : QString(), chosen);
    }
};

// No test here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestAutopilotSettings)
#include "tst_autopilotsettings.moc"
