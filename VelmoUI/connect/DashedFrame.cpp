#include "connect/DashedFrame.h"

#include <QCache>
#include <QDataStream>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Frames painted alike (the home page's cards, a frame shown again) share their pixels: dashing
// an antialiased outline is dear, copying its image is not. Bounded in bytes; each window's render
// thread may paint.
QCache<QByteArray, QImage> &paintedFrames()
{
    static QCache<QByteArray, QImage> frames(4 * 1024 * 1024);
    return frames;
}
QMutex paintedFramesMutex;

} // namespace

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

QSGNode *DashedFrame::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // Hidden (on the page just left, until it goes), it is painted if it shows again.
    if (!isVisible()) {
        m_paintWhenShown = true;
        return node;
    }
    return QQuickPaintedItem::updatePaintNode(node, data);
}

void DashedFrame::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemVisibleHasChanged && value.boolValue && std::exchange(m_paintWhenShown, false))
        update();
    QQuickPaintedItem::itemChange(change, value);
}

void DashedFrame::paint(QPainter *painter)
{
    const QSize size(qCeil(width()), qCeil(height()));
    // Copied only where a device pixel is a point and the painter adds nothing of its own.
    if (!painter->deviceTransform().isIdentity() || size.isEmpty() || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        paintFrame(painter);
        return;
    }
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << width() << height() << quint64(m_color.rgba64()) << quint64(m_fill.rgba64()) << m_radius
            << m_lineWidth << m_dash << m_gap;
    }
    const QMutexLocker lock(&paintedFramesMutex);
    QImage *image = paintedFrames().object(key);
    if (!image) {
        auto painted = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        painted->fill(Qt::transparent);
        QPainter own(painted.get());
        paintFrame(&own);
        own.end();
        image = painted.get();
        // Too large to keep: it was deleted.
        if (!paintedFrames().insert(key, painted.release(), image->sizeInBytes())) {
            paintFrame(painter);
            return;
        }
    }
    painter->drawImage(QPointF(0, 0), *image);
}

void DashedFrame::paintFrame(QPainter *painter) const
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
