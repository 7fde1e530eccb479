/*
 * Draws a picture stretched over the item and clipped to rounded corners, from a copy scaled to
 * the item's device pixels. setImage() and a change of size empty that copy and paint() makes it
 * again, while a new radius only repaints and reuses it.
 */
#include "studio/RoundedScreen.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

RoundedScreen::RoundedScreen(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedScreen::setImage(const QImage &image)
{
    m_image = image;
    // Without this, a new picture would pass the size test in paint() and the old one would stay
    // on screen.
    m_scaled = {};
    Q_EMIT imageChanged();
    update();
}

void RoundedScreen::setRadius(double radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

double RoundedScreen::aspect() const
{
    return m_image.isNull() || m_image.height() == 0 ? 0 : double(m_image.width()) / m_image.height();
}

void RoundedScreen::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        m_scaled = {};
}

void RoundedScreen::paint(QPainter *painter)
{
    if (m_image.isNull() || width() < 1 || height() < 1)
        return;
    const QRectF target(0, 0, width(), height());
    // The copy is made in device pixels to stay sharp: an item of 100×200 at ratio 2 needs
    // 200×400. Without a window the ratio is 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize();
    // Scaled once per size, not on every paint.
    if (m_scaled.size() != pixels)
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRoundedRect(target, m_radius, m_radius);
    painter->setClipPath(corners);
    painter->drawImage(target, m_scaled);
}
