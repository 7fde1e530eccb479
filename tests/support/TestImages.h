#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <map>
#include <tuple>

// Solid-colour PNG pictures for tests. Each is encoded once per size and colour: a screen-sized
// PNG takes a tenth of a second to write, and the tests ask for the same ones again and again.
namespace TestImages {

// `colour` filling the picture; with `alpha`, at half opacity in a picture with an alpha channel.
inline QByteArray solidPng(QSize size, QColor colour, bool alpha = false)
{
    static QMutex mutex;
    static std::map<std::tuple<int, int, QRgb, bool>, QByteArray> encoded;
    const std::tuple<int, int, QRgb, bool> key{size.width(), size.height(), colour.rgba(), alpha};
    const QMutexLocker lock(&mutex);
    if (const auto found = encoded.find(key); found != encoded.end())
        return found->second;
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(colour.red(), colour.green(), colour.blue(), 128) : colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    encoded.emplace(key, bytes);
    return bytes;
}

// The same written to `path`; false when the file cannot be written.
inline bool writeSolidPng(const QString &path, QSize size, QColor colour, bool alpha = false)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(solidPng(size, colour, alpha)) >= 0;
}

// Files that start like a JPEG but whose header does not read: the start-of-image marker alone, and
// a small JPEG cut after its first segment (the JFIF header, before the frame that gives the size).
inline QByteArray jpegMarkerOnly()
{
    return QByteArray("\xFF\xD8", 2);
}

inline QByteArray jpegCutAfterFirstSegment()
{
    QImage image(QSize(40, 30), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // FF D8, then the first segment: FF xx and a big-endian length that counts itself.
    const int length = (quint8(bytes.at(4)) << 8) | quint8(bytes.at(5));
    return bytes.left(4 + length);
}

// A GIF whose logical screen is `screen` while its one frame is a single pixel at the top left:
// Qt's header then reports the frame's extent, its decoder the screen.
inline QByteArray gifOnWideScreen(QSize screen)
{
    QByteArray bytes("GIF89a");
    const auto le16 = [&bytes](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    };
    le16(screen.width());
    le16(screen.height());
    // A two-colour global table (white, black), then one 1×1 image and the trailer.
    bytes.append(QByteArray("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9));
    bytes.append(QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16));
    return bytes;
}

} // namespace TestImages
