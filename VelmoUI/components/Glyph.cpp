#include "components/Glyph.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QPainterPath star(QPointF centre, double radius)
{
    // A four-pointed sparkle: concave sides pulled towards the centre.
    QPainterPath path;
    const double pull = radius * 0.18;
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre.x() + pull, centre.y() - pull, centre.x() + radius, centre.y());
    path.quadTo(centre.x() + pull, centre.y() + pull, centre.x(), centre.y() + radius);
    path.quadTo(centre.x() - pull, centre.y() + pull, centre.x() - radius, centre.y());
    path.quadTo(centre.x() - pull, centre.y() - pull, centre.x(), centre.y() - radius);
    return path;
}

} // namespace

Glyph::Glyph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void Glyph::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT appearanceChanged();
    update();
}

void Glyph::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT appearanceChanged();
    update();
}

void Glyph::setCutColor(const QColor &color)
{
    if (color == m_cutColor)
        return;
    m_cutColor = color;
    Q_EMIT appearanceChanged();
    update();
}

void Glyph::paint(QPainter *painter)
{
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 16, side / 16);

    QPen pen(m_color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto stroke = [&](const QPainterPath &path, double width = 1.6) {
        pen.setWidthF(width);
        painter->strokePath(path, pen);
    };
    const auto fill = [&](const QPainterPath &path) { painter->fillPath(path, m_color); };
    // Holes in a filled shape: the background shows through unless a cut colour is given.
    const auto cut = [&](const QPainterPath &shape, const QPainterPath &hole) {
        if (m_cutColor.alpha() == 0) {
            fill(shape.subtracted(hole));
        } else {
            fill(shape);
            painter->fillPath(hole, m_cutColor);
        }
    };

    if (m_name == QLatin1String("lock")) {
        QPainterPath shackle;
        shackle.moveTo(5, 7.5);
        shackle.lineTo(5, 5);
        shackle.arcTo(QRectF(5, 2, 6, 6), 180, -180);
        shackle.lineTo(11, 7.5);
        stroke(shackle, 1.7);
        QPainterPath body;
        body.addRoundedRect(QRectF(3, 7, 10, 7.5), 1.8, 1.8);
        QPainterPath hole;
        hole.addEllipse(QPointF(8, 10.4), 1.2, 1.2);
        hole.addRect(QRectF(7.55, 10.6, 0.9, 2));
        cut(body, hole);
    } else if (m_name == QLatin1String("sparkles")) {
        fill(star(QPointF(6.5, 9), 5.5));
        fill(star(QPointF(12.5, 3.8), 2.6));
        fill(star(QPointF(12.8, 12.6), 1.8));
    } else if (m_name == QLatin1String("arrowUpRight")) {
        QPainterPath arrow;
        arrow.moveTo(3.5, 12.5);
        arrow.lineTo(12, 4);
        arrow.moveTo(5.5, 3.5);
        arrow.lineTo(12.5, 3.5);
        arrow.lineTo(12.5, 10.5);
        stroke(arrow, 1.9);
    } else if (m_name == QLatin1String("person")) {
        QPainterPath ring;
        ring.addEllipse(QPointF(8, 8), 6.6, 6.6);
        stroke(ring, 1.4);
        QPainterPath head;
        head.addEllipse(QPointF(8, 6.4), 2.3, 2.3);
        fill(head);
        QPainterPath shoulders;
        shoulders.moveTo(3.8, 12.9);
        shoulders.cubicTo(4.8, 10.2, 11.2, 10.2, 12.2, 12.9);
        shoulders.cubicTo(10.3, 14.8, 5.7, 14.8, 3.8, 12.9);
        fill(shoulders);
    } else if (m_name == QLatin1String("key")) {
        QPainterPath bow;
        bow.addEllipse(QPointF(5, 8), 3.3, 3.3);
        QPainterPath hole;
        hole.addEllipse(QPointF(4.4, 8), 1.1, 1.1);
        cut(bow, hole);
        QPainterPath blade;
        blade.moveTo(8, 8);
        blade.lineTo(14.3, 8);
        blade.moveTo(12.2, 8);
        blade.lineTo(12.2, 10.4);
        blade.moveTo(14.3, 8);
        blade.lineTo(14.3, 10);
        stroke(blade, 1.6);
    } else if (m_name == QLatin1String("doc")) {
        QPainterPath page;
        page.moveTo(3.5, 2);
        page.lineTo(9.5, 2);
        page.lineTo(12.5, 5);
        page.lineTo(12.5, 14);
        page.lineTo(3.5, 14);
        page.closeSubpath();
        stroke(page, 1.3);
        QPainterPath lines;
        lines.moveTo(5.7, 7.5);
        lines.lineTo(10.3, 7.5);
        lines.moveTo(5.7, 9.7);
        lines.lineTo(10.3, 9.7);
        lines.moveTo(5.7, 11.9);
        lines.lineTo(8.8, 11.9);
        stroke(lines, 1.1);
    } else if (m_name == QLatin1String("photo")) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(1.8, 3, 12.4, 10), 1.8, 1.8);
        stroke(frame, 1.3);
        QPainterPath hills;
        hills.moveTo(2.5, 12.3);
        hills.lineTo(6.2, 8);
        hills.lineTo(8.6, 10.4);
        hills.lineTo(10.2, 9);
        hills.lineTo(13.5, 12.3);
        hills.closeSubpath();
        fill(hills);
        QPainterPath sun;
        sun.addEllipse(QPointF(10.4, 6.1), 1.2, 1.2);
        fill(sun);
    } else if (m_name == QLatin1String("history")) {
        QPainterPath circle;
        circle.arcMoveTo(QRectF(2, 2, 12, 12), 160);
        circle.arcTo(QRectF(2, 2, 12, 12), 160, -320);
        stroke(circle, 1.4);
        QPainterPath tip;
        tip.moveTo(0.6, 5.2);
        tip.lineTo(2.5, 8.6);
        tip.lineTo(4.9, 5.6);
        tip.closeSubpath();
        fill(tip);
        QPainterPath hands;
        hands.moveTo(8, 4.8);
        hands.lineTo(8, 8.3);
        hands.lineTo(10.4, 9.8);
        stroke(hands, 1.4);
    } else if (m_name == QLatin1String("hammer")) {
        // A head across the top and a handle down from it, leaning right.
        painter->translate(8, 8);
        painter->rotate(40);
        painter->translate(-8, -8);
        QPainterPath head;
        head.addRoundedRect(QRectF(2.5, 1.8, 11, 4.2), 1, 1);
        fill(head);
        QPainterPath handle;
        handle.addRoundedRect(QRectF(6.9, 5.5, 2.2, 9.2), 1.1, 1.1);
        fill(handle);
    } else if (m_name == QLatin1String("appCheck")) {
        QPainterPath tile;
        tile.addRoundedRect(QRectF(1.8, 3.2, 11, 11), 3, 3);
        stroke(tile, 1.4);
        QPainterPath badge;
        badge.addEllipse(QPointF(12.3, 3.7), 3.4, 3.4);
        QPainterPath tick;
        tick.moveTo(10.6, 3.8);
        tick.lineTo(11.8, 5);
        tick.lineTo(14, 2.6);
        QPainterPathStroker stroker;
        stroker.setWidth(1.1);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        cut(badge, stroker.createStroke(tick));
    } else if (m_name == QLatin1String("arrowhead")) {
        QPainterPath head;
        head.moveTo(3, 2.5);
        head.lineTo(14, 8);
        head.lineTo(3, 13.5);
        head.closeSubpath();
        fill(head);
    }
}
