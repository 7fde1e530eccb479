#include "AppIconArt.h"

#include "HexColor.h"
#include "KibRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {

constexpr double tileSide = 824;
constexpr double tileCorner = 185;
constexpr double shadowOpacity = 0.28;
constexpr double shadowBlur = 14;
constexpr double shadowOffset = 10;

// A rounded square whose corners ease into the sides instead of meeting them as quarter circles:
// each corner starts 1.528 radii from its vertex and runs through three cubic pieces.
QPainterPath continuousRoundedSquare(const QRectF &rect, double radius)
{
    // The top right corner from the top edge to the right edge, as (distance back along the top,
    // distance down the right side) in radii; the other corners are the same turned a quarter each time.
    static constexpr double a = 1.52866483, b = 1.08849323, c = 0.86840689, d = 0.66993427, e = 0.06549600,
                            f = 0.63149399, g = 0.07491100, h = 0.37282392, k = 0.16905899;
    const QPointF corners[4] = {rect.topRight(), rect.bottomRight(), rect.bottomLeft(), rect.topLeft()};
    const QPointF back[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    const QPointF along[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    const auto at = [&](int corner, double x, double y) {
        return corners[corner] + radius * (x * back[corner] + y * along[corner]);
    };
    QPainterPath path(at(3, 0, a));
    for (int i = 0; i < 4; ++i) {
        path.lineTo(at(i, a, 0));
        path.cubicTo(at(i, b, 0), at(i, c, 0), at(i, d, e));
        path.lineTo(at(i, f, g));
        path.cubicTo(at(i, h, k), at(i, k, h), at(i, g, f));
        path.lineTo(at(i, e, d));
        path.cubicTo(at(i, 0, c), at(i, 0, b), at(i, 0, a));
    }
    path.closeSubpath();
    return path;
}

// One pass of a running-sum box blur over the alpha of every row (or column) of `image`.
void boxBlurAlpha(QImage &image, int radius, bool rows)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    std::vector<int> alpha(size_t(length), 0);
    auto pixel = [&](int line, int i) -> QRgb & {
        return reinterpret_cast<QRgb *>(image.scanLine(rows ? line : i))[rows ? i : line];
    };
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i)
            alpha[size_t(i)] = qAlpha(pixel(line, i));
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? alpha[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            const int a = (sum + window / 2) / window;
            pixel(line, i) = qRgba(0, 0, 0, a); // black, premultiplied
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? alpha[size_t(in)] : 0) - (out >= 0 ? alpha[size_t(out)] : 0);
        }
    }
}

// The tile's shadow: black at 0.28 under the tile, moved down and blurred. Three box passes each
// way come close to a Gaussian whose deviation is half the blur radius.
QImage tileShadow(const QPainterPath &tile)
{
    QImage shadow(AppIconArt::side, AppIconArt::side, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(tile.translated(0, shadowOffset), QColor::fromRgbF(0, 0, 0, shadowOpacity));
    }
    const double sigma = shadowBlur / 2;
    const int radius = int(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(shadow, radius, true);
        boxBlurAlpha(shadow, radius, false);
    }
    return shadow;
}

} // namespace

AppIconArt::AppIconArt(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(side, side);
}

void AppIconArt::paint(QPainter *painter)
{
    painter->save();
    const double s = std::min(width(), height()) / side;
    painter->translate((width() - side * s) / 2, (height() - side * s) / 2);
    painter->scale(s, s);
    draw(*painter);
    painter->restore();
}

void AppIconArt::draw(QPainter &painter)
{
    const QPointF centre(side / 2.0, side / 2.0);
    const QPainterPath tile = continuousRoundedSquare(
        QRectF(centre.x() - tileSide / 2, centre.y() - tileSide / 2, tileSide, tileSide), tileCorner);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), tileShadow(tile));
    painter.fillPath(tile, Color::hex(u"#15142E"));

    QPainterPath halo;
    halo.addEllipse(centre + QPointF(0, 30), 300, 300);
    painter.fillPath(halo, Color::hex(u"#2B2948"));

    // The still bird, tightly framed in a 520-point square.
    constexpr double bird = 520;
    painter.translate(centre.x() - bird / 2, centre.y() - bird / 2 + 22);
    const KibRenderer renderer{.mood = NobiMood::idle, .P = NobiPalette::standard(), .t = std::nullopt,
                               .bubble = std::nullopt, .look = std::nullopt};
    renderer.draw(painter, QSizeF(bird, bird), true);
    painter.restore();
}

QImage AppIconArt::render(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(double(pixels) / side, double(pixels) / side);
    draw(painter);
    return image;
}
