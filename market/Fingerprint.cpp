#include "Fingerprint.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <bit>

namespace Fingerprints {

namespace {

constexpr int thumbnailSide = 96;

int range(uchar channel)
{
    return channel / 64;
}

// Decoded straight to a thumbnail when the format can scale while reading (JPEG), so a large
// screenshot is never held at full size; the aspect ratio is kept and no orientation applied.
std::optional<QImage> thumbnail(const QByteArray &encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > thumbnailSide)
        reader.setScaledSize(size.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (std::max(image.width(), image.height()) > thumbnailSide)
        image = image.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

std::optional<QByteArray> bitmap(const QImage &image, int width, int height)
{
    if (width <= 0 || height <= 0 || image.isNull())
        return std::nullopt;
    QByteArray pixels(qsizetype(width) * height * 4, '\0');
    // 0xffRRGGBB words over a zeroed buffer: transparent parts stay black.
    QImage surface(reinterpret_cast<uchar *>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    if (surface.isNull())
        return std::nullopt;
    {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), image);
    }
    QByteArray out(pixels.size(), '\0');
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(surface.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const qsizetype at = (qsizetype(y) * width + x) * 4;
            out[at] = char(qRed(row[x]));
            out[at + 1] = char(qGreen(row[x]));
            out[at + 2] = char(qBlue(row[x]));
        }
    }
    return out;
}

std::optional<Fingerprint> fingerprint(const QByteArray &encoded)
{
    const std::optional<QImage> image = thumbnail(encoded);
    if (!image)
        return std::nullopt;

    const std::optional<QByteArray> colours = bitmap(*image, 32, 32);
    if (!colours)
        return std::nullopt;
    QList<double> palette(64, 0.0);
    const auto *pixel = reinterpret_cast<const uchar *>(colours->constData());
    const qsizetype count = colours->size() / 4;
    for (qsizetype i = 0; i < count; ++i, pixel += 4)
        palette[16 * range(pixel[0]) + 4 * range(pixel[1]) + range(pixel[2])] += 1;
    for (double &share : palette)
        share /= double(std::max<qsizetype>(1, count));

    const std::optional<QByteArray> layout = bitmap(*image, 9, 8);
    if (!layout)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(layout->constData());
    const auto brightness = [bytes](int x, int y) {
        const uchar *p = bytes + (y * 9 + x) * 4;
        return 3 * int(p[0]) + 6 * int(p[1]) + int(p[2]);
    };
    quint64 hash = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            hash = (hash << 1) | (brightness(x, y) > brightness(x + 1, y) ? 1U : 0U);
    }
    return Fingerprint{.palette = std::move(palette), .hash = hash};
}

double colourOverlap(const QList<double> &a, const QList<double> &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += std::min(a[i], b[i]);
    return sum;
}

double shapeSimilarity(const Fingerprint &a, const Fingerprint &b)
{
    const auto flat = [](const QList<double> &palette) {
        return !palette.isEmpty() && *std::max_element(palette.begin(), palette.end()) > 0.95;
    };
    if (flat(a.palette) && flat(b.palette))
        return 0;
    const int differing = std::popcount(a.hash ^ b.hash);
    const int present = std::popcount(a.hash | b.hash);
    return 1.0 - double(differing) / double(std::max(present, 16));
}

} // namespace Fingerprints
