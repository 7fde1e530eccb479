#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <functional>

class QPainter;

// Gaussian blur for glows, blobs and shadows. Blurred shapes are soft, so they are drawn into a small
// layer (a few pixels per standard deviation), blurred there and scaled up: the cost does not grow
// with the canvas size.
namespace ShotBlur {

// Blurs a premultiplied ARGB image in place by a Gaussian of standard deviation `sigma` pixels
// (three box passes each way).
void blurImage(QImage &image, double sigma);

// Paints what `draw` paints (in the painter's coordinates, inside `area`) blurred by a Gaussian of
// standard deviation `sigma` in the same units. `covered`, when not empty, is a part that is painted
// over opaquely afterwards: it is left out. `coveredPlace` takes it to the painter's coordinates.
void paintBlurred(QPainter &painter, const QRectF &area, double sigma, const std::function<void(QPainter &)> &draw,
                  const QRectF &covered = {}, const QTransform &coveredPlace = QTransform());

} // namespace ShotBlur
