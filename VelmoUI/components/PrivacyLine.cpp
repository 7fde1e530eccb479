#include "components/PrivacyLine.h"

#include <QPainter>

PrivacyLine::PrivacyLine(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PrivacyLine::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT appearanceChanged();
    update();
}

void PrivacyLine::setDashed(bool dashed)
{
    if (dashed == m_dashed)
        return;
    m_dashed = dashed;
    Q_EMIT appearanceChanged();
    update();
}

void PrivacyLine::paint(QPainter *painter)
{
    constexpr double lineWidth = 2;
    QPen pen(m_color, lineWidth, Qt::SolidLine, Qt::RoundCap);
    // Qt counts dash lengths in line widths: 4 points drawn, 5 apart.
    if (m_dashed)
        pen.setDashPattern({4 / lineWidth, 5 / lineWidth});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    const double middle = height() / 2;
    painter->drawLine(QPointF(0, middle), QPointF(width(), middle));
}
