#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

class QImage;

// A small summary of one image: its colours as shares of 64 bins (red most significant, four
// ranges of 64 values per channel) and a 64-bit difference hash of its brightness layout.
struct Fingerprint {
    QList<double> palette;
    quint64 hash = 0;

    friend bool operator==(const Fingerprint &, const Fingerprint &) = default;
};

namespace Fingerprints {

// None when the bytes do not decode. Pure computation: safe on any thread.
[[nodiscard]] std::optional<Fingerprint> fingerprint(const QByteArray &encoded);
// width × height pixels of red, green, blue and a skipped byte, rows from the top, the image
// stretched over the whole bitmap and drawn onto black; none when the surface cannot be made.
[[nodiscard]] std::optional<QByteArray> bitmap(const QImage &image, int width, int height);
// How much of two palettes coincides, 0 to 1.
[[nodiscard]] double colourOverlap(const QList<double> &a, const QList<double> &b);
// How alike two brightness layouts are, 0 to 1; 0 for two nearly flat images.
[[nodiscard]] double shapeSimilarity(const Fingerprint &a, const Fingerprint &b);

} // namespace Fingerprints
