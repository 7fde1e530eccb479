#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

class QImageReader;

// What an image says about itself before its pixels are decoded: enough to check a size or an
// alpha channel without holding the whole picture.
struct ImageHeader {
    // "png", "jpeg", …; empty when the bytes are no image Qt reads.
    QByteArray format;
    QSize size;
    // The pixel format the decoder gives; invalid when the header did not say or did not read.
    QImage::Format pixelFormat = QImage::Format_Invalid;
    // None when only the pixels tell (palette images).
    std::optional<bool> alpha;
    // What Qt's reader counts a pixel against its allocation limit: the decoded format's size, and
    // never less than four bytes (it counts every picture as if it were 32-bit); four when the header
    // does not say.
    int bytesPerPixel = 4;

    // Reads the header through `reader`, which can still decode afterwards.
    [[nodiscard]] static ImageHeader read(QImageReader &reader);
    [[nodiscard]] bool readable() const { return !format.isEmpty() && size.isValid() && !size.isEmpty(); }
    // A full decode would pass Qt's allocation limit, so the reader would refuse it (a decode
    // scaled down while it reads may still pass).
    [[nodiscard]] bool tooLargeToDecode() const;
    // The picture decoded whole, at its own pixel format, stays within Qt's allocation limit: a
    // palette, one-bit or grey picture that Qt refuses only because it counts four bytes a pixel.
    [[nodiscard]] bool fitsAtItsOwnDepth() const;
};
