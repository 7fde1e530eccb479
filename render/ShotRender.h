#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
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

// Runs `count` renders, `render(i)` for each i, a few at a time on the global pool's threads, and
// returns their results in order. With no pool thread free they run one after another here.
[[nodiscard]] QList<std::optional<RenderedPNG>> renderEach(qsizetype count,
                                                           const std::function<std::optional<RenderedPNG>(qsizetype)> &render);

} // namespace ShotRender
