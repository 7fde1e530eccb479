#include "components/FittedImage.h"

#include "PaintableImage.h"

#include <QPainter>
#include <QQuickWindow>

FittedImage::FittedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void FittedImage::setImage(const QImage &image)
{
    m_image = PaintableImage::of(image);
    m_scaled = {};
    Q_EMIT imageChanged();
    Q_EMIT paintedRectChanged();
    update();
}

QRectF FittedImage::paintedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void FittedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_scaled = {};
        Q_EMIT paintedRectChanged();
    }
}

void FittedImage::paint(QPainter *painter)
{
    const QRectF target = paintedRect();
    if (target.isEmpty())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A strip narrower than a pixel still draws one.
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    if (m_scaled.size() != pixels)
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(target, m_scaled);
}
