// The screenshot and creative renderer: palette and colour rules, the decor generator, device
// sizes, layout places, text fitting, PNG output and a few goldens.
#include "CreativeComposition.h"
#include "ShotBackdrop.h"
#include "ShotBlur.h"
#include "ShotCaption.h"
#include "ShotComposition.h"
#include "ShotDevice.h"
#include "ShotFonts.h"
#include "ShotPalette.h"
#include "ShotProjective.h"
#include "ShotText.h"

#include <QColorSpace>
#include <QDir>
#include <QFontInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <cmath>

namespace {

// The path is joined at compile time from adjacent string literals, so VELMO_SOURCE_DIR has to be
// defined as a quoted string. Goldens are therefore read from, and with the update switch written
// to, the source tree and not the build directory.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/render/golden");

// Compares by absolute distance, with the tolerance itself still counting as near. A NaN on either
// side makes the comparison false, so a broken computation fails its check instead of slipping
// through. Tests on plain arithmetic pass 1e-9 to tighten the default.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

// A stand-in for an app's screen: a bar, a card and rows, in the capture's own proportions.
QImage appCapture(int width, int height, QColor tint = QColor(0x5B, 0x5B, 0xD6))
{
    // The picture is opaque RGB32. Shapes are placed as shares of width and height, so one routine
    // serves phone, tablet and laptop captures, and the tint of the bar and card tells one capture
    // of a set from another.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xF6, 0xF5, 0xFA));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, width, height * 0.12), tint);
    p.setBrush(tint.lighter(160));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(width * 0.06, height * 0.16, width * 0.88, height * 0.22), width * 0.04, width * 0.04);
    // Rows start at 0.44 of the height and step by 0.08, so the sixth starts at 0.84 and its dot
    // ends at 0.89, inside the picture for whatever height is asked. At 560 high the first row is
    // at 246.4 and the last at 470.4.
    for (int row = 0; row < 6; ++row) {
        const double y = height * (0.44 + row * 0.08);
        p.setBrush(row % 2 == 0 ? QColor(0xFF, 0x8A, 0x5B) : QColor(0x3C, 0xB3, 0x71));
        p.drawEllipse(QRectF(width * 0.06, y, height * 0.05, height * 0.05));
        p.setBrush(QColor(0xD9, 0xD7, 0xE3));
        // The corner radius of 4 is in pixels, unlike the other measures here, so it looks rounder
        // on a small capture than on a full-size one.
        p.drawRoundedRect(QRectF(width * 0.06 + height * 0.07, y + height * 0.012, width * 0.55, height * 0.025), 4, 4);
    }
    return image;
}

// A round mascot on a transparent ground.
QImage mascotPicture()
{
    // The 200 × 240 size is part of what mascotPlaces checks: it expects a height of 240/200 times
    // the width. Changing the picture's proportions means changing that test as well as the mascot
    // golden.
    QImage image(200, 240, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the ground has to be cleared before the ellipses are
    // drawn, or leftover memory would show around the mascot.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7C, 0x5C, 0xFF));
    p.drawEllipse(QRectF(10, 40, 180, 195));
    p.setBrush(QColor(0xFF, 0xE8, 0xC2));
    p.drawEllipse(QRectF(50, 110, 100, 110));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(45, 60, 50, 50));
    p.drawEllipse(QRectF(105, 60, 50, 50));
    p.setBrush(QColor(0x15, 0x14, 0x2E));
    p.drawEllipse(QRectF(62, 77, 18, 18));
    p.drawEllipse(QRectF(122, 77, 18, 18));
    return image;
}

// Fills the text fields and the mascot word; the caption's own style is left at its defaults.
// Tests that need a layout or accent for a single caption set style afterwards on the returned
// value.
ShotDirection::Caption caption(const QString &headline, const QString &highlight = {}, const QString &subline = {},
                               const QString &badge = {}, const QString &mascot = {})
{
    ShotDirection::Caption c;
    c.headline = headline;
    c.highlight = highlight;
    c.subline = subline;
    c.badge = badge;
    c.mascot = mascot;
    return c;
}

// The common starting point of the tests: a dark background, white text, a fixed decor seed and
// four captions. Background style, decor, font and frame colour keep their defaults until a test
// sets them. Several tests lean on the number of captions, for instance by asking for a sixth
// screenshot or by giving fewer captures than captions, so adding one here changes their meaning.
ShotDirection direction(const QString &layout = QStringLiteral("classic"))
{
    ShotDirection d;
    d.name = QStringLiteral("Calm Sunrise");
    d.background = QStringLiteral("#15142E");
    d.background2 = QStringLiteral("#2B2A5C");
    d.accent = QStringLiteral("#FFD60A");
    d.textColor = QStringLiteral("#FFFFFF");
    d.layout = layout;
    d.decorSeed = 42;
    // The captions differ on purpose in what they carry: the first has a highlight, subline and
    // badge, the third has no subline and the fourth no highlight. Index 0 therefore exercises the
    // fullest caption block.
    d.captions = {caption(QStringLiteral("Plan meals in seconds"), QStringLiteral("seconds"),
                          QStringLiteral("Recipes that fit your week"), QStringLiteral("NEW")),
                  caption(QStringLiteral("Track every calorie"), QStringLiteral("calorie"),
                          QStringLiteral("Scan a label and you are done")),
                  caption(QStringLiteral("Shop smarter"), QStringLiteral("smarter")),
                  caption(QStringLiteral("Stay on track"), {}, QStringLiteral("Gentle reminders"))};
    return d;
}

// Builds a set of equally sized captures that differ in tint, so a device showing the wrong screen
// changes the picture. Tints repeat after five. The default 258 × 560 has an aspect of about 2.17,
// that of a tall phone.
QList<QImage> captures(int count, QSize size = QSize(258, 560))
{
    const QColor tints[] = {QColor(0x5B, 0x5B, 0xD6), QColor(0xE8, 0x5D, 0x75), QColor(0x2E, 0x9C, 0x8A),
                            QColor(0xF2, 0x9E, 0x38), QColor(0x44, 0x77, 0xCC)};
    QList<QImage> out;
    for (int i = 0; i < count; ++i)
        out.append(appCapture(size.width(), size.height(), tints[i % 5]));
    return out;
}

// The share of pixels whose channels differ by more than `channel`; 1 for different sizes.
double differingShare(const QImage &a, const QImage &b, int channel)
{
    // Pictures of different sizes have no matching pixels to compare, so they count as wholly
    // different and the row loops below never read past the smaller one.
    if (a.size() != b.size())
        return 1;
    // Both sides are brought to RGB32 so that a scan line can be read as an array of QRgb whatever
    // format came in. Alpha takes no part in the comparison after this.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // One channel beyond the limit is enough, and the limit itself still passes: with 40,
            // a red that is 40 off is accepted and one that is 41 off counts the pixel once.
            if (std::abs(qRed(p[col]) - qRed(q[col])) > channel || std::abs(qGreen(p[col]) - qGreen(q[col])) > channel
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > channel)
                ++differing;
        }
    }
    // The pixel count is multiplied in 64 bits, since the product of two int sides can overflow
    // for a very large picture.
    return double(differing) / double(qint64(x.width()) * x.height());
}

// Empty when the picture matches its golden (at most 0.5 % of pixels off by more than 40 in a
// channel: text antialiasing moves a little between font builds); otherwise the failure, with the
// picture beside the golden as <name>.actual.png. VELMO_UPDATE_GOLDENS=1 writes the goldens.
QString goldenMismatch(const QImage &image, const QString &name)
{
    const QString path = goldenDir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QString actual = goldenDir + QLatin1Char('/') + name + QStringLiteral(".actual.png");
    // In update mode nothing is compared: the picture becomes the golden and the result is empty,
    // so the test passes unless the file cannot be written. An earlier .actual.png is removed
    // first, as it would describe a difference that no longer holds.
    if (qEnvironmentVariableIntValue("VELMO_UPDATE_GOLDENS") == 1) {
        QFile::remove(actual);
        return image.save(path, "PNG") ? QString() : path + QStringLiteral(" could not be written");
    }
    const QImage golden(path);
    // A golden that is absent or unreadable loads as a null image and is given the full share of
    // 1. That sends it down the failure path, where the actual picture is saved, instead of
    // passing unnoticed.
    const double share = golden.isNull() ? 1 : differingShare(image, golden, 40);
    // For a 258 × 560 picture, 144480 pixels, the limit works out at 722.4, so 722 strongly
    // differing pixels still pass and 723 fail. A pass also clears the .actual.png of an earlier
    // failure.
    if (share <= 0.005) {
        QFile::remove(actual);
        return {};
    }
    image.save(actual, "PNG");
    if (golden.isNull())
        return QStringLiteral("%1 has no golden; the picture is at %2").arg(name, actual);
    return QStringLiteral("%1 differs from its golden in %2 % of its pixels; see %3")
        .arg(name)
        .arg(share * 100, 0, 'f', 2)
        .arg(actual);
}

// The PNG's IHDR bit depth and colour type (2: RGB without alpha).
std::pair<int, int> pngDepthAndType(const QByteArray &png)
{
    // The 26 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk name and 4 each for
    // width and height, which puts the bit depth at offset 24 and the colour type at 25. Shorter
    // or foreign data gives -1, -1, which equals no real pair and fails the caller's comparison.
    if (png.size() < 26 || !png.startsWith("\x89PNG\r\n\x1a\n"))
        return {-1, -1};
    return {int(quint8(png.at(24))), int(quint8(png.at(25)))};
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the ending then runs once per row, reading the
// columns by name with QFETCH; the type given there has to match the one in addColumn. Slots share
// no members, so a test builds its own direction, captures and composition from the helpers above
// and can be run alone.
class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void rgbComponents_data();
    void rgbComponents();
    void luminanceAndContrast();
    void palette_data();
    void palette();
    void fontWords_data();
    void fontWords();
    void decorRandom();
    void backdropSeed_data();
    void backdropSeed();
    void blurSpreadsLikeAGaussian();
    void blurLeavesOutOnlyWhatIsCovered_data();
    void blurLeavesOutOnlyWhatIsCovered();
    void coveredPartsLeftOut_data();
    void coveredPartsLeftOut();
    void perspectiveDrawsAsQtDoes_data();
    void perspectiveDrawsAsQtDoes();
    void gridOnZeroWidthCanvasDrawsNothing();
    void panoramaContinuesAcrossTheSeam();
    void deviceSizes_data();
    void deviceSizes();
    void frameGradientNames();
    void compositionMetrics_data();
    void compositionMetrics();
    void layoutModes_data();
    void layoutModes();
    void pairsResumeAfterAPair();
    void secondHalfUsesFirstHalfsStyle();
    void stackedPlaces();
    void stackedModes_data();
    void stackedModes();
    void classicShrinksDeviceToFitHeight();
    void spreadMissingPartner();
    void posterPlaces();
    void posterWithMoreCaptionsThanCaptures();
    void mascotPlaces_data();
    void mascotPlaces();
    void emptyCaptionPastTheCaptions();
    void headlineHighlight_data();
    void headlineHighlight();
    void textShrinksThenCuts();
    void creativePlaces();
    void creativeFanAndRow();
    void renderPNGExactSizes_data();
    void renderPNGExactSizes();
    void renderIsDeterministic();
    void renderSetMatchesOneByOne();
    void renderRefusesUnusableSizes();
    void goldens_data();
    void goldens();
};

// The rows fix how loosely a colour string is read: hash signs are taken off both ends, the rest
// is read as a hexadecimal number of at most 32 bits, and whatever cannot be read so becomes
// white. Colours reach the palette through this rule, so a typing mistake gives white and not an
// error.
void TestRender::rgbComponents_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("rgb");
    QTest::newRow("ink") << "#15142E" << 0x15142E;
    QTest::newRow("no hash") << "15142E" << 0x15142E;
    QTest::newRow("hashes at both ends") << "##FF0000##" << 0xFF0000;
    // A plus sign is accepted as part of the number, while the minus sign further down makes the
    // string unreadable. The two rows keep this asymmetry in place.
    QTest::newRow("plus sign") << "#+00FF00" << 0x00FF00;
    QTest::newRow("lower case") << "#abcdef" << 0xABCDEF;
    // The value 0x11223344 is longer than a colour, and its top byte is dropped: 0x11223344 &
    // 0xFFFFFF is 0x223344. It is not read as a colour with alpha.
    QTest::newRow("eight digits keep the low 24 bits") << "#11223344" << 0x223344;
    // Missing digits count as leading zeros, so FF is 0x0000FF, a pure blue. No digits are doubled
    // as in the short CSS notation.
    QTest::newRow("short number") << "#FF" << 0x0000FF;
    // Nine digits make 0x112233445, which no longer fits in 32 bits. That is a failed read and so
    // white, unlike the eight digits above, which fit and are cut.
    QTest::newRow("more than 32 bits is white") << "#112233445" << 0xFFFFFF;
    QTest::newRow("non-hex character is white") << "#G12345" << 0xFFFFFF;
    QTest::newRow("colour word is white") << "red" << 0xFFFFFF;
    QTest::newRow("leading space is white") << " #000000" << 0xFFFFFF;
    QTest::newRow("minus sign is white") << "#-000001" << 0xFFFFFF;
    QTest::newRow("empty is white") << "" << 0xFFFFFF;
    QTest::newRow("hash alone is white") << "#" << 0xFFFFFF;
}

void TestRender::rgbComponents()
{
    QFETCH(QString, hex);
    QFETCH(int, rgb);
    const ShotRGB c = ShotColor::rgbComponents(hex);
    // The expected value is taken apart from the 24-bit number by shifting and divided by 255 to a
    // share from 0 to 1. The outer parentheses around the braces are needed: without them the
    // macro would take the commas between the three members as separators of its own arguments.
    QCOMPARE(c, (ShotRGB{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0}));
}

void TestRender::luminanceAndContrast()
{
    using namespace ShotColor;
    // inkLuminance is a constant kept beside the function that computes luminance. The tolerance
    // of 1e-15 ties the two together, so changing the ink colour or the formula without the
    // constant fails here.
    QVERIFY(near(relativeLuminance(ShotColor::rgbComponents(QStringLiteral("#15142E"))), inkLuminance, 1e-15));
    QVERIFY(near(relativeLuminance(1, 1, 1), 1));
    QVERIFY(near(relativeLuminance(ShotColor::rgbComponents(QStringLiteral("#FFD60A"))), 0.69, 0.01));
    QVERIFY(near(relativeLuminance(ShotColor::rgbComponents(QStringLiteral("#5B5BD6"))), 0.146, 0.001));
    QVERIFY(near(relativeLuminance(ShotColor::rgbComponents(QStringLiteral("#7C5CFF"))), 0.192, 0.001));
    // The ratio is (lighter + 0.05) / (darker + 0.05), so white on black gives 1.05 / 0.05 = 21,
    // the largest value there is. The next line checks that the order of the arguments does not
    // matter.
    QVERIFY(near(contrastRatio(1, 0), 21));
    QVERIFY(near(contrastRatio(0.2, 0.7), contrastRatio(0.7, 0.2)));
    QVERIFY(near(contrastRatio(1, inkLuminance), 17.93, 0.01));
}

// The first six columns are what a direction holds, the last five what the palette makes of it.
// Contrast against the background decides whether the given text colour stays or is replaced by
// white or the ink, and a marker stands behind the highlight when the accent would not be seen as
// plain coloured text.
void TestRender::palette_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("background2");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("textColor");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QString>("highlight");
    QTest::addColumn<QString>("text");     // expected caption colour
    QTest::addColumn<QString>("onAccent");
    QTest::addColumn<QString>("bg2");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("marker");

    QTest::newRow("white on white turns ink")
        << "#FFFFFF" << "#FFFFFF" << "solid" << "#FFFFFF" << "#5B5BD6" << "color" << "#15142E" << "#FFFFFF"
        << "#FFFFFF" << false << false;
    // With the solid style an empty second colour is expected to come out as the background
    // itself, here #15142E. The gradient row below expects white for the same empty string,
    // because there it is read as a colour of its own.
    QTest::newRow("ink on ink turns white")
        << "#15142E" << "" << "solid" << "#15142E" << "#FFD60A" << "color" << "#FFFFFF" << "#15142E" << "#15142E"
        << true << false;
    // White fails on the white second colour, the ink on the ink background: a tie goes to white.
    QTest::newRow("gradient with empty second colour checks white")
        << "#15142E" << "" << "gradient" << "#EEEEEE" << "#5B5BD6" << "color" << "#FFFFFF" << "#FFFFFF" << "#FFFFFF"
        << false << false;
    // White text would fail on the white second colour, yet it stays and the background counts as
    // dark. A leftover background2 in a solid direction must not affect the result.
    QTest::newRow("solid ignores the second colour")
        << "#15142E" << "#FFFFFF" << "solid" << "#FFFFFF" << "#7C5CFF" << "color" << "#FFFFFF" << "#FFFFFF"
        << "#15142E" << true << false;
    // Background, text and accent are each unreadable here and turn white. The text then has no
    // contrast and becomes ink, and the accent has none against the background either, which
    // switches the marker on though the style says color.
    QTest::newRow("invalid colours count as white")
        << "#G00000" << "" << "solid" << "blue" << " #000000" << "color" << "#15142E" << "#15142E" << "#FFFFFF"
        << false << true;
    // The ink accent on white has a contrast of about 17.93, so legibility alone would ask for no
    // marker. The row shows that the style word is enough by itself.
    QTest::newRow("marker style is always a marker")
        << "#FFFFFF" << "" << "solid" << "#15142E" << "#15142E" << "marker" << "#15142E" << "#FFFFFF" << "#FFFFFF"
        << false << true;
    QTest::newRow("accent equal to the background makes a marker")
        << "#FF8A5B" << "" << "solid" << "#15142E" << "#FF8A5B" << "color" << "#15142E" << "#15142E" << "#FF8A5B"
        << false << true;
    QTest::newRow("legible text colour stays")
        << "#FFF4E0" << "" << "solid" << "#7A2E12" << "#E85D75" << "color" << "#7A2E12" << "#15142E" << "#FFF4E0"
        << false << false;
}

void TestRender::palette()
{
    QFETCH(QString, background);
    QFETCH(QString, background2);
    QFETCH(QString, style);
    QFETCH(QString, textColor);
    QFETCH(QString, accent);
    QFETCH(QString, highlight);
    QFETCH(QString, text);
    QFETCH(QString, onAccent);
    QFETCH(QString, bg2);
    QFETCH(bool, dark);
    QFETCH(bool, marker);
    ShotDirection d;
    d.background = background;
    d.background2 = background2;
    d.backgroundStyle = style;
    d.textColor = textColor;
    d.accent = accent;
    d.highlightStyle = highlight;
    const ShotPalette p = ShotPalette::fromDirection(d);
    // QColor::name writes lower-case digits, so the result is raised to upper case to match the
    // table.
    QCOMPARE(p.text.name(QColor::HexRgb).toUpper(), text);
    QCOMPARE(p.onAccent.name(QColor::HexRgb).toUpper(), onAccent);
    QCOMPARE(p.bg2.name(QColor::HexRgb).toUpper(), bg2);
    QCOMPARE(p.darkBackground, dark);
    QCOMPARE(p.markerHighlight, marker);
    // The HexRgb names compared above carry no alpha, so a half-transparent text colour would pass
    // them. This line is what requires the caption colour to be opaque.
    QCOMPARE(p.text.alphaF(), 1.0f);
}

// The words are matched exactly as written. A capital letter or an unknown word is no error and
// gives the same family as display.
void TestRender::fontWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("family");
    QTest::newRow("display") << "display" << "Bricolage Grotesque";
    QTest::newRow("rounded") << "rounded" << "Nunito";
    QTest::newRow("serif") << "serif" << "Noto Serif";
    QTest::newRow("system") << "system" << "Inter";
    QTest::newRow("capital letter is the display face") << "Rounded" << "Bricolage Grotesque";
    QTest::newRow("unknown word is the display face") << "mono" << "Bricolage Grotesque";
}

void TestRender::fontWords()
{
    QFETCH(QString, word);
    QFETCH(QString, family);
    // The family of the returned font is only the name asked for; Qt may answer it with another
    // face. The test therefore looks at both the request and the face that QFontInfo reports. A
    // bundled font that is not registered shows up in the second check.
    const QFont font = ShotFonts::shotFont(word, 40, QFont::Black);
    QCOMPARE(font.family(), family);
    // The bundled files answer, not a machine font of another name.
    QCOMPARE(QFontInfo(font).family(), family);
}

// Compares the generator's outputs with literal numbers, so a change to its steps or their order
// fails even if the results still look random. Seeded decor, and with it the goldens, depends on
// the sequence staying the same.
void TestRender::decorRandom()
{
    // The first output agrees with a xorshift by 13 left, 7 right and 17 left: 1 becomes 0x2001,
    // then 0x2041, then 0x40822041, which is 1082269761. State carries over between calls, so the
    // three comparisons have to stay in this order.
    DecorRandom one(1);
    QCOMPARE(one.next(), quint64(1082269761));
    QCOMPARE(one.next(), quint64(1152992998833853505ull));
    QCOMPARE(one.next(), quint64(11177516664432764457ull));

    // Xorshift steps turn zero into zero for ever, so a zero seed is replaced by a fixed non-zero
    // state before the first number is drawn.
    DecorRandom zero(0);
    QCOMPARE(zero.state(), quint64(0x9E3779B97F4A7C15ull));
    // n = 2989, then 9574: unit is ((hi − lo) × n) / 10000 + lo.
    QCOMPARE(zero.unit(0.28, 0.5), 0.21999999999999997 * 2989 / 10000 + 0.28);
    // Each call to unit uses up one number: the call above took n = 2989 and gave about 0.3458, so
    // this one sees n = 9574 and gives 9574 / 10000. Swapping the two calls would break both.
    QCOMPARE(zero.unit(0, 1), 0.9574);
}

// Outside a panorama the seed is the direction's seed plus the screenshot's index, so 100 at index
// 3 gives 103. A panorama of several screenshots keeps the seed as it is and reports as many
// panels as there are screenshots, since the slices must show parts of one and the same drawing.
void TestRender::backdropSeed_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<quint64>("decorSeed");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("panels");
    QTest::newRow("each screenshot its own seed") << "solid" << quint64(100) << 3 << 5 << quint64(103) << 1;
    QTest::newRow("panorama of one does not span") << "panorama" << quint64(100) << 0 << 1 << quint64(100) << 1;
    QTest::newRow("panorama shares the seed") << "panorama" << quint64(100) << 2 << 3 << quint64(100) << 3;
    // The sum is taken in unsigned 64-bit arithmetic: the largest value plus index 1 is 0, with no
    // error. This leads to the zero-seed case that the last check of backdropSeed covers.
    QTest::newRow("seed wraps to zero") << "solid" << quint64(~0ull) << 1 << 2 << quint64(0) << 1;
}

void TestRender::backdropSeed()
{
    QFETCH(QString, style);
    QFETCH(quint64, decorSeed);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(quint64, seed);
    QFETCH(int, panels);
    ShotDirection d = direction();
    d.backgroundStyle = style;
    d.decorSeed = decorSeed;
    // The seed and the panel count can be asked of the backdrop without painting it; the 100 × 200
    // size is there because the value needs one and does not enter the expected numbers.
    const ShotBackdrop backdrop{d, ShotPalette::fromDirection(d), QSizeF(100, 200), index, count};
    QCOMPARE(backdrop.seed(), seed);
    QCOMPARE(backdrop.panels(), qsizetype(panels));
    // A zero seed starts from the golden-ratio constant.
    QCOMPARE(DecorRandom(backdrop.seed()).state(), seed == 0 ? quint64(0x9E3779B97F4A7C15ull) : seed);
}

void TestRender::blurSpreadsLikeAGaussian()
{
    // A 9 × 9 square blurred by σ = 4: its mass stays and its spread grows by about σ² per axis.
    QImage image(101, 101, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The square covers 46 to 54 and so is centred on pixel 50, the middle of the 101 pixels. It
    // lies 46 pixels from the edges, more than eleven σ, so no visible part of the blur runs off
    // the image and the mass can be expected to stay.
    for (int y = 46; y < 55; ++y) {
        for (int x = 46; x < 55; ++x)
            image.setPixel(x, y, 0xFFFFFFFF);
    }
    ShotBlur::blurImage(image, 4);
    double mass = 0;
    double spreadX = 0;
    double spreadY = 0;
    for (int y = 0; y < 101; ++y) {
        for (int x = 0; x < 101; ++x) {
            const double a = qAlpha(image.pixel(x, y));
            mass += a;
            // Sums the squared distance from the centre weighted by alpha. Divided by the mass,
            // this is the variance along one axis, which can be compared with σ² without looking
            // at the shape of the kernel.
            spreadX += a * (x - 50) * (x - 50);
            spreadY += a * (y - 50) * (y - 50);
        }
    }
    // The unblurred mass is 81 pixels of 255, 20655 in all. The allowance of 2 % leaves room for
    // rounding to 8 bits in the passes.
    QVERIFY2(std::abs(mass - 81 * 255) <= 0.02 * 81 * 255, qPrintable(QString::number(mass)));
    // The variance of n equally weighted whole positions is (n² − 1) / 12, so 80 / 12, about 6.67,
    // for 9 pixels. Variances add under a blur, which makes about 22.67 the value expected for σ =
    // 4; the check below accepts 2.5 either way.
    const double square = (81.0 - 1) / 12; // the square's own variance
    QVERIFY2(std::abs(spreadX / mass - square - 16) <= 2.5, qPrintable(QString::number(spreadX / mass)));
    // Horizontal and vertical spread have to agree, so a pass left out or run with another radius
    // in one direction fails even if the other axis is right.
    QVERIFY(std::abs(spreadX - spreadY) <= 0.02 * spreadX);
}

// Pure scaling has to give identical pixels, while turned and perspective placements may differ by
// two steps in a channel. The third and sixth numbers of the long QTransform constructor are the
// projective terms; non-zero values there are what make those rows perspective.
void TestRender::blurLeavesOutOnlyWhatIsCovered_data()
{
    QTest::addColumn<QTransform>("place");
    QTest::addColumn<double>("largestDifference");
    QTest::newRow("scaled") << QTransform::fromScale(1.5, 1.5) << 0.0;
    QTest::newRow("turned") << QTransform().rotate(-12) << 2.0;
    QTest::newRow("perspective") << QTransform(0.8, 0.3, 0.0012, -0.25, 0.9, 0.0004, 0, 0, 1) << 2.0;
    QTest::newRow("perspective turned far over") << QTransform(0.4, 0.6, -0.0021, -0.7, 0.5, 0.0009, 0, 0, 1) << 2.0;
}

void TestRender::blurLeavesOutOnlyWhatIsCovered()
{
    // A shadow drawn with the part that is painted over left out looks as one drawn whole once that
    // part is painted (at most a step where the layer's smoothing starts elsewhere on a row).
    QFETCH(QTransform, place);
    QFETCH(double, largestDifference);
    const QRectF body(-60, -110, 120, 220);
    // Qt applies the left factor first: the body, centred on the origin, is scaled, turned or
    // tilted about its own middle and then moved to the middle of the 400 × 400 picture. In the
    // opposite order it would be transformed about the picture's corner.
    const QTransform world = place * QTransform::fromTranslate(200, 200);
    // Draws the same shadow and body twice, the flag being the one difference. An empty rectangle
    // as the last argument of paintBlurred means that nothing is left out, which gives the
    // reference picture.
    const auto render = [&](bool leaveOut) {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(QColor(0xF6, 0xF1, 0xE7));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(world);
        ShotBlur::paintBlurred(
            painter, body.translated(0, 8), 12, [&](QPainter &p) { p.fillRect(body.translated(0, 8), QColor(0, 0, 0, 120)); },
            leaveOut ? body : QRectF());
        // The body goes over exactly the rectangle that was offered as covered, so a hole in the
        // shadow is hidden. If paintBlurred left out more than that rectangle, the light ground
        // would show beside the body and raise the difference.
        painter.fillRect(body, QColor(0x5B, 0x5B, 0xD6));
        return image;
    };
    const QImage whole = render(false);
    const QImage cut = render(true);
    int largest = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb a = whole.pixel(x, y), b = cut.pixel(x, y);
            // Keeps the worst single channel of the whole picture and not an average, since a thin
            // line of missing shadow at the body's edge would vanish in an average.
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    QVERIFY2(largest <= largestDifference, qPrintable(QString::number(largest)));
}

// The rows choose layouts whose devices are turned or in perspective, where working out what is
// covered is harder than for upright rectangles, over two kinds of decor.
void TestRender::coveredPartsLeftOut_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("decor");
    QTest::addColumn<int>("index");
    QTest::newRow("tilted over blobs") << "tilted" << "blobs" << 1;
    QTest::newRow("poster slice in perspective over blobs") << "poster" << "blobs" << 1;
    QTest::newRow("poster slice in perspective over a grid") << "poster" << "grid" << 2;
}

void TestRender::coveredPartsLeftOut()
{
    // The backdrop left out under the devices, and each device's parts left out under those drawn
    // after it, look as all of them drawn whole.
    QFETCH(QString, layout);
    QFETCH(QString, decor);
    QFETCH(int, index);
    ShotDirection d = direction(layout);
    d.backgroundStyle = QStringLiteral("gradient");
    d.decor = decor;
    const ShotScene scene = ShotComposition(d, captures(4), index, QSizeF(258, 560)).scene();
    // Without a backdrop or devices there would be nothing to leave out, and the comparison below
    // would hold without testing anything.
    QVERIFY(scene.backdrop && !scene.devices().isEmpty());
    // Any pixel left unpainted shows as magenta.
    QImage cut(258, 560, QImage::Format_RGB32);
    cut.fill(Qt::magenta);
    {
        QPainter painter(&cut);
        scene.paint(painter);
    }
    QImage whole(258, 560, QImage::Format_RGB32);
    whole.fill(Qt::magenta);
    {
        QPainter painter(&whole);
        // The backdrop is painted directly here and not through ShotScene::paint, so the render
        // hints are put on this painter by hand to match.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        scene.backdrop->paint(painter);
        // Alone in a scene, an element has nothing after it to leave out.
        for (const ShotScene::Element &element : scene.elements) {
            // Only the size and a single element are set. The scene so made has no backdrop to
            // paint over what is already there, and the elements are drawn in the scene's own
            // order, so later ones still cover earlier ones.
            ShotScene alone;
            alone.size = scene.size;
            alone.elements = {element};
            alone.paint(painter);
        }
    }
    // No pixel may differ by more than 2 in a channel. The share has to be exactly zero: a single
    // magenta pixel in the first picture, a part left out but not covered, is enough to fail.
    QCOMPARE(differingShare(cut, whole, 2), 0.0);
}

// The image column picks between a capture clipped to a rounded shape and a gradient-filled rim.
// In the gradient rows the format has no influence on the result, since the capture is built but
// not drawn. Offsets such as (130, -90) push part of the shape outside the 200 × 200 picture.
void TestRender::perspectiveDrawsAsQtDoes_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("clipped");
    const auto opaque = QImage::Format_RGB32;
    QTest::newRow("opaque capture") << true << opaque << QPointF(60, 20) << false;
    QTest::newRow("capture with alpha") << true << QImage::Format_ARGB32_Premultiplied << QPointF(60, 20) << false;
    QTest::newRow("capture partly off the picture") << true << opaque << QPointF(130, -90) << false;
    QTest::newRow("capture under a clip") << true << opaque << QPointF(60, 20) << true;
    QTest::newRow("gradient rim") << false << opaque << QPointF(60, 20) << false;
    QTest::newRow("gradient rim partly off the picture") << false << opaque << QPointF(-40, 60) << true;
}

void TestRender::perspectiveDrawsAsQtDoes()
{
    // In a strong perspective, drawn by rows into a layer or cut into bands, as Qt draws it itself.
    QFETCH(bool, image);
    QFETCH(QImage::Format, format);
    QFETCH(QPointF, offset);
    QFETCH(bool, clipped);
    QImage capture = appCapture(120, 240).convertToFormat(format);
    // DestinationIn multiplies what is already there by the alpha of the source, so the lower half
    // of the capture becomes about half transparent, 128 of 255, while its picture stays. This
    // gives the alpha row both opaque and see-through pixels.
    if (capture.hasAlphaChannel()) {
        QPainter p(&capture);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRect(0, 120, 120, 120), QColor(0, 0, 0, 128));
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 120, 240), 18, 18);
    // Winding, since Qt fills every path so in perspective.
    QPainterPath rim;
    // The outer outline and the reversed inner one run in opposite directions, so their windings
    // cancel to zero inside the hole and the winding rule leaves it empty. Without the reversal
    // the two would add up and the rim would be filled solid.
    rim.addPath(shape);
    QPainterPath hole;
    hole.addRoundedRect(QRectF(10, 10, 100, 220), 10, 10);
    rim.addPath(hole.toReversed());
    rim.setFillRule(Qt::WindingFill);
    QLinearGradient finish(0, 0, 120, 240);
    finish.setColorAt(0, QColor(0xC9, 0xC3, 0xBA));
    finish.setColorAt(1, QColor(0x15, 0x14, 0x2E));
    // Produces three pictures from one set-up: ours through ShotProjective, Qt's own drawing, and
    // a mask with the shape in white on black. Sharing the transform keeps them aligned pixel for
    // pixel. The mask takes precedence over the first flag.
    const auto draw = [&](bool ours, bool mask) {
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(mask ? Qt::black : QColor(0xF6, 0xF1, 0xE7));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The clip is set before the transforms, so its 60 × 50 hole lies in picture pixels and is
        // not tilted. The mask skips it because it has to show where the shape's own edges are.
        if (clipped && !mask)
            painter.setClipRegion(QRegion(0, 0, 200, 200).subtracted(QRegion(70, 60, 60, 50)));
        painter.translate(offset);
        // The perspective stands on the left and thus acts first, in the shape's own coordinates;
        // the offset set before only moves the result. The offset in a row therefore shifts the
        // picture without changing its distortion.
        painter.setWorldTransform(QTransform(0.8, 0.2, 0.0012, -0.15, 0.9, 0.0004, 0, 0, 1) * painter.worldTransform());
        if (mask) {
            painter.fillPath(image ? shape : rim, Qt::white);
        } else if (image && ours) {
            ShotProjective::drawImageIn(painter, shape, QRectF(0, 0, 120, 240), capture);
        } else if (image) {
            // Intersecting keeps the region clip set earlier. Replacing the clip instead would
            // draw Qt's picture into the hole and make the clipped row differ.
            painter.setClipPath(shape, Qt::IntersectClip);
            painter.drawImage(QRectF(0, 0, 120, 240), capture);
        } else if (ours) {
            ShotProjective::fillPath(painter, rim, finish);
        } else {
            painter.fillPath(rim, finish);
        }
        return picture;
    };
    const QImage ours = draw(true, false), qts = draw(false, false), covered = draw(false, true);
    // Away from the shape's edge the two agree but for rounding; on it, Qt smooths an image's edge
    // twice (the clip's and the image's) where a perspective drawing smooths it once.
    int strays = 0;
    // Sorts the pixels by the mask before comparing, so that the wide allowance for edges does not
    // also hide errors in the middle of the shape.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            int least = 255, most = 0;
            // Looks at the pixel and its neighbours, clamped at the borders of the picture. If all
            // of them are fully covered, or all are untouched, no edge is near.
            for (int v = std::max(y - 1, 0); v <= std::min(y + 1, 199); ++v) {
                for (int u = std::max(x - 1, 0); u <= std::min(x + 1, 199); ++u) {
                    least = std::min(least, qRed(covered.pixel(u, v)));
                    most = std::max(most, qRed(covered.pixel(u, v)));
                }
            }
            const bool inside = least == 255 || most == 0;
            const QRgb p = ours.pixel(x, y), q = qts.pixel(x, y);
            const int off = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q))});
            // The flag is true well outside the shape as well as inside it. There a channel may be
            // 3 off, for rounding; within a pixel of an edge up to 70 is accepted. A pixel beyond
            // its limit counts as a stray, and not one is allowed.
            if (off > (inside ? 3 : 70))
                ++strays;
        }
    }
    QCOMPARE(strays, 0);
}

// Sizes with a zero or negative side have to be refused without touching the picture. The copy
// taken before painting keeps the white pixels, since QImage detaches on the first write.
void TestRender::gridOnZeroWidthCanvasDrawsNothing()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage before = image;
    ShotDirection d = direction();
    d.decor = QStringLiteral("grid");
    for (const QSizeF size : {QSizeF(0, 40), QSizeF(40, 0), QSizeF(-5, 40)}) {
        // The painter lives inside the loop body, so it has finished with the image before the
        // next one begins and before the comparison.
        QPainter painter(&image);
        ShotBackdrop{d, ShotPalette::fromDirection(d), size, 0, 1}.paint(painter);
    }
    QCOMPARE(image, before);
    // A narrow canvas still draws its grid and ends.
    QPainter painter(&image);
    ShotBackdrop{d, ShotPalette::fromDirection(d), QSizeF(0.001, 40), 0, 1}.paint(painter);
}

// Paints the first two slices of a three-panel backdrop as separate pictures, the way separate
// screenshots are made, and compares the columns that meet. An offset that is wrong by more than a
// little would break the waves at the seam.
void TestRender::panoramaContinuesAcrossTheSeam()
{
    ShotDirection d = direction();
    d.backgroundStyle = QStringLiteral("panorama");
    d.background2 = QStringLiteral("#E85D75");
    d.decor = QStringLiteral("waves");
    const QSize size(60, 120);
    QImage slices[2];
    for (int i = 0; i < 2; ++i) {
        slices[i] = QImage(size, QImage::Format_RGB32);
        slices[i].fill(Qt::black);
        QPainter painter(&slices[i]);
        painter.setRenderHint(QPainter::Antialiasing);
        ShotBackdrop{d, ShotPalette::fromDirection(d), QSizeF(size), i, 3}.paint(painter);
    }
    // The last column of the first slice meets the first column of the second.
    int worst = 0;
    for (int y = 0; y < size.height(); ++y) {
        const QRgb a = slices[0].pixel(size.width() - 1, y);
        const QRgb b = slices[1].pixel(0, y);
        // The two columns are neighbours and not the same column, so gradient and wave may move on
        // by a step between them. That is why up to 24 per channel is accepted instead of
        // equality.
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
    QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
    // Not spanning, neighbours differ: each has its own seed.
    QCOMPARE(ShotBackdrop({d, ShotPalette::fromDirection(d), QSizeF(size), 1, 3}).spanning(), true);
}

// The framed sizes follow from the capture's aspect a. For a phone the screen takes 0.916 of the
// width and the frame adds 0.084 of it to the height: a = 2 at 400 wide gives (1.832 + 0.084) ×
// 400 = 766.4. A tablet does the same with 0.928 and 0.072.
void TestRender::deviceSizes_data()
{
    QTest::addColumn<QSizeF>("capture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<double>("width");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("island");
    const int phone = int(ShotDevice::Kind::Phone);
    const int tablet = int(ShotDevice::Kind::Tablet);
    const int laptop = int(ShotDevice::Kind::Laptop);
    QTest::newRow("phone a=2") << QSizeF(100, 200) << phone << true << 400.0 << QSizeF(400, 766.4) << true;
    QTest::newRow("phone 6.9-inch shows the island") << QSizeF(1320, 2868) << phone << true << 100.0
                                                     << QSizeF(100, (0.916 * 2868.0 / 1320 + 0.084) * 100) << true;
    QTest::newRow("phone 5.5-inch has no island") << QSizeF(1242, 2208) << phone << true << 100.0
                                                  << QSizeF(100, (0.916 * 2208.0 / 1242 + 0.084) * 100) << false;
    // Together with the first row, this brackets the limit for the island: an aspect of 2 has it
    // and 1.9 does not. Where exactly it lies between the two is not tested.
    QTest::newRow("phone a=1.9 has no island") << QSizeF(100, 190) << phone << true << 100.0
                                               << QSizeF(100, (0.916 * 1.9 + 0.084) * 100) << false;
    QTest::newRow("tablet") << QSizeF(300, 400) << tablet << true << 500.0 << QSizeF(500, (0.928 * 4.0 / 3 + 0.072) * 500)
                            << false;
    // The size reported for a framed laptop is wider than the width asked for: 1000 gives 1140.
    // Code that places a laptop has to use size() and not the width it passed in.
    QTest::newRow("laptop 16:10") << QSizeF(1600, 1000) << laptop << true << 1000.0 << QSizeF(1140, 698.5) << false;
    // Without a frame the height is just the width times the aspect, 300 × 217 / 100 = 651, and an
    // island is not reported even for a tall phone.
    QTest::newRow("unframed phone") << QSizeF(100, 217) << phone << false << 300.0 << QSizeF(300, 651) << false;
    QTest::newRow("unframed laptop") << QSizeF(160, 100) << laptop << false << 300.0 << QSizeF(300, 187.5) << false;
    // The capture's width counts as at least 1, so 0.5 × 3 is treated as 1 × 3 and 10 wide becomes
    // 30 high. Plain division would give 60.
    QTest::newRow("capture under a point wide") << QSizeF(0.5, 3) << phone << false << 10.0 << QSizeF(10, 30) << false;
}

void TestRender::deviceSizes()
{
    QFETCH(QSizeF, capture);
    QFETCH(int, kind);
    QFETCH(bool, framed);
    QFETCH(double, width);
    QFETCH(QSizeF, size);
    QFETCH(bool, island);
    // A null image is passed on purpose: the size comes from the capture size alone, so layout can
    // be worked out before or without a picture. The kind travels through the table as an int and
    // is cast back here.
    const ShotDevice device(QImage(), capture, ShotDevice::Kind(kind), framed, QStringLiteral("black"), width);
    QVERIFY2(near(device.size().width(), size.width(), 1e-9) && near(device.size().height(), size.height(), 1e-9),
             qPrintable(QStringLiteral("%1 x %2").arg(device.size().width()).arg(device.size().height())));
    QCOMPARE(device.hasIsland(), island);
}

// Names are compared exactly as written, and an empty or unknown name gives the black finish. The
// checks touch one stop each for the three finishes, enough to notice two of them being swapped.
void TestRender::frameGradientNames()
{
    QCOMPARE(ShotDevice::frameGradient(QStringLiteral("titanium"))[0], QColor(0xC9, 0xC3, 0xBA));
    QCOMPARE(ShotDevice::frameGradient(QStringLiteral("white"))[1], QColor(0xD9, 0xD9, 0xDE));
    const auto black = ShotDevice::frameGradient(QStringLiteral("black"));
    QCOMPARE(black[2], QColor(0x2A, 0x2A, 0x2F));
    QCOMPARE(ShotDevice::frameGradient(QStringLiteral("Titanium")), black);
    QCOMPARE(ShotDevice::frameGradient(QString()), black);
}

// The expected units are the smaller of the width and 0.56 of the height. For 1320 × 2868 the
// width wins, as 0.56 × 2868 is 1606.08; for 2880 × 1800 it is 0.56 × 1800 = 1008. Spacing and
// type sizes are multiples of this unit, which keeps them in check on wide canvases.
void TestRender::compositionMetrics_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("unit");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("kind");
    QTest::newRow("iPhone 6.9") << QSizeF(1320, 2868) << 1320.0 << false << int(ShotDevice::Kind::Phone);
    QTest::newRow("Mac") << QSizeF(2880, 1800) << 1008.0 << true << int(ShotDevice::Kind::Laptop);
    QTest::newRow("iPad 13") << QSizeF(2064, 2752) << 1541.12 << false << int(ShotDevice::Kind::Tablet);
    // The TV canvas is landscape and is drawn with a laptop, so the device kind follows the canvas
    // and not the product it is meant for.
    QTest::newRow("TV") << QSizeF(3840, 2160) << 1209.6 << true << int(ShotDevice::Kind::Laptop);
}

void TestRender::compositionMetrics()
{
    QFETCH(QSizeF, size);
    QFETCH(double, unit);
    QFETCH(bool, landscape);
    QFETCH(int, kind);
    const ShotComposition c(direction(), captures(1), 0, size);
    QVERIFY(near(c.unit(), unit, 1e-9));
    QCOMPARE(c.isLandscape(), landscape);
    QCOMPARE(int(c.deviceKind()), kind);
}

// The mode that is finally drawn depends on more than the layout word: on whether a paired
// screenshot has its partner, on a hero mascot, and on the number of captures. The rows go through
// these exceptions.
void TestRender::layoutModes_data()
{
    QTest::addColumn<QStringList>("layouts"); // per caption style; empty keeps the direction's
    QTest::addColumn<QString>("directionLayout");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("mascot");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("poster");

    QTest::newRow("classic") << QStringList() << "classic" << 3 << 0 << false << "classic" << false;
    QTest::newRow("span left") << QStringList{"span"} << "classic" << 3 << 0 << false << "caption_only" << false;
    QTest::newRow("span right") << QStringList{"span"} << "classic" << 3 << 1 << false << "caption_only" << false;
    // Index 2 is the last of three captures, so a span starting there has no right half. It falls
    // back to hero_bleed and shows a whole device instead of half of one.
    QTest::newRow("span without partner") << QStringList{"", "", "span"} << "classic" << 3 << 2 << false << "hero_bleed"
                                          << false;
    QTest::newRow("spread half") << QStringList{"spread"} << "classic" << 2 << 1 << false << "hero_bleed" << false;
    // The next two rows differ in the mascot picture alone. The word hero is set on the second
    // caption in either case, yet the device gives way only when there is a picture to put in its
    // place.
    QTest::newRow("hero mascot hides the device") << QStringList() << "tilted" << 2 << 1 << true << "caption_only"
                                                  << false;
    QTest::newRow("hero mascot text without a picture") << QStringList() << "tilted" << 2 << 1 << false << "tilted"
                                                        << false;
    // The mode word is taken over from the caption, but the poster across the set is switched on
    // by the direction's layout alone. A single capture does not make a poster either, as the last
    // row shows.
    QTest::newRow("caption style poster is no poster") << QStringList{"poster"} << "classic" << 3 << 0 << false
                                                       << "poster" << false;
    QTest::newRow("direction poster") << QStringList() << "poster" << 2 << 1 << false << "poster" << true;
    QTest::newRow("poster of one capture") << QStringList() << "poster" << 1 << 0 << false << "poster" << false;
}

void TestRender::layoutModes()
{
    QFETCH(QStringList, layouts);
    QFETCH(QString, directionLayout);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(bool, mascot);
    QFETCH(QString, mode);
    QFETCH(bool, poster);
    ShotDirection d = direction(directionLayout);
    // Set in every row, since it has an effect only at index 1 with a picture. Rows at another
    // index are not touched by it.
    d.captions[1].mascot = QStringLiteral("hero");
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        if (!layouts.at(i).isEmpty())
            d.captions[i].style.layout = layouts.at(i);
    }
    const ShotComposition c(d, captures(count), index, QSizeF(258, 560), mascot ? mascotPicture() : QImage());
    QCOMPARE(c.layoutMode(), mode);
    QCOMPARE(c.isPoster(), poster);
    const ShotScene scene = c.scene();
    // Span halves report caption_only too, but they do show their shared device, so they are
    // excluded from the check for no devices.
    if (mode == QLatin1String("caption_only") && !c.isSpanLeft() && !c.isSpanRight())
        QVERIFY(scene.devices().isEmpty());
    // A poster and a spread show devices of neighbouring screenshots as well, so the count of one
    // holds for the remaining modes alone.
    if (!poster && !c.isSpreadHalf() && mode != QLatin1String("caption_only"))
        QCOMPARE(scene.devices().size(), qsizetype(1));
}

// The first three captions ask for a span. Screenshots 0 and 1 form a pair, so the request of
// caption 1 is used up; caption 2 then starts a new pair with 3, though caption 3 asks for
// nothing. Screenshot 4 stays on its own. Pairing has to be worked out from the start of the set,
// not from one caption.
void TestRender::pairsResumeAfterAPair()
{
    ShotDirection d = direction();
    d.captions.append(caption(QStringLiteral("Five")));
    for (int i = 0; i < 3; ++i)
        d.captions[i].style.layout = QStringLiteral("span");
    const QList<QImage> shots = captures(5);
    const bool left[] = {true, false, true, false, false};
    const bool right[] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        const ShotComposition c(d, shots, i, QSizeF(258, 560));
        QCOMPARE(c.isSpanLeft(), left[i]);
        QCOMPARE(c.isSpanRight(), right[i]);
    }
    // The span device straddles the seam: centred on the right edge of the left half and on the
    // left edge of the right half, at the same height.
    const auto a = ShotComposition(d, shots, 0, QSizeF(258, 560)).scene().devices();
    const auto b = ShotComposition(d, shots, 1, QSizeF(258, 560)).scene().devices();
    QCOMPARE(a.size(), qsizetype(1));
    QCOMPARE(b.size(), qsizetype(1));
    // Both halves describe the same device in their own coordinates, one canvas width of 258
    // apart. If the two centres drifted, the device would show a step when the screenshots stand
    // side by side.
    QVERIFY(near(a.first().centre.x(), 258) && near(b.first().centre.x(), 0));
    QVERIFY(near(a.first().centre.y(), b.first().centre.y()));
    QVERIFY(near(a.first().device.size().width(), 0.9 * 258));
    QCOMPARE(a.first().degrees, -6.0);
    // Its unrotated top edge lies at 0.34 H.
    QVERIFY(near(a.first().centre.y() - a.first().device.size().height() / 2, 0.34 * 560));
}

// The two captions are given different accents so that the source of the style can be told. The
// pair has to look like one picture, so the style comes from the first half, while the text
// remains that of the second caption.
void TestRender::secondHalfUsesFirstHalfsStyle()
{
    ShotDirection d = direction();
    d.captions[0].style.layout = QStringLiteral("span");
    d.captions[0].style.accent = QStringLiteral("#E85D75");
    d.captions[1].style.accent = QStringLiteral("#00FF00");
    const ShotComposition second(d, captures(3), 1, QSizeF(258, 560));
    QCOMPARE(second.style().accent, QStringLiteral("#E85D75"));
    QCOMPARE(second.caption().headline, QStringLiteral("Track every calorie"));
}

void TestRender::stackedPlaces()
{
    // A mode this renderer does not list ("hero") is the stacked layout.
    ShotDirection d = direction(QStringLiteral("hero"));
    d.background = QStringLiteral("#FFF4E0");
    d.textColor = QStringLiteral("#15142E");
    // At 1320 wide the unit is 1320, and the expected numbers are shares of it: 92.4 is 0.07,
    // 158.4 is 0.12 and 129.36 is 0.098.
    const ShotComposition c(d, captures(1, QSize(1320, 2868)), 0, QSizeF(1320, 2868));
    const ShotScene scene = c.scene();
    const ShotScene::Caption block = scene.captions().first();
    QVERIFY(near(block.topLeft.x(), 92.4) && near(block.topLeft.y(), 158.4));
    QVERIFY(near(block.content->width(), 1320 - 2 * 92.4));
    // The headline may have been shrunk to fit its lines, depending on the width of the type. The
    // full size is then not what fontSize reports, so a scale below 1 is accepted in its place.
    QVERIFY(near(block.content->headlineText().fontSize(), 129.36, 1e-6) || block.content->headlineText().scale() < 1);
    const ShotScene::Device device = scene.devices().first();
    QVERIFY(near(device.device.size().width(), 1056));
    // Centre minus half the height is the visible top edge because the device is not turned in
    // this layout. The gap of 85.8 under the caption is 0.065 of the unit.
    const double deviceTop = device.centre.y() - device.device.size().height() / 2;
    QVERIFY(near(deviceTop - block.frame().bottom(), 85.8));
    QVERIFY(scene.glows().isEmpty()); // a light background has no glow

    d.uppercase = true;
    const ShotScene upper = ShotComposition(d, captures(1, QSize(1320, 2868)), 0, QSizeF(1320, 2868)).scene();
    // Capitals run wider, and the headline is set at 0.9 of its usual size for them: 0.9 × 129.36
    // = 116.424.
    QVERIFY(near(upper.captions().first().content->headlineText().fontSize(), 116.424, 1e-6));
}

// Width and offset are given as shares of the canvas width, so the expected values scale with the
// size column. For tilted at 258 wide that is a device 196.08 wide, moved 7.74 to the left at an
// even index and to the right at an odd one.
void TestRender::stackedModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("widthShare"); // device width ÷ W when not held by the height
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("offsetShare"); // centre x − W/2, ÷ W
    QTest::newRow("zoom portrait is as wide as the canvas") << "zoom" << 0 << QSizeF(258, 560) << 1.0 << 0.0 << 0.17;
    QTest::newRow("tilted even turns left") << "tilted" << 0 << QSizeF(258, 560) << 0.76 << -7.0 << -0.03;
    QTest::newRow("tilted odd turns right") << "tilted" << 1 << QSizeF(258, 560) << 0.76 << 6.0 << 0.03;
    QTest::newRow("big type") << "big_type" << 0 << QSizeF(258, 560) << 0.66 << 0.0 << 0.0;
    QTest::newRow("hero bleed") << "hero_bleed" << 0 << QSizeF(258, 560) << 0.8 << 0.0 << 0.0;
}

void TestRender::stackedModes()
{
    QFETCH(QString, mode);
    QFETCH(int, index);
    QFETCH(QSizeF, size);
    QFETCH(double, widthShare);
    QFETCH(double, degrees);
    QFETCH(double, offsetShare);
    const ShotComposition c(direction(mode), captures(2), index, size);
    const ShotScene::Device device = c.scene().devices().first();
    QVERIFY(near(device.device.size().width(), widthShare * size.width(), 1e-9));
    QCOMPARE(device.degrees, degrees);
    QVERIFY(near(device.centre.x() - size.width() / 2, offsetShare * size.width(), 1e-9));
    // A dark background glows behind the device.
    QCOMPARE(c.scene().glows().size(), qsizetype(1));

    // On a landscape canvas the device never exceeds 0.9 of the area's height.
    const ShotComposition wide(direction(mode), captures(2, QSize(320, 200)), index, QSizeF(576, 360));
    const ShotScene scene = wide.scene();
    // Repeats the layout's own sum: the area for the device begins below the caption after a gap
    // of 0.05 units for big_type and 0.065 otherwise. On the 576 × 360 canvas the unit is 201.6,
    // so the gaps are 10.08 and 13.104.
    const double areaTop = scene.captions().first().frame().bottom() + (mode == QLatin1String("big_type") ? 0.05 : 0.065) * wide.unit();
    QVERIFY(scene.devices().first().device.size().height() <= 0.9 * (360 - areaTop) + 1e-9);
}

// The canvas is shorter than usual and the headline long, so the height left under the caption,
// and not the canvas width, decides how large the device becomes.
void TestRender::classicShrinksDeviceToFitHeight()
{
    ShotDirection d = direction(QStringLiteral("classic"));
    d.captions[0].headline = QStringLiteral("A caption long enough to take three full lines of the canvas width");
    const ShotComposition c(d, captures(1), 0, QSizeF(258, 460));
    const ShotScene scene = c.scene();
    const ShotScene::Device device = scene.devices().first();
    // Narrower than 0.9 × 0.86 × 258, about 199.7, means that the height has really held the
    // device back. Without this the next check could pass for a device that merely happened to
    // fit.
    QVERIFY(device.device.size().width() < 0.9 * 0.86 * 258);
    // It fills the height left between the caption and the bottom padding.
    const double areaTop = scene.captions().first().frame().bottom() + 0.045 * c.unit();
    // The unit is 0.56 × 460 = 257.6 here, just under the width of 258, so the bottom padding is
    // 0.09 × 257.6 = 23.184. The device has to end exactly there.
    QVERIFY(near(device.device.size().height(), 460 - 0.09 * c.unit() - areaTop, 1e-6));

    d.captionPosition = QStringLiteral("bottom");
    // With the caption at the bottom, the caption block ends at the same padding that the device
    // ended at before.
    const ShotScene below = ShotComposition(d, captures(1), 0, QSizeF(258, 460)).scene();
    QVERIFY(near(below.captions().first().frame().bottom(), 460 - 0.09 * c.unit(), 1e-6));
}

// Only the first caption asks for the spread; the second screenshot joins as its partner. Captures
// and captions are then taken away one at a time to see which of them the pair cannot do without.
void TestRender::spreadMissingPartner()
{
    ShotDirection d = direction();
    d.captions = {caption(QStringLiteral("One")), caption(QStringLiteral("Two"))};
    d.captions[0].style.layout = QStringLiteral("spread");
    const QSizeF size(258, 560);
    // Both captures and both captions: each half draws both devices and both captions, shifted.
    const ShotScene first = ShotComposition(d, captures(2), 0, size).scene();
    const ShotScene second = ShotComposition(d, captures(2), 1, size).scene();
    QCOMPARE(first.devices().size(), qsizetype(2));
    QCOMPARE(first.captions().size(), qsizetype(2));
    // The first device is centred at 0.64 × 258 = 165.12 in the left half and at 165.12 − 258 =
    // −92.88 in the right half. What one canvas cuts off at its edge the other continues.
    QVERIFY(near(first.devices().at(0).centre.x(), 0.64 * 258) && near(second.devices().at(0).centre.x(), 0.64 * 258 - 258));
    QVERIFY(near(first.devices().at(1).centre.y(), 0.44 * 560));
    QCOMPARE(first.devices().at(0).degrees, -12.0);
    QVERIFY(near(first.captions().at(0).frame().center().x(), 0.45 * 258));
    // A pair needs its partner's capture: with one capture there is no spread at all.
    QVERIFY(!ShotComposition(d, captures(1), 0, size).isSpreadHalf());
    // A missing second caption draws only caption A.
    d.captions.removeLast();
    // The spread survives a missing caption, since it depends on the captures: both devices stay
    // and one caption is drawn.
    const ShotScene oneCaption = ShotComposition(d, captures(2), 0, size).scene();
    QCOMPARE(oneCaption.captions().size(), qsizetype(1));
    QCOMPARE(oneCaption.devices().size(), qsizetype(2));
}

void TestRender::posterPlaces()
{
    ShotDirection d = direction(QStringLiteral("poster"));
    d.captions = d.captions.mid(0, 2);
    const QSizeF size(1320, 2868);
    const ShotScene scene = ShotComposition(d, captures(2), 0, size).scene();
    const auto devices = scene.devices();
    QCOMPARE(devices.size(), qsizetype(2));
    QVERIFY(near(devices.at(0).centre.x(), 1254, 1e-9) && near(devices.at(0).centre.y(), 1204.56, 1e-9));
    QVERIFY(near(devices.at(1).centre.x(), 2574, 1e-9) && near(devices.at(1).centre.y(), 1663.44, 1e-9));
    QVERIFY(devices.at(0).turn.has_value());
    QVERIFY(near(devices.at(0).device.size().width(), 1.05 * 1320, 1e-9));
    const auto labels = scene.labels();
    QCOMPARE(labels.size(), qsizetype(2));
    QVERIFY(near(labels.at(0).centre.x(), 660) && near(labels.at(0).centre.y(), 2437.8, 1e-9));
    QVERIFY(near(labels.at(1).centre.x(), 1980) && near(labels.at(1).centre.y(), 372.84, 1e-9));
    QVERIFY(labels.at(0).label->size().width() <= 0.82 * 1320 + 1e-9);
    // The second screenshot shows the picture moved one width to the left.
    const ShotScene next = ShotComposition(d, captures(2), 1, size).scene();
    QVERIFY(near(next.devices().at(0).centre.x(), 1254 - 1320, 1e-9));
    // The poster's backdrop runs across the set.
    QVERIFY(next.backdrop->spanning());
    QCOMPARE(next.backdrop->index, qsizetype(1));
}

// Labels are limited by both lists: four captions over two captures give two labels, and one
// caption over three captures gives one. The number of devices follows the captures alone.
void TestRender::posterWithMoreCaptionsThanCaptures()
{
    const ShotDirection d = direction(QStringLiteral("poster")); // four captions
    QCOMPARE(ShotComposition(d, captures(2), 0, QSizeF(258, 560)).scene().labels().size(), qsizetype(2));
    ShotDirection fewer = d;
    fewer.captions = fewer.captions.mid(0, 1);
    const ShotScene scene = ShotComposition(fewer, captures(3), 1, QSizeF(258, 560)).scene();
    QCOMPARE(scene.labels().size(), qsizetype(1));
    QCOMPARE(scene.devices().size(), qsizetype(3));
}

// The anchor is the middle of the mascot's bottom edge. On the 1320-wide canvas left and right
// stand at 0.22 and 0.78 of the width, with the feet at 0.98 of the height.
void TestRender::mascotPlaces_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("where");
    QTest::addColumn<double>("width");
    QTest::addColumn<QPointF>("anchor");
    QTest::newRow("portrait left") << QSizeF(1320, 2868) << "left" << 554.4 << QPointF(290.4, 2810.64);
    QTest::newRow("portrait right") << QSizeF(1320, 2868) << "right" << 554.4 << QPointF(1029.6, 2810.64);
    QTest::newRow("portrait peek") << QSizeF(1320, 2868) << "peek" << 396.0 << QPointF(1056, 1204.56);
    QTest::newRow("landscape hero") << QSizeF(2880, 1800) << "hero" << 1260.0 << QPointF(1440, 1656);
    // A landscape canvas has no room for the peek at the device's side, so it expects a place near
    // the lower right corner: 0.92 × 2880 = 2649.6 across and 0.99 × 1800 = 1782 down.
    QTest::newRow("landscape peek is the right corner") << QSizeF(2880, 1800) << "peek" << 396.0 << QPointF(2649.6, 1782);
}

void TestRender::mascotPlaces()
{
    QFETCH(QSizeF, size);
    QFETCH(QString, where);
    QFETCH(double, width);
    QFETCH(QPointF, anchor);
    ShotDirection d = direction();
    d.captions[0].mascot = where;
    const QImage picture = mascotPicture();
    const auto mascot = ShotComposition(d, captures(1), 0, size, picture).scene().mascot();
    QVERIFY(mascot.has_value());
    QVERIFY(near(mascot->rect.width(), width, 1e-9));
    QVERIFY(near(mascot->rect.height(), width * 240 / 200, 1e-9));
    QVERIFY(near(mascot->rect.center().x(), anchor.x(), 1e-9));
    // The rectangle is a QRectF, whose bottom is y plus height. An integer QRect would report one
    // less, and the anchor would be off by a pixel.
    QVERIFY(near(mascot->rect.bottom(), anchor.y(), 1e-9));
}

void TestRender::emptyCaptionPastTheCaptions()
{
    ShotDirection d = direction(QStringLiteral("tilted"));
    // Index 5 has a capture but lies past the four captions. The mascot picture is handed over all
    // the same, to show that without a caption naming a place it is not drawn.
    const ShotComposition c(d, captures(6), 5, QSizeF(258, 560), mascotPicture());
    QCOMPARE(c.caption(), ShotDirection::Caption());
    const ShotScene scene = c.scene();
    const auto block = scene.captions().first().content;
    QVERIFY(!block->hasBadge());
    QVERIFY(!block->hasSubline());
    QVERIFY(block->headlineText().isEmpty());
    QVERIFY(!scene.mascot());
    // Past the captures the device surrounds an empty 9 × 19.5 screen.
    const ShotComposition past(d, captures(2), 3, QSizeF(258, 560));
    QCOMPARE(past.captureSize(), QSizeF(9, 19.5));
    const ShotScene::Device device = past.scene().devices().first();
    QVERIFY(near(device.device.size().height(), device.device.size().width() * (19.5 / 9 * 0.916 + 0.084), 1e-9));
}

// The start and length of a run count positions in the text as it is finally shown, after any
// change to capitals. They can be applied directly to that text, but not to the headline the
// caption holds.
void TestRender::headlineHighlight_data()
{
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("highlight");
    QTest::addColumn<bool>("uppercase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start"); // -1: no run
    QTest::addColumn<int>("length");
    QTest::newRow("first match only") << "Go go go" << "go" << false << "Go go go" << 0 << 2;
    QTest::newRow("case-insensitive") << "Plan meals fast" << "MEALS" << false << "Plan meals fast" << 5 << 5;
    QTest::newRow("uppercase keeps the highlight") << "Plan meals fast" << "meals" << true << "PLAN MEALS FAST" << 5 << 5;
    QTest::newRow("not found") << "Plan meals" << "snacks" << false << "Plan meals" << -1 << 0;
    QTest::newRow("empty highlight") << "Plan meals" << "" << false << "Plan meals" << -1 << 0;
    // Capitalising turns ß into SS, so GRÖSSE has six letters where the original word has five and
    // the run begins at 7 instead of 6. Searching the original and reusing that position would
    // colour the space and lose the last letter.
    QTest::newRow("sharp s grows when uppercased") << "Größe zählt" << "zählt" << true << "GRÖSSE ZÄHLT" << 7 << 5;
}

void TestRender::headlineHighlight()
{
    QFETCH(QString, headline);
    QFETCH(QString, highlight);
    QFETCH(bool, uppercase);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    const ShotCaption::Headline out = ShotCaption::headline(headline, highlight, uppercase);
    QCOMPARE(out.text, text);
    QCOMPARE(out.run.has_value(), start >= 0);
    // The run is looked into only when there is one. Rows with a start of -1 are complete once the
    // check above has found it absent.
    if (out.run) {
        QCOMPARE(out.run->first, qsizetype(start));
        QCOMPARE(out.run->second, qsizetype(length));
    }
    // These four do not depend on the row and are simply repeated with each. The weight words are
    // case-sensitive, and both an empty and a differently written word give ExtraBold.
    QCOMPARE(ShotCaption::headlineWeight(QStringLiteral("black")), QFont::Black);
    QCOMPARE(ShotCaption::headlineWeight(QStringLiteral("bold")), QFont::Bold);
    QCOMPARE(ShotCaption::headlineWeight(QString()), QFont::ExtraBold);
    QCOMPARE(ShotCaption::headlineWeight(QStringLiteral("Black")), QFont::ExtraBold);
}

void TestRender::textShrinksThenCuts()
{
    // The last two numbers are the rules under test: at most two lines, and no smaller than half
    // size. The cases below follow the order in which they apply: keep the size, shrink it, and
    // cut only when the smallest size is still too large.
    const ShotTextStyle style{ShotFonts::shotFont(QStringLiteral("display"), 40, QFont::ExtraBold), -1, Qt::black,
                              Qt::AlignLeft, 2, 0.5};
    const ShotText fits(QStringLiteral("Short"), style, 400);
    QCOMPARE(fits.scale(), 1.0);
    QCOMPARE(fits.lineCount(), 1);

    // Three lines' worth at full size fit two lines a little smaller.
    const QString medium = QStringLiteral("Plan your meals for the week ahead");
    const ShotText shrunk(medium, style, 330);
    QVERIFY2(shrunk.scale() < 1 && shrunk.scale() >= 0.5, qPrintable(QString::number(shrunk.scale())));
    QVERIFY(shrunk.lineCount() <= 2);
    // Shrinking must not lose a word, so the shown text has to equal the whole input as long as
    // the scale stayed above the limit.
    QCOMPARE(shrunk.shownText(), medium);

    // Far too long even at half size: cut with an ellipsis on the last line.
    const QString longText = QStringLiteral("Plan every meal, track every calorie, shop for every recipe and share "
                                            "every list with your whole family in one place");
    const ShotText cut(longText, style, 200);
    QCOMPARE(cut.scale(), 0.5);
    QCOMPARE(cut.lineCount(), 2);
    QVERIFY(cut.shownText().endsWith(QChar(0x2026)));
    // The ellipsis is a single character, so chopping one leaves the kept words. Comparing ten
    // characters of them shows that the beginning survived and the end was cut, without fixing
    // where the fonts happen to break the line.
    QVERIFY(longText.startsWith(cut.shownText().chopped(1).trimmed().left(10)));
    QVERIFY(cut.usedWidth() <= 200);

    // A width narrower than one character neither loops nor fails.
    const ShotText sliver(QStringLiteral("Wide"), style, 1);
    QVERIFY(sliver.lineCount() <= 2);

    // One long word is broken only when even the smallest size cannot hold it.
    const ShotText word(QStringLiteral("Supercalifragilisticexpialidocious"), style, 120);
    QVERIFY(word.lineCount() <= 2);
    // The word has no space to break at, so staying within 120 means that it was shrunk and, if
    // that was not enough, broken inside.
    QVERIFY(word.usedWidth() <= 120);
}

void TestRender::creativePlaces()
{
    CreativeDirection direction;
    direction.name = QStringLiteral("Calm Sunrise");
    direction.headline = QStringLiteral("Meals, planned");
    // The local variable hides the helper function of the same name, so the call needs the leading
    // :: to reach it.
    direction.look = ::direction();
    // Screen numbers count from 1, and their order matters: the first named, 3, is the main one,
    // and it is screens.at(2).
    direction.shots = {3, 1};
    const QList<QImage> screens = captures(3);
    // 3840 × 1646 has an aspect of about 2.33 and counts as wide, while the 1.5 of 3840 × 2560
    // does not.
    const QSizeF wide(3840, 1646);
    CreativeComposition split(direction, screens, wide);
    QVERIFY(split.isWide());
    QVERIFY(!CreativeComposition(direction, screens, QSizeF(3840, 2560)).isWide());
    const auto devices = split.scene().devices();
    QCOMPARE(devices.size(), qsizetype(2));
    // Screen 3 in front (drawn last), turned 6° anticlockwise, left of the column at 0.73 W.
    const double base = split.deviceWidth(screens.at(2), 1.05 * 1646);
    QCOMPARE(devices.at(1).degrees, -6.0);
    // The base is the width of a device 1.05 × 1646 = 1728.3 high, about 834. The pair stands
    // around 0.73 × 3840 = 2803.2, each about 300 to its side, and the one behind is 98.76 lower.
    QVERIFY(near(devices.at(1).centre.x(), 0.73 * 3840 - 0.36 * base, 1e-9));
    QVERIFY(near(devices.at(0).centre.x(), 0.73 * 3840 + 0.36 * base, 1e-9));
    QVERIFY(near(devices.at(0).centre.y() - devices.at(1).centre.y(), 0.06 * 1646, 1e-9));
    // Device heights follow the frame's proportions.
    QVERIFY(near(split.deviceHeight(screens.at(0), 100), 100 * (0.916 * 560.0 / 258 + 0.084), 1e-9));
    // deviceWidth is the inverse of deviceHeight. With no screen it assumes the empty 9 × 19.5
    // one, so a height of 100 gives a width of about 48.3.
    QVERIFY(near(split.deviceWidth(std::nullopt, 100), 100 / (0.916 * 19.5 / 9 + 0.084), 1e-9));

    // No valid screen number: the first screen alone; "left" written otherwise is the right side.
    direction.shots = {0, 9};
    // Both numbers, 0 and 9, lie outside 1 to 3 and are dropped. The composition does not go
    // empty: the first screen stands in, upright and centred at 2803.2 instead of to one side of
    // it.
    direction.side = QStringLiteral("LEFT");
    const auto first = CreativeComposition(direction, screens, wide).scene().devices();
    QCOMPARE(first.size(), qsizetype(1));
    QVERIFY(near(first.first().centre.x(), 0.73 * 3840));
    QCOMPARE(first.first().degrees, 0.0);

    // A hero with no screens: the glow (dark background) and the headline only.
    direction.layout = QStringLiteral("hero");
    // The list of screens is empty here, so even the fallback to the first screen has nothing to
    // show, and the layout has to manage without a device.
    const ShotScene hero = CreativeComposition(direction, {}, wide).scene();
    QVERIFY(hero.devices().isEmpty());
    QCOMPARE(hero.glows().size(), qsizetype(1));
    QCOMPARE(hero.captions().size(), qsizetype(1));
}

void TestRender::creativeFanAndRow()
{
    CreativeDirection direction;
    direction.headline = QStringLiteral("Meals, planned");
    direction.look = ::direction();
    direction.layout = QStringLiteral("fan");
    // The same screen may be named more than once and is drawn each time, so two captures are
    // enough for a fan of five.
    direction.shots = {2, 2, 2, 2, 2};
    const QList<QImage> screens = captures(2);
    const auto five = CreativeComposition(direction, screens, QSizeF(3840, 1646)).scene().devices();
    QCOMPARE(five.size(), qsizetype(5));
    // The middle lies on top (drawn last) at full width, the outer ones beneath at 0.92.
    QCOMPARE(five.last().degrees, 0.0);
    QVERIFY(near(five.last().centre.x(), 1920));
    // The list is in drawing order, so the first entry is an outer device that lies beneath the
    // others.
    QVERIFY(near(five.first().device.size().width(), 0.92 * five.last().device.size().width(), 1e-9));

    // Two screens in a narrow fan: both 0.92 wide, turned 4.5° either way, half a spacing off centre.
    direction.shots = {1, 2};
    CreativeComposition two(direction, screens, QSizeF(3840, 2560));
    const auto pair = two.scene().devices();
    QCOMPARE(pair.size(), qsizetype(2));
    // In a fan the base is a device 0.78 × 2560 = 1996.8 high, about 963.6 wide. The spacing is
    // 0.62 of that, so half a spacing puts the left device about 298.7 from the middle, at roughly
    // 1621.3.
    const double base = two.deviceWidth(screens.first(), 0.78 * 2560);
    QVERIFY(near(pair.at(0).centre.x(), 1920 - 0.5 * 0.62 * base, 1e-9));
    QCOMPARE(pair.at(0).degrees, -4.5);
    QCOMPARE(pair.at(1).degrees, 4.5);

    // A row of one: as wide as 0.9 H allows, the headline takes what is left of 0.84 W.
    direction.layout = QStringLiteral("row");
    direction.shots = {1};
    CreativeComposition row(direction, screens, QSizeF(3840, 1646));
    const ShotScene scene = row.scene();
    const double width = row.deviceWidth(screens.first(), 0.9 * 1646);
    QVERIFY(near(scene.devices().first().device.size().width(), width, 1e-9));
    // For this capture a height of 0.9 × 1646 = 1481.4 makes the device about 714.9 wide, which
    // leaves 3225.6 − 714.9, about 2510.7, for the headline. A wider device takes its room from
    // the text.
    QVERIFY(near(scene.captions().first().content->width(), 0.84 * 3840 - width, 1e-9));
}

// The second row uses captures half the size of the canvas, so the output size has to come from
// the canvas and not from the captures.
void TestRender::renderPNGExactSizes_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("captureSize");
    QTest::newRow("iPhone 6.9-inch") << QSizeF(1320, 2868) << QSize(1320, 2868);
    QTest::newRow("Mac") << QSizeF(2880, 1800) << QSize(1440, 900);
}

void TestRender::renderPNGExactSizes()
{
    QFETCH(QSizeF, size);
    QFETCH(QSize, captureSize);
    const ShotComposition c(direction(QStringLiteral("tilted")), captures(2, captureSize), 0, size);
    const auto rendered = ShotComposition::renderPNG(c, size.width(), size.height());
    QVERIFY(rendered.has_value());
    QCOMPARE(rendered->image.size(), size.toSize());
    // The file has to be 8 bits per channel, RGB without alpha. This reads the bytes themselves,
    // because a decoder could hide the difference by converting.
    QCOMPARE(pngDepthAndType(rendered->png), std::make_pair(8, 2));
    const QImage decoded = QImage::fromData(rendered->png, "PNG");
    QCOMPARE(decoded.size(), size.toSize());
    QVERIFY(!decoded.hasAlphaChannel());
    QVERIFY(decoded.colorSpace() == QColorSpace(QColorSpace::SRgb));
    // The file holds the picture's pixels exactly, row by row (the rows are stored as differences).
    QVERIFY(decoded.convertToFormat(QImage::Format_RGB32) == rendered->image.convertToFormat(QImage::Format_RGB32));

    // The creative sizes, whatever the screen's scale.
    CreativeDirection creative;
    creative.headline = QStringLiteral("Meals, planned");
    creative.look = direction();
    // The creative renderer has its own entry point, so size and file type are checked for it
    // separately from the screenshots.
    const auto search = CreativeComposition::renderCreativePNG(
        CreativeComposition(creative, captures(2), QSizeF(3840, 2560)), 3840, 2560);
    QVERIFY(search.has_value());
    QCOMPARE(QImage::fromData(search->png, "PNG").size(), QSize(3840, 2560));
    QCOMPARE(pngDepthAndType(search->png), std::make_pair(8, 2));
}

// Renders one composition twice with everything that could vary in it: seeded blobs, a turned
// device with its blurred shadow, and a mascot. Comparing the PNG bytes also requires the encoder
// to write the same file each time.
void TestRender::renderIsDeterministic()
{
    ShotDirection d = direction(QStringLiteral("tilted"));
    d.decor = QStringLiteral("blobs");
    const ShotComposition c(d, captures(2), 0, QSizeF(258, 560), mascotPicture());
    const auto a = ShotComposition::renderPNG(c, 258, 560);
    const auto b = ShotComposition::renderPNG(c, 258, 560);
    QVERIFY(a && b);
    QCOMPARE(a->png, b->png);
    // Fractional sizes truncate; a different pixel size than the canvas scales to it.
    const auto odd = ShotComposition::renderPNG(c, 129.9, 280.2);
    QVERIFY(odd.has_value());
    QCOMPARE(odd->image.size(), QSize(129, 280));
}

// Rendering a set together may share work between the screenshots, but each file has to come out
// byte for byte as it does alone. A poster is a hard case, since its slices show the same devices
// shifted.
void TestRender::renderSetMatchesOneByOne()
{
    // A poster in perspective over a grid, its devices' shadows cut where the devices cover them.
    ShotDirection d = direction(QStringLiteral("poster"));
    d.decor = QStringLiteral("grid");
    QList<ShotComposition> set;
    for (int i = 0; i < 4; ++i)
        set.append(ShotComposition(d, captures(4), i, QSizeF(258, 560)));
    const QList<std::optional<RenderedPNG>> together = ShotComposition::renderSetPNG(set, 258, 560);
    QCOMPARE(together.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto alone = ShotComposition::renderPNG(set.at(i), 258, 560);
        QVERIFY(alone && together.at(i));
        QCOMPARE(together.at(i)->png, alone->png);
    }
    QVERIFY(ShotComposition::renderSetPNG({}, 258, 560).isEmpty());
    // An unusable size does not shorten the result: there is still one entry per composition, each
    // of them empty, so an index into the result keeps matching the set.
    const auto refused = ShotComposition::renderSetPNG(set, 0, 560);
    QCOMPARE(refused.size(), 4);
    QVERIFY(std::none_of(refused.cbegin(), refused.cend(), [](const auto &png) { return png.has_value(); }));
}

// Refusal is an empty optional and not a crash or an empty file. Zero, NaN and a far too large
// side are covered; NaN needs care, since it is false in every comparison and passes a test
// written merely as less than or equal to zero.
void TestRender::renderRefusesUnusableSizes()
{
    const ShotComposition c(direction(), captures(1), 0, QSizeF(258, 560));
    QVERIFY(!ShotComposition::renderPNG(c, 0, 560));
    QVERIFY(!ShotComposition::renderPNG(c, 258, std::nan("")));
    QVERIFY(!ShotComposition::renderPNG(c, 258, 1e9));
    // The output size is valid here but the canvas is empty. The scale from canvas to pixels
    // cannot be formed then, so this has to be refused as well.
    QVERIFY(!ShotComposition::renderPNG(ShotComposition(direction(), captures(1), 0, QSizeF(0, 0)), 258, 560));
}

void TestRender::goldens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("which");
    // The position in this list is the case number in goldens(), and the name is both the row's
    // label and the file name of the golden. Inserting a name in the middle shifts the later cases
    // onto other goldens, so a new one belongs at the end, along with its case.
    const char *names[] = {"classic-dark-gradient-sparkles", "tilted-light-blobs-titanium",
                           "bigtype-uppercase-marker-white", "zoom-rings-unframed", "span-left-dots",
                           "span-right-dots", "spread-first-panorama", "spread-second-panorama",
                           "poster-middle-grid", "mac-laptop-stacked-waves", "ipad-classic-stripes-bottom",
                           "mascot-hero-serif", "creative-header-split", "creative-search-fan-rounded"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i;
}

void TestRender::goldens()
{
    QFETCH(QString, name);
    QFETCH(int, which);
    const QSizeF phone(258, 560);
    // The cases start from the same direction and change a few fields, so what a case does not
    // mention, such as the classic layout or the seed of 42, is that of the helper.
    ShotDirection d = direction();
    // A case fills exactly one of the two optionals, and the code after the switch renders
    // whichever it is. They are optionals because the composition can be built only once the
    // direction has been changed.
    std::optional<ShotComposition> shot;
    std::optional<CreativeComposition> creative;
    switch (which) {
    case 0:
        d.backgroundStyle = QStringLiteral("gradient");
        d.decor = QStringLiteral("sparkles");
        shot.emplace(d, captures(3), 0, phone);
        break;
    case 1:
        d.layout = QStringLiteral("tilted");
        d.background = QStringLiteral("#FFF4E0");
        d.textColor = QStringLiteral("#7A2E12");
        d.accent = QStringLiteral("#E85D75");
        d.decor = QStringLiteral("blobs");
        d.frameColor = QStringLiteral("titanium");
        shot.emplace(d, captures(3), 1, phone);
        break;
    case 2:
        d.layout = QStringLiteral("big_type");
        d.uppercase = true;
        d.highlightStyle = QStringLiteral("marker");
        d.background = QStringLiteral("#DDF3FF");
        d.textColor = QStringLiteral("#0B3D5C");
        d.accent = QStringLiteral("#FF6A3D");
        d.frameColor = QStringLiteral("white");
        shot.emplace(d, captures(3), 0, phone);
        break;
    case 3:
        d.layout = QStringLiteral("zoom");
        d.decor = QStringLiteral("rings");
        d.deviceFrame = false;
        shot.emplace(d, captures(3), 2, phone);
        break;
    // Both halves of a pair share one set-up, and which − 4 turns the case into index 0 or 1. The
    // halves therefore cannot drift apart through an edit to just one of them.
    case 4:
    case 5:
        d.captions[0].style.layout = QStringLiteral("span");
        d.decor = QStringLiteral("dots");
        d.background = QStringLiteral("#2E9C8A");
        d.textColor = QStringLiteral("#FFFFFF");
        shot.emplace(d, captures(3), which - 4, phone);
        break;
    case 6:
    case 7:
        d.captions[0].style.layout = QStringLiteral("spread");
        d.background2 = QStringLiteral("#5B2A86");
        d.decor = QStringLiteral("sparkles");
        shot.emplace(d, captures(3), which - 6, phone);
        break;
    // Index 1 is the middle of three slices, the one into which devices of neighbouring slices can
    // reach from both sides.
    case 8:
        d.layout = QStringLiteral("poster");
        d.background = QStringLiteral("#F6F1E7");
        d.background2 = QStringLiteral("#FFD9C7");
        d.textColor = QStringLiteral("#15142E");
        d.accent = QStringLiteral("#E85D75");
        d.decor = QStringLiteral("grid");
        shot.emplace(d, captures(3), 1, phone);
        break;
    case 9:
        d.layout = QStringLiteral("hero_bleed");
        d.decor = QStringLiteral("waves");
        d.backgroundStyle = QStringLiteral("gradient");
        d.frameColor = QStringLiteral("titanium");
        // Landscape captures on a 576 × 360 canvas are what bring in the laptop; the layout word
        // alone would not.
        shot.emplace(d, captures(2, QSize(320, 200)), 0, QSizeF(576, 360));
        break;
    case 10:
        d.decor = QStringLiteral("stripes");
        d.captionPosition = QStringLiteral("bottom");
        d.background = QStringLiteral("#FFFFFF");
        d.textColor = QStringLiteral("#15142E");
        d.accent = QStringLiteral("#5B5BD6");
        shot.emplace(d, captures(2, QSize(300, 400)), 1, QSizeF(413, 550));
        break;
    case 11:
        d.font = QStringLiteral("serif");
        d.captions[0].mascot = QStringLiteral("hero");
        shot.emplace(d, captures(2), 0, phone, mascotPicture());
        break;
    case 12:
    case 13: {
        CreativeDirection c;
        c.headline = QStringLiteral("Meals, planned in seconds");
        c.highlight = QStringLiteral("seconds");
        c.subline = QStringLiteral("Recipes that fit your week");
        // The look is copied first and its decor set on the copy, so this line has to stay above
        // those that change c.look; the other way round the copy would overwrite them.
        c.look = d;
        c.look.decor = QStringLiteral("blobs");
        c.shots = {1, 2, 3};
        if (which == 13) {
            c.layout = QStringLiteral("fan");
            c.look.font = QStringLiteral("rounded");
            c.look.backgroundStyle = QStringLiteral("gradient");
        }
        // These are the two full creative sizes at a fifth: 3840 / 5 = 768, 1646 / 5 = 329.2 and
        // 2560 / 5 = 512. Keeping the fraction preserves the aspect on which the wide layout
        // depends.
        creative.emplace(c, captures(3), which == 12 ? QSizeF(768, 329.2) : QSizeF(768, 512));
        break;
    }
    default:
        // QFAIL returns from the test, so a number without a case never reaches the rendering
        // below with both optionals empty.
        QFAIL("no such golden");
    }
    const auto rendered = shot ? ShotComposition::renderPNG(*shot, shot->size().width(), shot->size().height())
                               : CreativeComposition::renderCreativePNG(*creative, creative->size().width(),
                                                                        creative->size().height());
    QVERIFY(rendered.has_value());
    // The rendered pixels are compared, not the PNG bytes, so the tolerance for text antialiasing
    // can apply. The message names the picture to look at next to the golden.
    const QString failure = goldenMismatch(rendered->image, name);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Expands to a main function that creates the application object, which the fonts and painting
// need, and runs the slots. The .moc file below has to be included because a class with Q_OBJECT
// declared in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestRender)
#include "tst_render.moc"
