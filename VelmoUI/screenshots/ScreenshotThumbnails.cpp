#include "screenshots/ScreenshotThumbnails.h"

#include "MediaVault.h"
#include "PaintableImage.h"
#include "ScreenshotRecord.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace ScreenshotThumbnails {

QStringList sortedDisplayTypes(const QSet<QString> &displayTypes)
{
    static const QStringList order = {
        QStringLiteral("APP_IPHONE_67"),          QStringLiteral("APP_IPHONE_65"),
        QStringLiteral("APP_IPHONE_61"),          QStringLiteral("APP_IPHONE_55"),
        QStringLiteral("APP_IPAD_PRO_3GEN_129"),  QStringLiteral("APP_IPAD_PRO_3GEN_11"),
        QStringLiteral("APP_DESKTOP"),            QStringLiteral("APP_APPLE_VISION_PRO"),
        QStringLiteral("APP_APPLE_TV"),           QStringLiteral("APP_WATCH_ULTRA"),
    };
    QStringList sorted;
    for (const QString &type : order) {
        if (displayTypes.contains(type))
            sorted.append(type);
    }
    QStringList others;
    for (const QString &type : displayTypes) {
        if (!order.contains(type))
            others.append(type);
    }
    std::sort(others.begin(), others.end());
    return sorted + others;
}

QSize thumbnailSize(const QString &displayType, qint64 width, qint64 height, double boxWidth, double maxHeight)
{
    double aspect = 1320.0 / 2868.0;
    if (width >= 1 && height >= 1)
        aspect = double(width) / double(height);
    else if (displayType.contains(QLatin1String("IPAD")))
        aspect = 0.75;
    else if (displayType == QLatin1String("APP_DESKTOP"))
        aspect = 1.6;
    else if (displayType == QLatin1String("APP_APPLE_TV") || displayType == QLatin1String("APP_APPLE_VISION_PRO"))
        aspect = 16.0 / 9.0;
    else if (displayType.startsWith(QLatin1String("APP_WATCH")))
        aspect = 422.0 / 514.0;
    const double h = std::min(boxWidth / aspect, maxHeight);
    const double w = aspect * h;
    // std::round takes halves away from zero. A strip keeps 8 points across, so that its picture
    // shows inside a selected tile's border; the picture then covers the box.
    constexpr int least = 8;
    return {std::max(least, int(std::round(w))), std::max(least, int(std::round(h)))};
}

QSize thumbnailSize(const ScreenshotRecord &shot, double boxWidth, double maxHeight)
{
    return thumbnailSize(shot.displayType(), shot.width(), shot.height(), boxWidth, maxHeight);
}

std::optional<QString> thumbnailKey(const ScreenshotRecord &shot)
{
    return shot.thumbnailPath() ? shot.thumbnailPath() : shot.originalPath();
}

} // namespace ScreenshotThumbnails

namespace {

// A decode may hold up to Qt's allocation limit while it reads a large original: two at a time
// bound what the caches hold together, where the global pool would run one a core.
QThreadPool &decodePool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

} // namespace

ThumbnailCache::ThumbnailCache(const MediaVault *vault, qsizetype budgetBytes, QObject *parent)
    : QObject(parent), m_vault(vault), m_images(budgetBytes)
{
}

QImage ThumbnailCache::image(const std::optional<QString> &key)
{
    if (!key || key->isEmpty())
        return {};
    if (const QImage *cached = m_images.object(*key))
        return *cached;
    if (!m_vault || m_loading.contains(*key) || m_failed.contains(*key))
        return {};
    const quint64 read = ++m_reads;
    m_loading.insert(*key, read);
    // The vault may be read from any thread; the result comes back to this object's thread.
    const MediaVault vault = *m_vault;
    const QString path = *key;
    QPointer<ThumbnailCache> self(this);
    decodePool().start([vault, path, self, read] {
        const QImage decoded = decode(vault, path);
        QMetaObject::invokeMethod(
            qApp,
            [self, path, decoded, read] {
                if (!self || self->m_loading.value(path) != read)
                    return;
                self->m_loading.remove(path);
                if (decoded.isNull())
                    self->m_failed.insert(path);
                else
                    self->m_images.insert(path, new QImage(decoded), std::max<qsizetype>(1, decoded.sizeInBytes()));
                Q_EMIT self->loaded(path);
            },
            Qt::QueuedConnection);
    });
    return {};
}

void ThumbnailCache::forget(const QString &key)
{
    m_images.remove(key);
    m_loading.remove(key);
    m_failed.remove(key);
}

QImage ThumbnailCache::decode(const MediaVault &vault, const QString &key)
{
    const auto bytes = vault.read(key);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage decoded = PaintableImage::read(reader, longestSide);
    if (decoded.isNull())
        return {};
    // Drawn many times per second while scrolling: keep it in the format painting wants.
    return decoded.hasAlphaChannel() ? decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     : decoded.convertToFormat(QImage::Format_RGB32);
}
