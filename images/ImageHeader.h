#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QImageReader;

// What an image says about itself before its pixels are decoded: enough to check a size or an
// alpha channel without holding the whole picture, and whether it can be read within Qt's
// allocation limit at all.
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
    // A PNG stored in seven passes, which Qt's reader does not scale while it reads.
    bool interlaced = false;
    // A JPEG stored in several scans: its decoder holds every coefficient of the picture, two bytes
    // for each sample, whatever size it is read at.
    bool progressive = false;
    // A JPEG's samples a pixel over all its components (3 for full colour, 1.5 for colour at half
    // resolution both ways, 1 for grey); 0 when not read.
    double samplesPerPixel = 0;

    // How a picture can be read within Qt's allocation limit.
    enum class Verdict {
        // Whole at its own depth, or scaled down by its reader while it reads.
        opens,
        // The bytes are no image, or its header does not read.
        unreadable,
        // No read of it stays within the limit.
        tooLarge,
    };

    // Reads the header through `reader`, which can still decode afterwards.
    [[nodiscard]] static ImageHeader read(QImageReader &reader);
    [[nodiscard]] bool readable() const { return !format.isEmpty() && size.isValid() && !size.isEmpty(); }
    // A full decode would pass Qt's allocation limit as Qt counts it, so its reader alone would
    // refuse it.
    [[nodiscard]] bool tooLargeToDecode() const;
    // The picture decoded whole, at its own pixel format, stays within Qt's allocation limit: also a
    // palette, one-bit or grey picture that Qt refuses only because it counts four bytes a pixel.
    [[nodiscard]] bool fitsAtItsOwnDepth() const;
    // Its reader scales it down while it reads, holding little more than the scaled picture: 8-bit
    // PNGs in colour or with alpha stored in one pass, and JPEGs (at an eighth of their size at least).
    [[nodiscard]] bool readerScales() const;
    // The one rule every path that takes a picture follows: the add, the checks, the thumbnails and
    // the copies sent to the assistant.
    [[nodiscard]] Verdict verdict() const;
};

// The refusal of a picture that is too large to open, after its name or "That image":
// "too large to open: 30000×30000 pixels."
[[nodiscard]] QString tooLargeToOpen(QSize size);
