#include "RepaintArea.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>

#include <utility>

RepaintArea::RepaintArea(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RepaintArea::repaint()
{
    m_repaint = true;
    update();
}

QSGNode *RepaintArea::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // A graphics card's renderer draws every frame whole: it would only blend the node in.
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGSimpleRectNode *>(old);
    if (!node) {
        // Fully transparent: filling it draws no pixel.
        node = new QSGSimpleRectNode(boundingRect(), Qt::transparent);
    } else if (node->rect() != boundingRect()) {
        node->setRect(boundingRect());
    }
    if (std::exchange(m_repaint, false))
        node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void RepaintArea::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
