#include "shell/DotGrid.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

DotGrid::DotGrid(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void DotGrid::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_stale = true;
    update();
    Q_EMIT appearanceChanged();
}

void DotGrid::setDotColor(const QColor &color)
{
    if (color == m_dotColor)
        return;
    m_dotColor = color;
    m_stale = true;
    update();
    Q_EMIT appearanceChanged();
}

void DotGrid::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_stale = true;
        update();
    }
}

// The dots are painted on a clear layer at half their colour's opacity, each a closed arc, and the
// layer is then laid over the colour once, as the scene graph would lay it over a filled rectangle
// in every frame: the same steps give the same pixels.
QImage DotGrid::render(QSize pixels, qreal ratio) const
{
    QImage dots(pixels, QImage::Format_ARGB32_Premultiplied);
    dots.setDevicePixelRatio(ratio);
    dots.fill(Qt::transparent);
    {
        QPainter painter(&dots);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.5);
        painter.setPen(Qt::NoPen);
        const QBrush brush(m_dotColor);
        const qreal radius = 1.6;
        for (qreal y = 13; y < height(); y += 26) {
            for (qreal x = 13; x < width(); x += 26) {
                QPainterPath path;
                const QRectF box(x - radius, y - radius, 2 * radius, 2 * radius);
                path.arcMoveTo(box, -0.0);
                path.arcTo(box, -0.0, 360);
                path.closeSubpath();
                painter.fillPath(path, brush);
            }
        }
    }
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), pixels / ratio), m_color);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(), dots);
    return image;
}

QSGNode *DotGrid::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_stale = true;
    }
    if (m_stale || node->texture()->textureSize() != pixels) {
        node->setTexture(window()->createTextureFromImage(render(pixels, ratio)));
        m_stale = false;
    }
    node->setRect(boundingRect());
    node->setSourceRect(QRectF(QPointF(), QSizeF(pixels)));
    return node;
}
