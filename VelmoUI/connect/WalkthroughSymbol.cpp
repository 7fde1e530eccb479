/*
 * Draws one of a few named symbols with vector strokes and fills. The setters ask for a repaint
 * only when a value changes, and paint maps a 16-unit square onto the middle of the item before it
 * picks the shape by name. The coordinates in the branches are therefore grid units, whatever the
 * item's size.
 */
#include "connect/WalkthroughSymbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

WalkthroughSymbol::WalkthroughSymbol(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WalkthroughSymbol::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT appearanceChanged();
    update();
}

void WalkthroughSymbol::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT appearanceChanged();
    update();
}

void WalkthroughSymbol::setWeight(qreal weight)
{
    // A relative comparison, so rounding noise in the weight causes no repaint.
    if (qFuzzyCompare(weight, m_weight))
        return;
    m_weight = weight;
    Q_EMIT appearanceChanged();
    update();
}

void WalkthroughSymbol::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The shift comes before the scale because it is in item units. An item of 32 by 20 has side
    // 20, so it moves 6 across and 0 down and scales by 1.25.
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 16, side / 16);
    // The scale applies to the pen too: weight 2 on a side of 32 is drawn 4 wide.
    QPen pen(m_color, m_weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);

    if (m_name == QLatin1String("chevronLeft")) {
        painter->drawPolyline(QPolygonF{{10, 3}, {5, 8}, {10, 13}});
    } else if (m_name == QLatin1String("chevronRight")) {
        painter->drawPolyline(QPolygonF{{6, 3}, {11, 8}, {6, 13}});
    } else if (m_name == QLatin1String("arrowRight")) {
        painter->drawLine(QPointF(2.5, 8), QPointF(13, 8));
        painter->drawPolyline(QPolygonF{{9, 4}, {13.5, 8}, {9, 12}});
    } else if (m_name == QLatin1String("play")) {
        // Filled without a pen, so the weight has no effect on this symbol.
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        QPainterPath path;
        path.moveTo(4.5, 2.5);
        path.lineTo(13, 8);
        path.lineTo(4.5, 13.5);
        path.closeSubpath();
        painter->drawPath(path);
    } else if (m_name == QLatin1String("pause")) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawRoundedRect(QRectF(3.5, 2.5, 3.2, 11), 1, 1);
        painter->drawRoundedRect(QRectF(9.3, 2.5, 3.2, 11), 1, 1);
    } else if (m_name == QLatin1String("apple")) {
        // A round fruit with a bite on the right and a leaf on top.
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        QPainterPath fruit;
        fruit.moveTo(8, 5);
        fruit.cubicTo(10.5, 3.6, 14, 4.6, 14, 8.6);
        fruit.cubicTo(14, 12, 11.8, 15, 10, 15);
        fruit.cubicTo(9, 15, 8.7, 14.5, 8, 14.5);
        fruit.cubicTo(7.3, 14.5, 7, 15, 6, 15);
        fruit.cubicTo(4.2, 15, 2, 12, 2, 8.6);
        fruit.cubicTo(2, 4.6, 5.5, 3.6, 8, 5);
        fruit.closeSubpath();
        QPainterPath bite;
        // The circle reaches left to 13 and the fruit right to 14, so the bite is one unit deep.
        bite.addEllipse(QPointF(15.2, 9.4), 2.2, 2.2);
        // Cut out of the path, not painted over it, so the background shows through the bite.
        painter->drawPath(fruit.subtracted(bite));
        QPainterPath leaf;
        leaf.moveTo(8.2, 4);
        leaf.cubicTo(8.2, 2.2, 9.6, 1, 11, 1);
        leaf.cubicTo(11, 2.8, 9.6, 4, 8.2, 4);
        painter->drawPath(leaf);
    } else if (m_name == QLatin1String("docLock")) {
        // A page with a folded corner and a small padlock on its lower right.
        QPainterPath page;
        page.moveTo(3, 1.5);
        page.lineTo(9, 1.5);
        page.lineTo(12.5, 5);
        page.lineTo(12.5, 8);
        // A second open stroke: the right edge stops at 8 and the bottom edge at 7, leaving the
        // corner free for the padlock.
        page.moveTo(7, 14.5);
        page.lineTo(3, 14.5);
        page.lineTo(3, 1.5);
        painter->setPen(QPen(m_color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(page);
        painter->drawPolyline(QPolygonF{{9, 1.5}, {9, 5}, {12.5, 5}});
        // Angles count in sixteenths of a degree from three o'clock, so this is the upper half of
        // the ellipse. Its ends, at 10.3, just overlap the lock's body, which starts at 10.2.
        painter->drawArc(QRectF(10, 8.2, 3.6, 4.2), 0, 180 * 16);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawRoundedRect(QRectF(8.8, 10.2, 6, 4.8), 1, 1);
    }
}
