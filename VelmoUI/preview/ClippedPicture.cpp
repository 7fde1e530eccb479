/*
 * Paints a picture, or a plain fill while there is none, into a box with rounded corners. The
 * picture comes in through setImage(), either from the owner or at the end of the download that
 * load() starts. paint() scales it to the box in device pixels and keeps that copy until the image
 * or the size changes.
 */
#include "preview/ClippedPicture.h"

#include "PaintableImage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>

ClippedPicture::ClippedPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ClippedPicture::setImage(const QImage &image)
{
    // The same shared picture handed again (a column redrawn for another reason) paints nothing new.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = PaintableImage::of(image);
    m_scaled = {};
    Q_EMIT imageChanged();
    update();
}

void ClippedPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void ClippedPicture::setFill(const QColor &fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    Q_EMIT fillChanged();
    update();
}

void ClippedPicture::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before completion the address is merely stored and componentComplete() starts the load, so
    // setting it during creation doesn't fetch twice.
    if (isComponentComplete())
        load();
}

void ClippedPicture::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    if (!m_source.isEmpty())
        load();
}

void ClippedPicture::load()
{
    // abort() makes the old reply emit finished at once, while m_reply still points to it. The
    // error check in the handler turns that call away.
    if (m_reply)
        m_reply->abort();
    // Cleared before the early return, so an emptied source also removes the old picture.
    setImage({});
    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
    if (m_source.isEmpty() || !network)
        return;
    QNetworkReply *reply = network->get(QNetworkRequest(m_source));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A replaced or failed reply is dropped and the fill stays. Bytes that can't be decoded
        // end the same way, since fromData() then gives a null image.
        if (reply != m_reply || reply->error() != QNetworkReply::NoError)
            return;
        setImage(QImage::fromData(reply->readAll()));
    });
}

void ClippedPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the scaled copy.
    if (newGeometry.size() != oldGeometry.size())
        m_scaled = {};
}

void ClippedPicture::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    // Capped at half the shorter side: a radius of 20 in a 100 × 30 box becomes 15.
    const qreal radius = std::min({m_radius, box.width() / 2, box.height() / 2});
    shape.addRoundedRect(box, radius, radius);
    if (m_image.isNull()) {
        painter->fillPath(shape, m_fill);
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (box.size() * ratio).toSize();
    if (m_scaled.size() != pixels) {
        // Scaled to cover the box, then the middle cut out.
        const QImage covering = m_image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // A 400 × 200 picture for 100 × 100 pixels is first scaled to 200 × 100; the cut then
        // starts at x = 50, y = 0.
        m_scaled = covering.copy((covering.width() - pixels.width()) / 2, (covering.height() - pixels.height()) / 2,
                                 pixels.width(), pixels.height());
    }
    // Painted as a texture brush, so that the rounded edge is antialiased as a clip path is not.
    QBrush brush(m_scaled);
    // The copy is in device pixels while the painter works in item units. At a ratio of 2 a
    // 200-pixel copy is drawn at half scale and fills 100 units.
    brush.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter->fillPath(shape, brush);
}
