#include "PaintableImage.h"

#include "ImageHeader.h"

#include <QImageReader>

#include <algorithm>

namespace PaintableImage {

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

QImage read(QImageReader &reader, int longestSide)
{
    // The size as stored: an orientation the reader applies turns the picture after it is scaled.
    // The header's checked pixel format, not the reader's: a header that does not read leaves it unset.
    const ImageHeader header = ImageHeader::read(reader);
    const QSize stored = header.size;
    QImage image;
    if (header.tooLargeToDecode() && header.fitsAtItsOwnDepth()) {
        // A decoder given a picture of its own size and format fills it without counting it against
        // the limit again. These formats are not scaled while they are read.
        image = QImage(stored, header.pixelFormat);
        if (image.isNull() || !reader.read(&image))
            return {};
    } else {
        const bool scaledWhileRead = !isPalette(header.pixelFormat);
        if (longestSide > 0 && scaledWhileRead && stored.isValid() && std::max(stored.width(), stored.height()) > longestSide)
            reader.setScaledSize(fitted(stored, longestSide));
        image = reader.read();
    }
    image = of(image);
    if (image.isNull())
        return {};
    if (longestSide > 0 && std::max(image.width(), image.height()) > longestSide)
        image = image.scaled(fitted(image.size(), longestSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace PaintableImage
