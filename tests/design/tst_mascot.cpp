/*
 * Tests the mascot on two levels. The first part paints a KibRenderer straight into an image and
 * probes single pixels, using a known mapping from drawing points to pixels, or compares the
 * picture with a stored one. The second part loads NobiView items in a real window and watches
 * their canvases through signals, grabbed frames and a clock the test sets by hand. Those window
 * tests start from load(), which also fixes the desktop's motion setting so results do not depend
 * on the machine. The app icon and the optional preview sheets are drawn without a window.
 */
#include "AppIconArt.h"
#include "HexColor.h"
#include "KibRenderer.h"
#include "MotionProvider.h"
#include "NobiCanvas.h"
#include "NobiMood.h"
#include "NobiPalette.h"
#include "PointerTracker.h"
#include "Theme.h"
#include "ThemeProvider.h"

#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// Lets moods travel through QTest's tables as a column type.
Q_DECLARE_METATYPE(NobiMood)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Paints on a cleared, transparent image, so spots the bird leaves free read as alpha 0 and can be
// tested for that.
QImage render(const KibRenderer &renderer, QSize size, bool tight)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.draw(painter, size, tight);
    return image;
}

// An empty t asks for the still pose, a number for the frame at that second of the mood's clock.
// Tests that need a bubble or a gaze set it on the returned renderer.
KibRenderer bird(NobiMood mood, std::optional<double> t, const NobiPalette &palette = NobiPalette::standard())
{
    return KibRenderer{.mood = mood, .P = palette, .t = t, .bubble = std::nullopt, .look = std::nullopt};
}

// At 600 × 580 the loose view box is drawn at scale 2 with no offset: a drawing point is easy to find.
constexpr QSize probeCanvas(600, 580);

// The loose box starts at (-30, -40), so a point is shifted by that and doubled: the head at (120,
// 50) is pixel (300, 180). Points must lie inside the box, x from -30 to below 270 and y from -40
// to below 250, or the pixel is outside the image.
QPoint pixelAt(QPointF drawing)
{
    return QPoint(int(std::floor((drawing.x() + 30) * 2)), int(std::floor((drawing.y() + 40) * 2)));
}

// QImage::pixel returns the stored value, and in a premultiplied image its colour is already
// multiplied by alpha. For opaque and fully transparent pixels that makes no difference;
// translucent ones need the expected colour premultiplied too.
QColor colourAt(const QImage &image, QPointF drawing)
{
    return QColor::fromRgba(image.pixel(pixelAt(drawing)));
}

// The tolerance holds for each channel separately, alpha included, so a translucent colour does
// not pass for its opaque twin. The default of 3 leaves room for rounding.
bool close(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Evaluates both arguments once and prints the probing expression with the two colours on failure.
// QVERIFY2 returns from the function it stands in, so this belongs directly in a test body that
// returns void.
#define VERIFY_COLOUR(actual, expected)                                                                                \
    do {                                                                                                               \
        const QColor a_ = (actual), e_ = (expected);                                                                   \
        QVERIFY2(close(a_, e_), qPrintable(QStringLiteral("%1 is %2, expected %3")                                    \
                                               .arg(QLatin1String(#actual), a_.name(QColor::HexArgb),                 \
                                                    e_.name(QColor::HexArgb))));                                      \
    } while (false)

void save(const QImage &image, const QString &name)
{
    // Pictures are written when this variable names a folder, and the folder has to exist already.
    // A failed write does not fail the test.
    const QString folder = qEnvironmentVariable("VELMO_RENDER_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

QImage over(const QImage &image, const QColor &background)
{
    // Filled with an opaque background, the result has no translucent pixels left, so it can be
    // compared with what a window shows.
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

// The clipboard's drawing space: moved onto the body and turned by its resting -8 degrees.
QPointF onClipboard(QPointF point)
{
    // QTransform applies the call written last to the point first. So the point is turned about
    // (26, 45) and then moved by (128, 134): the pivot itself lands on (154, 179), and (14, 39) on
    // about (141.3, 174.7).
    QTransform transform;
    transform.translate(128, 134);
    transform.translate(26, 45);
    transform.rotate(-8);
    transform.translate(-26, -45);
    return transform.map(point);
}

// load() finds the items by these object names, and tests rely on this geometry: the first view
// covers (100, 50) to (300, 250) in a 600 × 400 scene. Moving or resizing it changes the pointer
// positions, crops and probes below. The second view differs in each respect the tests contrast:
// still, no tracking, a bubble and a fixed palette.
const QByteArray viewScene = R"(
import QtQuick
import Velmo.Design

TrackPointer {
    width: 600
    height: 400
    tracker: PointerTracker { objectName: "tracker" }

    NobiView {
        objectName: "view"
        x: 100; y: 50
        mood: "idle"; size: 200; palette: undefined; bubble: undefined
        tight: false; tracksPointer: true; still: false
    }
    NobiView {
        objectName: "still"
        x: 350; y: 50
        mood: "puff"; size: 200; palette: Theme.palettes[0]; bubble: "Hi"
        tight: false; tracksPointer: false; still: true
    }
}
)";

} // namespace

// The slots fall into renderer tests without a window, window tests built on load(), and a preview
// that checks nothing. The helpers in the plain private part are not run as tests.
class TestMascot : public QObject
{
    Q_OBJECT

private:
    // Ways to stop the bird. The data table stores them as int, and the test casts them back.
    enum class Pause { viewHidden, parentHidden, windowHidden, windowMinimised, windowInactive, reducedMotion, still };

    // The view owns the engine and the loaded items, so the plain pointers are borrowed and valid
    // only while the view lives.
    struct Scene
    {
        std::unique_ptr<QQuickView> view;
        ThemeProvider *theme = nullptr;
        MotionProvider *motion = nullptr;
        NobiCanvas *canvas = nullptr;      // follows the pointer, animates
        NobiCanvas *stillCanvas = nullptr; // holds still
        PointerTracker *tracker = nullptr;
    };

    // Builds the scene in a fresh engine, so theme and motion choices of one test do not reach the
    // next. Pass show = false to arrange things before the window first appears.
    static Scene load(bool reduced = false, bool show = true)
    {
        Scene s;
        s.view = std::make_unique<QQuickView>();
        QQmlEngine *engine = s.view->engine();
        // Makes the QML modules compiled into the binary's resources importable.
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        auto *component = new QQmlComponent(engine, s.view.get());
        component->setData(viewScene, QUrl(QStringLiteral("qrc:/tst_mascot/Scene.qml")));
        QObject *root = component->create();
        // On a QML error the scene comes back with its pointers still null and the reason in the
        // log.
        if (!root) {
            qWarning() << component->errors();
            return s;
        }
        // Returns the instance the QML code of this engine uses, so a change made through this
        // pointer reaches the loaded items.
        s.theme = engine->singletonInstance<ThemeProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Theme"));
        s.motion = engine->singletonInstance<MotionProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Motion"));
        // Done before the window is shown, so the first frame already obeys the requested level.
        s.motion->setSystemReduce(reduced);
        s.view->setContent(component->url(), component, root);
        // The canvas is looked up inside its NobiView; tests go the other way with parentItem()
        // when they need the view.
        s.canvas = root->findChild<QQuickItem *>(QStringLiteral("view"))->findChild<NobiCanvas *>();
        s.stillCanvas = root->findChild<QQuickItem *>(QStringLiteral("still"))->findChild<NobiCanvas *>();
        s.tracker = root->findChild<PointerTracker *>(QStringLiteral("tracker"));
        if (show)
            s.view->show();
        return s;
    }

private Q_SLOTS:
    void moodRawValues()
    {
        // Turning a mood into its name and back must give the same mood, for all of them.
        for (NobiMood mood : Nobi::allMoods)
            QCOMPARE(Nobi::fromRaw(Nobi::rawValue(mood)), mood);
        QCOMPARE(Nobi::rawValue(NobiMood::confused), QStringLiteral("confused"));
        // Names match exactly: neither another case nor a trailing space is forgiven.
        QVERIFY(!Nobi::fromRaw(u"Idle"));
        QVERIFY(!Nobi::fromRaw(u""));
        QVERIFY(!Nobi::fromRaw(u"idle "));
    }

    void fit_data()
    {
        QTest::addColumn<bool>("tight");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("origin");
        // The loose box is 300 by 290, so the width limits the scale: 100 / 300 = 1/3. The height
        // then takes 96.67 of 100, and half of the remaining 3.33 goes above.
        QTest::newRow("loose box, a third, 1.67 down") << false << 1.0 / 3 << QPointF(0, 5.0 / 3);
        // The tight box is 204 by 232, so here the height limits: 100 / 232 = 0.431. The width
        // takes 87.93, which leaves 6.03 on each side.
        QTest::newRow("tight box, 100/232, 6.03 right") << true << 100.0 / 232 << QPointF((100 - 204 * 100.0 / 232) / 2, 0);
    }

    void fit()
    {
        QFETCH(bool, tight);
        QFETCH(double, scale);
        QFETCH(QPointF, origin);
        const QRectF box = KibRenderer::viewBox(tight);
        const QTransform transform = KibRenderer::fit(box, QSizeF(100, 100));
        QCOMPARE(transform.m11(), scale);
        QCOMPARE(transform.m22(), scale);
        // The box's top left corner must land on the centring offset, whatever the box's own
        // origin is.
        QCOMPARE(transform.map(box.topLeft()), origin);
        // Checks the row's formula against a figure worked out separately.
        if (tight)
            QVERIFY(std::abs(origin.x() - 6.03) < 0.01);
    }

    // Every mood, still and over its motion, paints within the reach its framing allows beyond the
    // canvas, so a view that leaves that room shows the whole bird (a confused head on its side,
    // spikes, a raised wing).
    void framingHoldsEveryPose_data()
    {
        QTest::addColumn<NobiMood>("mood");
        QTest::addColumn<bool>("tight");
        // One row per mood and framing, so a failure names the pair at fault.
        for (bool tight : {true, false}) {
            for (NobiMood mood : Nobi::allMoods)
                QTest::newRow(qPrintable(Nobi::rawValue(mood) + (tight ? QStringLiteral(" tight") : QStringLiteral(" loose"))))
                    << mood << tight;
        }
    }

    void framingHoldsEveryPose()
    {
        QFETCH(NobiMood, mood);
        QFETCH(bool, tight);
        // The height of the tight box, so in tight framing one drawing point is one pixel.
        const int side = 232;
        // Room around the canvas to catch what is painted beyond it. It must stay larger than the
        // allowed reach, or paint past that reach would fall off the image unnoticed.
        const int margin = 120;
        const double allowed = KibRenderer::reach(tight) * side;
        // Step -1 is the still pose; steps 0 to 90 cover 0 to 3.15 seconds, 35 ms apart, which
        // takes in a whole 2.8 s turn of the confused head.
        for (int step = -1; step <= 90; ++step) {
            const std::optional<double> t = step < 0 ? std::nullopt : std::optional<double>(step * 0.035);
            KibRenderer renderer = bird(mood, t);
            if (mood == NobiMood::wave && !tight)
                renderer.bubble = QStringLiteral("Hi!");
            QImage image(side + 2 * margin, side + 2 * margin, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the pixels are read.
                QPainter painter(&image);
                painter.translate(margin, margin);
                renderer.draw(painter, QSizeF(side, side), tight);
            }
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Faint pixels, such as antialiased edges and the ground shadow, do not count
                    // as painted.
                    if (qAlpha(image.pixel(x, y)) < 128)
                        continue;
                    // How far the pixel lies outside the canvas, measured at the edge it passes
                    // most; inside, the number is zero or less. The + 1 counts the pixel's far
                    // side: x = 352 gives 352 + 1 - 120 - 232 = 1.
                    const double beyond = std::max({double(margin - y), double(margin - x), double(x + 1 - margin - side),
                                                    double(y + 1 - margin - side)});
                    // Stops at the first pixel out of bounds. A reported time of -1 means the
                    // still pose.
                    if (beyond > allowed)
                        QFAIL(qPrintable(QStringLiteral("painted at (%1, %2) of the canvas at %3 s")
                                             .arg(x - margin).arg(y - margin).arg(t.value_or(-1))));
                }
            }
        }
    }

    // The still bird's landmarks in the colours of every palette.
    void landmarksPerPalette_data()
    {
        QTest::addColumn<NobiPalette>("palette");
        for (const NobiPalette &palette : NobiPalette::all())
            QTest::newRow(qPrintable(palette.name)) << palette;
    }

    void landmarksPerPalette()
    {
        QFETCH(NobiPalette, palette);
        // The still pose has no moving parts, so fixed points hit the same part in each palette.
        const QImage image = render(bird(NobiMood::idle, std::nullopt, palette), probeCanvas, false);
        save(image, QStringLiteral("landmarks-%1.png").arg(palette.name));
        VERIFY_COLOUR(colourAt(image, {120, 50}), palette.body);      // head
        VERIFY_COLOUR(colourAt(image, {45, 35}), palette.body);       // left ear tuft
        VERIFY_COLOUR(colourAt(image, {60, 190}), palette.body);      // body beside the belly
        VERIFY_COLOUR(colourAt(image, {32, 170}), palette.shade);     // left wing
        VERIFY_COLOUR(colourAt(image, {120, 200}), palette.belly);    // belly
        VERIFY_COLOUR(colourAt(image, {112, 90}), palette.ring);      // ring of the left eye
        VERIFY_COLOUR(colourAt(image, {80, 70}), QColor(Qt::white));  // white above the pupil
        VERIFY_COLOUR(colourAt(image, {80, 97}), KibRenderer::ink()); // pupil
        VERIFY_COLOUR(colourAt(image, {120, 112}), palette.beak);     // upper beak
        VERIFY_COLOUR(colourAt(image, {120, 128}), palette.beakDark); // lower beak below it
        VERIFY_COLOUR(colourAt(image, {100, 221}), palette.feet());   // foot below the body
        // Pixel (10, 10), near the image's corner: the ground must stay clear.
        VERIFY_COLOUR(colourAt(image, {-25, -35}), QColor(Qt::transparent));
        VERIFY_COLOUR(colourAt(image, {120, 226}), QColor(Qt::transparent)); // a still bird casts no shadow
    }

    // Each still mood at the points its drawing fixes.
    void stillMoods_data()
    {
        QTest::addColumn<NobiMood>("mood");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QColor>("expected");
        const NobiPalette &sky = NobiPalette::standard();
        const QColor white(Qt::white);
        const QColor ink = KibRenderer::ink();
        QTest::newRow("idle: open eyes") << NobiMood::idle << QPointF(80, 70) << white;
        QTest::newRow("idle: full pupil") << NobiMood::idle << QPointF(80, 103) << ink;
        // These three rows pin the lid from both sides: it covers y = 80 in each eye, but at (70,
        // 87) the white still shows.
        QTest::newRow("puff: lids rest at 0.38") << NobiMood::puff << QPointF(80, 80) << sky.body;
        QTest::newRow("puff: right lid too") << NobiMood::puff << QPointF(160, 80) << sky.body;
        QTest::newRow("puff: lid ends above 0.38") << NobiMood::puff << QPointF(70, 87) << white;
        // The same point is ink in the idle bird, so this tells the small pupil from the full one.
        QTest::newRow("puff: small pupil") << NobiMood::puff << QPointF(80, 103) << white;
        QTest::newRow("puff: badge") << NobiMood::puff << QPointF(227, 30) << Color::hex(u"#E5484D");
        QTest::newRow("puff: spike beside the body") << NobiMood::puff << QPointF(228, 128) << sky.shade;
        // The brow slopes, so its height at this x is interpolated: 36 + 14 × 25.65 / 40.5 is
        // about 44.87.
        QTest::newRow("puff: left brow") << NobiMood::puff << QPointF(80, 46 - 10 + 14 * 25.65 / 40.5) << ink;
        QTest::newRow("confused: right lid at 0.32") << NobiMood::confused << QPointF(160, 75) << sky.body;
        QTest::newRow("confused: left eye open") << NobiMood::confused << QPointF(80, 75) << white;
        QTest::newRow("confused: flat left brow") << NobiMood::confused << QPointF(80, 48) << ink;
        QTest::newRow("party: no pupil") << NobiMood::party << QPointF(80, 97) << white;
        QTest::newRow("party: happy arc") << NobiMood::party << QPointF(80, 84) << ink;
        QTest::newRow("scan: small pupil in the middle") << NobiMood::scan << QPointF(80, 90) << ink;
        // 10 points from the eye's middle: outside the small pupil, but a full one of radius 13
        // would cover it.
        QTest::newRow("scan: no full pupil") << NobiMood::scan << QPointF(86, 98) << white;
        // The one translucent colour in this table, and the reason stillMoods() has a separate
        // path for alpha below 255.
        QTest::newRow("scan: beam at 0.17 below the feet")
            << NobiMood::scan << QPointF(120, 240) << Color::hex(u"#FF6B4A", 0.17);
        // Points on the clipboard are given in its own coordinates and mapped by onClipboard(), as
        // the board is turned.
        QTest::newRow("clip: first mark drawn") << NobiMood::clip << onClipboard({14, 39}) << Color::hex(u"#19A974");
        QTest::newRow("clip: last mark drawn") << NobiMood::clip << onClipboard({14, 75}) << Color::hex(u"#E5484D");
        QTest::newRow("clip: paper") << NobiMood::clip << onClipboard({10, 80}) << Color::hex(u"#FFF8EC");
        QTest::newRow("wave: wing hangs") << NobiMood::wave << QPointF(208, 170) << sky.shade;
    }

    void stillMoods()
    {
        QFETCH(NobiMood, mood);
        QFETCH(QPointF, point);
        QFETCH(QColor, expected);
        const QImage image = render(bird(mood, std::nullopt), probeCanvas, false);
        save(image, QStringLiteral("still-%1.png").arg(Nobi::rawValue(mood)));
        QColor actual = colourAt(image, point);
        // Worked example: #FF6B4A at 0.17 turns into about (43, 18, 13) with alpha 43, which is
        // what the image stores.
        if (expected.alpha() < 255) // the image is premultiplied; compare what it shows over black
            expected = QColor::fromRgbF(expected.redF() * expected.alphaF(), expected.greenF() * expected.alphaF(),
                                        expected.blueF() * expected.alphaF(), expected.alphaF());
        // The step above keeps the alpha, so this condition takes the same path as the first and
        // both sides end up premultiplied.
        if (expected.alpha() < 255)
            actual = QColor(qRed(image.pixel(pixelAt(point))), qGreen(image.pixel(pixelAt(point))),
                            qBlue(image.pixel(pixelAt(point))), qAlpha(image.pixel(pixelAt(point))));
        VERIFY_COLOUR(actual, expected);
    }

    // Parts that move at known times of the mood's clock.
    void animatedParts_data()
    {
        QTest::addColumn<NobiMood>("mood");
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QColor>("expected");
        const NobiPalette &sky = NobiPalette::standard();
        const QColor paper = Color::hex(u"#FFF8EC");
        // Just before the first mark appears, its place still shows the paper.
        QTest::newRow("clip: no mark before its delay") << NobiMood::clip << 0.69 << onClipboard({14, 39}) << paper;
        // At 1.2 s the bob holds the body 5 points up.
        QTest::newRow("clip: first mark after it")
            << NobiMood::clip << 1.2 << onClipboard({14, 39}) + QPointF(0, -5) << Color::hex(u"#19A974");
        // The marks appear one after another: at 1.2 s the first is there and the third is not.
        QTest::newRow("clip: third mark still to come") << NobiMood::clip << 1.2 << onClipboard({14, 75}) + QPointF(0, -5) << paper;
        QTest::newRow("puff: badge not yet popped") << NobiMood::puff << 0.1 << QPointF(227, 30) << QColor(Qt::transparent);
        QTest::newRow("puff: badge popped") << NobiMood::puff << 1.0 << QPointF(227, 30) << Color::hex(u"#E5484D");
        // The blink repeats every 4.2 s and the lid is fully down at 0.94 of it, so this probes t
        // = 3.948. The next row takes the same moment on the right eye, whose blink comes later,
        // and still finds white.
        QTest::newRow("idle: blink closes the lid") << NobiMood::idle << 0.94 * 4.2 << QPointF(60, 100) << sky.body;
        QTest::newRow("idle: right eye blinks later") << NobiMood::idle << 0.94 * 4.2 << QPointF(140, 100) << QColor(Qt::white);
        // Unlike the still bird, a moving one has a ground shadow, even at time 0. Black at 0.13
        // is stored as alpha 33.
        QTest::newRow("idle: shadow under the feet") << NobiMood::idle << 0.0 << QPointF(120, 227) << QColor::fromRgbF(0, 0, 0, 0.13);
        // 0.45 of the 1.1 s hop is t = 0.495, where the shadow is smallest. The point is towards
        // its left end, which the shrunken shadow no longer reaches.
        QTest::newRow("party: shadow shrinks at the hop's top")
            << NobiMood::party << 0.45 * 1.1 << QPointF(60, 226) << QColor(Qt::transparent);
    }

    void animatedParts()
    {
        QFETCH(NobiMood, mood);
        QFETCH(double, t);
        QFETCH(QPointF, point);
        QFETCH(QColor, expected);
        const QImage image = render(bird(mood, t), probeCanvas, false);
        const QRgb pixel = image.pixel(pixelAt(point));
        const QColor actual(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)); // premultiplied
        // Leaves opaque colours as they are and turns the transparent one into zeros, so one path
        // serves the whole table.
        const QColor premultiplied = QColor::fromRgbF(expected.redF() * expected.alphaF(), expected.greenF() * expected.alphaF(),
                                                      expected.blueF() * expected.alphaF(), expected.alphaF());
        VERIFY_COLOUR(actual, premultiplied);
    }

    // The scan reticle: a ring of radius 45 around each eye, dashed 5 on and 7 off.
    void scanReticleIsDashed()
    {
        const QImage image = render(bird(NobiMood::scan, std::nullopt), probeCanvas, false);
        // Both eyes must carry the ring, so each centre is walked on its own.
        for (QPointF centre : {QPointF(80, 90), QPointF(160, 90)}) {
            int onDash = 0;
            constexpr int samples = 360;
            for (int i = 0; i < samples; ++i) {
                const double a = i * 2 * M_PI / samples;
                // One sample per degree, about 0.79 points apart on a ring of radius 45. The wide
                // tolerance of 40 lets partly blended dash pixels count.
                if (close(colourAt(image, centre + 45 * QPointF(std::cos(a), std::sin(a))), NobiPalette::standard().beak, 40))
                    ++onDash;
            }
            // 5 of every 12 points, less the antialiased ends of each dash.
            QVERIFY2(onDash > samples * 0.25 && onDash < samples * 0.5, qPrintable(QString::number(onDash)));
        }
    }

    void lookMovesPupilsAndStopsWander()
    {
        KibRenderer looking = bird(NobiMood::idle, 2.5); // the wander is 5 points right at this time
        // A set gaze must replace the wander, not add to it; together they would move the pupil
        // only 2 points left.
        looking.look = Look{.x = -7, .y = 0, .tilt = 0};
        const QImage left = render(looking, probeCanvas, false);
        // The pupil's left edge moved 7 points left: 80 - 13 - 7 = 60.
        VERIFY_COLOUR(colourAt(left, {61.5, 92}), KibRenderer::ink());
        // With the gaze the pupil ends at 80 + 13 - 7 = 86, so x = 88 is white.
        VERIFY_COLOUR(colourAt(left, {88, 92}), QColor(Qt::white));
        const QImage wandering = render(bird(NobiMood::idle, 2.5), probeCanvas, false);
        // Wandering 5 to the right, the pupil covers 72 to 98: white at 61.5 and ink at 96, the
        // reverse of the picture above.
        VERIFY_COLOUR(colourAt(wandering, {61.5, 92}), QColor(Qt::white));
        VERIFY_COLOUR(colourAt(wandering, {96, 92}), KibRenderer::ink());
    }

    // Each mood at a fixed time against a small golden picture.
    void goldens_data()
    {
        QTest::addColumn<NobiMood>("mood");
        for (NobiMood mood : Nobi::allMoods)
            QTest::newRow(qPrintable(Nobi::rawValue(mood))) << mood;
    }

    void goldens()
    {
        QFETCH(NobiMood, mood);
        // A pixel counts as different when a channel is more than 32 off; up to 0.5% of them may be
        // (edge antialiasing and the text rasteriser differ slightly between machines).
        constexpr int channelTolerance = 32;
        constexpr double allowedShare = 0.005;
        // A fixed time makes the moving bird repeatable.
        KibRenderer renderer = bird(mood, 1.3);
        if (mood == NobiMood::wave)
            renderer.bubble = QStringLiteral("Hi!");
        const QImage actual = render(renderer, {160, 160}, false).convertToFormat(QImage::Format_ARGB32);
        const QString name = QStringLiteral("mascot-%1").arg(Nobi::rawValue(mood));
        const QString goldenPath = QStringLiteral(VELMO_SOURCE_DIR "/tests/design/golden/%1.png").arg(name);
        // Setting this variable rewrites the stored pictures instead of comparing. The skip keeps
        // such a run from looking like a passed comparison.
        if (qEnvironmentVariableIsSet("VELMO_UPDATE_GOLDENS")) {
            QVERIFY(actual.save(goldenPath));
            QSKIP("golden written");
        }
        // Both pictures are brought to the same plain format, so channels are compared like with
        // like. An unreadable file gives a null image, caught in the next step.
        const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!golden.isNull(), qPrintable(goldenPath + QStringLiteral(" is missing")));
        // Has to come before the loop, which reads both pictures at the same coordinates.
        QCOMPARE(golden.size(), actual.size());

        QImage diff(actual.size(), QImage::Format_ARGB32);
        diff.fill(Qt::white);
        int different = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), g = golden.pixel(x, y);
                // The worst channel decides, so a strong change in one colour is not averaged away
                // by the others.
                const int distance = std::max({std::abs(qRed(a) - qRed(g)), std::abs(qGreen(a) - qGreen(g)),
                                               std::abs(qBlue(a) - qBlue(g)), std::abs(qAlpha(a) - qAlpha(g))});
                if (distance > channelTolerance) {
                    ++different;
                    diff.setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        }
        // 0.005 of 160 × 160 is 128 pixels.
        const int allowed = int(allowedShare * actual.width() * actual.height());
        if (different > allowed) {
            // Saved in the working directory and only on failure: the picture as drawn, and a
            // white one with the differing pixels in red.
            actual.save(name + QStringLiteral(".actual.png"));
            diff.save(name + QStringLiteral(".diff.png"));
        }
        QVERIFY2(different <= allowed, qPrintable(QStringLiteral("%1 pixels differ (at most %2); see %3.diff.png in %4")
                                                      .arg(different)
                                                      .arg(allowed)
                                                      .arg(name, QDir::currentPath())));
    }

    void gaze_data()
    {
        QTest::addColumn<std::optional<QPointF>>("pointer");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("tilt");
        // The frame (0, 0, 200, 200) has its eye point at (100, 76).
        QTest::newRow("no pointer yet") << std::optional<QPointF>() << 0.0 << 0.0 << 0.0;
        QTest::newRow("on the eye point") << std::optional(QPointF(100, 76)) << 0.0 << 0.0 << 0.0;
        // Horizontal gaze grows evenly with distance: 130 gives 3.5 and a tilt of 2, and 260,
        // twice as far, gives 7 and 4 (negative to the left).
        QTest::newRow("130 to the right") << std::optional(QPointF(230, 76)) << 3.5 << 0.0 << 2.0;
        // Looking up moves the pupils by 6 at this distance and does not tilt the head; up is
        // negative.
        QTest::newRow("far above") << std::optional(QPointF(100, 76 - 400)) << 0.0 << -6.0 << 0.0;
        QTest::newRow("260 to the left") << std::optional(QPointF(100 - 260, 76)) << -7.0 << 0.0 << -4.0;
    }

    void gaze()
    {
        QFETCH(std::optional<QPointF>, pointer);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, tilt);
        // The frame is in the same coordinates as the pointer. Without a pointer the gaze is zero.
        const Look look = Nobi::gaze(QRectF(0, 0, 200, 200), pointer);
        QCOMPARE(look.x + 1, x + 1); // fuzzy compare near zero
        QCOMPARE(look.y + 1, y + 1);
        QCOMPARE(look.tilt + 1, tilt + 1);
    }

    void stillAndReducedHoldStill()
    {
        // Either reason is enough on its own: the view asks for stillness, or the level is
        // reduced. Calm still animates.
        QVERIFY(Nobi::holdsStill(true, MotionLevel::full));
        QVERIFY(Nobi::holdsStill(false, MotionLevel::reduced));
        QVERIFY(!Nobi::holdsStill(false, MotionLevel::calm));
        QVERIFY(!Nobi::holdsStill(false, MotionLevel::full));
    }

    void viewRepaintsOnlyWhileAnimating()
    {
        Scene s = load();
        QVERIFY(s.canvas && s.stillCanvas);
        // An inactive window pauses the bird, so the running checks below need the window active
        // first.
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QVERIFY(s.canvas->animating());
        QVERIFY(s.canvas->running());
        QVERIFY(!s.stillCanvas->animating());
        QVERIFY(!s.stillCanvas->running());
        QSignalSpy moving(s.canvas, &NobiCanvas::painted);
        QSignalSpy still(s.stillCanvas, &NobiCanvas::painted);
        QTest::qWait(400);
        // One frame per tick of the animation driver (60 a second), not as many as the renderer allows.
        QVERIFY2(moving.count() >= 5 && moving.count() <= 40, qPrintable(QString::number(moving.count())));
        QCOMPARE(still.count(), 0);

        // Reduced motion freezes the animating one: a frame or two to settle, then nothing.
        s.motion->setSystemReduce(true);
        QVERIFY(!s.canvas->animating());
        QVERIFY(!s.canvas->running());
        // Holding still, the bird has no time at all, not time 0, which would draw the first
        // moving frame.
        QVERIFY(!s.canvas->elapsed());
        QTest::qWait(100);
        // Frames requested before the change may still arrive, so counting starts after a short
        // wait.
        moving.clear();
        QTest::qWait(300);
        QCOMPARE(moving.count(), 0);

        // Calm animates as full does.
        s.motion->setSystemReduce(false);
        s.motion->setChosen(QStringLiteral("calm"));
        QVERIFY(s.canvas->animating());
        QVERIFY(s.canvas->running());
        QTRY_VERIFY(moving.count() >= 5);
    }

    // Where nobody sees the bird, it stops: no frames and no clock. It goes on from the same moment.
    void pausesWhereItIsNotSeen_data()
    {
        QTest::addColumn<int>("pause");
        QTest::newRow("view hidden") << int(Pause::viewHidden);
        QTest::newRow("parent hidden") << int(Pause::parentHidden);
        QTest::newRow("window hidden") << int(Pause::windowHidden);
        QTest::newRow("window minimised") << int(Pause::windowMinimised);
        QTest::newRow("another window active") << int(Pause::windowInactive);
        QTest::newRow("reduced motion") << int(Pause::reducedMotion);
        QTest::newRow("still") << int(Pause::still);
    }

    void pausesWhereItIsNotSeen()
    {
        QFETCH(int, pause);
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QVERIFY(s.canvas->running());
        double now = 100;
        // Setting a source starts the clock over at the source's current value. The lambda reads
        // now by reference, so assigning to now moves the bird's time without waiting.
        s.canvas->setTimeSource([&now] { return now; });
        now = 103;
        QCOMPARE(*s.canvas->elapsed(), 3.0);

        // Created once the bird runs, so it counts just the stop and the later start.
        QSignalSpy running(s.canvas, &NobiCanvas::runningChanged);
        QQuickItem *view = s.canvas->parentItem();
        QWindow other;
        other.resize(50, 50);
        // Applies the row's pause, or undoes it with false, so the steps below are the same for
        // each case.
        const auto act = [&](bool stop) {
            switch (Pause(pause)) {
            case Pause::viewHidden:
                view->setVisible(!stop);
                break;
            case Pause::parentHidden:
                // Hides the root item and not the view itself, as visibility is inherited from
                // parents.
                s.view->rootObject()->setVisible(!stop);
                break;
            case Pause::windowHidden:
                if (stop)
                    s.view->hide();
                else
                    s.view->show();
                break;
            case Pause::windowMinimised:
                if (stop)
                    s.view->showMinimized();
                else
                    s.view->showNormal();
                break;
            case Pause::windowInactive:
                if (stop) {
                    // Activating a second window takes activation from the first, which stays
                    // visible.
                    other.show();
                    QVERIFY(QTest::qWaitForWindowActive(&other));
                } else {
                    s.view->requestActivate();
                }
                break;
            case Pause::reducedMotion:
                s.motion->setSystemReduce(stop);
                break;
            case Pause::still:
                view->setProperty("still", stop);
                break;
            }
        };
        act(true);
        // Waits, as window changes go through the window system and do not arrive at once.
        QTRY_VERIFY(!s.canvas->running());
        QCOMPARE(running.count(), 1);
        const bool resting = pause == int(Pause::reducedMotion) || pause == int(Pause::still);
        // Asked to hold still, the bird shows its resting frame; merely unseen, it keeps its last one.
        QCOMPARE(s.canvas->elapsed(), resting ? std::nullopt : std::optional(3.0));
        QSignalSpy frames(s.canvas, &NobiCanvas::painted);
        QTest::qWait(100); // a frame asked for before the stop, or the resting frame
        frames.clear();
        // Time goes on while the bird is paused; neither its clock nor its frame count may follow.
        now = 110;
        QTest::qWait(250);
        QCOMPARE(frames.count(), 0);
        QCOMPARE(s.canvas->elapsed(), resting ? std::nullopt : std::optional(3.0));

        // now still reads 110 at the restart, so the clock continues from 3 and adds what passes
        // after that. This also holds for the two resting cases, where elapsed() gave no value in
        // between: the position is kept.
        act(false);
        QTRY_VERIFY(s.canvas->running());
        QCOMPARE(running.count(), 2);
        now = 111;
        QCOMPARE(*s.canvas->elapsed(), 4.0); // the seven unseen seconds did not count
        QTRY_VERIFY(frames.count() >= 3);
    }

    // Moved out of the window's area, as a page just left is until the next one has drawn, the bird
    // paints no frames; moved back, it goes on.
    void paintsNothingOutOfTheWindow()
    {
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QVERIFY(s.canvas->running());
        QQuickItem *view = s.canvas->parentItem();
        QSignalSpy frames(s.canvas, &NobiCanvas::painted);
        // Shows that the bird really paints before the move; otherwise the zero below would prove
        // nothing.
        QTRY_VERIFY(frames.count() >= 2);

        const qreal x = view->x();
        view->setX(-100000);
        QTest::qWait(100); // a frame asked for before the move
        frames.clear();
        QTest::qWait(300);
        QCOMPARE(frames.count(), 0);
        // Being out of the window stops the painting but not the run state, unlike the pauses
        // above.
        QVERIFY(s.canvas->running());

        view->setX(x);
        QTRY_VERIFY(frames.count() >= 3);
    }

    // A bird that has never been seen shows its resting frame; its clock starts when it is first seen.
    void clockStartsWhenFirstSeen()
    {
        // Loaded without showing, so the view can be hidden before it has been on screen for a
        // moment.
        Scene s = load(false, false);
        QQuickItem *view = s.canvas->parentItem();
        NobiCanvas *canvas = s.canvas;
        view->setVisible(false);
        s.view->show();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QVERIFY(canvas->animating());
        // Animating says the bird would move if seen; running says it does so now.
        QVERIFY(!canvas->running());
        QVERIFY(!canvas->elapsed());

        double now = 50;
        canvas->setTimeSource([&now] { return now; });
        now = 60;
        view->setVisible(true);
        QVERIFY(canvas->running());
        // The source was set at 50 and the view appears at 60, yet the time is 0: the ten unseen
        // seconds are not counted.
        QCOMPARE(*canvas->elapsed(), 0.0);
        now = 60.5;
        QCOMPARE(*canvas->elapsed(), 0.5);
    }

    // An idle loop rests once the window has had no input for a while, drawing its still pose once,
    // and goes on from the same moment at the next input; a new mood wakes it too. The scan never rests.
    void restsAfterAWhileWithoutInput()
    {
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        NobiCanvas *canvas = s.canvas;
        double now = 100;
        canvas->setTimeSource([&now] { return now; });
        QVERIFY(canvas->running());
        // One second short of the limit. The real wait lets some frames pass, so the limit is
        // checked against the new time.
        now += NobiCanvas::restAfterSeconds - 1;
        QTest::qWait(100);
        QVERIFY(canvas->running());
        // Now exactly at the limit, which already counts as long enough.
        now += 1;
        QTRY_VERIFY(!canvas->running());
        // Unlike a bird told to hold still, a resting one keeps its time, because it has to
        // continue from there.
        const double stopped = *canvas->elapsed();
        QSignalSpy painted(canvas, &NobiCanvas::painted);
        QTest::qWait(200); // the still pose
        painted.clear();
        QTest::qWait(200);
        QCOMPARE(painted.count(), 0);

        now += 60;
        // This point is outside both views: input somewhere in the window is enough, and it wakes
        // the bird at once.
        QTest::mouseMove(s.view.get(), QPoint(20, 20));
        QVERIFY(canvas->running());
        QCOMPARE(*canvas->elapsed(), stopped);

        now += NobiCanvas::restAfterSeconds;
        QTRY_VERIFY(!canvas->running());
        // A new mood wakes it without any input.
        canvas->setMood(NobiMood::wave);
        QVERIFY(canvas->running());

        canvas->setMood(NobiMood::scan);
        // Ten times the limit, and the scan still runs.
        now += 10 * NobiCanvas::restAfterSeconds;
        QTest::qWait(200);
        QVERIFY(canvas->running());
    }

    // Resting mid-motion, the confused bird shows its mood's still pose (the one `still` shows), not
    // the frame its head spin had reached.
    void restsInTheStillPoseOfItsMood()
    {
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QQuickItem *view = s.canvas->parentItem();
        // Without tracking there is no gaze, so pointer position cannot make the grabbed pictures
        // differ.
        view->setProperty("tracksPointer", false);
        double now = 0;
        s.canvas->setTimeSource([&now] { return now; });
        s.canvas->setMood(NobiMood::confused);
        QSignalSpy painted(s.canvas, &NobiCanvas::painted);
        now = 0.6 * 2.8; // the head turned mid-spin
        // Waits for a frame drawn with the new time before grabbing.
        QVERIFY(painted.wait());
        // The first view's square with 50 points of room on each side; the crop ends left of the
        // second view.
        const QRect bird(50, 0, 300, 300);
        const QImage moving = s.view->grabWindow().copy(bird);

        now += NobiCanvas::restAfterSeconds;
        QTRY_VERIFY(!s.canvas->running());
        QTest::qWait(100);
        const QImage resting = s.view->grabWindow().copy(bird);
        view->setProperty("still", true);
        QTest::qWait(100);
        const QImage still = s.view->grabWindow().copy(bird);
        save(resting, QStringLiteral("view-resting-confused.png"));
        // Makes the next comparison meaningful: the resting picture must be a different one from
        // the mid-spin frame.
        QVERIFY(resting != moving);
        QCOMPARE(resting, still);
    }

    void reducedMotionDrawsTheStillFrame()
    {
        Scene s = load(true);
        // Exposure is enough here, as nothing has to run.
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        const QImage first = s.view->grabWindow();
        QTest::qWait(300);
        const QImage second = s.view->grabWindow();
        QCOMPARE(first, second);
        // The still idle bird of the theme's palette, with no ground shadow.
        const QImage expected = render(bird(NobiMood::idle, std::nullopt, s.theme->palette()), {200, 200}, false);
        QImage drawn(200, 200, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        // Cuts the first view's square out of the window and puts it on the same white as the
        // reference, so both are opaque.
        QPainter(&drawn).drawImage(QPoint(0, 0), first.copy(100, 50, 200, 200));
        QImage reference(200, 200, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::white);
        QPainter(&reference).drawImage(QPoint(0, 0), expected);
        save(first, QStringLiteral("view-reduced.png"));
        // At 200 points the scale is 2/3 with 3.33 above, so the last probe, (100, 180), is
        // drawing point (120, 225). A moving bird has its ground shadow about there, and the probe
        // would show it.
        for (QPoint probe : {QPoint(100, 30), QPoint(73, 58), QPoint(100, 155), QPoint(100, 180)})
            VERIFY_COLOUR(drawn.pixelColor(probe), reference.pixelColor(probe));
    }

    void moodChangeRestartsTheClock()
    {
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        double now = 100;
        s.canvas->setTimeSource([&now] { return now; });
        now = 107.5;
        QCOMPARE(*s.canvas->elapsed(), 7.5);
        QSignalSpy moods(s.canvas, &NobiCanvas::moodChanged);
        s.canvas->setProperty("mood", QStringLiteral("puff"));
        // The mood is set by name through the property, as QML does it, and must be announced
        // once.
        QCOMPARE(moods.count(), 1);
        // now has not moved since 107.5, so the zero comes from the mood change.
        QCOMPARE(*s.canvas->elapsed(), 0.0);
        now = 108;
        // Other inputs leave the clock alone; an unknown mood is refused.
        s.canvas->setTight(true);
        // Has to be announced before the call. It also makes the warning mandatory: the test fails
        // if the message does not come.
        QTest::ignoreMessage(QtWarningMsg, "NobiCanvas: no mood is called \"Party\"");
        s.canvas->setProperty("mood", QStringLiteral("Party"));
        QCOMPARE(s.canvas->mood(), NobiMood::puff);
        QCOMPARE(*s.canvas->elapsed(), 0.5);
    }

    void gazeFollowsThePointer()
    {
        Scene s = load(true); // no tilt animation, so the rotation is the tilt at once
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        // Before the pointer moved: a zero gaze, no wander.
        QCOMPARE(s.canvas->look(), std::optional(Look{}));
        QVERIFY(!s.stillCanvas->look());

        // The view's frame is (100, 50, 200, 200): its eye point is (200, 126).
        QSignalSpy looks(s.canvas, &NobiCanvas::lookChanged);
        // 130 to the right of the eye point, which gives the same 3.5 and 2 as the row in
        // gaze_data().
        QTest::mouseMove(s.view.get(), QPoint(330, 126));
        QTRY_COMPARE(s.tracker->location(), std::optional(QPointF(330, 126)));
        QCOMPARE(looks.count(), 1);
        QCOMPARE(s.canvas->look()->x, 3.5);
        QCOMPARE(s.canvas->tilt(), 2.0);
        QCOMPARE(s.canvas->rotation(), 2.0);

        // The same place again changes nothing; the still view never follows.
        QSignalSpy locations(s.tracker, &PointerTracker::locationChanged);
        s.tracker->setLocation(QPointF(330, 126));
        QCOMPARE(locations.count(), 0);
        QCOMPARE(looks.count(), 1);
        QVERIFY(!s.stillCanvas->look());

        // A tracker handed in later is followed as well.
        PointerTracker later;
        // Placed before it is handed over, so the view has to read the tracker's current place and
        // not wait for its next change.
        later.setLocation(QPointF(200, 126 - 400));
        s.view->rootObject()->setProperty("tracker", QVariant::fromValue(&later));
        QCOMPARE(s.canvas->look(), std::optional(Look{.x = 0, .y = -6, .tilt = 0}));
    }

    void tiltEasesInAtFullMotion()
    {
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowExposed(s.view.get()));
        QList<double> angles;
        // Notes each angle on the way, since the end value alone would not tell a turn from a
        // jump.
        connect(s.canvas, &QQuickItem::rotationChanged, this, [&] { angles.append(s.canvas->rotation()); });
        // 260 points right of the eye point (a place no other test moves to: Qt drops moves that stay put).
        QTest::mouseMove(s.view.get(), QPoint(460, 126));
        // The tilt is the target angle; the rotation is what is shown and gets there later, so
        // both are waited for.
        QTRY_COMPARE(s.canvas->tilt(), 4.0);
        QTRY_COMPARE(s.canvas->rotation(), 4.0);
        // The turn passed through angles on the way instead of jumping.
        QVERIFY(std::any_of(angles.begin(), angles.end(), [](double angle) { return angle > 0 && angle < 4; }));
    }

    // The view keeps its square in the layout while its canvas leaves room around it: the confused
    // head, held on its side, shows above the square instead of being cut flat at its top.
    void poseBeyondTheSquareShows()
    {
        Scene s = load();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        QQuickItem *view = s.canvas->parentItem();
        view->setProperty("tight", true);
        view->setProperty("tracksPointer", false);
        QCOMPARE(view->width(), 200.0);
        // The canvas is larger than the view by this much on each side, so its point (50, 50) is
        // the view's corner. The view's own width stays 200.
        QCOMPARE(s.canvas->margin(), 50.0);
        QCOMPARE(s.canvas->mapToItem(view, QPointF(50, 50)), QPointF(0, 0));
        double now = 0;
        s.canvas->setTimeSource([&now] { return now; });
        s.canvas->setMood(NobiMood::confused);
        now = 0.6 * 2.8; // the head rests turned three quarters
        QSignalSpy painted(s.canvas, &NobiCanvas::painted);
        QVERIFY(painted.wait());
        const QImage window = s.view->grabWindow();
        // A grab is in device pixels: on a screen with two per point it is 1200 wide, the scale is
        // 2, and the row at y = 45 is read at 90.
        const double scale = window.width() / 600.0;
        const QColor background = window.pixelColor(5, 5);
        int above = 0;
        for (int x = 100; x < 300; x += 2)
            above += window.pixelColor(int(x * scale), int(45 * scale)) != background;
        QVERIFY2(above > 10, "nothing painted above the square");
    }

    void paletteFollowsTheThemeUnlessGiven()
    {
        Scene s = load(true);
        QCOMPARE(s.canvas->nobiPalette(), NobiPalette::standard());
        // The scene gives this view palettes[0], which is Indigo, and the theme's change to Mint
        // must not touch it.
        QCOMPARE(s.stillCanvas->nobiPalette(), NobiPalette::named(u"Indigo"));
        s.theme->setPaletteName(QStringLiteral("Mint"));
        QCOMPARE(s.canvas->nobiPalette(), NobiPalette::named(u"Mint"));
        QCOMPARE(s.stillCanvas->nobiPalette(), NobiPalette::named(u"Indigo"));
    }

    void accessibility()
    {
        Scene s = load(true);
        for (const char *name : {"view", "still"}) {
            QObject *view = s.view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
            // Accessible is an attached QML property, so it is read by evaluating an expression in
            // the item's own context.
            QQmlExpression label(qmlContext(view), view, QStringLiteral("Accessible.name"));
            QCOMPARE(label.evaluate().toString(), QStringLiteral("Nobi the kib"));
            QQmlExpression hidden(qmlContext(view), view, QStringLiteral("Accessible.ignored"));
            // Hidden without a bubble; the second view has one.
            QCOMPARE(hidden.evaluate().toBool(), qstrcmp(name, "view") == 0);
        }
    }

    void appIconArt()
    {
        const QImage icon = AppIconArt::render();
        save(icon, QStringLiteral("app-icon.png"));
        QCOMPARE(icon.size(), QSize(1024, 1024));
        QCOMPARE(AppIconArt::render(), icon); // nothing depends on time or pointer

        // Reads a pixel as stored, without undoing the premultiplied alpha.
        const auto at = [&](int x, int y) {
            const QRgb p = icon.pixel(x, y);
            return QColor(qRed(p), qGreen(p), qBlue(p), qAlpha(p));
        };
        const NobiPalette &sky = NobiPalette::standard();
        // Three points close to the corner, the right edge and the bottom edge: the tile must
        // leave the rim of the image free.
        VERIFY_COLOUR(at(5, 5), QColor(Qt::transparent));
        VERIFY_COLOUR(at(1018, 512), QColor(Qt::transparent));
        VERIFY_COLOUR(at(512, 1010), QColor(Qt::transparent));
        VERIFY_COLOUR(at(512, 130), Color::hex(u"#15142E")); // tile, above the halo
        VERIFY_COLOUR(at(150, 512), Color::hex(u"#15142E"));
        VERIFY_COLOUR(at(512, 250), Color::hex(u"#2B2948")); // halo, above the bird
        // The bird: 520 points square centred 22 below the middle, tight box scaled by 520/232.
        const double s = 520.0 / 232;
        // Maps a drawing point to an icon pixel. The scaled box is 457.2 wide, leaving 31.4 on
        // each side of the 520 square, and it begins at x = 18. So (120, 50) lands at about (512,
        // 386).
        const auto bird = [&](double x, double y) {
            return at(int(512 - 260 + (520 - 204 * s) / 2 + (x - 18) * s), int(512 - 260 + 22 + y * s));
        };
        VERIFY_COLOUR(bird(120, 50), sky.body);
        VERIFY_COLOUR(bird(80, 97), KibRenderer::ink());
        VERIFY_COLOUR(bird(120, 112), sky.beak);
        // The shadow shows below the tile, fading out well inside the frame; the rounded corner
        // leaves the tile's bounding corner to the shadow alone.
        QVERIFY(qAlpha(icon.pixel(512, 930)) > 20);
        QVERIFY(qAlpha(icon.pixel(512, 930)) < 0.28 * 255);
        QVERIFY(qAlpha(icon.pixel(512, 975)) == 0);
        QVERIFY(qAlpha(icon.pixel(104, 104)) < 40);
    }

    // Still birds of the same look are painted once for the process, or ahead, and show the pixels
    // the bird painted on its own canvas would.
    void stillBirdsArePaintedOnce()
    {
        const NobiPalette ahead = NobiPalette::all().at(2);
        // This frame has to match the third swatch in mood, palette, size and framing, or the
        // swatch would paint its own.
        NobiCanvas::paintStillAhead(NobiMood::idle, ahead, 54, true, 1);
        // The counter covers the whole process, so the test compares before and after. It is read
        // after the frame painted ahead, which therefore does not count.
        const int before = NobiCanvas::stillFramesPainted();
        QQuickView view;
        // White, because the reference pictures below are laid over white.
        view.setColor(Qt::white);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        // The palette numbers are repeated in the C++ code: 2 is the one painted ahead and 5 the
        // one two swatches share. No other test may show palette 5 with this same look first, or
        // no new frame would be painted here.
        component.setData(R"(
import QtQuick
import Velmo.Design
Item {
    width: 400; height: 120
    component Swatch: NobiView {
        y: 30; mood: "idle"; size: 54; bubble: undefined
        tight: true; tracksPointer: false; still: true
    }
    Swatch { objectName: "first"; x: 30; palette: Theme.palettes[5] }
    Swatch { objectName: "second"; x: 130; palette: Theme.palettes[5] }
    Swatch { objectName: "ahead"; x: 230; palette: Theme.palettes[2] }
}
)",
                          QUrl(QStringLiteral("qrc:/tst_mascot/Swatches.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(component.url(), &component, root.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(!view.grabWindow().isNull());
        const QImage shot = view.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The two of one palette made one frame; the one painted ahead none.
        QCOMPARE(NobiCanvas::stillFramesPainted() - before, 1);

        for (const auto &[name, palette] : {std::pair{"first", NobiPalette::all().at(5)},
                                            std::pair{"second", NobiPalette::all().at(5)}, std::pair{"ahead", ahead}}) {
            auto *canvas = root->findChild<QQuickItem *>(QLatin1String(name))->findChild<NobiCanvas *>();
            QVERIFY(canvas);
            // The canvas's area in the window, margin included, so the crop also covers what the
            // bird paints outside its square.
            const QRect place = canvas->mapRectToScene(canvas->boundingRect()).toRect();
            const double margin = canvas->margin();
            QImage own(place.size(), QImage::Format_ARGB32_Premultiplied);
            own.fill(Qt::transparent);
            {
                QPainter painter(&own);
                // The comparison below allows no difference, so the edges must be smoothed the
                // same way as on the canvas.
                painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                                       | QPainter::SmoothPixmapTransform);
                // Puts the 54 point square where it sits inside the canvas, behind the margin.
                painter.translate(margin, margin);
                bird(NobiMood::idle, std::nullopt, palette).draw(painter, {54, 54}, true);
            }
            // Exact, pixel for pixel: a shared frame may not look different from one painted in
            // place.
            QCOMPARE(shot.copy(place), over(own, Qt::white));
        }
    }

    // One sheet per mood for looking at: still and at 1.3 s, light and dark, at 320 and 120 points.
    void renders()
    {
        // Makes pictures for people and checks nothing, so it is skipped when there is nowhere to
        // save them.
        if (qEnvironmentVariableIsEmpty("VELMO_RENDER_DIR"))
            QSKIP("VELMO_RENDER_DIR names no folder for the renders");
        for (NobiMood mood : Nobi::allMoods) {
            // Four columns of 320: light still, light moving, dark still, dark moving. The first
            // two rows hold the large birds, loose and then tight; the last 120 hold the small
            // pair side by side.
            QImage sheet(4 * 320, 2 * 320 + 120, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(Qt::gray);
            QPainter painter(&sheet);
            int column = 0;
            for (bool dark : {false, true}) {
                const Theme theme(dark ? ColorScheme::dark : ColorScheme::light, NobiPalette::standard());
                for (std::optional<double> t : {std::optional<double>(), std::optional<double>(1.3)}) {
                    KibRenderer r = bird(mood, t);
                    if (mood == NobiMood::wave)
                        r.bubble = QStringLiteral("Hi!");
                    painter.drawImage(column * 320, 0, over(render(r, {320, 320}, false), theme.base));
                    painter.drawImage(column * 320, 320, over(render(r, {320, 320}, true), theme.base));
                    painter.drawImage(column * 320, 640, over(render(r, {120, 120}, false), theme.base));
                    painter.drawImage(column * 320 + 140, 640, over(render(r, {120, 120}, true), theme.base));
                    ++column;
                }
            }
            // The painter has to let go of the sheet before it is saved.
            painter.end();
            save(sheet, QStringLiteral("mascot-%1.png").arg(Nobi::rawValue(mood)));
        }
    }
};

// Unlike the keyframe tests, these open windows and draw text, so main() needs a GUI application.
QTEST_MAIN(TestMascot)
#include "tst_mascot.moc"
