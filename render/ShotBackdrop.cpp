#include "ShotBackdrop.h"

#include "ShotBlur.h"
#include "ShotPalette.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void fillCircle(QPainter &painter, QPointF centre, double radius, const QColor &color)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    painter.fillPath(path, color);
}

// Fills `rect` with `brush` but for the device pixels `hidden`, which are painted over opaquely later.
// Only a rectangle on whole device pixels is cut (into whole-pixel parts, which fill the same pixels
// alike); any other is filled whole.
void fillAround(QPainter &painter, const QRectF &rect, const QBrush &brush, const QRegion &hidden)
{
    const QTransform device = painter.deviceTransform();
    const QRectF onDevice = device.mapRect(rect);
    const QRect whole = onDevice.toRect();
    const bool onPixels = std::abs(onDevice.left() - whole.left()) < 1e-6 && std::abs(onDevice.top() - whole.top()) < 1e-6
        && std::abs(onDevice.right() - (whole.right() + 1)) < 1e-6
        && std::abs(onDevice.bottom() - (whole.bottom() + 1)) < 1e-6;
    if (hidden.isEmpty() || !onPixels || device.type() > QTransform::TxScale || painter.device() == nullptr
        || painter.device()->devicePixelRatioF() != 1) {
        painter.fillRect(rect, brush);
        return;
    }
    // The brush keeps its place on the picture while the parts are given in device pixels.
    QBrush placed = brush;
    placed.setTransform(brush.transform() * device);
    painter.save();
    painter.resetTransform();
    for (const QRect &part : QRegion(whole).subtracted(hidden))
        painter.fillRect(part, placed);
    painter.restore();
}

// `brush`, which changes only from left to right, as one row of it on the device repeated down:
// filling with it copies that row instead of working the gradient out at every pixel. Under a
// turn, or on a device whose pixels are not its units, `brush` itself.
QBrush acrossOnly(QPainter &painter, const QBrush &brush)
{
    const QTransform device = painter.deviceTransform();
    const QPaintDevice *target = painter.device();
    if (device.type() > QTransform::TxScale || target == nullptr || target->devicePixelRatioF() != 1
        || target->width() <= 0)
        return brush;
    QImage row(target->width(), 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    {
        // Drawn as the device would draw it, the row's pixels keep their places.
        QPainter p(&row);
        p.setTransform(device);
        p.fillRect(device.inverted().mapRect(QRectF(0, 0, row.width(), 1)), brush);
    }
    QBrush out(row);
    out.setTransform(device.inverted());
    return out;
}

} // namespace

DecorRandom::DecorRandom(quint64 seed)
    : m_state(seed == 0 ? 0x9E3779B97F4A7C15ull : seed)
{
}

quint64 DecorRandom::next()
{
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return m_state;
}

double DecorRandom::unit(double lo, double hi)
{
    const double n = double(next() % 10000);
    return ((hi - lo) * n) / 10000 + lo;
}

bool ShotBackdrop::spanning() const
{
    return direction.backgroundStyle == QLatin1String("panorama") && count >= 2;
}

qsizetype ShotBackdrop::panels() const
{
    return spanning() ? count : 1;
}

quint64 ShotBackdrop::seed() const
{
    // Unsigned arithmetic wraps modulo 2^64.
    return spanning() ? direction.decorSeed : direction.decorSeed + quint64(std::max<qsizetype>(index, 0));
}

void ShotBackdrop::paint(QPainter &painter, const QList<ShotCover> &covers) const
{
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const double canvasWidth = double(panels()) * w;
    painter.save();
    painter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    // The covered parts stay where they are on the picture while the slice moves under them.
    QList<ShotCover> here;
    for (const ShotCover &cover : covers) {
        if (!cover.rect.isEmpty())
            here.append({cover.rect, spanning() ? cover.place * QTransform::fromTranslate(double(index) * w, 0)
                                                : cover.place});
    }
    if (spanning())
        painter.translate(-double(index) * w, 0);
    painter.setRenderHint(QPainter::Antialiasing);
    QRegion hidden;
    for (const ShotCover &cover : here)
        hidden += ShotBlur::coveredPixels(cover.place * painter.deviceTransform(), cover.rect);
    paintFill(painter, canvasWidth, hidden);
    DecorRandom random(seed());
    paintDecor(painter, random, canvasWidth, here);
    painter.restore();
}

void ShotBackdrop::paintFill(QPainter &painter, double canvasWidth, const QRegion &hidden) const
{
    const double h = size.height();
    const QRectF canvas(0, 0, canvasWidth, h);
    if (spanning()) {
        QLinearGradient gradient(0, 0, canvasWidth, 0);
        gradient.setColorAt(0, palette.bg);
        gradient.setColorAt(0.5, palette.bg2);
        gradient.setColorAt(1, palette.bg);
        fillAround(painter, canvas, acrossOnly(painter, gradient), hidden);
    } else if (direction.backgroundStyle == QLatin1String("gradient")
               || direction.backgroundStyle == QLatin1String("panorama")) {
        QLinearGradient gradient(canvas.topLeft(), canvas.bottomRight());
        gradient.setColorAt(0, palette.bg);
        gradient.setColorAt(1, palette.bg2);
        fillAround(painter, canvas, gradient, hidden);
    } else {
        fillAround(painter, canvas, palette.bg, hidden);
    }
}

void ShotBackdrop::paintDecor(QPainter &painter, DecorRandom &random, double cw, const QList<ShotCover> &covers) const
{
    const double w = size.width();
    const double h = size.height();
    const qsizetype p = panels();
    if (spanning()) {
        for (qsizetype i = 1; i < count; ++i) {
            const double r = random.unit(0.38, 0.55) * w;
            const double cy = random.unit(0.25, 0.80) * h;
            fillCircle(painter, QPointF(double(i) * w, cy), r,
                       i % 2 == 1 ? ShotColor::withOpacity(palette.bg2, 0.7) : ShotColor::withOpacity(palette.accent, 0.16));
        }
        // The band crosses every slice; it is cut to this one (and a pixel or two around it) first,
        // since the painter walks a shape's whole outline wherever it is clipped.
        const QPolygonF across{QPointF(0, 0.78 * h), QPointF(cw, 0.52 * h), QPointF(cw, 0.68 * h), QPointF(0, 0.94 * h)};
        const double pixel = std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
        const double margin = pixel > 0 ? 2 / pixel : 0;
        const QRectF slice(double(index) * w - margin, -margin, w + 2 * margin, h + 2 * margin);
        QPainterPath band;
        band.addPolygon(across.intersected(QPolygonF(slice)));
        band.closeSubpath();
        painter.fillPath(band, ShotColor::withOpacity(palette.accent, 0.12));
    }

    const QString &decor = direction.decor;
    if (decor == QLatin1String("blobs")) {
        struct Blob {
            QPointF centre;
            double radius;
            QColor color;
        };
        QList<Blob> blobs;
        for (qsizetype k = 0; k < 3 * p; ++k) {
            const double r = random.unit(0.28, 0.50) * w;
            const double cx = random.unit(0, 1) * cw;
            const double cy = random.unit(0.05, 0.95) * h;
            blobs.append({QPointF(cx, cy), r, k % 2 == 0 ? ShotColor::withOpacity(palette.accent, 0.22) : ShotColor::withOpacity(palette.bg2, 0.6)});
        }
        ShotBlur::paintBlurred(
            painter, QRectF(0, 0, cw, h), 0.07 * w,
            [&](QPainter &layer) {
                for (const Blob &blob : blobs)
                    fillCircle(layer, blob.centre, blob.radius, blob.color);
            },
            covers.isEmpty() ? QRectF() : covers.first().rect,
            covers.isEmpty() ? QTransform() : covers.first().place);
    } else if (decor == QLatin1String("rings")) {
        QPen pen(ShotColor::withOpacity(palette.accent, 0.28), 0.016 * w);
        for (qsizetype k = 0; k < 2 * p; ++k) {
            const double r = random.unit(0.22, 0.48) * w;
            const double cx = random.unit(0, 1) * cw;
            const double cy = random.unit(0.10, 0.90) * h;
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(cx, cy), r, r);
        }
    } else if (decor == QLatin1String("sparkles")) {
        for (qsizetype panel = 0; panel < p; ++panel) {
            for (int j = 0; j < 5; ++j) {
                const double u = j % 2 == 0 ? random.unit(0.03, 0.12) : random.unit(0.88, 0.97);
                const double x = double(panel) * w + u * w;
                const double s = random.unit(0.018, 0.042) * w;
                const double y = random.unit(0.03, 0.30) * h;
                const double k = 0.18 * s;
                QPainterPath star;
                star.moveTo(x, y - s);
                star.quadTo(x + k, y - k, x + s, y);
                star.quadTo(x + k, y + k, x, y + s);
                star.quadTo(x - k, y + k, x - s, y);
                star.quadTo(x - k, y - k, x, y - s);
                star.closeSubpath();
                painter.fillPath(star, j == 0 ? ShotColor::withOpacity(palette.text, 0.55) : ShotColor::withOpacity(palette.accent, 0.85));
            }
        }
    } else if (decor == QLatin1String("dots")) {
        const double pitch = 0.042 * w;
        const double radius = 0.0065 * w;
        const QColor color = ShotColor::withOpacity(palette.text, 0.14);
        QPainterPath dots;
        for (qsizetype panel = 0; panel < p; ++panel) {
            const double x0 = double(panel) * w + (panel % 2 == 0 ? 0.62 : 0.04) * w;
            const double y0 = 0.62 * h;
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 8; ++c)
                    dots.addEllipse(QPointF(x0 + c * pitch, y0 + r * pitch), radius, radius);
            }
        }
        painter.fillPath(dots, color);
    } else if (decor == QLatin1String("waves")) {
        const double step = std::max(w / 120, 4.0);
        for (int i = 0; i < 3; ++i) {
            const double base = random.unit(0.55, 0.92) * h;
            const double amp = random.unit(0.025, 0.06) * h;
            const double lambda = random.unit(0.7, 1.3) * w;
            const double phi = random.unit(0, 6.28);
            QPainterPath wave;
            wave.moveTo(0, base);
            for (qint64 n = 0;; ++n) {
                const double x = double(n) * step;
                if (!(x < cw)) {
                    if (x == cw)
                        wave.lineTo(x, base + amp * std::sin((x / lambda) * 2 * std::numbers::pi + phi));
                    break;
                }
                wave.lineTo(x, base + amp * std::sin((x / lambda) * 2 * std::numbers::pi + phi));
            }
            wave.lineTo(cw, h);
            wave.lineTo(0, h);
            wave.closeSubpath();
            painter.fillPath(wave, ShotColor::withOpacity(i == 1 ? palette.bg2 : palette.accent, 0.12 + 0.06 * i));
        }
    } else if (decor == QLatin1String("stripes")) {
        const double angle = random.unit(-0.5, 0.5);
        const double gap = random.unit(0.28, 0.45) * w;
        const double band = random.unit(0.05, 0.11) * w;
        double x = random.unit(0, gap) - 0.5 * cw;
        QTransform turn;
        turn.translate(cw / 2, h / 2);
        turn.rotateRadians(angle);
        turn.translate(-cw / 2, -h / 2);
        QPainterPath stripes;
        // A gap of zero would never move on; it only happens on a canvas of no width.
        while (gap > 0 && x < 1.5 * cw) {
            QPainterPath rect;
            rect.addRect(QRectF(x, -h, band, 3 * h));
            stripes.addPath(turn.map(rect));
            x += gap;
        }
        painter.fillPath(stripes, ShotColor::withOpacity(palette.accent, 0.1));
    } else if (decor == QLatin1String("grid")) {
        const double cell = random.unit(0.05, 0.08) * w;
        const double gx = random.unit(0, 1) < 0.5 ? 0 : cw;
        const double gy = random.unit(0, 1) < 0.5 ? 0 : h;
        // A cell of no size would walk for ever: a canvas of no width has no grid.
        if (!(cell > 0))
            return;
        const double reach = 0.8 * std::max(cw, h);
        const double lineWidth = std::max(0.0015 * w, 1.0);
        const double half = lineWidth / 2;
        // Only this screenshot's slice shows; cells outside it, or under a device, are walked but
        // not drawn.
        const double shownFrom = spanning() ? double(index) * w : 0;
        const QTransform device = painter.deviceTransform();
        const auto hidden = [&](const QRectF &outline) {
            const QRectF pixels = device.mapRect(outline);
            return std::any_of(covers.cbegin(), covers.cend(), [&](const ShotCover &cover) {
                return ShotBlur::covers(cover.place * device, cover.rect, pixels);
            });
        };
        for (double x = 0; x <= cw; x += cell) {
            const bool shown = x + cell + lineWidth >= shownFrom && x - lineWidth <= shownFrom + w;
            for (double y = 0; shown && y <= h; y += cell) {
                const double f = 1 - std::hypot(x - gx, y - gy) / reach;
                if (f > 0 && !hidden(QRectF(x - half, y - half, cell + lineWidth, cell + lineWidth))) {
                    // The cell's outline, a line of `lineWidth` centred on its edges, as four bars
                    // that do not overlap: filled bars take the painter's fast path, a stroke does not.
                    const QColor color = ShotColor::withOpacity(palette.text, f * 0.1);
                    painter.fillRect(QRectF(x - half, y - half, cell + lineWidth, lineWidth), color);
                    painter.fillRect(QRectF(x - half, y + cell - half, cell + lineWidth, lineWidth), color);
                    painter.fillRect(QRectF(x - half, y + half, lineWidth, cell - lineWidth), color);
                    painter.fillRect(QRectF(x + cell - half, y + half, lineWidth, cell - lineWidth), color);
                }
            }
        }
    }
}
