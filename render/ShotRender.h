#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

// A finished picture: the PNG file's bytes and an image of the same pixels.
struct RenderedPNG {
    QByteArray png;
    QImage image;
};

namespace ShotRender {

// The largest side a rendering takes, in pixels.
inline constexpr int maxSide = 16384;

// Draws `paint` (a picture of `logicalSize` in points) into exactly width × height pixels (truncated
// to whole numbers), scaled to fill them: an opaque 8-bit sRGB PNG without alpha. Nothing when a size
// is not positive, not finite or too large. `paintCoversAll` says that `paint` covers every pixel
// opaquely, so that the picture need not be cleared to white first.
[[nodiscard]] std::optional<RenderedPNG> render(QSizeF logicalSize, double width, double height,
                                                const std::function<void(QPainter &)> &paint,
                                                bool paintCoversAll = false);

} // namespace ShotRender
