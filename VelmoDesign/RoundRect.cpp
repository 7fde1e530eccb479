#include "RoundRect.h"

#include <QCache>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

std::optional<bool> stockOverride;

// What one item draws, in its own coordinates: whole pixels, as the scene graph aligns a rectangle.
struct Shape
{
    QRect rect;
    int radius = 0;
    QColor fill;
    QColor pen;
    qreal penWidth = 0;

    bool operator==(const Shape &) const = default;
};

struct TileKey
{
    int radius;
    qreal dpr;
    quint64 fill;
    quint64 pen;
    qreal penWidth;

    bool operator==(const TileKey &) const = default;
};

// The radius a shape of whole pixels is drawn with: at most half its shorter side.
int wholeRadius(QRect rect, qreal radius)
{
    return int(std::floor(std::min(std::min(rect.width(), rect.height()) * 0.5, radius)));
}

size_t qHash(const TileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.radius, key.dpr, key.fill, key.pen, key.penWidth);
}

// The four corners of a shape as one antialiased circle, its border ring included: a quarter of it
// at each corner. Shared by every item of the same radius and colours, across windows and render
// threads.
QImage cornerTile(const Shape &shape, qreal dpr)
{
    static QMutex lock;
    static QCache<TileKey, QImage> tiles(2 * 1024 * 1024);
    const TileKey key{shape.radius, dpr, shape.fill.rgba64(), shape.pen.rgba64(), shape.penWidth};
    const QMutexLocker locked(&lock);
    if (const QImage *tile = tiles.object(key))
        return *tile;

    const int side = qRound(shape.radius * 2 * dpr);
    auto *tile = new QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    tile->setDevicePixelRatio(dpr);
    tile->fill(Qt::transparent);
    QPainter painter(tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    const QRectF circle(0, 0, shape.radius * 2, shape.radius * 2);
    if (shape.penWidth > 0) {
        painter.setBrush(shape.pen);
        painter.drawRoundedRect(circle, shape.radius, shape.radius);
    }
    if (shape.radius > shape.penWidth) {
        painter.setBrush(shape.fill);
        const qreal inset = shape.penWidth;
        painter.drawRoundedRect(circle.adjusted(inset, inset, -inset, -inset), shape.radius, shape.radius);
    }
    painter.end();
    const QImage copy = *tile;
    tiles.insert(key, tile, int(tile->sizeInBytes()));
    return copy;
}

void fillBand(QPainter &painter, QPointF from, QPointF to, const QColor &color)
{
    const QRectF band(from, to);
    if (band.isValid())
        painter.fillRect(band, color);
}

// Whole-pixel fills for the straight parts, the tile's quarters for the corners: no antialiasing
// but in the corners, as the software scene graph draws a Rectangle.
void paintShape(QPainter &painter, const Shape &shape, const QImage &tile)
{
    const QRect &r = shape.rect;
    const qreal left = r.x();
    const qreal top = r.y();
    const qreal right = r.x() + r.width();
    const qreal bottom = r.y() + r.height();
    const int radius = shape.radius;
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (shape.penWidth > 0) {
        const qreal across = std::min<qreal>(shape.penWidth, r.width() * 0.5);
        const qreal down = std::min<qreal>(shape.penWidth, r.height() * 0.5);
        if (across > radius) {
            // A border wider than the corners: its top and bottom go round the corner squares.
            fillBand(painter, {left + radius, top}, {right - radius, top + radius}, shape.pen);
            fillBand(painter, {left + across, top + radius}, {right - across, top + down}, shape.pen);
            fillBand(painter, {left + radius, bottom - radius}, {right - radius, bottom}, shape.pen);
            fillBand(painter, {left + across, bottom - down}, {right - across, bottom - radius}, shape.pen);
        } else {
            fillBand(painter, {left + radius, top}, {right - radius, top + down}, shape.pen);
            fillBand(painter, {left + radius, bottom - down}, {right - radius, bottom}, shape.pen);
        }
        fillBand(painter, {left, top + radius}, {left + across, bottom - radius}, shape.pen);
        fillBand(painter, {right - across, top + radius}, {right, bottom - radius}, shape.pen);
    }

    if (radius > 0) {
        if (radius * 2 >= r.width() && radius * 2 >= r.height()) {
            painter.drawImage(QRectF(r), tile, QRectF(tile.rect()));
        } else {
            const qreal q = qRound(radius * tile.devicePixelRatio());
            painter.drawImage(QRectF(QPointF(left, top), QPointF(left + radius, top + radius)), tile, QRectF(0, 0, q, q));
            painter.drawImage(QRectF(QPointF(right - radius, top), QPointF(right, top + radius)), tile, QRectF(q, 0, q, q));
            painter.drawImage(QRectF(QPointF(left, bottom - radius), QPointF(left + radius, bottom)), tile,
                              QRectF(0, q, q, q));
            painter.drawImage(QRectF(QPointF(right - radius, bottom - radius), QPointF(right, bottom)), tile,
                              QRectF(q, q, q, q));
        }
    }

    if (shape.fill.alpha() == 0)
        return;
    const qreal pen = shape.penWidth;
    QRectF inside = QRectF(r).adjusted(pen, pen, -pen, -pen);
    inside.setWidth(std::max<qreal>(0, inside.width()));
    inside.setHeight(std::max<qreal>(0, inside.height()));
    const qreal inner = std::max<qreal>(0, radius - pen);
    if (inner <= 0) {
        painter.fillRect(inside, shape.fill);
        return;
    }
    const qreal x0 = inside.x();
    const qreal y0 = inside.y();
    const qreal x1 = inside.x() + inside.width();
    const qreal y1 = inside.y() + inside.height();
    painter.fillRect(QRectF(QPointF(x0 + inner, y0), QPointF(x1 - inner, y1)), shape.fill);
    painter.fillRect(QRectF(QPointF(x0, y0 + inner), QPointF(x0 + inner, y1 - inner)), shape.fill);
    painter.fillRect(QRectF(QPointF(x1 - inner, y0 + inner), QPointF(x1, y1 - inner)), shape.fill);
}

// One item's drawing, painted by the software scene graph's painter: the drop, if any, then the face.
// The renderer clips it to what the frame repaints, but counts the whole item as flushed to the window
// whenever any of it repaints.
class RoundRectNode final : public QSGRenderNode
{
public:
    explicit RoundRectNode(QQuickWindow *window) : m_window(window) {}

    Shape shape;
    QImage tile;
    bool faceShows = true;
    std::optional<Shape> drop;
    QImage dropTile;

    [[nodiscard]] RenderingFlags flags() const override
    {
        const bool opaque = faceShows && !drop && shape.radius == 0 && shape.fill.alpha() == 255
                            && (shape.penWidth == 0 || shape.pen.alpha() == 255);
        return opaque ? RenderingFlags(BoundedRectRendering | OpaqueRendering) : RenderingFlags(BoundedRectRendering);
    }
    [[nodiscard]] QRectF rect() const override { return bounds(); }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        // What the frame repaints of the item, clipped: nothing of it when that is empty (scrolled out
        // of a clipping view, or under opaque items). It is in the window's coordinates, so it goes
        // before the item's transform.
        const QRegion *clip = state->clipRegion();
        if (!clip || clip->isEmpty())
            return;
        painter->setClipRegion(*clip, Qt::ReplaceClip);
        const QTransform transform = matrix()->toTransform();
        painter->setTransform(transform);
        painter->setOpacity(inheritedOpacity());

        const qreal dpr = painter->device()->devicePixelRatio();
        if (shape.radius > 0 && !qFuzzyCompare(tile.devicePixelRatio(), dpr))
            tile = cornerTile(shape, dpr);
        if (drop && drop->radius > 0 && !qFuzzyCompare(dropTile.devicePixelRatio(), dpr))
            dropTile = cornerTile(*drop, dpr);
        if (!transform.isRotating()) {
            paint(*painter, {0, 0});
            return;
        }
        // Turned, straight fills and blits would look jagged: the shapes are drawn upright and the
        // picture turned smoothly.
        const QRect area = bounds();
        QImage upright(qRound(area.width() * dpr), qRound(area.height() * dpr), QImage::Format_ARGB32_Premultiplied);
        upright.setDevicePixelRatio(dpr);
        upright.fill(Qt::transparent);
        QPainter uprightPainter(&upright);
        paint(uprightPainter, -area.topLeft());
        uprightPainter.end();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(QRectF(area), upright);
    }

private:
    [[nodiscard]] QRect bounds() const { return drop ? shape.rect.united(drop->rect) : shape.rect; }

    void paint(QPainter &painter, QPoint offset) const
    {
        if (drop) {
            Shape moved = *drop;
            moved.rect.translate(offset);
            paintShape(painter, moved, dropTile);
        }
        if (faceShows) {
            Shape moved = shape;
            moved.rect.translate(offset);
            paintShape(painter, moved, tile);
        }
    }

    QQuickWindow *m_window;
};

} // namespace

void RoundRectBorder::setWidth(qreal width)
{
    m_set = true;
    if (m_width == width)
        return;
    m_width = width;
    Q_EMIT changed();
}

void RoundRectBorder::setColor(const QColor &color)
{
    m_set = true;
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT changed();
}

RoundRect::RoundRect(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(&m_border, &RoundRectBorder::changed, this, &RoundRect::appearanceChanged);
    connect(this, &QQuickItem::antialiasingChanged, this, &RoundRect::appearanceChanged);
}

void RoundRect::setHoldsStockRectangle(bool holds)
{
    stockOverride = holds;
}

bool RoundRect::holdsStockRectangle()
{
    if (stockOverride)
        return *stockOverride;
    // Every window of a process draws with the scene graph the first one chose, and Qt falls back to
    // the software one by itself where there is no OpenGL: so it is asked of a window.
    static const bool software = [] {
        if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software)
            return true;
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window))
                return quick->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        }
        const QQuickWindow probe;
        return probe.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    }();
    return !software;
}

void RoundRect::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    appearanceChanged();
    Q_EMIT colorChanged();
}

void RoundRect::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    appearanceChanged();
    Q_EMIT radiusChanged();
}

void RoundRect::setDrop(qreal drop)
{
    if (m_drop == drop)
        return;
    m_drop = drop;
    appearanceChanged();
    Q_EMIT dropChanged();
}

void RoundRect::setDropColor(const QColor &color)
{
    if (m_dropColor == color)
        return;
    m_dropColor = color;
    appearanceChanged();
    Q_EMIT dropColorChanged();
}

QRectF RoundRect::dropRect() const
{
    const qreal corner = std::min({m_radius, width() / 2, height() / 2});
    const bool opaqueFace = m_color.alpha() == 255 && (!borderShows() || m_border.color().alpha() == 255);
    // An opaque face hides the drop above where its straight sides end, but for a trace at its top
    // corners: the drop starts there, by whole pixels.
    const qreal cut = opaqueFace ? std::max<qreal>(0, std::floor(height() - 2 * std::max<qreal>(0, corner) - m_drop - 1))
                                 : 0;
    return {0, m_drop + cut, width(), height() - cut};
}

QQuickItem *RoundRect::makeStockRectangle()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    // One component per engine, kept by the engine.
    const QString name = QStringLiteral("RoundRect.stock");
    auto *component = engine->findChild<QQmlComponent *>(name, Qt::FindDirectChildrenOnly);
    if (!component) {
        component = new QQmlComponent(engine, engine);
        component->setObjectName(name);
        component->setData("import QtQuick\nRectangle {}\n", QUrl());
    }
    auto *stock = qobject_cast<QQuickItem *>(component->create(qmlContext(this)));
    if (!stock)
        return nullptr;
    stock->setParent(this);
    stock->setParentItem(this);
    return stock;
}

void RoundRect::componentComplete()
{
    QQuickItem::componentComplete();
    if (!holdsStockRectangle())
        return;
    m_stock = makeStockRectangle();
    if (!m_stock)
        return;
    // Under every child, as a Rectangle's own drawing is; children with a negative z go below it.
    if (const QList<QQuickItem *> children = childItems(); !children.isEmpty() && children.first() != m_stock)
        m_stock->stackBefore(children.first());
    setFlag(ItemHasContents, false);
    appearanceChanged();
}

void RoundRect::appearanceChanged()
{
    if (m_stock) {
        m_stock->setSize(size());
        m_stock->setProperty("color", m_color);
        m_stock->setProperty("radius", m_radius);
        m_stock->setAntialiasing(antialiasing());
        if (m_border.isSet()) {
            QObject *pen = m_stock->property("border").value<QObject *>();
            if (pen) {
                pen->setProperty("width", m_border.width());
                pen->setProperty("color", m_border.color());
            }
        }
        if (dropShows() && !m_stockDrop) {
            m_stockDrop = makeStockRectangle();
            if (m_stockDrop)
                m_stockDrop->stackBefore(m_stock);
        }
        if (m_stockDrop) {
            m_stockDrop->setVisible(dropShows());
            const QRectF place = dropRect();
            m_stockDrop->setPosition(place.topLeft());
            m_stockDrop->setSize(place.size());
            m_stockDrop->setProperty("color", m_dropColor);
            m_stockDrop->setProperty("radius", m_radius);
            m_stockDrop->setAntialiasing(antialiasing());
        }
        return;
    }
    update();
}

void RoundRect::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        appearanceChanged();
}

QSGNode *RoundRect::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // A Rectangle draws nothing without a size, or when neither its colour nor its border shows.
    const bool faceShows = m_color.alpha() != 0 || borderShows();
    if (m_stock || width() <= 0 || height() <= 0 || (!faceShows && !dropShows())) {
        delete old;
        return nullptr;
    }
    QQuickWindow *shown = window();
    const qreal dpr = shown->effectiveDevicePixelRatio();
    Shape shape;
    shape.rect = QRectF(0, 0, width(), height()).toAlignedRect();
    shape.radius = wholeRadius(shape.rect, m_radius);
    shape.fill = m_color;
    if (borderShows()) {
        shape.pen = m_border.color();
        shape.penWidth = m_border.width();
    }
    std::optional<Shape> drop;
    if (dropShows()) {
        drop = Shape{};
        drop->rect = dropRect().toAlignedRect();
        drop->radius = wholeRadius(drop->rect, m_radius);
        drop->fill = m_dropColor;
    }

    auto *node = static_cast<RoundRectNode *>(old);
    if (!node)
        node = new RoundRectNode(shown);
    else if (node->shape == shape && node->faceShows == faceShows && node->drop == drop)
        return node;
    node->shape = shape;
    node->faceShows = faceShows;
    node->tile = faceShows && shape.radius > 0 ? cornerTile(shape, dpr) : QImage();
    node->drop = drop;
    node->dropTile = drop && drop->radius > 0 ? cornerTile(*drop, dpr) : QImage();
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}
