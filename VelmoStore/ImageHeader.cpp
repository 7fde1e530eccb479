/*
 * Reads an image's size, format and pixel layout through the reader without decoding the pixels,
 * then estimates from them whether a decode would exceed Qt's allocation limit.
 */
#include "ImageHeader.h"

#include <QImage>
#include <QImageReader>
#include <QPixelFormat>

#include <algorithm>

ImageHeader ImageHeader::read(QImageReader &reader)
{
    ImageHeader header;
    header.size = reader.size();
    header.format = reader.format();
    const QImage::Format pixels = reader.imageFormat();
    // Rounds bits up to whole bytes, at least one: 1 bit gives 8 / 8 = 1, 24 bits give 31 / 8 = 3.
    if (pixels != QImage::Format_Invalid)
        header.bytesPerPixel = std::max(1, int(QImage::toPixelFormat(pixels).bitsPerPixel() + 7) / 8);
    switch (pixels) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // A palette may carry transparency that the header does not show.
        break;
    default:
        header.alpha = QImage::toPixelFormat(pixels).alphaUsage() == QPixelFormat::UsesAlpha;
        break;
    }
    return header;
}

bool ImageHeader::tooLargeToDecode() const
{
    const qint64 limitMB = QImageReader::allocationLimit();
    if (limitMB <= 0 || !size.isValid())
        return false;
    // The first factor is widened so the product is computed in 64 bits. 8192 x 8192 at 4 bytes is
    // exactly 256 MB, which a limit of 256 still lets through.
    return qint64(size.width()) * size.height() * bytesPerPixel > limitMB * 1024 * 1024;
}
