#pragma once

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <functional>

class QPainter;

// Gaussian blur for glows, blobs and shadows. Blurred shapes are soft, so they are drawn into a small
// layer (a few pixels per standard deviation), blurred there and scaled up: the cost does not grow
// with the canvas size.
namespace ShotBlur {

// The device pixels well inside `rect` as `world` places it, a few pixels in from its edge, where
// smoothing blends the edge with what lies behind: turned or in perspective, a band of rows at a
// time, each band the part of its rows inside the outline. Empty when a perspective folds it over.
[[nodiscard]] QRegion coveredPixels(const QTransform &world, const QRectF &rect);

// Whether the device rectangle `pixels` lies wholly inside `rect` as `world` places it, at least as
// far in from its edge as coveredPixels keeps.
[[nodiscard]] bool covers(const QTransform &world, const QRectF &rect, const QRectF &pixels);

// Blurs a premultiplied ARGB image in place by a Gaussian of standard deviation `sigma` pixels
// (three box passes each way).
void blurImage(QImage &image, double sigma);

// Paints what `draw` paints (in the painter's coordinates, inside `area`) blurred by a Gaussian of
// standard deviation `sigma` in the same units. `covered`, when not empty, is a part that is painted
// over opaquely afterwards: it is left out. `coveredPlace` takes it to the painter's coordinates.
void paintBlurred(QPainter &painter, const QRectF &area, double sigma, const std::function<void(QPainter &)> &draw,
                  const QRectF &covered = {}, const QTransform &coveredPlace = QTransform());

} // namespace ShotBlur
