#include "listing/DeviceFamily.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDeviceFamily : public QObject {
    Q_OBJECT
private slots:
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
    QTest::newRow("iphone 65") << u"APP_IPHONE_65"_s << u"iPhone"_s;
    QTest::newRow("iphone 67") << u"APP_IPHONE_67"_s << u"iPhone"_s;
    QTest::newRow("ipad pro 129") << u"APP_IPAD_PRO_129"_s << u"iPad"_s;
    QTest::newRow("watch series 3") << u"APP_WATCH_SERIES_3"_s << u"watch"_s;
    QTest::newRow("watch ultra") << u"APP_WATCH_ULTRA"_s << u"watch"_s;
    QTest::newRow("device word") << u"IPHONE"_s << u"iPhone"_s;
    QTest::newRow("desktop") << u"APP_DESKTOP"_s << u"mac"_s;
    QTest::newRow("tv") << u"APP_APPLE_TV"_s << u"tv"_s;
    QTest::newRow("vision") << u"APP_APPLE_VISION_PRO"_s << u"vision"_s;
    QTest::newRow("longer than tv") << u"APP_APPLE_TV_4K"_s << QString();
    QTest::newRow("lower case") << u"app_iphone_67"_s << QString();
    QTest::newRow("unknown") << u"APP_DESKTOP_X"_s << QString();
}

void TestDeviceFamily::fromDisplayType()
{
    QFETCH(QString, code);
    QFETCH(QString, family);
    const auto found = DeviceFamilies::fromDisplayType(code);
    QCOMPARE(found ? rawValue(*found) : QString(), family);
}

void TestDeviceFamily::fromLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("family");
    QTest::newRow("iPhone") << u"iPhone"_s << u"iPhone"_s;
    QTest::newRow("Mac") << u"Mac"_s << u"mac"_s;
    QTest::newRow("Watch") << u"Watch"_s << u"watch"_s;
    QTest::newRow("TV") << u"TV"_s << u"tv"_s;
    QTest::newRow("Vision") << u"Vision"_s << u"vision"_s;
    QTest::newRow("raw mac") << u"mac"_s << QString();
    QTest::newRow("raw tv") << u"tv"_s << QString();
    QTest::newRow("raw vision") << u"vision"_s << QString();
    QTest::newRow("Apple TV") << u"Apple TV"_s << QString();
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
    QTest::newRow("iphone 67") << u"APP_IPHONE_67"_s << u"iPhone 6.9″"_s;
    QTest::newRow("iphone 65") << u"APP_IPHONE_65"_s << u"iPhone 6.5″"_s;
    QTest::newRow("ipad") << u"APP_IPAD_PRO_3GEN_129"_s << u"iPad 13″"_s;
    QTest::newRow("ipad pro 129 is its own") << u"APP_IPAD_PRO_129"_s << u"APP_IPAD_PRO_129"_s;
    QTest::newRow("watch series 10 is its own") << u"APP_WATCH_SERIES_10"_s << u"APP_WATCH_SERIES_10"_s;
    QTest::newRow("vision") << u"APP_APPLE_VISION_PRO"_s << u"Apple Vision Pro"_s;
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
    QTest::newRow("iPhone") << DeviceFamily::iPhone << u"iPhone"_s << u"iPhone 6.9″ · 1320×2868"_s
                            << u"an iPhone 6.9″ (1320×2868) or 6.5″ (1284×2778 or 1242×2688)"_s << 2;
    QTest::newRow("iPad") << DeviceFamily::iPad << u"iPad"_s << u"iPad 13″ · 2064×2752"_s
                          << u"an iPad 13″ (2064×2752 or 2048×2732)"_s << 2;
    QTest::newRow("mac") << DeviceFamily::mac << u"Mac"_s << u"Mac · 2880×1800"_s << u"a Mac (2880×1800)"_s << 1;
    QTest::newRow("watch") << DeviceFamily::watch << u"Apple Watch"_s << u"Apple Watch Ultra · 422×514"_s
                           << u"an Apple Watch Ultra (422×514)"_s << 5;
    QTest::newRow("tv") << DeviceFamily::tv << u"Apple TV"_s << u"Apple TV · 3840×2160"_s
                        << u"an Apple TV (3840×2160)"_s << 1;
    QTest::newRow("vision") << DeviceFamily::vision << u"Apple Vision Pro"_s << u"Apple Vision Pro · 3840×2160"_s
                            << u"an Apple Vision Pro (3840×2160)"_s << 1;
}

void TestDeviceFamily::perFamily()
{
    QFETCH(DeviceFamily, family);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QString, phrase);
    QFETCH(int, displayTypes);
    QCOMPARE(::title(family), title);
    QCOMPARE(primaryShotLabel(family), label);
    QCOMPARE(requiredShotsPhrase(family), phrase);
    QCOMPARE(::displayTypes(family).size(), displayTypes);
    QVERIFY(::displayTypes(family).contains(primaryDisplayType(family)));
    for (const QString &code : ::displayTypes(family))
        QCOMPARE(DeviceFamilies::fromDisplayType(code), std::optional(family));
}

void TestDeviceFamily::screenshotTargets()
{
    const QList<ScreenshotTarget> ipad{{u"APP_IPAD_PRO_3GEN_129"_s, u"iPad 13″"_s, 2064, 2752},
                                       {u"APP_IPAD_PRO_3GEN_129"_s, u"iPad 13″ (2048 wide)"_s, 2048, 2732}};
    QCOMPARE(::screenshotTargets(DeviceFamily::iPad), ipad);
    const QList<ScreenshotTarget> iphone{{u"APP_IPHONE_67"_s, u"iPhone 6.9″"_s, 1320, 2868},
                                         {u"APP_IPHONE_65"_s, u"iPhone 6.5″"_s, 1284, 2778}};
    QCOMPARE(::screenshotTargets(DeviceFamily::iPhone), iphone);
    const QList<ScreenshotTarget> watch{{u"APP_WATCH_ULTRA"_s, u"Apple Watch Ultra"_s, 422, 514}};
    QCOMPARE(::screenshotTargets(DeviceFamily::watch), watch);
}

void TestDeviceFamily::rawValues()
{
    QCOMPARE(fromRaw<DeviceFamily>(u"tv"), std::optional(DeviceFamily::tv));
    QCOMPARE(fromRaw<DeviceFamily>(u"TV"), std::nullopt);
    QCOMPARE(allCases<DeviceFamily>().size(), 6);
    QCOMPARE(allCases<DeviceFamily>().first(), DeviceFamily::iPhone);
}

QTEST_GUILESS_MAIN(TestDeviceFamily)
#include "tst_devicefamily.moc"
