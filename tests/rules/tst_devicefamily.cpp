/*
 * Pins how store display codes, short labels and raw values map to a device family, and which
 * titles, sizes and screenshot targets belong to each family. The lookups return an optional, and
 * the tables write "no family" as an empty string so that both outcomes fit one column. Later
 * tests go the other way, from a family to its display codes, and send those codes back through
 * the lookup to prove that the two directions agree.
 */
#include "listing/DeviceFamily.h"

#include <QtTest>

// Qt Test pairs slots by name: a slot ending in _data fills a table, and the slot without the
// suffix then runs once per row. Renaming one of a pair without the other breaks the link.
class TestDeviceFamily : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromDisplayType_data();
    void fromDisplayType();
    void fromLabel_data();
    void fromLabel();
    void displayTypeTitles_data();
    void displayTypeTitles();
    void perFamily_data();
    void perFamily();
    void screenshotTargets();
    void rawValues();
};

void TestDeviceFamily::fromDisplayType_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("family"); // raw value, empty for none
    QTest::newRow("iphone 65") << QStringLiteral("APP_IPHONE_65") << QStringLiteral("iPhone");
    QTest::newRow("iphone 67") << QStringLiteral("APP_IPHONE_67") << QStringLiteral("iPhone");
    QTest::newRow("ipad pro 129") << QStringLiteral("APP_IPAD_PRO_129") << QStringLiteral("iPad");
    QTest::newRow("watch series 3") << QStringLiteral("APP_WATCH_SERIES_3") << QStringLiteral("watch");
    QTest::newRow("watch ultra") << QStringLiteral("APP_WATCH_ULTRA") << QStringLiteral("watch");
    // The bare device word is accepted without the APP_ prefix.
    QTest::newRow("device word") << QStringLiteral("IPHONE") << QStringLiteral("iPhone");
    QTest::newRow("desktop") << QStringLiteral("APP_DESKTOP") << QStringLiteral("mac");
    QTest::newRow("tv") << QStringLiteral("APP_APPLE_TV") << QStringLiteral("tv");
    QTest::newRow("vision") << QStringLiteral("APP_APPLE_VISION_PRO") << QStringLiteral("vision");
    // The code starts with a known one but goes on, so a plain prefix test would wrongly call it a
    // tv. APP_DESKTOP_X below guards the same rule for mac.
    QTest::newRow("longer than tv") << QStringLiteral("APP_APPLE_TV_4K") << QString();
    // Codes are case-sensitive, so a lower-case spelling finds no family.
    QTest::newRow("lower case") << QStringLiteral("app_iphone_67") << QString();
    QTest::newRow("unknown") << QStringLiteral("APP_DESKTOP_X") << QString();
}

void TestDeviceFamily::fromDisplayType()
{
    QFETCH(QString, code);
    QFETCH(QString, family);
    const auto found = DeviceFamilies::fromDisplayType(code);
    // An absent result becomes an empty string, which equals the table's QString() entries.
    QCOMPARE(found ? rawValue(*found) : QString(), family);
}

void TestDeviceFamily::fromLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("family");
    QTest::newRow("iPhone") << QStringLiteral("iPhone") << QStringLiteral("iPhone");
    QTest::newRow("Mac") << QStringLiteral("Mac") << QStringLiteral("mac");
    QTest::newRow("Watch") << QStringLiteral("Watch") << QStringLiteral("watch");
    QTest::newRow("TV") << QStringLiteral("TV") << QStringLiteral("tv");
    QTest::newRow("Vision") << QStringLiteral("Vision") << QStringLiteral("vision");
    // Labels and raw values are separate vocabularies: "Mac" is a label, "mac" a raw value, and
    // fromLabel must refuse the latter. For iPhone the two spellings coincide.
    QTest::newRow("raw mac") << QStringLiteral("mac") << QString();
    QTest::newRow("raw tv") << QStringLiteral("tv") << QString();
    QTest::newRow("raw vision") << QStringLiteral("vision") << QString();
    // "Apple TV" is the family's full title, while the label this lookup accepts is the shorter
    // "TV".
    QTest::newRow("Apple TV") << QStringLiteral("Apple TV") << QString();
}

void TestDeviceFamily::fromLabel()
{
    QFETCH(QString, label);
    QFETCH(QString, family);
    const auto found = DeviceFamilies::fromLabel(label);
    QCOMPARE(found ? rawValue(*found) : QString(), family);
}

void TestDeviceFamily::displayTypeTitles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("iphone 67") << QStringLiteral("APP_IPHONE_67") << QStringLiteral("iPhone 6.9″");
    QTest::newRow("iphone 65") << QStringLiteral("APP_IPHONE_65") << QStringLiteral("iPhone 6.5″");
    QTest::newRow("ipad") << QStringLiteral("APP_IPAD_PRO_3GEN_129") << QStringLiteral("iPad 13″");
    // A code without a title of its own is returned unchanged, even though fromDisplayType
    // recognises this one as an iPad. Having a family therefore does not guarantee a readable
    // title.
    QTest::newRow("ipad pro 129 is its own") << QStringLiteral("APP_IPAD_PRO_129") << QStringLiteral("APP_IPAD_PRO_129");
    QTest::newRow("watch series 10 is its own") << QStringLiteral("APP_WATCH_SERIES_10") << QStringLiteral("APP_WATCH_SERIES_10");
    QTest::newRow("vision") << QStringLiteral("APP_APPLE_VISION_PRO") << QStringLiteral("Apple Vision Pro");
}

void TestDeviceFamily::displayTypeTitles()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QCOMPARE(DeviceFamilies::displayTypeTitle(code), title);
}

void TestDeviceFamily::perFamily_data()
{
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("displayTypes");
    // The label names only the primary size, while the phrase lists every accepted one: 1320×2868
    // alone against that plus 1284×2778 and 1242×2688. The last number is how many display codes
    // the family has.
    QTest::newRow("iPhone") << DeviceFamily::iPhone << QStringLiteral("iPhone") << QStringLiteral("iPhone 6.9″ · 1320×2868")
                            << QStringLiteral("an iPhone 6.9″ (1320×2868) or 6.5″ (1284×2778 or 1242×2688)") << 2;
    QTest::newRow("iPad") << DeviceFamily::iPad << QStringLiteral("iPad") << QStringLiteral("iPad 13″ · 2064×2752")
                          << QStringLiteral("an iPad 13″ (2064×2752 or 2048×2732)") << 2;
    QTest::newRow("mac") << DeviceFamily::mac << QStringLiteral("Mac") << QStringLiteral("Mac · 2880×1800") << QStringLiteral("a Mac (2880×1800)") << 1;
    QTest::newRow("watch") << DeviceFamily::watch << QStringLiteral("Apple Watch") << QStringLiteral("Apple Watch Ultra · 422×514")
                           << QStringLiteral("an Apple Watch Ultra (422×514)") << 5;
    QTest::newRow("tv") << DeviceFamily::tv << QStringLiteral("Apple TV") << QStringLiteral("Apple TV · 3840×2160")
                        << QStringLiteral("an Apple TV (3840×2160)") << 1;
    QTest::newRow("vision") << DeviceFamily::vision << QStringLiteral("Apple Vision Pro") << QStringLiteral("Apple Vision Pro · 3840×2160")
                            << QStringLiteral("an Apple Vision Pro (3840×2160)") << 1;
}

void TestDeviceFamily::perFamily()
{
    QFETCH(DeviceFamily, family);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QString, phrase);
    QFETCH(int, displayTypes);
    // The leading :: is required, because QFETCH has declared a local variable called title that
    // hides the free function. The same holds for displayTypes below.
    QCOMPARE(::title(family), title);
    QCOMPARE(primaryShotLabel(family), label);
    QCOMPARE(requiredShotsPhrase(family), phrase);
    QCOMPARE(::displayTypes(family).size(), displayTypes);
    // The primary code must be one of the family's own codes, or a screenshot made for it would
    // not be counted towards that family.
    QVERIFY(::displayTypes(family).contains(primaryDisplayType(family)));
    // Maps each code back to its family. Since this runs for all six rows, it also proves that no
    // code is shared by two families.
    for (const QString &code : ::displayTypes(family))
        QCOMPARE(DeviceFamilies::fromDisplayType(code), std::optional(family));
}

void TestDeviceFamily::screenshotTargets()
{
    // Both iPad entries use the same display code and differ in size, so the code alone does not
    // identify a target; the second title adds its width to tell them apart.
    const QList<ScreenshotTarget> ipad{{QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("iPad 13″"), 2064, 2752},
                                       {QStringLiteral("APP_IPAD_PRO_3GEN_129"), QStringLiteral("iPad 13″ (2048 wide)"), 2048, 2732}};
    // Without :: the name would resolve to this test slot, which takes no arguments.
    QCOMPARE(::screenshotTargets(DeviceFamily::iPad), ipad);
    // The 1242×2688 size named in the iPhone phrase is accepted but is not offered as a target.
    // List order is part of the comparison, so the 6.9″ entry has to come first.
    const QList<ScreenshotTarget> iphone{{QStringLiteral("APP_IPHONE_67"), QStringLiteral("iPhone 6.9″"), 1320, 2868},
                                         {QStringLiteral("APP_IPHONE_65"), QStringLiteral("iPhone 6.5″"), 1284, 2778}};
    QCOMPARE(::screenshotTargets(DeviceFamily::iPhone), iphone);
    // The watch family has five display codes but a single target.
    const QList<ScreenshotTarget> watch{{QStringLiteral("APP_WATCH_ULTRA"), QStringLiteral("Apple Watch Ultra"), 422, 514}};
    QCOMPARE(::screenshotTargets(DeviceFamily::watch), watch);
}

void TestDeviceFamily::rawValues()
{
    QCOMPARE(fromRaw<DeviceFamily>(u"tv"), std::optional(DeviceFamily::tv));
    // Raw values match by exact case, so the label "TV" is not a raw value.
    QCOMPARE(fromRaw<DeviceFamily>(u"TV"), std::nullopt);
    // A new family changes this count, a reminder that perFamily_data needs a row for it too.
    QCOMPARE(allCases<DeviceFamily>().size(), 6);
    QCOMPARE(allCases<DeviceFamily>().first(), DeviceFamily::iPhone);
}

QTEST_GUILESS_MAIN(TestDeviceFamily)
#include "tst_devicefamily.moc"
