/*
 * Checks that a RoundRect paints exactly what Qt's own Rectangle paints, by putting both in one
 * scene and comparing the two halves of a single grabbed picture. Each data row holds QML property
 * text; a test turns it into a scene, and matchesBeforeAndAfter() shows it, compares, runs the
 * same assignments on both items and compares again. One differing pixel is a failure, and no
 * reference images are needed. RoundRect::setHoldsStockRectangle() is state shared by the whole
 * class, so it is set before a scene is built and put back after each row.
 */
#include "RoundRect.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Qt's drawing (left) and a RoundRect's (right), 200 pixels apart, each in a view that clips.
QByteArray scene(const QByteArray &stock, const QByteArray &ours)
{
    // Each 200-pixel half has the same backdrop, yellow for its first 100 pixels and green for the
    // rest, so an item lying across the middle is blended over two colours and a wrong blend has
    // two chances to show.
    return "import QtQuick\nimport Velmo.Design\n"
           "Rectangle { width: 420; height: 120; color: '#FFD23F'\n"
           "  Rectangle { x: 110; y: 10; width: 100; height: 100; color: '#12B886' }\n"
           "  Rectangle { x: 310; y: 10; width: 100; height: 100; color: '#12B886' }\n"
           "  Item { x: 10; y: 10; width: 200; height: 100; clip: true\n    "
           + stock
           + " }\n"
             "  Item { x: 210; y: 10; width: 200; height: 100; clip: true\n    "
           + ours + " }\n}\n";
}

// The same properties on Qt's Rectangle and on a RoundRect.
QByteArray scene(const QByteArray &properties)
{
    // assign() finds the two items again by these object names.
    return scene("Rectangle { objectName: 'stock'; " + properties + " }",
                 "RoundRect { objectName: 'ours'; " + properties + " }");
}

// How many pixels of the right half differ from the left half's, and by how much at most.
std::pair<int, int> difference(const QImage &picture)
{
    int pixels = 0;
    int most = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Columns 10 to 209 are the left clip area, and adding 200 lands on the same spot in the
        // right one: 10 is checked against 210, 209 against 409.
        for (int x = 10; x < 210; ++x) {
            const QColor a = picture.pixelColor(x, y);
            const QColor b = picture.pixelColor(x + 200, y);
            // The distance is the largest gap in one channel, not a sum: (51, 85, 255) against
            // (50, 85, 250) gives 5 and counts as one pixel. Alpha is not compared.
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            if (d > 0)
                ++pixels;
            most = std::max(most, d);
        }
    }
    return {pixels, most};
}

} // namespace

// Qt Test runs the _data() slot first to fill the table, then the slot of the same name once per
// row. QFETCH reads a column by its name, so names and types have to agree between the two.
class TestRoundRect : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> show(const QByteArray &qml)
    {
        // The view has its own engine and is the component's parent, so both last as long as the
        // returned pointer and go with it when the start fails.
        auto view = std::make_unique<QQuickView>();
        // This has to come before setData(), which resolves the scene's imports.
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto *component = new QQmlComponent(view->engine(), view.get());
        // The text comes from memory; the URL only names it in error messages and serves as the
        // base for relative addresses.
        component->setData(qml, QUrl(QStringLiteral("qrc:/tst_roundrect/Scene.qml")));
        QObject *root = component->create();
        if (!root) {
            qWarning() << component->errors();
            return nullptr;
        }
        view->setContent(component->url(), component, root);
        view->show();
        // The caller grabs the window next, so it has to be on screen by then. A timeout gives
        // null, reported as a scene that did not show.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    // Runs `change`, given as properties, as assignments in the scope of the item named `name`.
    static bool assign(QQuickView &view, const char *name, const QByteArray &change)
    {
        QByteArray statements;
        for (const QByteArray &assignment : change.split(';')) {
            const qsizetype colon = assignment.indexOf(':');
            // "color: '#E8590C'; radius: 8" becomes two statements, color = '#E8590C' and radius =
            // 8. Only the first colon of a piece splits it, so a value may contain a colon but not
            // a semicolon. A trailing semicolon would leave an empty piece, which turns into a
            // broken statement.
            statements += assignment.left(colon).trimmed() + " = " + assignment.mid(colon + 1).trimmed() + ";\n";
        }
        auto *item = view.rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
        if (!item)
            return false;
        // With the item as scope object, a bare height means the item's own. An assignment
        // replaces the binding on that one property and leaves bindings that read it working.
        QQmlExpression expression(qmlContext(item), item, QString::fromUtf8(statements));
        expression.evaluate();
        if (expression.hasError())
            qWarning() << expression.error().toString();
        return !expression.hasError();
    }

    static void save(const QImage &image, const char *row)
    {
        // Pictures are written only when this variable names a folder. The row's tag becomes the
        // file name, so rows of both tables need different tags or one picture replaces another.
        const QString folder = qEnvironmentVariable("VELMO_RENDER_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QStringLiteral("roundrect-%1.png").arg(QString::fromLatin1(row))));
    }

    // Empty when the two halves of the scene match, and again after each item ran `change` in its
    // own scope; else what differed.
    QString matchesBeforeAndAfter(const QByteArray &qml, const QByteArray &change)
    {
        auto view = show(qml);
        if (!view)
            return QStringLiteral("the scene did not show");
        QImage picture = view->grabWindow();
        // Saved before the comparison, so a row that fails leaves its picture too.
        save(picture, QTest::currentDataTag());
        auto [pixels, most] = difference(picture);
        if (pixels != 0)
            return QStringLiteral("%1 pixels differ, by up to %2").arg(pixels).arg(most);
        // Both items have to take the change: if just one did, the second comparison would say
        // nothing about how they are drawn.
        if (!assign(*view, "stock", change) || !assign(*view, "ours", change))
            return QStringLiteral("the change did not run");
        picture = view->grabWindow();
        std::tie(pixels, most) = difference(picture);
        if (pixels != 0)
            return QStringLiteral("after the change %1 pixels differ, by up to %2").arg(pixels).arg(most);
        return {};
    }

private Q_SLOTS:
    // Runs after each row, also one whose check failed, so a flag set for one row does not reach
    // the next.
    void cleanup() { RoundRect::setHoldsStockRectangle(false); }

    void drawnAsARectangle_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("stock");
        // Ends in a semicolon so that more properties can follow directly.
        const QByteArray fill = "color: '#3355FF'; ";
        QTest::newRow("rounded corners") << fill + "width: 90; height: 60; radius: 8" << QByteArray("color: '#E8590C'")
                                         << false;
        // An odd height gives a radius of 31 / 2 = 15.5. The change assigns only the height, so
        // the radius follows through its binding to 12.5.
        QTest::newRow("capsule") << fill + "width: 120; height: 31; radius: height / 2"
                                 << QByteArray("height: 25") << false;
        QTest::newRow("circle") << fill + "width: 24; height: 24; radius: 12" << QByteArray("radius: 6") << false;
        // A radius of 30 exceeds half the shorter side, 20 / 2 = 10, so the corners are held to
        // 10. Widening to 70 leaves that limit as it was.
        QTest::newRow("radius beyond half") << fill + "width: 40; height: 20; radius: 30"
                                            << QByteArray("width: 70") << false;
        QTest::newRow("border alone") << QByteArray("color: 'transparent'; width: 150; height: 80; radius: 20; "
                                                    "border.width: 2; border.color: '#1B1A36'")
                                      << QByteArray("border.width: 3") << false;
        QTest::newRow("border over a fill") << fill + "width: 150; height: 80; radius: 20; border.width: 1.5; "
                                                      "border.color: '#80FFFFFF'"
                                            << QByteArray("border.color: '#E8590C'") << false;
        // The border's inner edge has no curve left here, since 3 - 6 is below 0.
        QTest::newRow("border wider than the corners")
            << fill + "width: 90; height: 60; radius: 3; border.width: 6; border.color: '#1B1A36'"
            << QByteArray("radius: 0") << false;
        QTest::newRow("border not given") << fill + "width: 90; height: 60; radius: 10" << QByteArray("border.width: 0")
                                          << false;
        QTest::newRow("see-through fill") << QByteArray("color: Qt.rgba(1, 1, 1, 0.35); width: 180; height: 70; radius: 22")
                                          << QByteArray("color: Qt.rgba(0, 0, 0, 0.6)") << false;
        QTest::newRow("square with a border") << fill + "width: 90; height: 60; border.width: 2; border.color: 'black'"
                                              << QByteArray("radius: 12") << false;
        // The edges fall inside pixels, x from 10.5 to 91.1 and y from 3.25 to 33.55, so partly
        // covered pixels on all four sides have to agree.
        QTest::newRow("between pixels") << fill + "x: 10.5; y: 3.25; width: 80.6; height: 30.3; radius: 9.7"
                                        << QByteArray("x: 11.75") << false;
        QTest::newRow("scaled") << fill + "x: 20; y: 20; width: 120; height: 30; radius: 15; scale: 1.04"
                                << QByteArray("scale: 1") << false;
        QTest::newRow("half opacity") << fill + "width: 150; height: 80; radius: 20; opacity: 0.5"
                                      << QByteArray("opacity: 1") << false;
        QTest::newRow("turned") << fill + "x: 40; y: 20; width: 100; height: 50; radius: 14; rotation: 12"
                                << QByteArray("rotation: 0") << false;
        // 150 + 100 passes the clip's right edge at 200, and 40 + 80 its bottom at 100. Moved to x
        // 120, the item still ends at 220.
        QTest::newRow("partly clipped") << fill + "x: 150; y: 40; width: 100; height: 80; radius: 20"
                                        << QByteArray("x: 120") << false;
        // The item spans -150 to -50, wholly left of the clip, so nothing may appear before or
        // after the colour changes.
        QTest::newRow("clipped away") << fill + "x: -150; width: 100; height: 80; radius: 20"
                                      << QByteArray("color: '#E8590C'") << false;
        // Starts with nothing to draw, so the item first appears through an update.
        QTest::newRow("no size") << fill + "width: 0; height: 60; radius: 10" << QByteArray("width: 50") << false;
        // Outside the software scene graph it holds Qt's Rectangle and passes every change on.
        QTest::newRow("holding a stock rectangle")
            << fill + "width: 150; height: 80; radius: 20; border.width: 2; border.color: '#1B1A36'"
            << QByteArray("color: '#E8590C'; radius: 8; border.width: 4; width: 100") << true;
    }

    // Drawn as Qt's Rectangle draws the same properties, and again after they change.
    void drawnAsARectangle()
    {
        QFETCH(QByteArray, properties);
        QFETCH(QByteArray, change);
        QFETCH(bool, stock);
        RoundRect::setHoldsStockRectangle(stock);
        const QString failure = matchesBeforeAndAfter(scene(properties), change);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void dropsAShadow_data()
    {
        // The texts are kept apart because Qt's side needs them in different places: place and
        // drop on an outer Item, radius on both rectangles, face on the upper one. The change runs
        // on that Item, so it may name only what the Item has too, such as height, drop or
        // dropColor, and not color or radius.
        QTest::addColumn<QByteArray>("place");
        QTest::addColumn<QByteArray>("face");
        QTest::addColumn<QByteArray>("radius");
        QTest::addColumn<QByteArray>("drop");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("stock");
        const QByteArray ink = "drop: 3; dropColor: '#15142E'";
        const QByteArray card = "x: 10; y: 5; width: 170; height: 80";
        QTest::newRow("under a capsule") << QByteArray("x: 20; y: 20; width: 120; height: 31")
                                         << QByteArray("color: '#3355FF'") << QByteArray("radius: height / 2") << ink
                                         << QByteArray("drop: 5") << false;
        // The part the opaque face hides is left out; what shows is drawn as the whole drop would be.
        QTest::newRow("under an opaque card") << card << QByteArray("color: 'white'") << QByteArray("radius: 20")
                                              << QByteArray("drop: 5; dropColor: '#15142E'")
                                              << QByteArray("height: 60") << false;
        QTest::newRow("under a see-through face") << card << QByteArray("color: Qt.rgba(1, 1, 1, 0.5)")
                                                  << QByteArray("radius: 20") << QByteArray("drop: 4; dropColor: 'black'")
                                                  << QByteArray("dropColor: '#E8590C'") << false;
        // Here the fill is opaque and only the border's alpha makes the face count as see-through,
        // which keeps the drop whole. The change to 0 then has to remove it.
        QTest::newRow("under a see-through border")
            << card << QByteArray("color: 'white'; border.width: 2; border.color: '#80000000'")
            << QByteArray("radius: 16") << QByteArray("drop: 5; dropColor: '#15142E'") << QByteArray("drop: 0") << false;
        // In Qt's half the cut is floor(80 - 0 - 6 - 1) = 73, so the lower rectangle starts at 79,
        // is 7 high and ends at 86, 6 below the face.
        QTest::newRow("under a square") << card << QByteArray("color: 'white'") << QByteArray("radius: 0")
                                        << QByteArray("drop: 6; dropColor: '#15142E'") << QByteArray("width: 100")
                                        << false;
        QTest::newRow("alone") << card << QByteArray("color: 'transparent'") << QByteArray("radius: 12")
                               << QByteArray("drop: 5; dropColor: '#15142E'") << QByteArray("drop: 8") << false;
        QTest::newRow("holding stock rectangles") << card << QByteArray("color: 'white'") << QByteArray("radius: 20")
                                                  << QByteArray("drop: 5; dropColor: '#15142E'")
                                                  << QByteArray("height: 60") << true;
    }

    // Drawn as a Rectangle of the drop's colour that many pixels lower, under the face, would be:
    // after a change too.
    void dropsAShadow()
    {
        QFETCH(QByteArray, place);
        QFETCH(QByteArray, face);
        QFETCH(QByteArray, radius);
        QFETCH(QByteArray, drop);
        QFETCH(QByteArray, change);
        QFETCH(bool, stock);
        RoundRect::setHoldsStockRectangle(stock);
        // Qt's side, as a sticker drew its shadow: a Rectangle of its own under the face, shown while
        // the drop is above 0, and under an opaque face (border included) cut at the top by whole
        // pixels down to where the face's straight sides end.
        const QByteArray stocks =
            "Item { objectName: 'stock'; " + place + "; " + drop
            + "; property real drop; property color dropColor\n"
              "      Rectangle { id: under; visible: parent.drop > 0; width: parent.width; " + radius + "; color: parent.dropColor\n"
              "        readonly property bool opaqueFace: face.color.a >= 1 && (face.border.width < 0.5 || face.border.color.a >= 1)\n"
              "        readonly property real cut: opaqueFace ? Math.max(0, Math.floor(parent.height"
              " - 2 * Math.min(face.radius, parent.width / 2, parent.height / 2) - parent.drop - 1)) : 0\n"
              "        y: parent.drop + cut; height: parent.height - cut }\n"
              "      Rectangle { id: face; width: parent.width; height: parent.height; "
            + radius + "; " + face + " } }";
        // For the 80-pixel card with radius 20 and drop 5, the cut above is floor(80 - 40 - 5 - 1)
        // = 34, so the lower rectangle runs from 39 to 85. Its rounded top ends at 59, behind the
        // face, whose straight sides reach down to 60. The RoundRect gets the same texts on one
        // item.
        const QByteArray ours = "RoundRect { objectName: 'ours'; " + place + "; " + face + "; " + radius + "; " + drop + " }";
        const QString failure = matchesBeforeAndAfter(scene(stocks, ours), change);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Supplies main(). The .moc include has to follow because a class with Q_OBJECT is defined in this
// .cpp.
QTEST_MAIN(TestRoundRect)
#include "tst_roundrect.moc"
