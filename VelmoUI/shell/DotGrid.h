#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A solid colour under a faint grid of dots, 26 points apart, drawn once per size and colours into
// opaque images: a band of up to four rows of dots shown again down the item, and the rest to its
// bottom edge. Each frame shows them as plain copies, and the scene graph draws nothing under them.
// Its pixels are those of the dots' layer laid over the colour only where the item covers whole
// device pixels: at a fractional size that layer would be scaled before it is laid over.
class DotGrid : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor dotColor READ dotColor WRITE setDotColor NOTIFY appearanceChanged)

public:
    explicit DotGrid(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor dotColor() const { return m_dotColor; }
    void setDotColor(const QColor &color);

    // How the grid is cut into images at a device pixel ratio: bands of `bandHeight` points, `fullBands`
    // of them from the top, then the rest to the bottom edge. The pictures of a band and of the rest,
    // as the grid shows them.
    struct Bands
    {
        qreal bandHeight = 0;
        int fullBands = 0;
    };
    [[nodiscard]] Bands bands(qreal ratio) const;
    [[nodiscard]] QImage bandImage(qreal ratio) const;
    [[nodiscard]] QImage restImage(qreal ratio) const;

Q_SIGNALS:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    [[nodiscard]] QImage render(QSize pixels, qreal ratio, qreal top) const;

    QColor m_color = Qt::white;
    QColor m_dotColor = Qt::transparent;
    bool m_stale = true;
};
