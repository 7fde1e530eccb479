#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The outline of a RoundRect, as a Rectangle's `border` group.
class RoundRectBorder : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] qreal width() const { return m_width; }
    void setWidth(qreal width);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // A border shows only once its width or colour was given, as a Rectangle's does.
    [[nodiscard]] bool isSet() const { return m_set; }

Q_SIGNALS:
    void changed();

private:
    qreal m_width = 1;
    QColor m_color = Qt::black;
    bool m_set = false;
};

// A Rectangle with a colour, a radius and a border, drawn as Qt Quick's Rectangle draws it. Under the
// software scene graph a Rectangle paints an antialiased image of its corners for each new item,
// which is up to a tenth of a new page's first frame; this one shares that image among all items of the
// same radius and colours. Under any other scene graph it holds a Rectangle of Qt's and passes its
// properties on.
//
// `drop` above 0 draws a solid copy of the shape that many points lower, in `dropColor`, under it: a
// hard shadow in the same item, where it would otherwise be a Rectangle of its own. Under an opaque
// face its top is cut, by whole pixels, down to where the face's straight sides end, as a sticker's
// shadow always was: the face covers that part, but for a trace at its top corners.
class RoundRect : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(RoundRectBorder *border READ border CONSTANT)
    Q_PROPERTY(qreal drop READ drop WRITE setDrop NOTIFY dropChanged)
    Q_PROPERTY(QColor dropColor READ dropColor WRITE setDropColor NOTIFY dropColorChanged)

public:
    explicit RoundRect(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] RoundRectBorder *border() { return &m_border; }
    [[nodiscard]] qreal drop() const { return m_drop; }
    void setDrop(qreal drop);
    [[nodiscard]] QColor dropColor() const { return m_dropColor; }
    void setDropColor(const QColor &color);

    // Whether new items hold Qt's Rectangle instead of drawing themselves (the default outside the
    // software scene graph; tests set it to compare the two).
    static void setHoldsStockRectangle(bool holds);
    [[nodiscard]] static bool holdsStockRectangle();

Q_SIGNALS:
    void colorChanged();
    void radiusChanged();
    void dropChanged();
    void dropColorChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void appearanceChanged();
    [[nodiscard]] QQuickItem *makeStockRectangle();
    // A border shows from a width that rounds to a whole pixel, and is drawn as wide as it is given.
    [[nodiscard]] bool borderShows() const
    {
        return m_border.isSet() && m_border.color().alpha() != 0 && qRound(m_border.width()) >= 1;
    }
    [[nodiscard]] bool dropShows() const { return m_drop > 0 && m_dropColor.alpha() != 0; }
    // The drop's place in the item: its top, below what an opaque face hides, and its bottom.
    [[nodiscard]] QRectF dropRect() const;

    QColor m_color = Qt::white;
    qreal m_radius = 0;
    RoundRectBorder m_border;
    qreal m_drop = 0;
    QColor m_dropColor = Qt::black;
    // Qt's Rectangles, outside the software scene graph: the face, and the drop once it shows.
    QQuickItem *m_stock = nullptr;
    QQuickItem *m_stockDrop = nullptr;
};
