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

} // namespace TestImages
