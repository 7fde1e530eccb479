/*
 * Checks the text readers behind the new-product sheet as plain functions, with no fixture or
 * network. Most tests come in pairs: the _data function fills a table and the function of the same
 * name runs once per row. Since a column holds a plain value, a missing result is written as an
 * empty string, "none" or -1 and the optional is mapped onto it before comparing. Two price
 * readers are covered: priceFromText() finds a price inside loose draft text, while typedPrice()
 * accepts only a clean number from the form.
 */
#include "products/NewProductText.h"

#include <QTest>

using NewProductText::Kind;

// What the new-product sheet reads from a draft and from the typed price.
class TestNewProductText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void priceFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("price"); // empty: none
        QTest::newRow("dollar sign") << "$4.99" << "4.99";
        QTest::newRow("currency after") << "4.99 USD per month" << "4.99";
        // One comma followed by two digits is a decimal comma, so the result is written with a
        // point.
        QTest::newRow("decimal comma") << "4,99 €" << "4.99";
        QTest::newRow("one decimal") << "$9.5" << "9.5";
        QTest::newRow("whole number") << "$10 a year" << "10";
        QTest::newRow("no number") << "Free" << "";
        QTest::newRow("empty") << "" << "";
        // Where a plain first match would change the magnitude.
        QTest::newRow("leading point") << ".99" << "0.99";
        // With both separators present the last one marks the decimals and the other is dropped;
        // the next row is the same rule with the roles swapped.
        QTest::newRow("thousands and decimals") << "1,299.00" << "1299.00";
        QTest::newRow("european thousands") << "1.299,00 €" << "1299.00";
        // A separator that occurs twice can't be a decimal mark, so both commas are thousands.
        QTest::newRow("thousands only") << "$1,299,000" << "1299000";
        // This could be 1299 or 1.299, a factor of a thousand apart, so no price is returned
        // instead of a guess.
        QTest::newRow("comma then three digits is ambiguous") << "1,299" << "";
        QTest::newRow("point then three digits is ambiguous") << "4.999" << "";
        // A thousands group needs three digits after the comma, and "34" has two.
        QTest::newRow("badly grouped") << "12,34.56" << "";
        QTest::newRow("three decimals after thousands") << "1,299.999" << "";
        // A point with no digit after it ends the sentence and is not part of the number.
        QTest::newRow("sentence full stop") << "Costs 3." << "3";
    }

    void priceFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, price);
        const std::optional<QString> read = NewProductText::priceFromText(text);
        QCOMPARE(read.value_or(QString()), price);
        // The comparison above can't tell a missing price from a present but empty one; this one
        // can.
        QCOMPARE(read.has_value(), !price.isEmpty());
    }

    // The one trial reader, for the new-product sheet and the launch alike: a count and a unit in
    // whole words; nothing when unsure.
    void trialCodeFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("fourteen days") << "Free for 14 days" << "TWO_WEEKS";
        QTest::newRow("three-day") << "3-day free trial" << "THREE_DAYS";
        QTest::newRow("one week") << "1 week free trial" << "ONE_WEEK";
        // The 14 belongs to a price, not to a length. Taking it for 14 days would give TWO_WEEKS
        // or a conflict.
        QTest::newRow("one week then a price with 14") << "1 week free trial, then $14.99/month" << "ONE_WEEK";
        QTest::newRow("7 days then monthly price") << "7 days free, then $4.99/month" << "ONE_WEEK";
        QTest::newRow("thirty days") << "30 days free" << "ONE_MONTH";
        QTest::newRow("1 month free") << "1 month free" << "ONE_MONTH";
        // A well-formed length still gives "none" when no trial code matches it, as with 5 days
        // further down.
        QTest::newRow("months without a trial length") << "3 months free" << "none";
        QTest::newRow("14-day free trial") << "14-day free trial" << "TWO_WEEKS";
        QTest::newRow("two weeks free") << "two weeks free" << "TWO_WEEKS";
        QTest::newRow("capitals") << "3-Day Trial" << "THREE_DAYS";
        // The article counts as one.
        QTest::newRow("free for a week") << "Free for a week" << "ONE_WEEK";
        QTest::newRow("line-up label") << "1-week trial" << "ONE_WEEK";
        QTest::newRow("own label") << "2 weeks free" << "TWO_WEEKS";
        // A duration alone is not enough: the text must also say "free" or "trial".
        QTest::newRow("neither word") << "7 days" << "none";
        QTest::newRow("no duration") << "Free trial" << "none";
        QTest::newRow("no trial") << "no trial" << "none";
        QTest::newRow("length without a duration") << "5-day free trial" << "none";
        // Both lengths are valid alone, but together they leave the trial unclear, so neither is
        // picked.
        QTest::newRow("two lengths") << "7-day or 1 month free trial" << "none";
        // The digits are attached to a letter, so "14 weeks" is not read out of "X14 weeks".
        QTest::newRow("digits inside a word") << "free trial, code X14 weeks" << "none";
        QTest::newRow("freedom is not free") << "freedom for 1 week" << "none";
        QTest::newRow("empty") << "" << "none";
    }

    void trialCodeFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(NewProductText::trialCodeFromText(text), code);
        // Both functions must agree on each row; they differ only in how they say nothing was
        // found, "none" against an empty optional.
        QCOMPARE(NewProductText::trialDuration(text).value_or(QStringLiteral("none")), code);
    }

    void kindFromType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("auto-renewable") << "AUTO_RENEWABLE" << "subscription";
        QTest::newRow("consumable") << "CONSUMABLE" << "consumable";
        QTest::newRow("non-renewing") << "NON_RENEWING_SUBSCRIPTION" << "nonRenewing";
        QTest::newRow("short non-renewing") << "NON_RENEWING" << "nonRenewing";
        QTest::newRow("non-consumable") << "NON_CONSUMABLE" << "nonConsumable";
        // Matching is exact, and a type that is not recognised falls back to nonConsumable, as the
        // empty text does too.
        QTest::newRow("case matters") << "consumable" << "nonConsumable";
        QTest::newRow("empty") << "" << "nonConsumable";
    }

    void kindFromType()
    {
        QFETCH(QString, type);
        QFETCH(QString, kind);
        QCOMPARE(NewProductText::rawValue(NewProductText::kindFromType(type)), kind);
    }

    void typedPrice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("subscription");
        // -1 can stand for a refusal because negative prices are themselves refused, so no
        // accepted price equals it.
        QTest::addColumn<double>("value"); // -1: refused
        QTest::newRow("plain") << "9.99" << true << 9.99;
        QTest::newRow("one decimal") << "9.5" << true << 9.5;
        // A trailing point is accepted as a whole number, although three decimals are not.
        QTest::newRow("trailing point") << "10." << true << 10.0;
        QTest::newRow("three decimals") << "4.999" << true << -1.0;
        QTest::newRow("three decimals after a point") << ".999" << false << -1.0;
        QTest::newRow("whole") << "10" << true << 10.0;
        QTest::newRow("dollar and blanks") << " $ 4.99\t" << true << 4.99;
        QTest::newRow("leading point") << ".99" << true << 0.99;
        // Stricter than priceFromText(), which reads "4,99 €" as 4.99; the currency word below is
        // likewise refused only here.
        QTest::newRow("decimal comma") << "9,99" << true << -1.0;
        QTest::newRow("currency word") << "9.99 USD" << true << -1.0;
        QTest::newRow("empty") << "" << true << -1.0;
        // Number parsers commonly accept nan, inf and 1e3, so these rows make sure that parsing as
        // a double is not the only check.
        QTest::newRow("nan") << "nan" << false << -1.0;
        QTest::newRow("inf") << "inf" << false << -1.0;
        QTest::newRow("negative") << "-1" << false << -1.0;
        QTest::newRow("exponent") << "1e3" << false << -1.0;
        // Zero is the one value whose result depends on the kind: fine for a one-time purchase,
        // refused for a subscription.
        QTest::newRow("free purchase") << "0" << false << 0.0;
        QTest::newRow("free subscription") << "0" << true << -1.0;
        // Blanks and tabs around the number are dropped, as in the dollar row, but a line break is
        // not.
        QTest::newRow("line break is not trimmed") << "4.99\n" << false << -1.0;
    }

    void typedPrice()
    {
        QFETCH(QString, text);
        QFETCH(bool, subscription);
        QFETCH(double, value);
        const Kind kind = subscription ? Kind::subscription : Kind::consumable;
        const std::optional<double> read = NewProductText::typedPrice(text, kind);
        QCOMPARE(read.value_or(-1.0), value);
        // A price the form takes is the price the run reads back from the plan's "$" text; one it
        // refuses says why, unless nothing was typed.
        if (read)
            QCOMPARE(NewProductText::priceFromText(QLatin1Char('$') + text).value_or(QString()).toDouble(), *read);
        // Worked out separately from the code under test: " $ " trims to "$", loses the sign and
        // is empty, so it counts as nothing typed. Trimming again matters for text such as "$ ",
        // where a blank can remain once the sign is gone.
        const bool blank = text.trimmed().remove(QLatin1Char('$')).trimmed().isEmpty();
        QCOMPARE(NewProductText::typedPriceProblem(text, kind).has_value(), !read && !blank);
    }

    void typedPriceProblems()
    {
        QCOMPARE(NewProductText::typedPriceProblem("4.999", Kind::subscription),
                 QStringLiteral("“4.999” isn’t a price in US dollars: type dollars and cents, like 4.99."));
        // The text is a proper number here, so the message is about the amount and not about the
        // format.
        QCOMPARE(NewProductText::typedPriceProblem("0", Kind::subscription),
                 QStringLiteral("A subscription needs a price above 0."));
        // A lone dollar sign is refused as a price but shows no message, since the user has not
        // typed an amount yet.
        QCOMPARE(NewProductText::typedPriceProblem(" $ ", Kind::subscription), std::nullopt);
    }
};

QTEST_MAIN(TestNewProductText)
#include "tst_newproducttext.moc"
