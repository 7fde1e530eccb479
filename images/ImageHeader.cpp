#include "ImageHeader.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QPixelFormat>
#include <QtEndian>

#include <algorithm>

namespace {

// The size a GIF decodes to: its logical screen, in each direction where the screen has one. Qt's
// header reports the first frame's extent instead when the screen is much larger than that frame.
QSize gifScreen(QImageReader &reader, QSize reported)
{
    QIODevice *device = reader.device();
    if (!device || !device->isOpen() || device->isSequential())
        return reported;
    const qint64 at = device->pos();
    if (!device->seek(0))
        return reported;
    const QByteArray head = device->read(10);
    device->seek(at);
    if (head.size() < 10 || !head.startsWith("GIF"))
        return reported;
    const int width = qFromLittleEndian<quint16>(head.constData() + 6);
    const int height = qFromLittleEndian<quint16>(head.constData() + 8);
    return {width > 0 ? width : reported.width(), height > 0 ? height : reported.height()};
}

} // namespace

ImageHeader ImageHeader::read(QImageReader &reader)
{
    ImageHeader header;
    // The format first: once the size is read, some handlers (ICO) no longer recognise the device.
    header.format = reader.format();
    header.size = reader.size();
    // A header that does not read leaves the pixel format unset (Qt's JPEG reader returns whatever
    // its memory held), so it is asked for only after the size was read.
    if (!header.size.isValid())
        return header;
    if (header.format == "gif")
        header.size = gifScreen(reader, header.size);
    const int pixels = int(reader.imageFormat());
    if (pixels <= int(QImage::Format_Invalid) || pixels >= int(QImage::NImageFormats))
        return header;
    header.pixelFormat = QImage::Format(pixels);
    const QPixelFormat layout = QImage::toPixelFormat(header.pixelFormat);
    header.bytesPerPixel = std::max(4, int(layout.bitsPerPixel() + 7) / 8);
    switch (header.pixelFormat) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        // A palette may carry transparency that the header does not show.
        break;
    default:
        header.alpha = layout.alphaUsage() == QPixelFormat::UsesAlpha;
        break;
    }
    return header;
}

namespace {

// Qt's allocation limit in bytes; none when it is off.
std::optional<qint64> allocationLimitBytes()
{
    const qint64 limitMB = QImageReader::allocationLimit();
    if (limitMB <= 0)
        return std::nullopt;
    return limitMB * 1024 * 1024;
}

} // namespace

bool ImageHeader::tooLargeToDecode() const
{
    const std::optional<qint64> limit = allocationLimitBytes();
    if (!limit || !size.isValid())
        return false;
    return qint64(size.width()) * size.height() * bytesPerPixel > *limit;
}

bool ImageHeader::fitsAtItsOwnDepth() const
{
    if (!size.isValid() || pixelFormat == QImage::Format_Invalid)
        return false;
    const std::optional<qint64> limit = allocationLimitBytes();
    // A picture's lines are whole 32-bit words.
    const qint64 bits = QImage::toPixelFormat(pixelFormat).bitsPerPixel();
    const qint64 line = (qint64(size.width()) * bits + 31) / 32 * 4;
    return !limit || line * size.height() <= *limit;
}
