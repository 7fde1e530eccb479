/*
 * Draws the trend chart in one pass from back to front: grid lines, the gradient area, the line
 * over it, then the dashed rules. The stored fractions turn into pixels only here, from the item's
 * current size.
 */
#include "analytics/TrendPlot.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TrendPlot::TrendPlot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TrendPlot::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // Item coordinates grow downward, so y is flipped: with h = 200, a value of 0.25 lands at 200
    // - 50 = 150.
    const auto at = [&](qsizetype i) { return QPointF(m_xs[i] * w, h - m_ys[i] * h); };

    painter->setPen(QPen(m_gridColor, 1));
    for (const double y : m_grid)
        painter->drawLine(QPointF(0, h - y * h), QPointF(w, h - y * h));

    // The two lists are set one after the other, so a paint can meet different lengths; surplus
    // entries are left out.
    const qsizetype count = std::min(m_xs.size(), m_ys.size());
    if (count > 0) {
        // Straight segments between the days, the same for the area and the line.
        QPainterPath line;
        line.moveTo(at(0));
        for (qsizetype i = 1; i < count; ++i)
            line.lineTo(at(i));
        // Copied before the closing edges are added, so the stroke below follows the points and
        // not the base.
        QPainterPath area = line;
        area.lineTo(QPointF(at(count - 1).x(), h));
        area.lineTo(QPointF(at(0).x(), h));
        area.closeSubpath();
        QLinearGradient fill(0, 0, 0, h);
        QColor top = m_lineColor;
        top.setAlphaF(0.28);
        QColor bottom = m_lineColor;
        bottom.setAlphaF(0.02);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter->fillPath(area, fill);
        painter->setPen(QPen(m_lineColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        if (count == 1)
            painter->drawPoint(at(0));
        else
            painter->drawPath(line);
    }

    QColor rule = m_ruleColor;
    rule.setAlphaF(0.4 * rule.alphaF());
    QPen dashed(rule, 1);
    dashed.setDashPattern({4, 3}); // in line widths, which are 1 point here
    painter->setPen(dashed);
    for (const double x : m_rules)
        painter->drawLine(QPointF(x * w, 0), QPointF(x * w, h));
}
