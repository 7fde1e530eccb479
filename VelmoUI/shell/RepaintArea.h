#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Draws nothing; the frame after `repaint()` repaints all it covers. Qt's software renderer works
// out what a frame repaints from the rectangles of the nodes that changed, front to back, and each
// costs more the more came before it: a page replaced changes hundreds. Laid over the page's area
// and told when the page changes, this hands the renderer that area whole first, so that every
// rectangle after it falls inside. Other renderers draw every frame whole, and it has no node there.
class RepaintArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RepaintArea(QQuickItem *parent = nullptr);

    Q_INVOKABLE void repaint();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    bool m_repaint = false;
};
