#pragma once

#include <QImage>
#include <QSize>

class QImageReader;

// Pictures in a form that Qt scales and paints as they look. Qt's smooth scaling turns one-bit
// pictures into noise and its painter cannot draw onto palette pictures, so those are made 32-bit
// first; every other format is left as it is.
namespace PaintableImage {

// One-bit and 8-bit palette formats, which are made 32-bit before they are scaled or painted on.
[[nodiscard]] bool isPalette(QImage::Format format);

// The picture itself when its format paints as it is; else a 32-bit copy, with alpha where the
// palette has any.
[[nodiscard]] QImage of(const QImage &image);
// `size` made no larger than `longestSide` on its longer side, its aspect kept, and at least one
// pixel on either side (a 2400×1 strip at 600 is 600×1, not empty).
[[nodiscard]] QSize fitted(QSize size, int longestSide);
// Reads through `reader`, no larger than `longestSide` on its longer side when that is positive
// (scaled smoothly, with its aspect kept). A palette picture is read whole and made 32-bit before
// it is scaled; the others are scaled while they are read. A palette or grey picture that Qt's
// allocation limit refuses only by counting it as 32-bit is read whole at its own depth. Null when
// it cannot be read.
[[nodiscard]] QImage read(QImageReader &reader, int longestSide = 0);

} // namespace PaintableImage
