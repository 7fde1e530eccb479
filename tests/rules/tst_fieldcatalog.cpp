/*
 * Holds the catalogue of listing fields to a fixed table: order, labels, limits, length units and
 * the store resource each field belongs to. The first test ties the catalogue to the key
 * enumeration, and the row test then looks up each key and compares its specification column by
 * column. The rest covers how length is measured, the raw names, the category list and what a
 * listing context returns for blank or unset values.
 */
#include "listing/AppStoreCategory.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingContext.h"

#include <QtTest>

class TestFieldCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogueFollowsKeyOrder();
    void rows_data();
    void rows();
    void lengthUnits();
    void rawValues();
    void categories();
    void contextValue();
};

void TestFieldCatalog::catalogueFollowsKeyOrder()
{
    const auto &rows = FieldCatalog::all();
    // The catalogue and the enumeration must both have eleven entries before the loop compares
    // them index by index, so a key added to just one of them fails here first.
    QCOMPARE(rows.size(), 11);
    QCOMPARE(allCases<ListingFieldKey>().size(), 11);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].key, allCases<ListingFieldKey>()[i]);
        // Looking a row up by its key must lead back to an equal row, which ties spec() to the
        // same data as all().
        QCOMPARE(FieldCatalog::spec(rows[i].key), rows[i]);
    }
}

void TestFieldCatalog::rows_data()
{
    QTest::addColumn<ListingFieldKey>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<qint64>("limit"); // -1: none
    // Several columns are plain bools standing side by side. Qt checks the type of a streamed
    // value but not its meaning, so swapped flags are noticed only when rows() compares them.
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("isURL");
    QTest::addColumn<bool>("localized");
    using K = ListingFieldKey;
    QTest::newRow("name") << K::name << QStringLiteral("Name") << QStringLiteral("30 chars · indexed") << qint64(30) << false << true << true << QStringLiteral("appInfoLocalization") << false << true;
    QTest::newRow("subtitle") << K::subtitle << QStringLiteral("Subtitle") << QStringLiteral("30 chars · indexed") << qint64(30) << false << true << false << QStringLiteral("appInfoLocalization") << false << true;
    // Keywords are the one field measured in bytes, so accented or non-Latin text uses up the 100
    // faster than its visible characters suggest.
    QTest::newRow("keywords") << K::keywords << QStringLiteral("Keyword field") << QStringLiteral("100 bytes · indexed") << qint64(100) << true << true << true << QStringLiteral("versionLocalization") << false << true;
    QTest::newRow("category") << K::category << QStringLiteral("Category") << QStringLiteral("Primary + secondary") << qint64(-1) << false << false << true << QStringLiteral("appInfo") << false << false;
    QTest::newRow("promotionalText") << K::promotionalText << QStringLiteral("Promotional text") << QStringLiteral("170 chars · change anytime") << qint64(170) << false << false << false << QStringLiteral("versionLocalization") << false << true;
    QTest::newRow("description") << K::description << QStringLiteral("Description") << QStringLiteral("4,000 chars") << qint64(4000) << false << false << true << QStringLiteral("versionLocalization") << false << true;
    // The hint does not mention a length, but the limit of 4000 still applies.
    QTest::newRow("whatsNew") << K::whatsNew << QStringLiteral("What's New") << QStringLiteral("Shown with each update") << qint64(4000) << false << false << false << QStringLiteral("versionLocalization") << false << true;
    QTest::newRow("supportURL") << K::supportURL << QStringLiteral("Support URL") << QStringLiteral("Required") << qint64(255) << false << false << true << QStringLiteral("versionLocalization") << true << true;
    QTest::newRow("privacyPolicyURL") << K::privacyPolicyURL << QStringLiteral("Privacy policy URL") << QStringLiteral("Required for every app") << qint64(255) << false << false << true << QStringLiteral("appInfoLocalization") << true << true;
    QTest::newRow("marketingURL") << K::marketingURL << QStringLiteral("Marketing URL") << QStringLiteral("Optional") << qint64(255) << false << false << false << QStringLiteral("versionLocalization") << true << true;
    QTest::newRow("copyright") << K::copyright << QStringLiteral("Copyright") << QStringLiteral("Shown on product page") << qint64(200) << false << false << true << QStringLiteral("version") << false << false;
}

void TestFieldCatalog::rows()
{
    QFETCH(ListingFieldKey, key);
    QFETCH(QString, label);
    QFETCH(QString, hint);
    QFETCH(qint64, limit);
    QFETCH(bool, bytes);
    QFETCH(bool, indexed);
    QFETCH(bool, required);
    QFETCH(QString, resource);
    QFETCH(bool, isURL);
    QFETCH(bool, localized);
    const FieldSpec &spec = FieldCatalog::spec(key);
    QCOMPARE(spec.label, label);
    QCOMPARE(spec.hint, hint);
    // A negative table value stands for no limit, while 0 would be compared as a real limit.
    QCOMPARE(spec.limit, limit < 0 ? std::nullopt : std::optional<qint64>(limit));
    QCOMPARE(spec.unit, bytes ? LengthUnit::bytes : LengthUnit::characters);
    QCOMPARE(spec.indexed, indexed);
    QCOMPARE(spec.required, required);
    QCOMPARE(rawValue(spec.resource), resource);
    QCOMPARE(spec.isURL, isURL);
    QCOMPARE(spec.isLocalized(), localized);
}

void TestFieldCatalog::lengthUnits()
{
    const auto &keywords = FieldCatalog::spec(ListingFieldKey::keywords);
    const auto &name = FieldCatalog::spec(ListingFieldKey::name);
    // The é takes two bytes in UTF-8, so c, a, f and é make 3 + 2 = 5 bytes but 4 characters.
    QCOMPARE(keywords.length(QStringLiteral("caf\u00E9")), 5);
    QCOMPARE(name.length(QStringLiteral("caf\u00E9")), 4);
    // The thumb and its skin tone take four UTF-8 bytes each, 8 in total, but are seen as one
    // character. Counting UTF-16 units would give 4, matching neither expectation.
    QCOMPARE(keywords.length(QStringLiteral("👍🏽")), 8);
    QCOMPARE(name.length(QStringLiteral("👍🏽")), 1);
    QCOMPARE(name.length(QStringLiteral("  a  ")), 5); // measured untrimmed

    // Works on a copy, since name refers to the catalogue's own entry. It shows that equality
    // takes the limit into account, without which the row comparison in catalogueFollowsKeyOrder
    // would prove less.
    FieldSpec changed = name;
    changed.limit = std::nullopt;
    QVERIFY(changed != name);
}

void TestFieldCatalog::rawValues()
{
    // "Name" is the field's label; the raw value is the lower-case "name", and the lookup does not
    // fold case.
    QCOMPARE(fromRaw<ListingFieldKey>(u"Name"), std::nullopt);
    QCOMPARE(fromRaw<ListingFieldKey>(u"whatsNew"), std::optional(ListingFieldKey::whatsNew));
    // The round trip also proves the raw names unique: if two keys shared one, the lookup could
    // return only one of them and the other would fail.
    for (const ListingFieldKey key : allCases<ListingFieldKey>())
        QCOMPARE(fromRaw<ListingFieldKey>(rawValue(key)), std::optional(key));
    QCOMPARE(rawValue(FieldResource::appInfoLocalization), QStringLiteral("appInfoLocalization"));
    QCOMPARE(fromRaw<FieldResource>(u"version"), std::optional(FieldResource::version));
    QCOMPARE(fromRaw<LengthUnit>(u"bytes"), std::optional(LengthUnit::bytes));
    QCOMPARE(fromRaw<LengthUnit>(u"Bytes"), std::nullopt);
}

void TestFieldCatalog::categories()
{
    const QStringList &all = AppStoreCategory::all();
    QCOMPARE(all.size(), 26);
    QCOMPARE(all.first(), QStringLiteral("Books"));
    // Kids comes directly after Lifestyle, so the list is not strictly alphabetical and sorting it
    // would break this. It also fails if both are missing, because indexOf then gives -1 and the
    // sides are 0 and -1.
    QCOMPARE(all.indexOf(QStringLiteral("Lifestyle")) + 1, all.indexOf(QStringLiteral("Kids")));
    QCOMPARE(all.last(), QStringLiteral("Weather"));
}

void TestFieldCatalog::contextValue()
{
    ListingContext context;
    context.values.insert(ListingFieldKey::name, QStringLiteral("   "));
    // Blank text comes back untrimmed, so a caller that wants to treat spaces as empty must trim
    // it itself.
    QCOMPARE(context.value(ListingFieldKey::name), QStringLiteral("   "));
    // A key that was never set reads as an empty string, so value() needs no check for presence
    // beforehand.
    QCOMPARE(context.value(ListingFieldKey::subtitle), QString());
}

QTEST_GUILESS_MAIN(TestFieldCatalog)
#include "tst_fieldcatalog.moc"
