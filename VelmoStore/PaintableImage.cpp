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

QImage read(QImageReader &reader, int longestSide)
{
    // The size as stored: an orientation the reader applies turns the picture after it is scaled.
    // The header's checked pixel format, not the reader's: a header that does not read leaves it unset.
    const ImageHeader header = ImageHeader::read(reader);
    const QSize stored = header.size;
    const bool scaledWhileRead = !isPalette(header.pixelFormat);
    if (longestSide > 0 && scaledWhileRead && stored.isValid() && std::max(stored.width(), stored.height()) > longestSide)
        reader.setScaledSize(stored.scaled(longestSide, longestSide, Qt::KeepAspectRatio));
    QImage image = of(reader.read());
    if (image.isNull())
        return {};
    if (longestSide > 0 && std::max(image.width(), image.height()) > longestSide)
        image = image.scaled(longestSide, longestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace PaintableImage
