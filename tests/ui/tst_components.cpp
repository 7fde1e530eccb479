/*
 * Checks the shared components in three layers: the screenshot-fitting functions on raw image
 * bytes, the models behind the devices bar, privacy promise and fit sheet, and the same components
 * drawn in a window. Small synthetic pictures with known colours make it possible to tell from a
 * few pixels what was cropped, padded or painted. Each test gets its own rig, from which the app
 * and store pointers are borrowed. The window tests show a QML stage, choose a component through
 * its "which" property, and then click, type or compare with a stored picture. The file chooser
 * tests reach into Qt's own dialog widgets by object name.
 */
#include "ScreenRig.h"
#include "ShownFileDialog.h"

#include "app/AppModel.h"
#include "components/DevicesBarModel.h"
#include "components/PrivacyPromiseModel.h"
#include "components/ScreenshotFit.h"
#include "components/ScreenshotFitSheetModel.h"
#include "components/ThemedFileDialog.h"

#include "CodeLink.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "Theme.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>

using ScreenshotFit::Mode;
using ScreenshotFit::Target;

namespace {

// Turns a picture into the file bytes the fitting code takes as input. The buffer must be open for
// writing before save, and it writes straight into the returned array.
QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// With alpha set, the picture has an alpha channel even when the colour is fully opaque, and the
// PNG made from it keeps that channel. Tests use this to tell "has an alpha channel" apart from
// "has see-through pixels".
QImage solid(QSize size, QColor colour, bool alpha = false)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture whose edges tell which part survived a crop: a red band on the left, blue on the
// right, yellow along the top and magenta along the bottom, each `band` pixels wide, green between.
QImage banded(QSize size, int band)
{
    QImage image = solid(size, Qt::green);
    QPainter painter(&image);
    // The top and bottom bands run the full width and the side bands fit between them, so the
    // corners are yellow or magenta. Edge colours are therefore sampled at the middle of an edge.
    painter.fillRect(0, 0, size.width(), band, Qt::yellow);
    painter.fillRect(0, size.height() - band, size.width(), band, Qt::magenta);
    painter.fillRect(0, band, band, size.height() - 2 * band, Qt::red);
    painter.fillRect(size.width() - band, band, band, size.height() - 2 * band, Qt::blue);
    return image;
}

// The colour a pixel is closest to, among the band colours, white and black.
QString nameOf(QRgb pixel)
{
    const QList<std::pair<QString, QColor>> names{
        {"red", Qt::red},         {"blue", Qt::blue},   {"yellow", Qt::yellow}, {"magenta", Qt::magenta},
        {"green", Qt::green},     {"white", Qt::white}, {"black", Qt::black},
    };
    QString best;
    // Starting from the largest int lets the first colour in the list be taken, so a name is
    // always returned.
    int bestDistance = INT_MAX;
    for (const auto &[name, colour] : names) {
        // The distance is the sum of the three channel differences, which tolerates the blending
        // that scaling causes. For (200, 60, 0) red is 55 + 60 = 115 away, yellow 250 and black
        // 260, so the answer is red.
        const int d = std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
            + std::abs(qBlue(pixel) - colour.blue());
        // A strict comparison keeps the earlier name when two are equally far.
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// Builds a target by hand, so that a test can ask for a size without looking it up in a platform's
// list.
Target target(const char *type, qint64 width, qint64 height)
{
    return {.type = QString::fromLatin1(type), .width = width, .height = height};
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// The PNG colour type from the header chunk: 2 is RGB, 6 is RGB with alpha.
int pngColourType(const QByteArray &png)
{
    // The colour type sits at offset 25: 8 signature bytes, 4 of chunk length, 4 of chunk name, 4
    // each for width and height, and 1 for bit depth. Shorter input gives -1, which matches no
    // colour type.
    return png.size() > 25 ? quint8(png.at(25)) : -1;
}

} // namespace

class TestComponents : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Borrowed from the rig, as is the store below. Both are set again in init and must not be
    // used once cleanup has destroyed the rig.
    AppModel *m_app = nullptr;
    ProjectStore *m_store = nullptr;

    // The devices bar over the sample project, as a new project with nothing to go on.
    std::unique_ptr<DevicesBarModel> barOverSample()
    {
        m_app->addSampleProject();
        auto bar = std::make_unique<DevicesBarModel>();
        // The caller owns the bar but not the app and project it watches. As a local of the test
        // it is gone before cleanup takes the rig down.
        bar->setApp(m_app);
        bar->setProject(m_app->project());
        return bar;
    }

private Q_SLOTS:
    void init()
    {
        // The rig comes first because the app and the store are both obtained from it.
        m_rig = std::make_unique<ScreenRig>();
        m_app = &m_rig->makeApp();
        m_store = &m_rig->store();
    }

    void cleanup()
    {
        m_rig.reset();
    }

    // --- exact sizes ----------------------------------------------------------------------------

    void targetsOfAPlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("ids");

        // The order matters as much as the members. Unreadable images are proposed the first
        // entry, ties go to the earliest, and the sheet tests choose by position: 1 is 1290x2796,
        // 3 is 1242x2688 and 7 is the 2064x2752 iPad.
        const QStringList phoneAndPad{
            "APP_IPHONE_67-1320x2868",         "APP_IPHONE_67-1290x2796",        "APP_IPHONE_67-1260x2736",
            "APP_IPHONE_65-1242x2688",         "APP_IPHONE_65-1284x2778",        "APP_IPHONE_61-1179x2556",
            "APP_IPHONE_61-1206x2622",         "APP_IPAD_PRO_3GEN_129-2064x2752", "APP_IPAD_PRO_3GEN_129-2048x2732",
            "APP_IPAD_PRO_3GEN_11-1668x2420",  "APP_IPAD_PRO_3GEN_11-1668x2388",  "APP_IPAD_PRO_3GEN_11-1640x2360",
            "APP_IPAD_PRO_3GEN_11-1488x2266",
        };
        QTest::newRow("iOS") << "iOS" << phoneAndPad;
        QTest::newRow("unknown name takes the iOS list") << "watchOS" << phoneAndPad;
        // Platform names are matched exactly, so "macos" counts as unknown and gets the iOS list.
        QTest::newRow("letter case counts") << "macos" << phoneAndPad;
        QTest::newRow("macOS") << "macOS"
                               << QStringList{"APP_DESKTOP-1280x800", "APP_DESKTOP-1440x900", "APP_DESKTOP-2560x1600",
                                              "APP_DESKTOP-2880x1800"};
        QTest::newRow("tvOS") << "tvOS" << QStringList{"APP_APPLE_TV-1920x1080", "APP_APPLE_TV-3840x2160"};
        QTest::newRow("visionOS") << "visionOS" << QStringList{"APP_APPLE_VISION_PRO-3840x2160"};
    }

    void targetsOfAPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, ids);

        QStringList found;
        for (const Target &t : ScreenshotFit::fitTargets(platform))
            found.append(t.id());
        // Comparing whole lists makes an added, dropped or moved size fail alike.
        QCOMPARE(found, ids);
    }

    void targetLabelNamesTheDisplayAndSize()
    {
        // The label shows a display name that differs from the number in the type: APP_IPHONE_67
        // reads as iPhone 6.9″.
        QCOMPARE(target("APP_IPHONE_67", 1320, 2868).label(), QStringLiteral("iPhone 6.9″ · 1320 × 2868"));
        QCOMPARE(target("APP_DESKTOP", 1280, 800).label(), QStringLiteral("Mac · 1280 × 800"));
    }

    void examplesOfAcceptedSizes_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("examples");

        // The examples are not simply the first size of each display. 1290 × 2796 is quoted
        // although 1320 × 2868 leads its group, and 2048 × 2732 although 2064 × 2752 does.
        QTest::newRow("iOS") << "iOS"
                             << QStringLiteral("1290 × 2796 (iPhone 6.9″), 1242 × 2688 (iPhone 6.5″), 2048 × 2732 (iPad 13″)");
        QTest::newRow("macOS") << "macOS" << QStringLiteral("1280 × 800 (Mac), 1440 × 900 (Mac)");
        QTest::newRow("tvOS quotes its own sizes")
            << "tvOS" << QStringLiteral("1920 × 1080 (Apple TV), 3840 × 2160 (Apple TV)");
        QTest::newRow("visionOS quotes its own size") << "visionOS" << QStringLiteral("3840 × 2160 (Apple Vision Pro)");
    }

    void examplesOfAcceptedSizes()
    {
        QFETCH(QString, platform);
        QFETCH(QString, examples);

        QCOMPARE(ScreenshotFit::fitTargetExamples(platform), examples);
    }

    void modeReadsOnlyItsOwnWords()
    {
        QCOMPARE(fromRaw<Mode>(u"Crop to fill"), std::optional(Mode::fill));
        QCOMPARE(fromRaw<Mode>(u"Fit inside"), std::optional(Mode::fit));
        // Only the full wording in its exact letter case is read; the enumerator's own name gives
        // nothing.
        QCOMPARE(fromRaw<Mode>(u"crop to fill"), std::optional<Mode>());
        QCOMPARE(fromRaw<Mode>(u"fill"), std::optional<Mode>());
    }

    // An exact target needs the right pixel size, no alpha channel and a size from the platform's
    // list. A proposal is made for any input, and the rows pin down how it is chosen.
    void exactAndProposedSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QString>("proposed");

        // Where the image is exact, the proposal is the same target.
        QTest::newRow("opaque 1290×2796 is exact")
            << encoded(solid({1290, 2796}, Qt::gray)) << "iOS" << "APP_IPHONE_67-1290x2796"
            << "APP_IPHONE_67-1290x2796";
        QTest::newRow("alpha channel, even opaque, is not exact but is proposed its size")
            << encoded(solid({1290, 2796}, Qt::gray, true)) << "iOS" << "" << "APP_IPHONE_67-1290x2796";
        // Sizes are not turned on their side. At 2796 / 1290 = 2.17 the picture is wider than any
        // iOS shape, so the widest of them, the iPad's 2064 / 2752 = 0.75, is nearest.
        QTest::newRow("landscape of a portrait size is not exact")
            << encoded(solid({2796, 1290}, Qt::gray)) << "iOS" << "" << "APP_IPAD_PRO_3GEN_129-2064x2752";
        // 1170 / 2532 is 0.46209. 1242 / 2688 gives 0.46205 and 1284 / 2778 gives 0.46220, so the
        // first is nearer by a hair.
        QTest::newRow("1170×2532 JPEG is proposed the nearest shape")
            << encoded(solid({1170, 2532}, Qt::gray), "JPEG") << "iOS" << "" << "APP_IPHONE_65-1242x2688";
        QTest::newRow("exact iPad JPEG") << encoded(solid({2048, 2732}, Qt::gray), "JPEG") << "iOS"
                                         << "APP_IPAD_PRO_3GEN_129-2048x2732" << "APP_IPAD_PRO_3GEN_129-2048x2732";
        // A tenth of the size above, but rounding to whole pixels moved its shape to 0.46245. That
        // is now closer to 1284 / 2778 than to 1242 / 2688, hence the different proposal.
        QTest::newRow("too small for any size") << encoded(solid({117, 253}, Qt::gray)) << "iOS" << ""
                                                << "APP_IPHONE_65-1284x2778";
        // With no size to compare, the proposal is the first entry of the platform's list.
        QTest::newRow("not an image") << QByteArray("no picture here") << "iOS" << ""
                                      << "APP_IPHONE_67-1320x2868";
        QTest::newRow("empty bytes") << QByteArray() << "macOS" << "" << "APP_DESKTOP-1280x800";
        QTest::newRow("Mac size on macOS") << encoded(solid({1440, 900}, Qt::gray)) << "macOS"
                                           << "APP_DESKTOP-1440x900" << "APP_DESKTOP-1440x900";
        // All four Mac sizes have the shape 1.6, so shape alone would give the first, 1280x800. A
        // matching pixel size has to win over that order.
        QTest::newRow("alpha at a Mac size shares its shape with three others, yet is proposed its own")
            << encoded(solid({1440, 900}, Qt::gray, true)) << "macOS" << "" << "APP_DESKTOP-1440x900";
        // The name falls back to the iOS list, where 1440x900 is no size at all and the widest
        // shape is proposed.
        QTest::newRow("Mac size under a misspelt platform")
            << encoded(solid({1440, 900}, Qt::gray)) << "MacOS" << "" << "APP_IPAD_PRO_3GEN_129-2064x2752";
        // Both Apple TV sizes are 16:9, like the picture, and neither has its pixel size, so list
        // order decides.
        QTest::newRow("equally close: the earliest wins")
            << encoded(solid({1280, 720}, Qt::gray)) << "tvOS" << "" << "APP_APPLE_TV-1920x1080";
    }

    void exactAndProposedSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, platform);
        QFETCH(QString, exact);
        QFETCH(QString, proposed);

        const std::optional<Target> found = ScreenshotFit::exactScreenshotTarget(bytes, platform);
        const std::optional<Target> closest = ScreenshotFit::closestFitTarget(bytes, platform);
        // Both answers are compared as one pair, so a failure does not hide the second result
        // behind the first. An absent target is written as an empty string.
        QCOMPARE(std::pair(found ? found->id() : QString(), closest ? closest->id() : QString()),
                 std::pair(exact, proposed));
    }

    // --- rendering ------------------------------------------------------------------------------

    void renderIsExactOpaqueAndRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<Target>("into");
        // The mode is given by its position in allCases: 0 crops to fill and 1 fits inside.
        QTest::addColumn<int>("mode");

        QTest::newRow("JPEG cropped into iPhone 6.9″")
            << encoded(banded({1170, 2532}, 4), "JPEG") << "iOS" << target("APP_IPHONE_67", 1290, 2796) << 0;
        // Fully transparent black input. Any alpha channel surviving into the result would show in
        // the colour type.
        QTest::newRow("alpha landscape fitted into iPad")
            << encoded(solid({2796, 1290}, QColor(0, 0, 0, 0), true)) << "iOS"
            << target("APP_IPAD_PRO_3GEN_129", 2064, 2752) << 1;
        // 16 × 10 has the Mac shape, so this is growth by a factor of 180 with nothing cut.
        QTest::newRow("tiny image grown to a Mac size")
            << encoded(banded({16, 10}, 2)) << "macOS" << target("APP_DESKTOP", 2880, 1800) << 0;
    }

    void renderIsExactOpaqueAndRoundTrips()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, platform);
        QFETCH(Target, into);
        QFETCH(int, mode);

        const std::optional<QByteArray> png =
            ScreenshotFit::renderFittedScreenshot(bytes, into, allCases<Mode>().at(mode), 0.3, Qt::white);
        QVERIFY(png);
        // Type 2 has no alpha channel at all, which is stricter than checking that the pixels
        // happen to be opaque.
        QCOMPARE(pngColourType(*png), 2);
        // The result is fed back to the detector. It must be accepted as the very target it was
        // made for, or the app would ask the user to fit its own output again.
        const std::optional<Target> exact = ScreenshotFit::exactScreenshotTarget(*png, platform);
        QVERIFY(exact);
        QCOMPARE(*exact, into);
    }

    void fillCutsTheOverflowFromOneSide_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<double>("position");
        // The nearest band colour at the middle of each canvas edge: left, right, top, bottom.
        QTest::addColumn<QStringList>("edges");

        // 1170×2532 into 1290×2796 scales by height: 1291.99 wide, 1.99 pixels cut sideways.
        const QSize phone(1170, 2532);
        // At position 0 the whole cut falls on the right: the red band stays and the blue one,
        // about two pixels wide, is gone, leaving green at that edge.
        QTest::newRow("narrow cut, position 0 keeps the left")
            << phone << 0.0 << QStringList{"red", "green", "yellow", "magenta"};
        QTest::newRow("narrow cut, position 1 keeps the right")
            << phone << 1.0 << QStringList{"green", "blue", "yellow", "magenta"};
        // Positions outside 0 to 1 are clamped to the nearer end, so the expected edges repeat
        // those of the two rows above.
        QTest::newRow("below 0 is 0") << phone << -2.0 << QStringList{"red", "green", "yellow", "magenta"};
        QTest::newRow("above 1 is 1") << phone << 5.0 << QStringList{"green", "blue", "yellow", "magenta"};
        // Scaled to 1290 wide, this source is 5160 high, so 2364 rows are cut from the top or the
        // bottom while both side bands survive.
        const QSize tall(1000, 4000);
        QTest::newRow("taller source, position 0 keeps the top")
            << tall << 0.0 << QStringList{"red", "blue", "yellow", "green"};
        QTest::newRow("taller source, position 1 keeps the bottom")
            << tall << 1.0 << QStringList{"red", "blue", "green", "magenta"};
        // The height already matches, so nothing is scaled and 1710 columns are cut. At position 1
        // they all come off the left.
        const QSize wide(3000, 2796);
        QTest::newRow("wider source, position 1 keeps the right")
            << wide << 1.0 << QStringList{"green", "blue", "yellow", "magenta"};
    }

    void fillCutsTheOverflowFromOneSide()
    {
        QFETCH(QSize, source);
        QFETCH(double, position);
        QFETCH(QStringList, edges);

        // Bands of two pixels: at most about two output pixels are cut, so a kept band still shows.
        const std::optional<QByteArray> png = ScreenshotFit::renderFittedScreenshot(
            encoded(banded(source, 2)), target("APP_IPHONE_67", 1290, 2796), Mode::fill, position, Qt::white);
        QVERIFY(png);
        const QImage out = QImage::fromData(*png);
        QCOMPARE(out.size(), QSize(1290, 2796));
        const int midX = out.width() / 2;
        const int midY = out.height() / 2;
        // Each edge is read at its middle, away from the corners where two bands meet. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE((QStringList{nameOf(out.pixel(0, midY)), nameOf(out.pixel(out.width() - 1, midY)),
                              nameOf(out.pixel(midX, 0)), nameOf(out.pixel(midX, out.height() - 1))}),
                 edges);
    }

    void fitCentresOnTheBackground()
    {
        // Fitted to a width of 1290, the picture grows by 3.225, so its 200 rows become 645.
        const QByteArray landscape = encoded(solid({400, 200}, Qt::red));
        const Target portrait = target("APP_IPHONE_67", 1290, 2796);
        const std::optional<QByteArray> top =
            ScreenshotFit::renderFittedScreenshot(landscape, portrait, Mode::fit, 0, Qt::blue);
        const std::optional<QByteArray> bottom =
            ScreenshotFit::renderFittedScreenshot(landscape, portrait, Mode::fit, 1, Qt::blue);
        QVERIFY(top && bottom);
        // The position has no effect when nothing overflows.
        QCOMPARE(*top, *bottom);
        const QImage out = QImage::fromData(*top);
        // Drawn 1290×645, centred: bands of 1075.5 rows above and below.
        QCOMPARE(nameOf(out.pixel(645, 1070)), QStringLiteral("blue"));
        // The picture spans rows 1075.5 to 1720.5. The samples stay about five rows from either
        // border, so a blended border row cannot decide the result.
        QCOMPARE(nameOf(out.pixel(645, 1080)), QStringLiteral("red"));
        // The picture must reach the left edge: the bands lie above and below it, not beside it.
        QCOMPARE(nameOf(out.pixel(0, 1398)), QStringLiteral("red"));
        QCOMPARE(nameOf(out.pixel(645, 1716)), QStringLiteral("red"));
        QCOMPARE(nameOf(out.pixel(645, 1725)), QStringLiteral("blue"));
    }

    void transparencyShowsTheBackground_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QRgb>("expected");

        QTest::newRow("chosen colour") << QColor(Qt::red) << qRgb(255, 0, 0);
        // A default-constructed QColor is invalid, and that is treated as white.
        QTest::newRow("no colour is white") << QColor() << qRgb(255, 255, 255);
        // The alpha of the background is dropped, not blended: blue at alpha 40 comes out as full
        // blue, since the result may not be see-through.
        QTest::newRow("translucent colour is painted opaque") << QColor(0, 0, 255, 40) << qRgb(0, 0, 255);
    }

    void transparencyShowsTheBackground()
    {
        QFETCH(QColor, background);
        QFETCH(QRgb, expected);

        // Every pixel is transparent and the size equals the target, so nothing is scaled and the
        // background is all there is to see.
        QImage clear = solid({1290, 2796}, QColor(0, 0, 0, 0), true);
        const std::optional<QByteArray> png = ScreenshotFit::renderFittedScreenshot(
            encoded(clear), target("APP_IPHONE_67", 1290, 2796), Mode::fill, 0, background);
        QVERIFY(png);
        QCOMPARE(QImage::fromData(*png).pixel(600, 1400), expected | 0xff000000);
    }

    void bytesThatAreNotAnImageRenderNothing()
    {
        // Bytes that merely begin like a known format count as unreadable too; the answer is an
        // empty optional, not a blank picture.
        QVERIFY(!ScreenshotFit::renderFittedScreenshot("GIF89a but not really", target("APP_DESKTOP", 1280, 800),
                                                       Mode::fit, 0, Qt::white));
    }

    // --- devices bar ----------------------------------------------------------------------------

    // Line spacing goes between lines only, whatever the text becomes.
    void lineSpacingGoesBetweenLines()
    {
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/LineSpacingStage.qml")),
                                {320, 200});
        QVERIFY(view);
        QQuickItem *plain = ScreenRig::find(*view, QStringLiteral("plain"));
        QQuickItem *spaced = ScreenRig::find(*view, QStringLiteral("spaced"));
        QVERIFY(plain && spaced);
        // The stage starts with three lines, which have two gaps of 3 between them. Comparing with
        // an unspaced twin keeps font metrics out of the expected value.
        QCOMPARE(spaced->implicitHeight(), plain->implicitHeight() + 2 * 3);
        // Changing the text afterwards checks that the spacing is worked out again: one line has
        // no gap and two lines have one.
        view->rootObject()->setProperty("text", QStringLiteral("Just one line"));
        QCOMPARE(spaced->implicitHeight(), plain->implicitHeight());
        view->rootObject()->setProperty("text", QStringLiteral("Two\nlines"));
        QCOMPARE(spaced->implicitHeight(), plain->implicitHeight() + 3);
    }

    // A stock picker's face keeps the scheme's contrast with its text, closed and open: the open
    // face once turned light grey under the dark scheme's near-white text.
    void stockPickerKeepsTheContrastOpen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void stockPickerKeepsTheContrastOpen()
    {
        QFETCH(bool, dark);
        // Relative luminance from 0 for black to 1 for white: each channel is made linear first,
        // then weighted by how bright it looks.
        const auto luminance = [](const QColor &colour) {
            const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
        };
        const auto contrast = [&](const QColor &a, const QColor &b) {
            const double la = luminance(a), lb = luminance(b);
            // The contrast ratio runs from 1 to 21; black on white gives 1.05 / 0.05 = 21. Taking
            // the larger on top makes the order of the two colours irrelevant.
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/PickerStage.qml")),
                                {300, 200}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QQuickItem *box = ScreenRig::find(*view, QStringLiteral("stockPicker"));
        QVERIFY(box);
        // The text colour is read from the control itself, not from pixels, where smoothed glyph
        // edges would blur it.
        const QColor text = box->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        // The face at the picker's left edge, clear of its text.
        const QPoint face = box->mapToScene(QPointF(4, box->height() / 2)).toPoint();
        // The closed face must be sampled before the popup opens, as the same point is read again
        // afterwards.
        const QColor closed = ScreenRig::settle(*view).pixelColor(face);
        auto *popup = box->property("popup").value<QObject *>();
        // The popup is known here only as a QObject, so its QML method is called by name.
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        QTRY_VERIFY(popup->property("opened").toBool());
        QVERIFY(box->property("down").toBool());
        const QImage opened = ScreenRig::settle(*view);
        // The picture is saved before any contrast check, so a failing run leaves it behind to
        // look at.
        QDir().mkpath(QStringLiteral("ui-artifacts"));
        opened.save(QStringLiteral("ui-artifacts/picker-open-%1.png").arg(dark ? "dark" : "light"));
        const QColor open = opened.pixelColor(face);
        // 4.5 is the usual minimum ratio for normal-sized text. The message names both colours,
        // since the ratio alone would not show which one changed.
        QVERIFY2(contrast(closed, text) >= 4.5, qPrintable(closed.name() + " under " + text.name()));
        QVERIFY2(contrast(open, text) >= 4.5, qPrintable(open.name() + " under " + text.name()));
        // The open face stays on the scheme's side of its text: dark under light text, light under dark.
        QCOMPARE(luminance(open) < luminance(text), luminance(closed) < luminance(text));
    }

    void newProjectAsksWhatItRunsOn()
    {
        auto bar = barOverSample();
        // The tester listens to the list for as long as it lives and fails the test if the model
        // breaks Qt's rules for item models.
        QAbstractItemModelTester tester(bar->choices(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(bar->shown());
        QVERIFY(bar->editorShown());
        QCOMPARE(bar->title(), QStringLiteral("What does ") + m_app->project()->name() + QStringLiteral(" run on?"));
        // iPhone is ticked before anyone chooses, which is why saving is already possible below.
        QCOMPARE(bar->choices()->picked(), QList<DeviceFamily>{DeviceFamily::iPhone});
        QCOMPARE(bar->choices()->data(bar->choices()->index(0), DeviceChoiceList::LabelRole).toString(),
                 QStringLiteral("✓ iPhone"));
        QCOMPARE(bar->choices()->data(bar->choices()->index(5), DeviceChoiceList::LabelRole).toString(),
                 QStringLiteral("Apple Vision Pro"));
        QCOMPARE(bar->needsText(), QStringLiteral("Needs: iPhone 6.9″ · 1320×2868"));
        // The editor is open because nothing is stored yet, not because a stored list is being
        // changed; editing tells the two apart.
        QVERIFY(!bar->editing());
        QVERIFY(bar->canSave());
    }

    void savedFamiliesKeepTheFixedOrder()
    {
        auto bar = barOverSample();
        QSignalSpy faces(bar.get(), &DevicesBarModel::facesChanged);
        // Ticked out of order on purpose. iPhone is ticked already, and the result must follow the
        // order of the choices: iPhone, iPad, mac, tv.
        bar->toggle(4); // Apple TV
        bar->toggle(1); // iPad
        bar->toggle(2); // Mac
        QCOMPARE(bar->needsText(), QStringLiteral("Needs: iPhone 6.9″ · 1320×2868 · iPad 13″ · 2064×2752 · "
                                                  "Mac · 2880×1800 · Apple TV · 3840×2160"));
        bar->save();
        // The stored words are short codes joined by commas, while familyNames below gives the
        // names people see, such as "Apple TV" for "tv".
        QCOMPARE(m_app->project()->deviceList(), std::optional(QStringLiteral("iPhone,iPad,mac,tv")));
        QVERIFY(!bar->editorShown());
        QVERIFY(faces.count() > 0);
        QCOMPARE(bar->familyNames(), (QStringList{"iPhone", "iPad", "Mac", "Apple TV"}));
        QCOMPARE(bar->sourceText(), QStringLiteral("you set this"));
        QCOMPARE(bar->title(), QStringLiteral("Devices ") + m_app->project()->name() + QStringLiteral(" runs on"));
    }

    void nothingTickedHidesNeedsAndBlocksSave()
    {
        auto bar = barOverSample();
        // This unticks iPhone, the only family ticked at the start.
        bar->toggle(0);
        QCOMPARE(bar->needsText(), QString());
        QVERIFY(!bar->canSave());
        // save is called although canSave is false, to show that the method itself refuses and
        // does not rely on a disabled button.
        bar->save();
        // The list stays unset, which is different from an empty string: the bar goes on asking.
        QCOMPARE(m_app->project()->deviceList(), std::optional<QString>());
        QVERIFY(bar->editorShown());
    }

    void cancelKeepsTheStoredListAndChangeStartsFromIt()
    {
        auto bar = barOverSample();
        bar->toggle(1);
        bar->save();
        // Taken after the save, so that an unchanged number later proves that cancel wrote nothing
        // to the store.
        const qint64 revision = m_store->revision();

        bar->change();
        QVERIFY(bar->editorShown());
        QVERIFY(bar->editing());
        // Unticks iPhone and ticks Apple Vision Pro in the draft only.
        bar->toggle(0);
        bar->toggle(5);
        bar->cancel();
        QVERIFY(!bar->editorShown());
        QCOMPARE(bar->familyNames(), (QStringList{"iPhone", "iPad"}));
        QCOMPARE(m_store->revision(), revision);

        bar->change();
        // Opening the editor again must start from the stored iPhone and iPad, not from the draft
        // that was given up.
        QCOMPARE(bar->choices()->picked(), (QList<DeviceFamily>{DeviceFamily::iPhone, DeviceFamily::iPad}));
    }

    void sourceWordsFollowWhereTheListCameFrom_data()
    {
        // "xcode" and "screenshots" choose a way of setting the project up; any other value is
        // used as the platform name.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("words");

        QTest::newRow("Xcode project") << "xcode" << QStringList{"iPhone", "Apple Watch"}
                                       << "from your Xcode project";
        QTest::newRow("App Store Connect screenshots")
            << "screenshots" << QStringList{"iPad"} << "from your App Store Connect screenshots";
        // Only the platform is changed in this row, and the words are the same as in the
        // screenshot row.
        QTest::newRow("tvOS platform") << "tvOS" << QStringList{"Apple TV"}
                                       << "from your App Store Connect screenshots";
    }

    void sourceWordsFollowWhereTheListCameFrom()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, names);
        QFETCH(QString, words);

        m_app->addSampleProject();
        ProjectRecord *project = m_app->project();
        if (setup == QLatin1String("xcode")) {
            CodeScan scan;
            scan.scannedAt = m_rig->clock().now();
            scan.rootPath = QStringLiteral("/home/dev/FoodCal");
            scan.kind = QStringLiteral("Xcode");
            // Watch is listed first here, but the expected names begin with iPhone: the scan's
            // order is not the one shown.
            scan.deviceFamilies = {QStringLiteral("Watch"), QStringLiteral("iPhone")};
            setCodeScan(*project, scan);
        } else if (setup == QLatin1String("screenshots")) {
            // A single screenshot of an iPad type must be enough to derive iPad.
            project->appendScreenshot(new ScreenshotRecord(QStringLiteral("shot-1"), QStringLiteral("en-US"),
                                                           QStringLiteral("APP_IPAD_PRO_3GEN_129"), 0, 2064, 2752,
                                                           std::nullopt, std::nullopt));
        } else {
            project->setPlatform(setup);
        }
        m_store->save();

        // The bar is made after the save, so this covers what it derives on first sight rather
        // than on a later change.
        DevicesBarModel bar;
        bar.setApp(m_app);
        bar.setProject(project);
        QVERIFY(!bar.editorShown());
        QCOMPARE(bar.familyNames(), names);
        QCOMPARE(bar.sourceText(), words);
    }

    void theFaceIsAnnouncedOnceTheProjectArrives()
    {
        m_app->addSampleProject();
        setDevices(*m_store, {DeviceFamily::iPad}, m_app->project());
        DevicesBarModel bar;
        // The spy is attached before setApp, so the count covers both setters. Together they must
        // announce the face once, not once each.
        QSignalSpy faces(&bar, &DevicesBarModel::facesChanged);
        bar.setApp(m_app);
        bar.setProject(m_app->project());
        QVERIFY(bar.shown());
        QVERIFY(!bar.editorShown());
        QCOMPARE(faces.count(), 1);
    }

    void aSaveElsewhereRefreshesTheBar()
    {
        auto bar = barOverSample();
        QSignalSpy devices(bar.get(), &DevicesBarModel::devicesChanged);
        // The change goes to the store without touching the bar. The bar has to notice it by
        // itself, announce it exactly once and close its editor.
        setDevices(*m_store, {DeviceFamily::mac}, m_app->project());
        QCOMPARE(devices.count(), 1);
        QVERIFY(!bar->editorShown());
        QCOMPARE(bar->familyNames(), QStringList{"Mac"});
    }

    void withoutAStoreTheBarShowsNothing()
    {
        AppModel::Services services = m_rig->services();
        // Only the copy is changed; the app made from it is the one without a store.
        services.store = nullptr;
        services.connection = nullptr;
        // The field is pointed at the new app, so that everything after this line uses the one
        // without a store.
        m_app = &m_rig->makeApp(Screen::audit, services);
        DevicesBarModel bar;
        bar.setApp(m_app);
        QVERIFY(!bar.shown());
        QVERIFY(!bar.editorShown());
        // Both calls must do nothing when there is no store to write to, and change must not open
        // an editor that could not save.
        bar.save();
        bar.change();
        QVERIFY(!bar.editorShown());
    }

    // --- privacy promise ------------------------------------------------------------------------

    void compactFormChangesOnlyTheSizes()
    {
        PrivacyPromiseModel promise;
        const QList<PrivacyItem> rows = promise.rows()->items();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).title, QStringLiteral("Stays on this computer"));
        QVERIFY(rows.at(2).detail.contains(QStringLiteral("straight from this computer to App Store Connect")));
        QVERIFY(rows.at(3).detail.endsWith(QStringLiteral(". Nothing about your apps.")));
        // The full sizes are taken before the switch, in the order gap, diagram height, row
        // margin, title size, body size.
        const std::array<double, 5> full{promise.diagramGap(), promise.diagramHeight(), promise.rowMargin(),
                                         promise.rowTitleSize(), promise.rowBodySize()};
        QSignalSpy spy(&promise, &PrivacyPromiseModel::compactChanged);
        promise.setCompact(true);
        QCOMPARE(spy.count(), 1);
        // The rows must be equal item by item, so the compact form shortens no wording.
        QCOMPARE(promise.rows()->items(), rows);
        QCOMPARE(full, (std::array<double, 5>{18, 178, 12, 14, 12.5}));
        QCOMPARE((std::array<double, 5>{promise.diagramGap(), promise.diagramHeight(), promise.rowMargin(),
                                        promise.rowTitleSize(), promise.rowBodySize()}),
                 (std::array<double, 5>{12, 150, 10, 13, 12}));
    }

    // --- fit sheet ------------------------------------------------------------------------------

    void sheetProposesTheNearestShapeAndMatchesAFreshRender()
    {
        // The nearest shape to 1170 × 2532 is 1242 × 2688, the fourth entry of the iOS list, hence
        // index 3 below.
        const QByteArray jpeg = encoded(banded({1170, 2532}, 4), "JPEG");
        ScreenshotFitSheetModel sheet;
        sheet.setPurpose(QStringLiteral("review screenshots"));
        sheet.setSource(jpeg);
        QCOMPARE(sheet.explanation(),
                 QStringLiteral("This image is 1170 × 2532. App Store Connect only accepts exact sizes for review "
                                "screenshots, so pick one and choose how to fit it."));
        QCOMPARE(sheet.targetIndex(), 3);
        QCOMPARE(sheet.target()->id(), QStringLiteral("APP_IPHONE_65-1242x2688"));
        QCOMPARE(sheet.modeIndex(), 0);
        QCOMPARE(sheet.position(), 0.0);
        // A position is offered because the sheet starts in the crop mode, where something may be
        // cut.
        QVERIFY(sheet.positionShown());
        QVERIFY(sheet.canUse());

        // Moves away from the proposal, so the output shows that the user's target and position
        // are used rather than the defaults.
        sheet.chooseTarget(1);
        sheet.setPosition(0.7);
        QSignalSpy done(&sheet, &ScreenshotFitSheetModel::done);
        sheet.use();
        QCOMPARE(done.count(), 1);
        const QByteArray png = done.at(0).at(0).toByteArray();
        // The bytes must equal a direct render with the same inputs, white being the sheet's
        // background when none was chosen. This ties the sheet to the tested function.
        QCOMPARE(std::optional(png), ScreenshotFit::renderFittedScreenshot(jpeg, target("APP_IPHONE_67", 1290, 2796), Mode::fill,
                                                            0.7, Qt::white));
        // QImage equality also compares the pixel format, so the preview is converted to that of
        // the decoded PNG before comparing.
        QCOMPARE(QImage::fromData(png), sheet.fittedImage().convertToFormat(QImage::Format_RGB32));
    }

    void sheetPaintsTransparencyInTheBackground()
    {
        ScreenshotFitSheetModel sheet;
        sheet.setPurpose(QStringLiteral("review screenshots"));
        // Transparent above, opaque below.
        QImage clearTop = solid({1290, 2796}, Qt::transparent, true);
        QPainter painter(&clearTop);
        painter.fillRect(0, 400, 1290, 2396, Qt::darkCyan);
        // The painter has to finish before the picture is encoded. Rows 0 to 399 stay transparent
        // and rows 400 to 2795 are opaque.
        painter.end();
        sheet.setSource(encoded(clearTop));
        QVERIFY(sheet.explanation().startsWith(QStringLiteral("This image is 1290 × 2796 with transparency. ")));
        // The size is right but the alpha channel rules it out as exact. The sheet still proposes
        // that size, so only the transparency has to be painted over.
        QCOMPARE(sheet.target()->id(), QStringLiteral("APP_IPHONE_67-1290x2796"));
        QSignalSpy done(&sheet, &ScreenshotFitSheetModel::done);
        sheet.use();
        QCOMPARE(done.count(), 1);
        const QImage out = QImage::fromData(done.at(0).at(0).toByteArray());
        QCOMPARE(out.size(), QSize(1290, 2796));
        // Row 100 lies in the transparent part and takes the default white; row 2000 keeps its
        // colour unchanged because nothing is scaled.
        QCOMPARE(out.pixel(600, 100), qRgb(255, 255, 255));
        QCOMPARE(out.pixel(600, 2000), QColor(Qt::darkCyan).rgb());
    }

    void sheetWithAFileThatIsNotAnImage()
    {
        ScreenshotFitSheetModel sheet;
        sheet.setPurpose(QStringLiteral("review screenshots"));
        sheet.setSource("%PDF-1.7");
        QCOMPARE(sheet.explanation(),
                 QStringLiteral("This image is an unknown size. App Store Connect only accepts exact sizes for "
                                "review screenshots, so pick one and choose how to fit it."));
        // With no size to go by, the first target is selected, but there is nothing to render and
        // so nothing to use.
        QCOMPARE(sheet.targetIndex(), 0);
        QVERIFY(!sheet.canUse());
        QSignalSpy done(&sheet, &ScreenshotFitSheetModel::done);
        QSignalSpy cancelled(&sheet, &ScreenshotFitSheetModel::cancelled);
        // Calling use directly must emit nothing for an unreadable file, while cancel still has to
        // work as the way out.
        sheet.use();
        sheet.cancel();
        QCOMPARE(done.count(), 0);
        QCOMPARE(cancelled.count(), 1);
    }

    void sheetOnMacListsTheMacSizes()
    {
        ScreenshotFitSheetModel sheet;
        // Attached before the platform changes, so that swapping the iOS sizes for the Mac ones is
        // itself checked for proper model signals.
        QAbstractItemModelTester tester(sheet.targets(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        sheet.setPlatform(QStringLiteral("macOS"));
        // 1400 / 900 is 1.56 while every Mac size is 1.6. All four are equally far off, so the
        // first is selected.
        sheet.setSource(encoded(solid({1400, 900}, Qt::gray)));
        QStringList labels;
        for (int row = 0; row < sheet.targets()->rowCount(); ++row)
            labels.append(sheet.targets()->data(sheet.targets()->index(row), FitTargetList::LabelRole).toString());
        QCOMPARE(labels, (QStringList{"Mac · 1280 × 800", "Mac · 1440 × 900", "Mac · 2560 × 1600", "Mac · 2880 × 1800"}));
        // The list has four rows, so 7 and -1 are both out of range. They are ignored and the
        // selection stays on the first.
        sheet.chooseTarget(7);
        sheet.chooseTarget(-1);
        QCOMPARE(sheet.target()->id(), QStringLiteral("APP_DESKTOP-1280x800"));
    }

    void switchingModesKeepsPositionAndBackground()
    {
        ScreenshotFitSheetModel sheet;
        // Fitted into 1290 × 2796, this landscape picture is about 595 rows high, leaving about
        // 1100 rows of background above and below.
        sheet.setSource(encoded(solid({2796, 1290}, Qt::green)));
        sheet.chooseTarget(1);
        sheet.setPosition(0.8);
        sheet.chooseMode(1);
        QVERIFY(!sheet.positionShown());
        sheet.setBackground(Qt::red);
        const QImage fitted = sheet.fittedImage();
        // Row 10 is in the upper band and shows the background; row 1398 is the middle of the
        // picture.
        QCOMPARE(fitted.pixel(645, 10), qRgb(255, 0, 0));
        QCOMPARE(fitted.pixel(645, 1398), qRgb(0, 255, 0));
        sheet.chooseMode(0);
        QVERIFY(sheet.positionShown());
        QCOMPARE(sheet.position(), 0.8);
        QCOMPARE(sheet.background(), QColor(Qt::red));
        // Cropped to fill, the picture covers the whole canvas again, so row 10 is green although
        // the red background is still remembered.
        QCOMPARE(sheet.fittedImage().pixel(645, 10), qRgb(0, 255, 0));
    }
    void devicesBarTakesClicks()
    {
        m_app->addSampleProject();
        // The devices are stored before the window opens, so the bar starts as the closed row and
        // not as the editor.
        setDevices(*m_store, {DeviceFamily::iPhone}, m_app->project());
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {688, 240}, ScreenRig::Scheme::light, {{"which", "devices"}});
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("devicesCompactRow")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("devicesChange")));
        // The row and the editor replace each other after a click, so the test waits for the new
        // item instead of expecting it at once.
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("devicesEditor")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("devicesCancel")));
        // A choice's object name contains the label people see, so the test finds it without
        // knowing its position.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("deviceChoice Apple Watch")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("devicesSave")));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("devicesCompactRow")));
        QCOMPARE(m_app->project()->deviceList(), std::optional(QStringLiteral("iPhone,watch")));
    }

    void fitSheetHandsOverThePng()
    {
        const QByteArray source = encoded(banded({1170, 2532}, 20), "JPEG");
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {688, 640}, ScreenRig::Scheme::light, {{"which", "fit"}, {"source", source}});
        QVERIFY(view);
        QQuickItem *sheet = ScreenRig::find(*view, QStringLiteral("fitSheet"));
        QVERIFY(sheet);
        // The sheet is known here only as a QQuickItem, so its signals are named as strings; there
        // is no C++ member to point at.
        QSignalSpy done(sheet, SIGNAL(done(QVariant)));
        QSignalSpy cancelled(sheet, SIGNAL(cancelled()));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("fitUse")));
        QCOMPARE(done.count(), 1);
        // The signal's parameter is itself a QVariant, so it is unwrapped once before the bytes
        // are taken out.
        const QByteArray png = done.at(0).at(0).value<QVariant>().toByteArray();
        QCOMPARE(ScreenshotFit::exactScreenshotTarget(png, QStringLiteral("iOS"))->id(),
                 QStringLiteral("APP_IPHONE_65-1242x2688"));
        // The sheet stays up after handing over its result, so Cancel can still be clicked and
        // gives its own signal.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("fitCancel")));
        QCOMPARE(cancelled.count(), 1);
    }

    void saveChooserTakesReturn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "codes.csv";
        // If the name were parsed as a URL instead of a path, everything from the # on would be
        // cut off as a fragment.
        QTest::newRow("a sign that starts a fragment") << "codes #2.csv";
    }

    // A save chooser opens over the rig's window in the folder last used, in the theme, and Return
    // in its file-name box chooses the typed name, whatever signs it holds.
    void saveChooserTakesReturn()
    {
        QFETCH(QString, name);
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {900, 640}, ScreenRig::Scheme::dark, {{"which", "saver"}});
        QVERIFY(view);
        // The stage opens the chooser when this property turns true, and the chosen URL later
        // appears in its "saved" property.
        view->rootObject()->setProperty("saving", true);
        const auto chooser = shownFileDialog;
        QTRY_VERIFY(chooser());
        QFileDialog *dialog = chooser();
        const QString folder = m_app->fileFolder().toLocalFile();
        // Compared as absolute paths, so that two spellings of one folder do not count as
        // different.
        QCOMPARE(dialog->directory().absolutePath(), QDir(folder).absolutePath());
        QCOMPARE(dialog->palette().color(QPalette::Base), Theme(ColorScheme::dark, NobiPalette::standard()).field);
        QCOMPARE(dialog->palette().color(QPalette::Text), Theme(ColorScheme::dark, NobiPalette::standard()).fg);
        // This is the name Qt's own widget dialog gives its line edit, so finding it depends on a
        // Qt dialog being shown and not the desktop's native one.
        auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(field);
        field->setFocus();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!view->rootObject()->property("saved").toUrl().isEmpty());
        // Reading the URL back as a local path must give the typed name unchanged, including the #
        // sign.
        QCOMPARE(view->rootObject()->property("saved").toUrl().toLocalFile(), QDir(folder).filePath(name));
    }

    // The chooser's details view shows each file's size, kind and date whole, beside names that
    // take the room.
    void chooserColumnsShowTheirTexts()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // One long and one short name, written before the chooser opens: the long one competes
        // with the other columns for room.
        for (const QString &name : {QStringLiteral("screen-with-a-long-name.png"), QStringLiteral("b.jpg")}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(968, 'x'));
        }
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {1280, 800}, ScreenRig::Scheme::light, {{"which", "saver"}});
        QVERIFY(view);
        ThemedFileDialog chooser(view->rootObject());
        chooser.setCurrentFolder(QUrl::fromLocalFile(folder.path()));
        chooser.open();
        QVERIFY(chooser.isVisible());
        // The dialog is looked for among the stage's children first and then among the top-level
        // widgets, as it need not be a child of the QML item. The loop keeps the first one found.
        auto *dialog = view->rootObject()->findChild<QFileDialog *>();
        if (!dialog) {
            for (QWidget *widget : QApplication::topLevelWidgets())
                dialog = dialog ? dialog : qobject_cast<QFileDialog *>(widget);
        }
        QVERIFY(dialog);
        dialog->setViewMode(QFileDialog::Detail);
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(details);
        // Qt's file system model reads folders in the background, so the rows arrive some time
        // after the dialog is visible.
        QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 2);
        QHeaderView *header = details->header();
        // What each column's texts ask for, as Qt measures them.
        const QAbstractItemView *list = details;
        // Columns 1 to 3 are size, kind and date. The hints are read through the base class
        // because QTreeView makes its own override protected.
        for (const int column : {1, 2, 3}) {
            // The columns may be widened only after the rows have arrived, so each is given time
            // to reach its width.
            QTRY_VERIFY2(header->sectionSize(column) >= list->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1: %2 < %3")
                                        .arg(column).arg(header->sectionSize(column)).arg(list->sizeHintForColumn(column))));
        }
        QVERIFY(header->sectionSize(0) >= list->sizeHintForColumn(0));
        dialog->grab().save(QStringLiteral("ui-artifacts/file-chooser-columns.png"));
        chooser.reject();
        QTRY_VERIFY(!chooser.isVisible());
    }

    // A folder typed into "File name" and Return go there; files Ctrl-clicked in it are then what
    // Open takes, though Qt still holds the typed folder as selected.
    void openTakesTheFilesSelectedAfterATypedFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("shots")));
        const QDir shots(root.filePath(QStringLiteral("shots")));
        // Empty files are enough, as only their names and their selection matter here.
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            QFile file(shots.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {1280, 800}, ScreenRig::Scheme::light, {{"which", "saver"}});
        QVERIFY(view);
        ThemedFileDialog chooser(view->rootObject());
        chooser.setFileMode(ThemedFileDialog::OpenFiles);
        chooser.setCurrentFolder(QUrl::fromLocalFile(root.path()));
        QSignalSpy accepted(&chooser, &ThemedFileDialog::accepted);
        chooser.open();
        QFileDialog *dialog = nullptr;
        // The assignment inside the macro is tried again until a dialog is found, and leaves the
        // pointer ready for use.
        QTRY_VERIFY((dialog = shownFileDialog()));
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        field->setFocus();
        // The completer's list may open when the text changes. It is hidden because it would take
        // the Return key meant for the field.
        field->setText(shots.path() + QLatin1Char('/'));
        if (field->completer() && field->completer()->popup())
            field->completer()->popup()->hide();
        // Kept for the failure message, since the dialog may have changed the field by the time
        // the message is made.
        const QString typed = field->text();
        QTest::keyClick(field, Qt::Key_Return);
        // Temporary folders can lie behind a symbolic link, so the resolved paths are compared.
        QTRY_VERIFY2(QDir(dialog->directory().absolutePath()).canonicalPath() == shots.canonicalPath(),
                     qPrintable(typed + " → " + dialog->directory().absolutePath() + " | " + field->text()));
        // Return on a folder must move into it and leave the chooser open, not accept the folder
        // as the choice.
        QVERIFY(chooser.isVisible());
        QAbstractItemView *list = nullptr;
        QTRY_VERIFY((list = shownFileList(dialog)));
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 3);
        // The first and third files are chosen and b.png is left out, so a plain range selection
        // would not pass.
        for (const char *name : {"a.png", "c.png"}) {
            QModelIndex row;
            // The row is found by its text, as nothing here depends on how the list is sorted.
            for (int i = 0; i < list->model()->rowCount(list->rootIndex()); ++i) {
                const QModelIndex at = list->model()->index(i, 0, list->rootIndex());
                if (at.data().toString() == QLatin1String(name))
                    row = at;
            }
            QVERIFY(row.isValid());
            // visualRect is in viewport coordinates, so the click goes to the viewport. Ctrl adds
            // to the selection; a plain click on c.png would drop a.png.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(row).center());
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QPushButton *open = buttons->button(QDialogButtonBox::Open);
        QVERIFY(open && open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_COMPARE(accepted.count(), 1);
        // Exactly the two files are expected: neither the typed folder nor b.png may be among
        // them.
        QCOMPARE(chooser.selectedFiles(), (QList<QUrl>{QUrl::fromLocalFile(shots.filePath(QStringLiteral("a.png"))),
                                                       QUrl::fromLocalFile(shots.filePath(QStringLiteral("c.png")))}));
    }

    // In the dark scheme the chooser's right-click menu and its "Files of type" list wear the
    // dialog's colours, their choice highlighted in the accent, not the desktop's light ones.
    void darkChooserMenusWearTheTheme()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("shot.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {1280, 800}, ScreenRig::Scheme::dark, {{"which", "saver"}});
        QVERIFY(view);
        ThemedFileDialog chooser(view->rootObject());
        // Two filters are needed so that the list of types also has an entry that is not the
        // chosen one; its colour is checked below.
        chooser.setNameFilters({QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("All files (*)")});
        chooser.setCurrentFolder(QUrl::fromLocalFile(folder.path()));
        chooser.open();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownFileDialog()));
        const Theme dark(ColorScheme::dark, NobiPalette::standard());
        const QColor page = dialog->palette().color(QPalette::Window);
        QCOMPARE(page, dark.base);
        // Samples the middle of the picture near its top edge, clamped for pictures lower than
        // five rows. A grey value under 90 of 255 counts as dark.
        const auto isDark = [](const QImage &picture) {
            return qGray(picture.pixel(picture.width() / 2, std::min(4, picture.height() - 1))) < 90;
        };

        QAbstractItemView *list = nullptr;
        QTRY_VERIFY((list = shownFileList(dialog)));
        const QPoint inList = list->viewport()->rect().center();
        // Qt's dialog runs its menu in a loop of its own: looked at, then closed, from inside it.
        QColor menuWindow;
        QColor menuHighlight;
        QImage menuPicture;
        // The timer must be started before the right-click is sent, because sending it does not
        // return until the menu closes. With no menu up the picture stays null and the wait below
        // fails.
        QTimer::singleShot(300, [&] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                menuWindow = menu->palette().color(QPalette::Window);
                menuHighlight = menu->palette().color(QPalette::Highlight);
                menuPicture = menu->grab().toImage();
                // Closing the menu ends its inner loop and lets the test go on.
                menu->close();
            }
        });
        // Sent to the viewport with both local and screen coordinates, the second being where a
        // menu would open.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inList, list->viewport()->mapToGlobal(inList));
        QCoreApplication::sendEvent(list->viewport(), &rightClick);
        QTRY_VERIFY(!menuPicture.isNull());
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(menuWindow, page);
        QCOMPARE(menuHighlight, dark.accent());
        menuPicture.save(QStringLiteral("ui-artifacts/file-chooser-menu-dark.png"));
        QVERIFY(isDark(menuPicture));

        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        // Unlike the menu, this list does not run a loop of its own, so it can be looked at from
        // the test directly.
        types->showPopup();
        QWidget *popup = nullptr;
        QTRY_VERIFY((popup = QApplication::activePopupWidget()));
        QCOMPARE(popup->palette().color(QPalette::Highlight), dark.accent());
        QCOMPARE(popup->palette().color(QPalette::Window), page);
        const QImage typesPicture = popup->grab().toImage();
        typesPicture.save(QStringLiteral("ui-artifacts/file-chooser-types-dark.png"));
        // The entry not chosen, at the list's foot, on the dark face.
        QVERIFY(qGray(typesPicture.pixel(typesPicture.width() / 2, typesPicture.height() - 4)) < 90);
        // The list is closed before the dialog, so no popup is left over a dialog that is going
        // away.
        types->hidePopup();
        chooser.reject();
        QTRY_VERIFY(!chooser.isVisible());
    }

    // The code folder chooser, asked for from C++ while the window is up: modal over it, in its
    // theme, where the last file was chosen; its choice is remembered for the next chooser.
    void folderChooserFollowsTheWindow()
    {
        QTemporaryDir chosen;
        QVERIFY(QDir(chosen.path()).mkpath("project"));
        // Remembering a file remembers the folder it is in. The file itself need not exist, and
        // notes.txt is not created.
        m_app->rememberFileFolder({QUrl::fromLocalFile(chosen.filePath("notes.txt"))});
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                {900, 640}, ScreenRig::Scheme::dark, {{"which", "saver"}});
        QVERIFY(view);
        QString seen;
        // chooseFolderNow does not return until its dialog closes, so the dialog must be inspected
        // and accepted from a timer that fires inside that wait.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const auto *message = dialog->findChild<QLabel *>(QStringLiteral("chooserMessage"));
            // What the dialog shows is gathered into one string and compared after it has closed.
            // A failing check in here would only leave the lambda, not the test.
            seen = dialog->directory().absolutePath() + " " + dialog->palette().color(QPalette::Window).name()
                   + " " + dialog->labelText(QFileDialog::Accept) + " " + dialog->windowTitle() + " "
                   + (message && message->isVisible() ? message->text() : QStringLiteral("(no message)"));
            dialog->grab().save(QStringLiteral("ui-artifacts/folder-chooser-dark.png"));
            dialog->selectFile(chosen.filePath("project"));
            // QFileDialog makes its accept protected while QDialog's is public, so the call goes
            // through the base class and still reaches the override.
            static_cast<QDialog *>(dialog)->accept();
        });
        // The guidance stands in the dialog, above the folders, not in the window's title.
        const std::optional<QUrl> folder =
            ThemedFileDialog::chooseFolderNow("Choose a folder", "Choose the folder with your project.", "Link folder");
        QCOMPARE(seen, QDir(chosen.path()).absolutePath() + " "
                           + Theme(ColorScheme::dark, NobiPalette::standard()).base.name()
                           + " Link folder Choose a folder Choose the folder with your project.");
        QVERIFY(folder);
        QCOMPARE(QDir(folder->toLocalFile()).absolutePath(), QDir(chosen.filePath("project")).absolutePath());
        // For a chosen folder, the folder itself is remembered and not its parent, unlike the file
        // remembered at the start.
        QCOMPARE(m_app->fileFolder().toLocalFile(), QDir(chosen.filePath("project")).absolutePath());
    }

    // --- golden renders -------------------------------------------------------------------------

    void componentsMatchTheirGoldens_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");

        // Each row's name doubles as the name of its picture, so renaming a row means renaming the
        // stored file with it.
        for (const bool dark : {false, true}) {
            const char *scheme = dark ? "dark" : "light";
            QTest::addRow("devices-editor-%s", scheme) << "devices" << "" << dark << QSize(688, 210);
            // The same setup as the row above; only the narrower window makes it the compact
            // layout.
            QTest::addRow("devices-editor-compact-%s", scheme) << "devices" << "" << dark << QSize(400, 260);
            QTest::addRow("devices-row-%s", scheme) << "devices" << "set" << dark << QSize(688, 80);
            QTest::addRow("privacy-full-%s", scheme) << "privacy" << "" << dark << QSize(620, 620);
            QTest::addRow("privacy-compact-%s", scheme) << "privacy" << "compact" << dark << QSize(700, 560);
            QTest::addRow("fitsheet-%s", scheme) << "fit" << "" << dark << QSize(688, 640);
        }
        QTest::addRow("fitsheet-fit-light") << "fit" << "fit" << false << QSize(688, 640);
        QTest::addRow("fitsheet-unknown-light") << "fit" << "unknown" << false << QSize(688, 640);
    }

    void componentsMatchTheirGoldens()
    {
        QFETCH(QString, which);
        QFETCH(QString, setup);
        QFETCH(bool, dark);
        QFETCH(QSize, size);

        m_app->addSampleProject();
        // Stored before the window opens, so the bar is drawn as its closed row instead of the
        // editor.
        if (setup == QLatin1String("set"))
            setDevices(*m_store, {DeviceFamily::iPhone, DeviceFamily::iPad}, m_app->project());
        QVariantMap properties{{"which", which}, {"compact", setup == QLatin1String("compact")}};
        // Only the fit sheet takes a source. Its bands are 160 pixels wide here, so that a crop
        // can be seen by eye in the picture.
        if (which == QLatin1String("fit"))
            properties.insert("source", setup == QLatin1String("unknown") ? QByteArray("not an image")
                                                                           : encoded(banded({1170, 2532}, 160), "JPEG"));

        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ComponentStage.qml")),
                                size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light, properties);
        QVERIFY(view);
        if (setup == QLatin1String("fit")) {
            QQuickItem *sheet = ScreenRig::find(*view, QStringLiteral("fitSheet"));
            QVERIFY(sheet);
            // The model is taken from the shown sheet, so choices made on it appear in the window
            // that is compared.
            auto *model = sheet->property("model").value<ScreenshotFitSheetModel *>();
            QVERIFY(model);
            // The iPad's wider shape leaves bands beside the picture.
            model->chooseTarget(7);
            QVERIFY(ScreenRig::click(*view, QStringLiteral("fitMode Fit inside")));
            QVERIFY(!model->positionShown());
            QVERIFY(ScreenRig::click(*view, QStringLiteral("fitSwatch #FF3B30")));
            QCOMPARE(model->background(), QColor(0xFF, 0x3B, 0x30));
            // At full height the picture is about 1272 of 2064 pixels wide, leaving about 396 on
            // each side. Column 10 at half height therefore lies in the red band.
            QCOMPARE(model->fittedImage().pixel(10, 1376), qRgb(0xFF, 0x3B, 0x30));
        }
        // The row "devices-row-dark" is compared with devices-row-dark.png.
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(),
                             QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    }
};

// The file choosers are widgets and need a QApplication, which this macro creates when Qt Widgets
// is part of the build. The moc include has to follow the class it serves.
QTEST_MAIN(TestComponents)
#include "tst_components.moc"
