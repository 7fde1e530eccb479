#include "listing/AppStoreCategory.h"
#include "listing/FieldCatalog.h"
#include "listing/ListingContext.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestFieldCatalog : public QObject {
    Q_OBJECT
private slots:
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
    QCOMPARE(rows.size(), 11);
    QCOMPARE(allCases<ListingFieldKey>().size(), 11);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].key, allCases<ListingFieldKey>()[i]);
        QCOMPARE(FieldCatalog::spec(rows[i].key), rows[i]);
    }
}

void TestFieldCatalog::rows_data()
{
    QTest::addColumn<ListingFieldKey>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<qint64>("limit"); // -1: none
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("isURL");
    QTest::addColumn<bool>("localized");
    using K = ListingFieldKey;
    QTest::newRow("name") << K::name << u"Name"_s << u"30 chars · indexed"_s << qint64(30) << false << true << true << u"appInfoLocalization"_s << false << true;
    QTest::newRow("subtitle") << K::subtitle << u"Subtitle"_s << u"30 chars · indexed"_s << qint64(30) << false << true << false << u"appInfoLocalization"_s << false << true;
    QTest::newRow("keywords") << K::keywords << u"Keyword field"_s << u"100 bytes · indexed"_s << qint64(100) << true << true << true << u"versionLocalization"_s << false << true;
    QTest::newRow("category") << K::category << u"Category"_s << u"Primary + secondary"_s << qint64(-1) << false << false << true << u"appInfo"_s << false << false;
    QTest::newRow("promotionalText") << K::promotionalText << u"Promotional text"_s << u"170 chars · change anytime"_s << qint64(170) << false << false << false << u"versionLocalization"_s << false << true;
    QTest::newRow("description") << K::description << u"Description"_s << u"4,000 chars"_s << qint64(4000) << false << false << true << u"versionLocalization"_s << false << true;
    QTest::newRow("whatsNew") << K::whatsNew << u"What's New"_s << u"Shown with each update"_s << qint64(4000) << false << false << false << u"versionLocalization"_s << false << true;
    QTest::newRow("supportURL") << K::supportURL << u"Support URL"_s << u"Required"_s << qint64(255) << false << false << true << u"versionLocalization"_s << true << true;
    QTest::newRow("privacyPolicyURL") << K::privacyPolicyURL << u"Privacy policy URL"_s << u"Required for every app"_s << qint64(255) << false << false << true << u"appInfoLocalization"_s << true << true;
    QTest::newRow("marketingURL") << K::marketingURL << u"Marketing URL"_s << u"Optional"_s << qint64(255) << false << false << false << u"versionLocalization"_s << true << true;
    QTest::newRow("copyright") << K::copyright << u"Copyright"_s << u"Shown on product page"_s << qint64(200) << false << false << true << u"version"_s << false << false;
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
    QCOMPARE(keywords.length(u"caf\u00E9"_s), 5);
    QCOMPARE(name.length(u"caf\u00E9"_s), 4);
    QCOMPARE(keywords.length(u"👍🏽"_s), 8);
    QCOMPARE(name.length(u"👍🏽"_s), 1);
    QCOMPARE(name.length(u"  a  "_s), 5); // measured untrimmed

    FieldSpec changed = name;
    changed.limit = std::nullopt;
    QVERIFY(changed != name);
}

void TestFieldCatalog::rawValues()
{
    QCOMPARE(fromRaw<ListingFieldKey>(u"Name"), std::nullopt);
    QCOMPARE(fromRaw<ListingFieldKey>(u"whatsNew"), std::optional(ListingFieldKey::whatsNew));
    for (const ListingFieldKey key : allCases<ListingFieldKey>())
        QCOMPARE(fromRaw<ListingFieldKey>(rawValue(key)), std::optional(key));
    QCOMPARE(rawValue(FieldResource::appInfoLocalization), u"appInfoLocalization"_s);
    QCOMPARE(fromRaw<FieldResource>(u"version"), std::optional(FieldResource::version));
    QCOMPARE(fromRaw<LengthUnit>(u"bytes"), std::optional(LengthUnit::bytes));
    QCOMPARE(fromRaw<LengthUnit>(u"Bytes"), std::nullopt);
}

void TestFieldCatalog::categories()
{
    const QStringList &all = AppStoreCategory::all();
    QCOMPARE(all.size(), 26);
    QCOMPARE(all.first(), u"Books"_s);
    QCOMPARE(all.indexOf(u"Lifestyle"_s) + 1, all.indexOf(u"Kids"_s));
    QCOMPARE(all.last(), u"Weather"_s);
}

void TestFieldCatalog::contextValue()
{
    ListingContext context;
    context.values.insert(ListingFieldKey::name, u"   "_s);
    QCOMPARE(context.value(ListingFieldKey::name), u"   "_s);
    QCOMPARE(context.value(ListingFieldKey::subtitle), QString());
}

QTEST_GUILESS_MAIN(TestFieldCatalog)
#include "tst_fieldcatalog.moc"
