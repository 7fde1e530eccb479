#include "ShotProjective.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How far from the image's origin, in its pixels, a landing point is represented; images up to
// half as large are drawn here.
const double farOff = 16383;

// Rows of the device drawn at a time: a shape's piece is walked quickly, and a layer's band stays
// in the cache from being filled to being drawn.
const int bandRows = 128;

// The device pixels the painter's clip shows; asked for with the painter's transform reset.
QRegion shownPixels(QPainter &painter)
{
    QRegion shown(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        shown &= painter.clipRegion();
    return shown;
}

// What of a closed outline lies on the kept side of the line y = `limit` (below it for a `side` of
// 1, above for -1), the stretch of the line closing it: one step of Sutherland and Hodgman's clipping. A
// point on the kept side keeps its winding number.
QPolygonF keptOf(const QPolygonF &outline, double limit, double side)
{
    QPolygonF out;
    const qsizetype n = outline.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF a = outline.at(i), b = outline.at((i + 1) % n);
        const double da = side * (a.y() - limit), db = side * (b.y() - limit);
        if (da >= 0)
            out.append(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.append(QPointF(a.x() + t * (b.x() - a.x()), limit));
        }
    }
    return out;
}

// Calls `paint(band, piece)` for each band of rows of `area` that `shown` reaches, with the piece
// of the outlines (in device pixels, filled by `rule`) inside it. The bands are cut on whole rows
// and the cuts are level, so that each pixel is covered as by the whole shape.
template <typename Paint>
void eachBand(const QList<QPolygonF> &outlines, Qt::FillRule rule, const QRect &area, const QRegion &shown,
              Paint paint)
{
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
        if (!shown.intersects(band))
            continue;
        QPainterPath piece;
        piece.setFillRule(rule);
        for (const QPolygonF &outline : outlines) {
            const QPolygonF kept = keptOf(keptOf(outline, band.top(), 1), band.top() + band.height(), -1);
            if (kept.size() >= 3) {
                piece.addPolygon(kept);
                piece.closeSubpath();
            }
        }
        if (!piece.isEmpty())
            paint(band, piece);
    }
}

// Two channels at once (0x00ff00ff lanes), weighted by 256 - t and t.
inline quint32 mix(quint32 a, quint32 b, quint32 t)
{
    const quint32 s = 256 - t;
    const quint32 rb = (((a & 0x00ff00ff) * s + (b & 0x00ff00ff) * t) >> 8) & 0x00ff00ff;
    const quint32 ag = (((a >> 8) & 0x00ff00ff) * s + ((b >> 8) & 0x00ff00ff) * t) & 0xff00ff00;
    return rb | ag;
}

// The image at (x + fx / 256, y + fy / 256) from its four nearest pixels, the edge pixels repeated
// outside it (as Qt samples an image it draws).
inline quint32 sampleAt(const quint32 *pixels, qsizetype stride, int width, int height, int x, int y, quint32 fx,
                        quint32 fy)
{
    const int left = std::clamp(x, 0, width - 1), right = std::clamp(x + 1, 0, width - 1);
    const quint32 *top = pixels + std::clamp(y, 0, height - 1) * stride;
    const quint32 *bottom = pixels + std::clamp(y + 1, 0, height - 1) * stride;
    return mix(mix(top[left], bottom[left], fy), mix(top[right], bottom[right], fy), fx);
}

#if defined(__SSE2__)
// One of four pixels: the channels of its two image columns, each from its two rows as `vertical`
// (256 - fy and fy as 16-bit pairs) weighs them, then the two columns as `horizontal` weighs them;
// the same sums as sampleAt's.
template <int k>
inline __m128i sampleOne(const quint32 *top, qsizetype stride, __m128i vertical, __m128i horizontal)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i rows = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i *>(top + stride)));
    const __m128i v = _mm_shuffle_epi32(vertical, k * 0x55);
    const __m128i left = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(rows, zero), v), 8);
    const __m128i right = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(rows, zero), v), 8);
    const __m128i columns = _mm_packs_epi32(left, right);
    const __m128i pairs = _mm_unpacklo_epi16(columns, _mm_srli_si128(columns, 8));
    return _mm_srai_epi32(_mm_madd_epi16(pairs, _mm_shuffle_epi32(horizontal, k * 0x55)), 8);
}

// Four pixels landing at (fx, fy) + k · (dx, dy) in 1/65536 image pixels, every one with its four
// neighbours inside the image, whose sides and stride are below 32768.
inline void sampleFour(quint32 *out, const quint32 *pixels, qsizetype stride, qint32 fx, qint32 fy, qint32 dx,
                       qint32 dy, quint32 alpha)
{
    const __m128i x = _mm_add_epi32(_mm_set1_epi32(fx), _mm_setr_epi32(0, dx, 2 * dx, 3 * dx));
    const __m128i y = _mm_add_epi32(_mm_set1_epi32(fy), _mm_setr_epi32(0, dy, 2 * dy, 3 * dy));
    // Each pixel's offset in the image, column + row × stride, as one multiply-add of 16-bit pairs.
    const __m128i at = _mm_madd_epi16(_mm_or_si128(_mm_srai_epi32(x, 16), _mm_slli_epi32(_mm_srai_epi32(y, 16), 16)),
                                      _mm_set1_epi32(qint32(stride << 16) | 1));
    const __m128i byte = _mm_set1_epi32(0xff);
    const __m128i whole = _mm_set1_epi32(256);
    const __m128i wy = _mm_and_si128(_mm_srli_epi32(y, 8), byte);
    const __m128i wx = _mm_and_si128(_mm_srli_epi32(x, 8), byte);
    const __m128i vertical = _mm_or_si128(_mm_sub_epi32(whole, wy), _mm_slli_epi32(wy, 16));
    const __m128i horizontal = _mm_or_si128(_mm_sub_epi32(whole, wx), _mm_slli_epi32(wx, 16));
    alignas(16) qint32 offsets[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(offsets), at);
    const __m128i p0 = sampleOne<0>(pixels + offsets[0], stride, vertical, horizontal);
    const __m128i p1 = sampleOne<1>(pixels + offsets[1], stride, vertical, horizontal);
    const __m128i p2 = sampleOne<2>(pixels + offsets[2], stride, vertical, horizontal);
    const __m128i p3 = sampleOne<3>(pixels + offsets[3], stride, vertical, horizontal);
    const __m128i four = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_or_si128(four, _mm_set1_epi32(qint32(alpha))));
}
#endif

// How far left and right a convex outline reaches between the lines y = top and y = bottom; left
// above right where it does not reach them.
std::pair<double, double> reach(const QPolygonF &outline, double top, double bottom)
{
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline.at(i), b = outline.at((i + 1) % outline.size());
        // The stretch of the edge a→b between the lines, as a range of its parameter.
        double from = 0, to = 1;
        if (a.y() == b.y()) {
            if (a.y() < top || a.y() > bottom)
                continue;
        } else {
            const double t0 = (top - a.y()) / (b.y() - a.y()), t1 = (bottom - a.y()) / (b.y() - a.y());
            from = std::max(from, std::min(t0, t1));
            to = std::min(to, std::max(t0, t1));
            if (from > to)
                continue;
        }
        for (const double t : {from, to}) {
            const double x = a.x() + t * (b.x() - a.x());
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return {left, right};
}

// Fills the first `rows` rows of `layer`, whose top left is the device pixel `origin`, with `image`
// where `back` (device to image pixels) finds it, on the pixels of `shown` on or within two pixels
// of `outline` (the image's outline on the device); the others are cleared.
void resample(QImage &layer, QPoint origin, int rows, const QImage &image, const QTransform &back,
              const QPolygonF &outline, const QRegion &shown)
{
    const int iw = image.width();
    const int ih = image.height();
    const auto *pixels = reinterpret_cast<const quint32 *>(image.constBits());
    const qsizetype stride = image.bytesPerLine() / 4;
    const quint32 alpha = image.format() == QImage::Format_RGB32 ? 0xff000000 : 0;
    const int width = layer.width();
#if defined(__SSE2__)
    const bool fourAtOnce = iw < 32768 && ih < 32768 && stride < 32768;
#endif
    // Where a point of the device lands in the image, in its pixels from the first pixel's centre;
    // nothing behind the eye.
    const auto landing = [&](double x, double y) -> std::optional<QPointF> {
        const double w = back.m13() * x + back.m23() * y + back.m33();
        if (!(w > 0))
            return std::nullopt;
        return QPointF((back.m11() * x + back.m21() * y + back.m31()) / w - 0.5,
                       (back.m12() * x + back.m22() * y + back.m32()) / w - 0.5);
    };
    // Points are worked out exactly every `step` pixels of a row and stepped evenly between. Even
    // steps stray from the projected path most at a run's middle, by the square of its length:
    // measured over 64 pixels at the band's corners, where the projection bends most, `step` keeps
    // that below a 512th of an image pixel.
    int step = 64;
    for (const int x : {0, std::max(width - 64, 0)}) {
        for (const int y : {0, rows - 1}) {
            const double cx = origin.x() + x + 0.5, cy = origin.y() + y + 0.5;
            const auto a = landing(cx, cy), middle = landing(cx + 32, cy), b = landing(cx + 64, cy);
            if (!a || !middle || !b)
                continue;
            const QPointF stray = *middle - (*a + *b) / 2;
            const double most = std::max(std::abs(stray.x()), std::abs(stray.y()));
            if (most > 1.0 / 512)
                step = std::min(step, std::max(1, int(64 * std::sqrt(1.0 / 512 / most))));
        }
    }
    // In 1/65536 image pixels, held only so far that the difference of two stays within 32 bits
    // (sampling repeats the image's edge pixels beyond it).
    const auto fixed = [](double v) {
        // To the nearest step: above -farOff truncation is a floor.
        return qint32(qint64((std::clamp(v, -farOff, farOff) + farOff) * 65536 + 0.5) - qint64(farOff) * 65536);
    };
    const auto land = [&](double x, double y, qint32 &fixedX, qint32 &fixedY) {
        const auto at = landing(x, y);
        if (!at)
            return false;
        fixedX = fixed(at->x());
        fixedY = fixed(at->y());
        return true;
    };
    // The pixels from `from` to `to` of a row whose centres lie at height y.
    const auto sample = [&](quint32 *out, int from, int to, double y) {
        qint32 x0 = 0, y0 = 0;
        bool seen = land(origin.x() + from + 0.5, y, x0, y0);
        for (int start = from; start < to; start += step) {
            const int end = std::min(start + step, to);
            qint32 x1 = 0, y1 = 0;
            const bool seenNext = land(origin.x() + end + 0.5, y, x1, y1);
            if (!seen || !seenNext) {
                std::fill(out + start, out + end, 0u);
            } else {
                const qint32 dx = (x1 - x0) / (end - start), dy = (y1 - y0) / (end - start);
                qint32 fx = x0, fy = y0;
                int i = start;
#if defined(__SSE2__)
                // Where the run's first and last pixels have their neighbours inside the image, so
                // have all between.
                const auto inside = [&](qint32 x, qint32 y) {
                    return unsigned(x >> 16) < unsigned(iw - 1) && unsigned(y >> 16) < unsigned(ih - 1);
                };
                const int n = end - start;
                if (fourAtOnce && inside(x0, y0) && inside(x0 + (n - 1) * dx, y0 + (n - 1) * dy)) {
                    for (; i + 4 <= end; i += 4, fx += 4 * dx, fy += 4 * dy)
                        sampleFour(out + i, pixels, stride, fx, fy, dx, dy, alpha);
                }
#endif
                for (; i < end; ++i, fx += dx, fy += dy) {
                    const quint32 wx = quint32(fx >> 8) & 0xff, wy = quint32(fy >> 8) & 0xff;
                    out[i] = sampleAt(pixels, stride, iw, ih, fx >> 16, fy >> 16, wx, wy) | alpha;
                }
            }
            x0 = x1;
            y0 = y1;
            seen = seenNext;
        }
    };
    // A region's rectangles come a band at a time down the rows, left to right within a band.
    auto band = shown.begin();
    for (int row = 0; row < rows; ++row) {
        auto *out = reinterpret_cast<quint32 *>(layer.scanLine(row));
        const int y = origin.y() + row;
        // A pixel the shape's smoothed edge only touches still takes a colour.
        const auto [left, right] = reach(outline, y - 2.0, y + 3.0);
        const int first = left <= right ? int(std::floor(left)) - 2 - origin.x() : width;
        const int last = left <= right ? int(std::ceil(right)) + 2 - origin.x() : 0;
        while (band != shown.end() && band->bottom() < y)
            ++band;
        int settled = 0;
        for (auto rect = band; rect != shown.end() && rect->top() <= y; ++rect) {
            const int from = std::max({first, rect->left() - origin.x(), settled});
            const int to = std::min({last, rect->right() + 1 - origin.x(), width});
            if (from >= to)
                continue;
            std::fill(out + settled, out + from, 0u);
            sample(out, from, to, y + 0.5);
            settled = to;
        }
        std::fill(out + settled, out + width, 0u);
    }
}

void drawClipped(QPainter &painter, const QPainterPath &shape, const QRectF &target, const QImage &image)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace

namespace ShotProjective {

bool applies(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return painter.deviceTransform().type() == QTransform::TxProject && device != nullptr
        && device->devicePixelRatioF() == 1 && painter.paintEngine() != nullptr
        && painter.paintEngine()->type() == QPaintEngine::Raster;
}

void fillPath(QPainter &painter, const QPainterPath &path, const QBrush &brush)
{
    if (!applies(painter)) {
        painter.fillPath(path, brush);
        return;
    }
    const QTransform world = painter.deviceTransform();
    // The brush keeps its place on the shape while the shape is given in device pixels.
    QBrush placed = brush;
    placed.setTransform(brush.transform() * world);
    painter.save();
    painter.resetTransform();
    const QRegion shown = shownPixels(painter);
    const QPainterPath onDevice = world.map(path);
    eachBand(onDevice.toSubpathPolygons(), path.fillRule(),
             onDevice.boundingRect().toAlignedRect().intersected(shown.boundingRect()), shown,
             [&](const QRect &, const QPainterPath &piece) { painter.fillPath(piece, placed); });
    painter.restore();
}

void drawImageIn(QPainter &painter, const QPainterPath &shape, const QRectF &target, const QImage &image)
{
    if (!applies(painter) || !painter.testRenderHint(QPainter::SmoothPixmapTransform) || image.isNull()
        || target.isEmpty() || std::max(image.width(), image.height()) > farOff / 2) {
        drawClipped(painter, shape, target, image);
        return;
    }
    // Image pixels to device pixels, every corner in front of the eye.
    const QTransform world = painter.deviceTransform();
    const QTransform place = QTransform::fromScale(target.width() / image.width(), target.height() / image.height())
        * QTransform::fromTranslate(target.x(), target.y()) * world;
    const QRectF pixels(0, 0, image.width(), image.height());
    bool invertible = false;
    const QTransform back = place.inverted(&invertible);
    const QPointF corners[] = {pixels.topLeft(), pixels.topRight(), pixels.bottomLeft(), pixels.bottomRight()};
    const bool inFront = std::all_of(std::begin(corners), std::end(corners), [&](QPointF corner) {
        return place.m13() * corner.x() + place.m23() * corner.y() + place.m33() > 0;
    });
    if (!invertible || !inFront) {
        drawClipped(painter, shape, target, image);
        return;
    }
    // The resampling reads 32-bit pixels, alpha premultiplied.
    const QImage::Format format = image.format();
    const QImage source = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    painter.save();
    painter.resetTransform();
    const QRegion shown = shownPixels(painter);
    // Convex: a projective map keeps it so while it stays in front of the eye.
    const QPolygonF outline = place.map(QPolygonF(pixels));
    const QRect area = outline.boundingRect().toAlignedRect().adjusted(-3, -3, 3, 3).intersected(shown.boundingRect());
    if (!area.isEmpty()) {
        // One band's layer at a time over the same memory, wrapped afresh for each band: the
        // painter keeps the last brush it was given, and the layer would be copied on writing.
        const size_t pixelCount = size_t(area.width()) * size_t(std::min(bandRows, area.height()));
        const auto memory = std::make_unique_for_overwrite<quint32[]>(pixelCount);
        eachBand(world.map(shape).toSubpathPolygons(), shape.fillRule(), area, shown,
                 [&](const QRect &band, const QPainterPath &piece) {
            QImage layer(reinterpret_cast<uchar *>(memory.get()), band.width(), band.height(), band.width() * 4,
                         source.format());
            resample(layer, band.topLeft(), band.height(), source, back, outline, shown);
            QBrush brush(layer);
            brush.setTransform(QTransform::fromTranslate(band.left(), band.top()));
            painter.fillPath(piece, brush);
        });
    }
    painter.restore();
}

} // namespace ShotProjective
