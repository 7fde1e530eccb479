#include "connect/DashedFrame.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

DashedFrame::DashedFrame(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template<typename T>
void DashedFrame::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT appearanceChanged();
    update();
}

void DashedFrame::setColor(const QColor &color) { change(m_color, color); }
void DashedFrame::setFill(const QColor &fill) { change(m_fill, fill); }
void DashedFrame::setRadius(qreal radius) { change(m_radius, radius); }
void DashedFrame::setLineWidth(qreal width) { change(m_lineWidth, width); }
void DashedFrame::setDash(qreal dash) { change(m_dash, dash); }
void DashedFrame::setGap(qreal gap) { change(m_gap, gap); }

void DashedFrame::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF outer(0, 0, width(), height());
    if (m_fill.alpha() > 0) {
        QPainterPath face;
        face.addRoundedRect(outer, m_radius, m_radius);
        painter->fillPath(face, m_fill);
    }
    if (m_lineWidth <= 0)
        return;
    // Inside the bounds: the stroke's centre runs half a line in.
    const qreal half = m_lineWidth / 2;
    const QRectF inner = outer.adjusted(half, half, -half, -half);
    const qreal r = std::max<qreal>(0, m_radius - half);
    QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    // Qt counts dash lengths in line widths.
    pen.setDashPattern({m_dash / m_lineWidth, m_gap / m_lineWidth});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(inner, r, r);
}
