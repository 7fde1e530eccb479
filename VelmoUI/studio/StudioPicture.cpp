/*
 * Draws either a stored image or one composed shot, clipped to rounded corners. Each property
 * setter ignores an equal value, except the image's, and ends in refresh(), which signals the
 * change and schedules a repaint. paint() then picks the source: a set flow takes precedence and
 * the image is not looked at, even when the flow yields no composition.
 */
#include "studio/StudioPicture.h"

#include "app/AppModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "ShotComposition.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

StudioPicture::StudioPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StudioPicture::refresh()
{
    Q_EMIT changed();
    update();
}

void StudioPicture::setImage(const QImage &image)
{
    m_image = image;
    // The cache is checked by size alone, so without this a new image shown at the same size would
    // still paint the old pixels.
    m_scaled = {};
    refresh();
}

void StudioPicture::setFlow(CreateWithNobiFlowModel *flow)
{
    if (m_flow == flow)
        return;
    // Otherwise the previous flow would go on triggering repaints of this item.
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (flow) {
        // Edits, captures, the mascot and the platform all change the drawing.
        for (auto signal : {&CreateWithNobiFlowModel::roundsChanged, &CreateWithNobiFlowModel::capturesChanged,
                            &CreateWithNobiFlowModel::platformChanged, &CreateWithNobiFlowModel::stateChanged})
            connect(flow, signal, this, [this] { update(); });
    }
    refresh();
}

void StudioPicture::setRound(int round)
{
    if (m_round == round)
        return;
    m_round = round;
    refresh();
}

void StudioPicture::setDirection(int direction)
{
    if (m_direction == direction)
        return;
    m_direction = direction;
    refresh();
}

void StudioPicture::setShot(int shot)
{
    if (m_shot == shot)
        return;
    m_shot = shot;
    refresh();
}

void StudioPicture::setRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    refresh();
}

void StudioPicture::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_radius, m_radius);
    painter->setClipPath(clip);
    if (m_flow) {
        if (const std::optional<ShotComposition> shot = m_flow->composition(m_round, m_direction, m_shot, bounds.size()))
            shot->paint(*painter);
        return;
    }
    if (m_image.isNull())
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Device pixels, not item units: a 200 by 100 item at ratio 2 gets a 400 by 200 copy, and
    // moving to a ratio 1 screen rescales it.
    const QSize pixels = (bounds.size() * ratio).toSize();
    if (m_scaled.size() != pixels)
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(bounds, m_scaled);
}
