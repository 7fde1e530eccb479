#include "ASCCategory.h"
#include "DisplayType.h"

#include <QTest>

using OptionalBool = std::optional<bool>;
Q_DECLARE_METATYPE(OptionalBool)

class TestDisplayTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void title_data();
    void title();
    void accepts_data();
    void accepts();
    void sizeTableIsComplete();
    void categoryName_data();
    void categoryName();
    void categoryIdReversesName_data();
    void categoryIdReversesName();
};

void TestDisplayTypes::title_data()
{
    QTest::addColumn<QString>("displayType");
    QTest::addColumn<QString>("title");

    QTest::newRow("6.9") << "APP_IPHONE_67" << QString::fromUtf8("iPhone 6.9\u2033");
    QTest::newRow("6.1") << "APP_IPHONE_61" << QString::fromUtf8("iPhone 6.3\u2033 / 6.1\u2033");
    QTest::newRow("iPad 2nd gen") << "APP_IPAD_PRO_129" << QString::fromUtf8("iPad 12.9\u2033 (2nd gen)");
    QTest::newRow("Mac") << "APP_DESKTOP" << "Mac";
    QTest::newRow("watch 10") << "APP_WATCH_SERIES_10" << "Apple Watch Series 10";
    QTest::newRow("watch 3 by rule") << "APP_WATCH_SERIES_3" << "Watch Series 3";
    QTest::newRow("watch 4 by rule") << "APP_WATCH_SERIES_4" << "Watch Series 4";
    QTest::newRow("unknown iPhone") << "APP_IPHONE_40" << "Iphone 40";
    QTest::newRow("APP_ inside") << "IMESSAGE_APP_IPHONE_67" << "Imessage Iphone 67";
    QTest::newRow("lower case has no row") << "app_iphone_67" << "App Iphone 67";
    QTest::newRow("empty") << "" << "";
}

void TestDisplayTypes::title()
{
    QFETCH(QString, displayType);
    QFETCH(QString, title);
    QCOMPARE(DisplayType::title(displayType), title);
}

void TestDisplayTypes::accepts_data()
{
    QTest::addColumn<QString>("displayType");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<OptionalBool>("result");

    QTest::newRow("portrait") << "APP_IPHONE_67" << qint64(1290) << qint64(2796) << OptionalBool(true);
    QTest::newRow("landscape") << "APP_IPHONE_67" << qint64(2796) << qint64(1290) << OptionalBool(true);
    QTest::newRow("one pixel short") << "APP_IPHONE_67" << qint64(1290) << qint64(2795) << OptionalBool(false);
    QTest::newRow("third size") << "APP_IPHONE_67" << qint64(1260) << qint64(2736) << OptionalBool(true);
    QTest::newRow("Mac turned") << "APP_DESKTOP" << qint64(800) << qint64(1280) << OptionalBool(true);
    QTest::newRow("sized watch without title") << "APP_WATCH_SERIES_3" << qint64(312) << qint64(390) << OptionalBool(true);
    QTest::newRow("titled without sizes") << "APP_IPHONE_58" << qint64(1125) << qint64(2436) << OptionalBool();
    QTest::newRow("lower case") << "app_iphone_67" << qint64(1290) << qint64(2796) << OptionalBool();
}

void TestDisplayTypes::accepts()
{
    QFETCH(QString, displayType);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(OptionalBool, result);
    QCOMPARE(DisplayType::accepts(displayType, width, height), result);
}

void TestDisplayTypes::sizeTableIsComplete()
{
    const auto &table = DisplayType::sizes();
    QCOMPARE(table.size(), 14);
    QCOMPARE(table.value("APP_IPAD_PRO_3GEN_11"),
             (QList<QSize>{{1668, 2420}, {1668, 2388}, {1640, 2360}, {1488, 2266}}));
    QCOMPARE(&table, &DisplayType::sizes());
}

void TestDisplayTypes::categoryName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("table") << "FOOD_AND_DRINK" << "Food & Drink";
    QTest::newRow("developer tools") << "DEVELOPER_TOOLS" << "Developer Tools";
    QTest::newRow("by rule") << "GAMES" << "Games";
    QTest::newRow("sub-category") << "GAMES_ROLE_PLAYING" << "Games Role Playing";
    QTest::newRow("stray underscores") << "_GAMES__ACTION_" << "Games Action";
    QTest::newRow("lower-case start kept") << "kids_5_under" << "kids 5 under";
    QTest::newRow("empty") << "" << "";
}

void TestDisplayTypes::categoryName()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(ASCCategory::name(id), name);
}

void TestDisplayTypes::categoryIdReversesName_data()
{
    QTest::addColumn<QString>("id");
    for (const char *id : {"HEALTH_AND_FITNESS", "FOOD_AND_DRINK", "GRAPHICS_AND_DESIGN", "PHOTO_AND_VIDEO",
                           "MAGAZINES_AND_NEWSPAPERS", "DEVELOPER_TOOLS", "SOCIAL_NETWORKING", "GAMES",
                           "STICKERS_KIDS_AND_FAMILY", "GAMES_ROLE_PLAYING", "KIDS_5_UNDER", "BOOKS"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TestDisplayTypes::categoryIdReversesName()
{
    QFETCH(QString, id);
    QCOMPARE(ASCCategory::id(ASCCategory::name(id)), id);
}

QTEST_GUILESS_MAIN(TestDisplayTypes)
#include "tst_displaytypes.moc"
