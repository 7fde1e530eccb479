#include "ShotBlur.h"

#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Widths of three box filters whose sequence approximates a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = i < m ? lower : upper;
    return widths;
}

// One box pass of radius r along `count` pixels, edges clamped to transparent.
void boxPass(const quint32 *in, quint32 *out, int count, int r)
{
    if (r <= 0) {
        std::copy(in, in + count, out);
        return;
    }
    const quint32 width = quint32(2 * r + 1);
    // The rounded mean as a multiply and a shift, exact for every sum below 2^32 / (width - 1)
    // (a channel's sum stays below 256 × width); wider boxes divide.
    const quint64 inverse = ((quint64(1) << 32) + width - 1) / width;
    const bool exact = quint64(256) * width * (width - 1) < (quint64(1) << 32);
    const auto mean = [&](quint32 sum) {
        return exact ? quint32((quint64(sum + width / 2) * inverse) >> 32) : (sum + width / 2) / width;
    };
    quint32 alpha = 0, red = 0, green = 0, blue = 0;
    const auto add = [&](quint32 p) {
        alpha += p >> 24;
        red += (p >> 16) & 0xFF;
        green += (p >> 8) & 0xFF;
        blue += p & 0xFF;
    };
    const auto remove = [&](quint32 p) {
        alpha -= p >> 24;
        red -= (p >> 16) & 0xFF;
        green -= (p >> 8) & 0xFF;
        blue -= p & 0xFF;
    };
    for (int i = 0; i <= std::min(r, count - 1); ++i)
        add(in[i]);
    for (int i = 0; i < count; ++i) {
        out[i] = (mean(alpha) << 24) | (mean(red) << 16) | (mean(green) << 8) | mean(blue);
        if (i + r + 1 < count)
            add(in[i + r + 1]);
        if (i - r >= 0)
            remove(in[i - r]);
    }
}

// Whether a closed four-cornered outline turns one way at every corner.
bool isConvex(const QPolygonF &quad)
{
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = quad.at(i), b = quad.at((i + 1) % 4), c = quad.at((i + 2) % 4);
        const double cross = (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
        const int turn = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (turn == 0 || (sign != 0 && turn != sign))
            return false;
        sign = turn;
    }
    return true;
}

// Where the horizontal line at `y` crosses a convex outline: its leftmost and rightmost points,
// left above right where it misses.
std::pair<double, double> crossing(const QPolygonF &outline, double y)
{
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    const qsizetype n = outline.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = outline.at(i), b = outline.at((i + 1) % n);
        if ((a.y() > y) == (b.y() > y) && a.y() != y)
            continue;
        if (a.y() == b.y()) {
            left = std::min({left, a.x(), b.x()});
            right = std::max({right, a.x(), b.x()});
        } else {
            const double x = a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return {left, right};
}

// The device pixels that a layer placed at `origin` and scaled up by 1 / `perPixel` paints on: the
// blocks of 8 layer pixels with anything in them or beside them (smoothing reads a pixel around).
QRegion inkedPixels(const QImage &layer, QPointF origin, double perPixel)
{
    const int block = 8;
    const int w = layer.width();
    const int h = layer.height();
    const auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(layer.constScanLine(y));
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                if (row[x] != 0)
                    return true;
            }
        }
        return false;
    };
    const auto deviceX = [&](int x) { return origin.x() + x / perPixel; };
    const auto deviceY = [&](int y) { return origin.y() + y / perPixel; };
    QRegion out;
    for (int by = 0; by < h; by += block) {
        const int top = int(std::floor(deviceY(by)));
        const int bottom = int(std::ceil(deviceY(std::min(by + block, h))));
        QRegion row;
        int runStart = -1;
        const int ends = (w + block - 1) / block * block; // one past the last block
        for (int bx = 0; bx <= ends; bx += block) {
            const bool on = bx < ends && inked(bx - 1, by - 1, bx + block + 1, by + block + 1);
            if (on && runStart < 0)
                runStart = bx;
            if (!on && runStart >= 0) {
                const int left = int(std::floor(deviceX(runStart)));
                const int right = int(std::ceil(deviceX(std::min(bx, w))));
                row += QRect(left, top, right - left, bottom - top);
                runStart = -1;
            }
        }
        out += row;
    }
    return out;
}

// How far in from a covered rectangle's edge its pixels count as covered: smoothing blends the
// edge with what lies behind it.
const int edge = 3;

// A rectangle's four corners as `world` places them, or nothing where a perspective folds it over.
QPolygonF outline(const QTransform &world, const QRectF &rect)
{
    for (const QPointF corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        if (world.m13() * corner.x() + world.m23() * corner.y() + world.m33() <= 0)
            return {};
    }
    const QPolygonF quad = world.map(QPolygonF(rect));
    if (quad.size() < 4 || !isConvex(quad))
        return {};
    return quad;
}

} // namespace

namespace ShotBlur {

bool covers(const QTransform &world, const QRectF &rect, const QRectF &pixels)
{
    if (rect.isEmpty() || pixels.isEmpty())
        return false;
    const QRectF around = pixels.adjusted(-edge, -edge, edge, edge);
    if (world.type() <= QTransform::TxScale)
        return world.mapRect(rect).contains(around);
    const QPolygonF quad = outline(world, rect);
    if (quad.isEmpty())
        return false;
    // Inside a convex outline a point lies on the same side of every edge.
    const auto side = [&](int i, QPointF p) {
        const QPointF a = quad.at(i), b = quad.at((i + 1) % 4);
        return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    };
    const double turn = side(0, quad.at(2));
    for (const QPointF corner : {around.topLeft(), around.topRight(), around.bottomLeft(), around.bottomRight()}) {
        for (int i = 0; i < 4; ++i) {
            if (side(i, corner) * turn <= 0)
                return false;
        }
    }
    return true;
}

QRegion coveredPixels(const QTransform &world, const QRectF &rect)
{
    if (world.type() <= QTransform::TxScale)
        return QRegion(world.mapRect(rect).toAlignedRect().adjusted(edge, edge, -edge, -edge));
    const QPolygonF quad = outline(world, rect);
    if (quad.isEmpty())
        return {};
    const int bandRows = 8;
    const QRectF bounds = quad.boundingRect();
    const int top = int(std::ceil(bounds.top())) + edge;
    const int bottom = int(std::floor(bounds.bottom())) - edge;
    QList<QRect> bands;
    for (int y = top; y < bottom; y += bandRows) {
        const int rows = std::min(bandRows, bottom - y);
        // The outline's sides bend one way only: a band's narrowest row is its first or its last.
        const auto [l0, r0] = crossing(quad, y - edge);
        const auto [l1, r1] = crossing(quad, y + rows + edge);
        const int left = int(std::ceil(std::max(l0, l1))) + edge;
        const int right = int(std::floor(std::min(r0, r1))) - edge;
        if (right > left)
            bands.append(QRect(left, y, right - left, rows));
    }
    QRegion out;
    out.setRects(bands.constData(), int(bands.size()));
    return out;
}

void blurImage(QImage &image, double sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> line(size_t(std::max(w, h)));
    std::vector<quint32> back(size_t(std::max(w, h)));
    for (int box : boxWidths(sigma)) {
        const int r = (box - 1) / 2;
        for (int y = 0; y < h; ++y) {
            quint32 *row = pixels + qsizetype(y) * stride;
            std::copy(row, row + w, line.begin());
            boxPass(line.data(), row, w, r);
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[size_t(y)] = pixels[qsizetype(y) * stride + x];
            boxPass(line.data(), back.data(), h, r);
            for (int y = 0; y < h; ++y)
                pixels[qsizetype(y) * stride + x] = back[size_t(y)];
        }
    }
}

void paintBlurred(QPainter &painter, const QRectF &area, double sigma, const std::function<void(QPainter &)> &draw,
                  const QRectF &covered, const QTransform &coveredPlace)
{
    if (!(sigma > 0) || area.isEmpty()) {
        draw(painter);
        return;
    }
    // The layer lies square to the device, whatever the painter's turn, so that it is scaled up
    // without being turned: the drawing is turned as it goes into the layer.
    const QTransform world = painter.worldTransform();
    const QRectF region = area.adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    const QRectF deviceRegion = world.mapRect(region);
    const double deviceScale = std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21()));
    const double deviceSigma = sigma * (deviceScale > 0 ? deviceScale : 1.0);
    // About three layer pixels per standard deviation, never finer than the device.
    double perPixel = std::min(1.0, 3.0 / deviceSigma);
    const double longest = std::max(deviceRegion.width(), deviceRegion.height()) * perPixel;
    if (longest > 2048)
        perPixel *= 2048 / longest;
    const QSize layerSize(std::max(1, int(std::ceil(deviceRegion.width() * perPixel))),
                          std::max(1, int(std::ceil(deviceRegion.height() * perPixel))));
    QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        lp.setWorldTransform(world * QTransform::fromTranslate(-deviceRegion.left(), -deviceRegion.top())
                             * QTransform::fromScale(perPixel, perPixel));
        draw(lp);
    }
    blurImage(layer, deviceSigma * perPixel);

    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling the layer up is most of the cost: where the layer is clear nothing is drawn, and a
    // part painted over later is skipped (a device covers most of its own shadow), whatever the
    // painter's turn or perspective.
    QRegion shown = inkedPixels(layer, deviceRegion.topLeft(), perPixel);
    if (!covered.isEmpty())
        shown = shown.subtracted(coveredPixels(coveredPlace * world, covered));
    if (shown.isEmpty()) {
        painter.restore();
        return;
    }
    painter.setClipRegion(shown, Qt::IntersectClip);
    painter.drawImage(QRectF(deviceRegion.topLeft(), QSizeF(layerSize.width() / perPixel, layerSize.height() / perPixel)),
                      layer);
    painter.restore();
}

} // namespace ShotBlur
