#include "ShotRender.h"

#include "ShotFonts.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace {

// Halves an image exactly by averaging each 2 × 2 block: the high-quality reduction of a rendering
// at scale 2, several times faster than a general smooth scale.
QImage halved(const QImage &source)
{
    const int w = source.width() / 2;
    const int h = source.height() / 2;
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y));
        const auto *b = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y + 1));
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = a[2 * x], q = a[2 * x + 1], r = b[2 * x], s = b[2 * x + 1];
            o[x] = qRgb((qRed(p) + qRed(q) + qRed(r) + qRed(s) + 2) / 4,
                        (qGreen(p) + qGreen(q) + qGreen(r) + qGreen(s) + 2) / 4,
                        (qBlue(p) + qBlue(q) + qBlue(r) + qBlue(s) + 2) / 4);
        }
    }
    return out;
}

bool usable(double value)
{
    return std::isfinite(value) && value >= 1 && value <= ShotRender::maxSide;
}

} // namespace

namespace ShotRender {

std::optional<RenderedPNG> render(QSizeF logicalSize, double width, double height,
                                  const std::function<void(QPainter &)> &paint)
{
    ShotFonts::ensureRegistered();
    if (!usable(width) || !usable(height) || !usable(logicalSize.width()) || !usable(logicalSize.height()))
        return std::nullopt;
    const QSize doubled(int(std::ceil(2 * logicalSize.width())), int(std::ceil(2 * logicalSize.height())));
    if (doubled.width() > 2 * maxSide || doubled.height() > 2 * maxSide)
        return std::nullopt;
    QImage canvas(doubled, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.scale(2, 2);
        paint(painter);
    }
    const QSize target{int(width), int(height)};
    QImage image = canvas.size() == target * 2
                       ? halved(canvas)
                       : canvas.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.size() != target)
        return std::nullopt;
    image.setColorSpace(QColorSpace::SRgb);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return RenderedPNG{png, image};
}

} // namespace ShotRender
