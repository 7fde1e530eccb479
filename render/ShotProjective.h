#pragma once

#include <QRectF>

class QBrush;
class QImage;
class QPainter;
class QPainterPath;

// Drawing under a projective turn, which Qt's raster painter does slowly in two ways: it walks a
// shape's whole outline down every row however little of it the clip shows, and it samples an image
// one pixel at a time on a general path. Here a shape is mapped to the device and cut to the rows
// the clip shows, a band at a time, and an image is resampled by rows (bilinearly, with Qt's
// weights) into a layer square to the device, which goes through the shape as a plain copy. Under
// any other transform both draw as Qt does.
namespace ShotProjective {

// Whether the painter draws under a projective transform on a raster device of one pixel a unit,
// where the functions below differ from Qt's own.
[[nodiscard]] bool applies(QPainter &painter);

// As QPainter::fillPath.
void fillPath(QPainter &painter, const QPainterPath &path, const QBrush &brush);

// Draws `image` stretched over `target` in the painter's coordinates, only inside `shape`, its edge
// smoothed; under a transform that is not projective, or without smooth scaling, as a clip to
// `shape` and QPainter::drawImage.
void drawImageIn(QPainter &painter, const QPainterPath &shape, const QRectF &target, const QImage &image);

} // namespace ShotProjective
