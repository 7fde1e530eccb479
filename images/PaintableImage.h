#pragma once

#include "ImageHeader.h"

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
// `image` scaled smoothly to `size` (no larger than it) in 32-bit, a band of rows at a time, so
// that a picture of few colours is never held whole at 32 bits.
[[nodiscard]] QImage scaledInBands(const QImage &image, QSize size);

// The picture whole at its own pixel format, for a header that fits so; null when it does not read.
[[nodiscard]] QImage readAtItsOwnDepth(QImageReader &reader, const ImageHeader &header);

// A picture read within Qt's allocation limit, or why it could not be.
struct Read {
    QImage image;
    // `opens` when `image` holds the picture.
    ImageHeader::Verdict verdict = ImageHeader::Verdict::unreadable;
    // What its header said; its size is the size as stored.
    ImageHeader header;
};

// Reads through `reader` what its header's verdict allows, no larger than `longestSide` on its
// longer side when that is positive and no larger than the allocation limit at 32 bits when it is
// not (scaled smoothly, with its aspect kept), in a format that paints as it looks. The reader's
// orientation, when it applies one, turns the picture after it is scaled. A picture is scaled by
// its reader while it is read where the reader can, else read whole at its own depth and scaled
// in bands: no read holds much more than the limit.
[[nodiscard]] Read readChecked(QImageReader &reader, int longestSide = 0);
// The same picture alone; null when it cannot be read.
[[nodiscard]] QImage read(QImageReader &reader, int longestSide = 0);

} // namespace PaintableImage
