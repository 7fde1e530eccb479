#include "StickerSurface.h"

#include <QPainter>
#include <QPainterPath>

StickerSurface::StickerSurface(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StickerSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The scene graph asks a hidden item for its content too, and a painted item answers with a
    // freshly painted image of its whole size: a hidden surface has no content.
    if (change == ItemVisibleHasChanged) {
        setFlag(ItemHasContents, value.boolValue);
        if (value.boolValue)
            update();
    }
    QQuickPaintedItem::itemChange(change, value);
}

template<typename T>
void StickerSurface::change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT appearanceChanged();
    update();
}

void StickerSurface::setRadius(qreal radius)
{
    change(m_radius, radius);
}

void StickerSurface::setFill(const QColor &fill)
{
    change(m_fill, fill);
}

void StickerSurface::setShadow(qreal shadow)
{
    change(m_shadow, shadow);
}

void StickerSurface::setShadowColor(const QColor &color)
{
    change(m_shadowColor, color);
}

void StickerSurface::paint(QPainter *painter)
{
    const qreal shadow = std::max<qreal>(0, m_shadow);
    const QRectF card(0, 0, width(), std::max<qreal>(0, height() - shadow));
    if (card.isEmpty())
        return;
    const qreal radius = std::min({m_radius, card.width() / 2, card.height() / 2});
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (shadow > 0) {
        // The item's own buffer is the group: the shadow, then the card's area cleared out of it.
        painter->fillPath(shape.translated(0, shadow), m_shadowColor);
        painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter->fillPath(shape, Qt::black);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter->fillPath(shape, m_fill);
}
