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

// `count` bytes of the device from `at`, the device's position left as it was; fewer at its end,
// none when it cannot seek.
QByteArray peek(QIODevice *device, qint64 at, qint64 count)
{
    if (!device || !device->isOpen() || device->isSequential())
        return {};
    const qint64 was = device->pos();
    if (!device->seek(at))
        return {};
    QByteArray bytes = device->read(count);
    device->seek(was);
    return bytes;
}

// A PNG's interlace method, the last byte of its header chunk.
bool pngInterlaced(QIODevice *device)
{
    const QByteArray head = peek(device, 0, 29);
    return head.size() == 29 && head.mid(12, 4) == "IHDR" && head.at(28) != 0;
}

// A JPEG's frame header: whether its scans are progressive and how many samples a pixel its
// components hold. Walks the segments before it, as far as the first megabyte.
void readJpegFrame(QIODevice *device, ImageHeader &header)
{
    qint64 at = 2;
    while (at < 1024 * 1024) {
        const QByteArray marker = peek(device, at, 4);
        if (marker.size() < 4 || quint8(marker.at(0)) != 0xFF)
            return;
        const quint8 kind = quint8(marker.at(1));
        if (kind == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const int length = qFromBigEndian<quint16>(marker.constData() + 2);
        const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (frame) {
            if (length < 8)
                return;
            const QByteArray body = peek(device, at + 4, length - 2);
            if (body.size() < 6)
                return;
            const int components = quint8(body.at(5));
            if (body.size() < 6 + 3 * components || components == 0)
                return;
            int maxH = 1;
            int maxV = 1;
            for (int i = 0; i < components; ++i) {
                const quint8 sampling = quint8(body.at(6 + 3 * i + 1));
                maxH = std::max(maxH, sampling >> 4);
                maxV = std::max(maxV, sampling & 0x0F);
            }
            double samples = 0;
            for (int i = 0; i < components; ++i) {
                const quint8 sampling = quint8(body.at(6 + 3 * i + 1));
                samples += double(sampling >> 4) * (sampling & 0x0F) / (maxH * maxV);
            }
            header.progressive = kind == 0xC2 || kind == 0xC6 || kind == 0xCA || kind == 0xCE;
            header.samplesPerPixel = samples;
            return;
        }
        if (kind == 0xD9 || kind == 0xDA || length < 2) // end of image, or the scans begin
            return;
        at += 2 + length;
    }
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
    else if (header.format == "png")
        header.interlaced = pngInterlaced(reader.device());
    else if (header.format == "jpeg")
        readJpegFrame(reader.device(), header);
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
    if (!size.isValid())
        return false;
    const std::optional<qint64> limit = allocationLimitBytes();
    if (!limit)
        return true;
    // Only these decoders fill a picture they are given without counting it again; any other is
    // held to the limit as Qt counts it.
    if ((format != "png" && format != "jpeg") || pixelFormat == QImage::Format_Invalid)
        return !tooLargeToDecode();
    // A picture's lines are whole 32-bit words.
    const qint64 bits = QImage::toPixelFormat(pixelFormat).bitsPerPixel();
    const qint64 line = (qint64(size.width()) * bits + 31) / 32 * 4;
    return line * size.height() <= *limit;
}

bool ImageHeader::readerScales() const
{
    if (format == "png")
        return !interlaced && (pixelFormat == QImage::Format_RGB32 || pixelFormat == QImage::Format_ARGB32);
    if (format != "jpeg" || !size.isValid())
        return false;
    const std::optional<qint64> limit = allocationLimitBytes();
    const qint64 eighth = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8) * bytesPerPixel;
    return !limit || eighth <= *limit;
}

ImageHeader::Verdict ImageHeader::verdict() const
{
    if (!readable())
        return Verdict::unreadable;
    const std::optional<qint64> limit = allocationLimitBytes();
    if (!limit)
        return Verdict::opens;
    // Held at any size it is read at.
    const double coefficients = progressive ? 2.0 * samplesPerPixel * size.width() * size.height() : 0;
    if (coefficients > double(*limit))
        return Verdict::tooLarge;
    return fitsAtItsOwnDepth() || readerScales() ? Verdict::opens : Verdict::tooLarge;
}

QString tooLargeToOpen(QSize size)
{
    return QStringLiteral("too large to open: ") + QString::number(size.width()) + QChar(0x00D7)
        + QString::number(size.height()) + QStringLiteral(" pixels.");
}
