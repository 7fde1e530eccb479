/*
 * Paints one look of the sheet's last round into the item, clipped to rounded corners. Each setter
 * stores its value, emits its signal and asks for a repaint, and the sheet's own change signals
 * ask for one too. Nothing drawn is kept here: paint() reads the sheet afresh.
 */
#include "studio/CreativePreview.h"

#include "studio/CreativeNobiSheetModel.h"

#include "CreativeComposition.h"

#include <QPainter>
#include <QPainterPath>

CreativePreview::CreativePreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CreativePreview::setSheet(CreativeNobiSheetModel *sheet)
{
    if (m_sheet == sheet)
        return;
    // Drops the connections from the old sheet, so that a sheet no longer shown can't trigger
    // repaints.
    if (m_sheet)
        disconnect(m_sheet, nullptr, this, nullptr);
    m_sheet = sheet;
    if (m_sheet) {
        connect(m_sheet, &CreativeNobiSheetModel::changed, this, [this] { update(); });
        connect(m_sheet, &CreativeNobiSheetModel::screensChanged, this, [this] { update(); });
    }
    Q_EMIT sheetChanged();
    update();
}

void CreativePreview::setLook(int look)
{
    if (m_look == look)
        return;
    m_look = look;
    Q_EMIT lookChanged();
    update();
}

void CreativePreview::setRadius(double radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void CreativePreview::paint(QPainter *painter)
{
    if (!m_sheet || width() < 1 || height() < 1 || !m_sheet->hasRounds())
        return;
    const QList<CreativeDirection> round = m_sheet->rounds().last();
    // A negative look follows the sheet's choice: with look -1 and chosen 2 the third look is
    // drawn. An index outside the round draws nothing.
    const int index = m_look < 0 ? m_sheet->chosen() : m_look;
    if (index < 0 || index >= round.size())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    painter->setClipPath(corners);
    CreativeComposition(round.at(index), m_sheet->screens(), QSizeF(width(), height())).paint(*painter);
}
