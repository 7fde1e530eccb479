#include "PaintableImage.h"

#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PaintableImage {

namespace {

// Qt's allocation limit in bytes; none when it is off.
std::optional<qint64> limitBytes()
{
    const qint64 limitMB = QImageReader::allocationLimit();
    if (limitMB <= 0)
        return std::nullopt;
    return limitMB * 1024 * 1024;
}

// `size` made small enough that it stays within the limit at 32 bits, its aspect kept.
QSize withinLimit(QSize size)
{
    const std::optional<qint64> limit = limitBytes();
    const double pixels = double(size.width()) * size.height();
    if (!limit || pixels * 4 <= double(*limit))
        return size;
    const double scale = std::sqrt(double(*limit) / 4 / pixels);
    return {std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))};
}

// The size to ask Qt's JPEG reader for: it decodes at a half, a quarter or an eighth of the stored
// size, the smallest step that stays at or above the size asked, and holds that whole.
QSize jpegAsk(QSize stored, QSize target, int bytesPerPixel)
{
    const std::optional<qint64> limit = limitBytes();
    for (const int step : {1, 2, 4, 8}) {
        const QSize at((stored.width() + step - 1) / step, (stored.height() + step - 1) / step);
        if (!limit || qint64(at.width()) * at.height() * bytesPerPixel <= *limit)
            return at.width() < target.width() || at.height() < target.height() ? at : target;
    }
    return target;
}

bool paintsAsItIs32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

QImage turned(QImage image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationNone)
        return image;
    // As Qt's reader turns a picture: mirrored or flipped first, then a quarter turn clockwise.
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

} // namespace

bool isPalette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

QImage of(const QImage &image)
{
    if (image.isNull() || !isPalette(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QSize fitted(QSize size, int longestSide)
{
    if (size.isEmpty() || std::max(size.width(), size.height()) <= longestSide)
        return size;
    const QSize scaled = size.scaled(longestSide, longestSide, Qt::KeepAspectRatio);
    return {std::max(1, scaled.width()), std::max(1, scaled.height())};
}

QImage scaledInBands(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (size.width() > image.width() || size.height() > image.height())
        size = size.boundedTo(image.size());
    const QImage::Format paint = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (paintsAsItIs32(image.format()))
        return size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(size, paint);
    if (out.isNull())
        return {};
    // Whole rows of the result at a time, each from the rows of the picture it covers, made 32-bit
    // in some 8 MB.
    const double rowsPerRow = double(image.height()) / size.height();
    constexpr qint64 bandBytes = qint64(8) * 1024 * 1024;
    const qint64 sourceRows = std::max<qint64>(1, bandBytes / (qint64(image.width()) * 4));
    const int band = int(std::clamp<qint64>(qint64(double(sourceRows) / rowsPerRow), 1, size.height()));
    for (int y = 0; y < size.height(); y += band) {
        const int rows = std::min(band, size.height() - y);
        const int top = std::min(image.height() - 1, int(std::floor(y * rowsPerRow)));
        const int bottom = std::clamp(int(std::floor((y + rows) * rowsPerRow)), top + 1, image.height());
        const QImage strip = image.copy(0, top, image.width(), bottom - top).convertToFormat(paint);
        const QImage scaled = strip.scaled(size.width(), rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull())
            return {};
        const qsizetype line = std::min(out.bytesPerLine(), scaled.bytesPerLine());
        for (int row = 0; row < rows; ++row)
            std::memcpy(out.scanLine(y + row), scaled.constScanLine(row), size_t(line));
    }
    return out;
}

QImage readAtItsOwnDepth(QImageReader &reader, const ImageHeader &header)
{
    if (header.verdict() != ImageHeader::Verdict::opens || !header.fitsAtItsOwnDepth())
        return {};
    if ((header.format != "png" && header.format != "jpeg") || header.pixelFormat == QImage::Format_Invalid)
        return reader.read();
    // A decoder given a picture of its own size and format fills it without counting it against
    // the limit again, as Qt counts it at four bytes a pixel at least.
    QImage image(header.size, header.pixelFormat);
    if (image.isNull() || !reader.read(&image))
        return {};
    return image;
}

Read readChecked(QImageReader &reader, int longestSide)
{
    Read result;
    result.header = ImageHeader::read(reader);
    const ImageHeader &header = result.header;
    result.verdict = header.verdict();
    if (result.verdict != ImageHeader::Verdict::opens)
        return result;
    // The size as stored: an orientation the reader would apply turns the picture after it is scaled.
    const QImageIOHandler::Transformations turn =
        reader.autoTransform() ? reader.transformation() : QImageIOHandler::TransformationNone;
    reader.setAutoTransform(false);
    const QSize stored = header.size;
    const QSize target = longestSide > 0 ? fitted(stored, longestSide) : withinLimit(stored);
    const bool whole = header.fitsAtItsOwnDepth();
    QImage image;
    if (header.readerScales() && (target != stored || !whole)) {
        reader.setScaledSize(header.format == "jpeg" ? jpegAsk(stored, target, header.bytesPerPixel) : target);
        image = reader.read();
    } else {
        image = readAtItsOwnDepth(reader, header);
    }
    if (image.isNull()) {
        result.verdict = ImageHeader::Verdict::unreadable;
        return result;
    }
    if (image.width() > target.width() || image.height() > target.height())
        image = scaledInBands(image, target.boundedTo(image.size()));
    else
        image = of(image);
    if (image.isNull()) {
        result.verdict = ImageHeader::Verdict::unreadable;
        return result;
    }
    result.image = turned(std::move(image), turn);
    return result;
}

QImage read(QImageReader &reader, int longestSide)
{
    return readChecked(reader, longestSide).image;
}

} // namespace PaintableImage
