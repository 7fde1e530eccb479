/*
 * Shows stickers in a real window and checks single pixels of the grabbed picture against the
 * theme's colours. load() builds a scene from QML text, chooses the light or dark theme and
 * reduces motion; a test then waits for the window, grabs it and samples points with
 * VERIFY_COLOUR. The points are either worked out from an item's position and size or fixed to
 * suit the numbers in the scene text, so moving an item there means moving its points too.
 */
#include "MotionProvider.h"
#include "ThemeProvider.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// A narrow and a wide button, and a translucent card over a striped background.
const QByteArray scene = R"(
import QtQuick
import Velmo.Design

Rectangle {
    width: 360
    height: 250
    color: Theme.base

    StickerButton { objectName: "narrow"; x: 20; y: 20; text: "Apply" }
    StickerButton {
        objectName: "wide"; x: 20; y: 76; width: 300
        kind: StickerButtonStyle.Ink; text: "Publish the listing to the App Store"
    }
    Rectangle { x: 20; y: 140; width: 320; height: 90; color: "#FFD23F" }
    Rectangle { x: 20; y: 140; width: 160; height: 90; color: "#12B886" }
    Sticker {
        objectName: "card"; x: 40; y: 150; width: 280; height: 60
        fill: Qt.rgba(1, 1, 1, 0.5); outline: 2; shadow: 5
        Text { anchors.centerIn: parent; text: "Translucent card"; color: Theme.fg; font: BrandFonts.displayHeading(22, -0.03) }
    }
}
)";

// One card over a plain ground, its face set by the test.
const QByteArray cardScene = R"(
import QtQuick
import Velmo.Design

Rectangle {
    width: 200
    height: 110
    color: "#FFD23F"

    Sticker { objectName: "card"; x: 20; y: 20; width: 160; height: 60; fill: "#3355FF"; shadow: 5 }
}
)";

bool close(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Plain alpha blending over a ground taken as opaque: white at 0.5 over #12B886, which is (18,
// 184, 134), gives about (137, 220, 195).
QColor over(QColor top, QColor below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)), float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// A macro because QVERIFY2 returns from the function it is written in and reports that line. The
// arguments are pasted in several times, so they should have no side effects.
#define VERIFY_COLOUR(image, x, y, expected)                                                                           \
    QVERIFY2(close(QColor((image).pixel((x), (y))), (expected)),                                                       \
             qPrintable(QStringLiteral("(%1, %2) is %3, expected %4")                                                  \
                            .arg(x)                                                                                    \
                            .arg(y)                                                                                    \
                            .arg(QColor((image).pixel((x), (y))).name(), QColor(expected).name())))

} // namespace

class TestSticker : public QObject
{
    Q_OBJECT

private:
    // The theme and motion pointers come from the view's engine, so use them only while this view
    // lives. The unique_ptr means a Scene can be moved but not copied.
    struct Scene
    {
        std::unique_ptr<QQuickView> view;
        ThemeProvider *theme = nullptr;
        MotionProvider *motion = nullptr;
    };

    // Theme and motion are set before the view is shown, so the first frame already has its final
    // look. Waiting until the window is exposed is left to the caller.
    static Scene load(bool dark, const QByteArray &qml = scene)
    {
        Scene s;
        s.view = std::make_unique<QQuickView>();
        QQmlEngine *engine = s.view->engine();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto *component = new QQmlComponent(engine, s.view.get());
        component->setData(qml, QUrl(QStringLiteral("qrc:/tst_sticker/Scene.qml")));
        QObject *root = component->create();
        if (!root)
            qWarning() << component->errors();
        // The module's singletons exist once the scene has imported it.
        s.theme = engine->singletonInstance<ThemeProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Theme"));
        s.motion = engine->singletonInstance<MotionProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Motion"));
        s.theme->setDark(dark);
        s.motion->setSystemReduce(true); // changes land at once, so the frames are deterministic
        s.view->setContent(component->url(), component, root);
        s.view->show();
        return s;
    }

    static void save(const QImage &image, const QString &name)
    {
        // Without this variable no pictures are written.
        const QString folder = qEnvironmentVariable("VELMO_RENDER_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name));
    }

private Q_SLOTS:
    void buttonShadowAndOutline_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void buttonShadowAndOutline()
    {
        QFETCH(bool, dark);
        Scene s = load(dark);
        QVERIFY(s.view->rootObject());
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        const QImage image = s.view->grabWindow();
        save(image, dark ? QStringLiteral("sticker-dark.png") : QStringLiteral("sticker-light.png"));

        const Theme &theme = s.theme->theme();
        // One button takes its width from its label and the other is given 300, so the points are
        // worked out from each button's actual size.
        for (const char *name : {"narrow", "wide"}) {
            auto *button = s.view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
            QVERIFY(button);
            const int x = int(button->x()), y = int(button->y());
            const int w = int(button->width()), h = int(button->height());
            // Guards the sample points: at the least height, 30, the row y + h / 2 is 15 points
            // from the top and bottom edges, well clear of the outline.
            QVERIFY(w >= 32 && h >= 30);
            // The button's kind is the index into the theme's list of faces.
            const QColor face = s.theme->stickerFaces().at(button->property("kind").toInt()).value<QColor>();
            const int middleX = x + w / 2;

            // Outline: 2 points inside the edge, over the face.
            VERIFY_COLOUR(image, x + 1, y + h / 2, over(theme.inkBorder, face));
            VERIFY_COLOUR(image, x + 4, y + h / 2, face);
            // The slab shows 3 points below the face, straight down only.
            VERIFY_COLOUR(image, middleX, y + h + 1, theme.ink);
            // The slab takes the rows y + h to y + h + 2. Row y + h + 4 is past it and has to be
            // bare background.
            VERIFY_COLOUR(image, middleX, y + h + 2, theme.ink);
            VERIFY_COLOUR(image, middleX, y + h + 4, theme.base);
            VERIFY_COLOUR(image, x + w + 2, y + h / 2, theme.base);
            VERIFY_COLOUR(image, x - 2, y + h / 2, theme.base);
        }

        // The wide button is wider than its padded label; the narrow one is its label plus 16 on each side.
        auto *narrow = s.view->rootObject()->findChild<QQuickItem *>(QStringLiteral("narrow"));
        QCOMPARE(narrow->width(), narrow->property("implicitContentWidth").toReal() + 32);
        QCOMPARE(narrow->height(), narrow->property("implicitContentHeight").toReal() + 18);
    }

    void pressedButtonSinksOntoItsSlab()
    {
        // The light theme, because the ink border is compared here as it is, without blending it
        // over the face.
        Scene s = load(false);
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        auto *button = s.view->rootObject()->findChild<QQuickItem *>(QStringLiteral("narrow"));
        const int x = int(button->x()), y = int(button->y()), w = int(button->width()), h = int(button->height());
        const QPoint centre(x + w / 2, y + h / 2);

        // The button is a direct child of the root, so its position can be used as a window
        // position.
        QTest::mousePress(s.view.get(), Qt::LeftButton, {}, centre);
        // Polls until the press has arrived; a grab before that could still show the raised
        // button.
        QTRY_VERIFY(button->property("pressed").toBool());
        QImage image = s.view->grabWindow();
        save(image, QStringLiteral("sticker-pressed.png"));
        // The face left its top row and covers the slab: its bottom border is where the slab was.
        VERIFY_COLOUR(image, x + w / 2, y + 1, s.theme->base());
        // Three points lower, the face spans y + 3 to y + h + 3. Row y + h - 1, its bottom border
        // at rest, now lies inside the face, and the 2-point border takes rows y + h + 1 and y + h
        // + 2.
        VERIFY_COLOUR(image, x + w / 2, y + h - 1, s.theme->accent());
        VERIFY_COLOUR(image, x + w / 2, y + h + 1, s.theme->inkBorder());
        VERIFY_COLOUR(image, x + w / 2, y + h + 4, s.theme->base());

        QTest::mouseRelease(s.view.get(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(!button->property("pressed").toBool());
        image = s.view->grabWindow();
        // After the release the same rows have to be back at rest: border at the top and bottom
        // edges, slab below.
        VERIFY_COLOUR(image, x + w / 2, y + 1, s.theme->inkBorder());
        VERIFY_COLOUR(image, x + w / 2, y + h - 1, s.theme->inkBorder());
        VERIFY_COLOUR(image, x + w / 2, y + h + 1, s.theme->ink());
    }

    void translucentCardHidesItsShadow()
    {
        // The card covers y 150 to 210, and a 5-point shadow would lie behind it from 155 to 215.
        // Row 206 is therefore above the outline's rows 208 and 209 but where a shadow drawn whole
        // would darken the face.
        Scene s = load(false);
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        const QImage image = s.view->grabWindow();
        const QColor half = QColor::fromRgbF(1, 1, 1, 0.5);
        // Near the card's bottom edge, inside it, the stripes show through the face and no shadow.
        VERIFY_COLOUR(image, 100, 206, over(half, QColor(QStringLiteral("#12B886"))));
        // The stripes meet at x 180, so 100 tests the green one and 250 the yellow one.
        VERIFY_COLOUR(image, 250, 206, over(half, QColor(QStringLiteral("#FFD23F"))));
        // Below the card the 5-point strip is the ink; beside it nothing.
        VERIFY_COLOUR(image, 180, 212, s.theme->ink());
        // Row 214 is the last of the strip, which covers 210 to 214; row 216 is past it.
        VERIFY_COLOUR(image, 180, 214, s.theme->ink());
        VERIFY_COLOUR(image, 180, 216, QColor(QStringLiteral("#FFD23F")));
        // Three points left of the card's edge at 40.
        VERIFY_COLOUR(image, 37, 200, QColor(QStringLiteral("#12B886")));
        // The outline, in the light theme's ink border.
        VERIFY_COLOUR(image, 180, 151, s.theme->inkBorder());
    }

    // An opaque face and its shadow, then the same card made see-through and opaque again: each
    // look shows at once, whichever way the card draws it.
    void cardFollowsItsFace()
    {
        Scene s = load(false, cardScene);
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        QObject *card = s.view->rootObject()->findChild<QObject *>(QStringLiteral("card"));
        QVERIFY(card);
        const QColor blue(QStringLiteral("#3355FF"));
        const QColor ground(QStringLiteral("#FFD23F"));
        // The card covers y 20 to 80 and its shadow 80 to 85. Row 78 expects the plain face, since
        // this scene sets no outline, and with a see-through face it also proves that no shadow
        // lies behind.
        const auto check = [&](const QColor &face) {
            const QImage image = s.view->grabWindow();
            VERIFY_COLOUR(image, 100, 50, face);
            VERIFY_COLOUR(image, 100, 78, face);
            VERIFY_COLOUR(image, 100, 82, s.theme->ink());
            VERIFY_COLOUR(image, 100, 90, ground);
            VERIFY_COLOUR(image, 10, 50, ground);
        };
        check(blue);
        // A failed check returns only from the lambda, so the test has to stop itself here. The
        // last call needs no such line because nothing follows it.
        QVERIFY(!QTest::currentTestFailed());
        // The picture is grabbed right after the write, with no wait, so a card that updated late
        // would fail. The expected face is about (255, 233, 159).
        card->setProperty("fill", QColor::fromRgbF(1, 1, 1, 0.5));
        check(over(QColor::fromRgbF(1, 1, 1, 0.5), ground));
        QVERIFY(!QTest::currentTestFailed());
        // Going back to opaque catches anything left over from the see-through look.
        card->setProperty("fill", blue);
        check(blue);
    }
};

QTEST_MAIN(TestSticker)
#include "tst_sticker.moc"
