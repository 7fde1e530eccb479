/*
 * Paints the window's dot grid again over the extent of a view's rows, as one opaque render node
 * that leaves out what the rows' opaque faces hide. setView and watchRows tie changes of the view
 * and its rows to update(), and grid() finds the grid whose pictures are copied. updatePaintNode
 * then gathers area, holes and pictures into a Backdrop, which BackdropNode::render paints with
 * the software renderer's QPainter. On another graphics backend, or at a fractional pixel ratio or
 * grid position, there is no node and the item draws nothing.
 */
#include "shell/GridBackdrop.h"

#include "shell/DotGrid.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QQuickWindow>
#include <QRegion>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace {

// What the backdrop draws, in its own coordinates, and the grid's pictures to draw it from.
struct Backdrop
{
    QRect area;
    QList<QRect> holes;
    QImage band;
    QImage rest;
    qreal bandHeight = 0;
    int fullBands = 0;
    // The grid's top left corner in the window, in whole points.
    QPoint gridOrigin;
    int ratio = 1;

    // Pictures are compared by cache key, not by pixels. bandHeight and fullBands are left out:
    // they follow from the ratio and the grid's height, and a new height has the pictures made
    // again under new keys.
    bool operator==(const Backdrop &other) const
    {
        return area == other.area && holes == other.holes && band.cacheKey() == other.band.cacheKey()
               && rest.cacheKey() == other.rest.cacheKey() && gridOrigin == other.gridOrigin && ratio == other.ratio;
    }
};

class BackdropNode final : public QSGRenderNode
{
public:
    explicit BackdropNode(QQuickWindow *window) : m_window(window) {}

    Backdrop backdrop;

    [[nodiscard]] RenderingFlags flags() const override
    {
        // Opaque lets the renderer skip what lies below the area, yet render leaves the holes
        // unpainted: a hole must lie wholly under an opaque row face, or stale pixels could show
        // there.
        return RenderingFlags(BoundedRectRendering | OpaqueRendering);
    }
    [[nodiscard]] QRectF rect() const override { return backdrop.area; }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        const QRegion *clip = state->clipRegion();
        const QTransform transform = matrix()->toTransform();
        // Faded or turned, the renderer draws the grid below as well: nothing to add to it.
        if (!painter || !clip || clip->isEmpty() || inheritedOpacity() < 1 || transform.isRotating())
            return;
        // In the window's whole points, where the grid's pictures lie: all the area may cover, less
        // the whole points inside each hole (a point inside the rows' faces already).
        QRegion shown(transform.mapRect(QRectF(backdrop.area)).toAlignedRect());
        for (const QRect &hole : backdrop.holes) {
            // Rounded inwards, with the last point inclusive as QRect counts it: a hole from 10.3
            // to 50.6 leaves out points 11 to 49. One with no whole point inside comes out invalid
            // and is skipped.
            const QRectF placed = transform.mapRect(QRectF(hole));
            const QRect inside(QPoint(int(std::ceil(placed.left())), int(std::ceil(placed.top()))),
                               QPoint(int(std::floor(placed.right())) - 1, int(std::floor(placed.bottom())) - 1));
            if (inside.isValid())
                shown -= inside;
        }
        shown &= clip->boundingRect();
        painter->setClipRegion(*clip, Qt::ReplaceClip);
        // The parts are in window points already, so the node's transform must not apply a second
        // time.
        painter->setTransform(QTransform());
        painter->setOpacity(1);
        for (const QRect &part : shown)
            paintGrid(*painter, part);
    }

private:
    // The grid's pixels of `part` (window points), copied from its band or its rest.
    void paintGrid(QPainter &painter, const QRect &part) const
    {
        const int r = backdrop.ratio;
        const int bandHeight = int(backdrop.bandHeight);
        const int bandsEnd = backdrop.fullBands * bandHeight;
        const QRect local = part.translated(-backdrop.gridOrigin);
        // A step ends at the band's edge or the part's, whichever comes first, so a copy stays
        // within one band. With bands of 78 points at ratio 1, a part covering rows 70 to 89 takes
        // 8 rows from the band's row 70, then 12 from its row 0. From bandsEnd down, the rest
        // picture serves in one step.
        for (int y = local.top(); y <= local.bottom();) {
            const QImage *picture = &backdrop.rest;
            int top = bandsEnd;
            int end = local.bottom() + 1;
            if (y < bandsEnd && bandHeight > 0) {
                picture = &backdrop.band;
                top = y / bandHeight * bandHeight;
                end = std::min(end, top + bandHeight);
            }
            const QRect target(part.left(), y + backdrop.gridOrigin.y(), part.width(), end - y);
            const QRectF source(local.left() * r, (y - top) * r, part.width() * r, (end - y) * r);
            painter.drawImage(QRectF(target), *picture, source);
            y = end;
        }
    }

    QQuickWindow *m_window;
};

} // namespace

GridBackdrop::GridBackdrop(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

namespace {

// Connects each of `names` that `object` has, a notifying signal or a property's, to the item's update.
void updateOn(QObject *object, QQuickItem *item, std::initializer_list<const char *> names,
              QList<QMetaObject::Connection> *kept = nullptr)
{
    const QMetaObject *meta = object->metaObject();
    const QMetaMethod update = item->metaObject()->method(item->metaObject()->indexOfSlot("update()"));
    // A name is tried as a signal without arguments, then as a property with a notify signal. One
    // that gives neither is passed over, so a row need not have opaqueFace, cornerRadius or
    // shadow.
    for (const char *name : names) {
        QMetaMethod signal;
        if (const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(
                (QByteArray(name) + "()").constData())); index >= 0)
            signal = meta->method(index);
        else if (const int property = meta->indexOfProperty(name); property >= 0)
            signal = meta->property(property).notifySignal();
        if (!signal.isValid())
            continue;
        const QMetaObject::Connection connection = QObject::connect(object, signal, item, update);
        if (kept)
            *kept << connection;
    }
}

} // namespace

void GridBackdrop::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_viewConnections))
        disconnect(connection);
    m_viewConnections.clear();
    m_view = view;
    if (m_view) {
        updateOn(m_view, this,
                 {"contentYChanged", "contentXChanged", "opacityChanged", "visibleChanged", "xChanged", "yChanged",
                  "widthChanged", "heightChanged"},
                 &m_viewConnections);
        // Null for a view without such a property: no rows are watched then, and updatePaintNode
        // makes no node.
        m_content = m_view->property("contentItem").value<QQuickItem *>();
        if (m_content) {
            m_viewConnections << connect(m_content, &QQuickItem::childrenChanged, this, &GridBackdrop::watchRows);
            updateOn(m_content, this, {"opacityChanged", "xChanged", "yChanged"}, &m_viewConnections);
        }
        watchRows();
    }
    update();
    Q_EMIT viewChanged();
}

void GridBackdrop::watchRows()
{
    update();
    if (!m_content)
        return;
    for (QQuickItem *row : m_content->childItems()) {
        // This runs again whenever the children change; connecting a known row twice would
        // multiply its update calls.
        if (m_watched.contains(row))
            continue;
        m_watched.insert(row);
        // An address left in the set would make a new row allocated there look watched already.
        connect(row, &QObject::destroyed, this, [this, row] { m_watched.remove(row); });
        updateOn(row, this,
                 {"xChanged", "yChanged", "widthChanged", "heightChanged", "visibleChanged", "opacityChanged",
                  "rotationChanged", "scaleChanged", "opaqueFace", "cornerRadius", "shadow"});
    }
}

DotGrid *GridBackdrop::grid()
{
    if (m_grid && m_grid->window() != window())
        m_grid = nullptr;
    if (m_grid || !window())
        return m_grid;
    // The window's own grid, the first in its items' tree, looked for once.
    QList<QQuickItem *> items{window()->contentItem()};
    // Breadth first: children go to the back of the list, so a grid nearer the root wins over a
    // deeper one.
    while (!items.isEmpty() && !m_grid) {
        QQuickItem *item = items.takeFirst();
        m_grid = qobject_cast<DotGrid *>(item);
        items << item->childItems();
    }
    if (m_grid) {
        // Kept apart from the plain updates of view and rows: scrolling reuses the cached
        // pictures, and a change of the grid itself has them rendered again.
        const auto stale = [this] {
            m_gridStale = true;
            update();
        };
        connect(m_grid, &DotGrid::appearanceChanged, this, stale);
        connect(m_grid, &QQuickItem::widthChanged, this, stale);
        connect(m_grid, &QQuickItem::heightChanged, this, stale);
        connect(m_grid, &QQuickItem::visibleChanged, this, stale);
    }
    return m_grid;
}

QSGNode *GridBackdrop::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<BackdropNode *>(old);
    QQuickWindow *shown = window();
    DotGrid *dots = grid();
    const qreal ratio = shown ? shown->effectiveDevicePixelRatio() : 1;
    // The software backend is required because render needs its QPainter, and a whole ratio
    // because paintGrid counts the pictures' pixels in integers.
    const bool usable = shown && dots && dots->isVisible() && m_view && m_view->isVisible()
                        && shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                        && ratio == std::floor(ratio) && ratio >= 1;
    QQuickItem *content = usable ? m_content.data() : nullptr;
    if (!content) {
        delete node;
        return nullptr;
    }

    // The grid's pictures lie in whole points of the window.
    const QPointF origin = dots->mapToScene(QPointF());
    // A grid at 12.5 would round to 13, and its copy would lie half a point beside the real dots.
    if (origin != QPointF(origin.toPoint())) {
        delete node;
        return nullptr;
    }
    Backdrop backdrop;
    backdrop.ratio = int(ratio);
    backdrop.gridOrigin = origin.toPoint();
    if (m_gridStale || m_band.devicePixelRatio() != ratio || m_rest.devicePixelRatio() != ratio) {
        m_band = dots->bandImage(ratio);
        m_rest = dots->restImage(ratio);
        m_gridStale = false;
    }
    backdrop.band = m_band;
    backdrop.rest = m_rest;
    const DotGrid::Bands bands = dots->bands(ratio);
    backdrop.bandHeight = bands.bandHeight;
    backdrop.fullBands = bands.fullBands;

    // The rows' extent, their hard shadows included, and the middles of those that hide the grid.
    QRectF rows;
    const bool viewFaded = m_view->opacity() < 1 || content->opacity() < 1;
    for (QQuickItem *row : content->childItems()) {
        if (!row->isVisible() || row->width() <= 0 || row->height() <= 0)
            continue;
        const QRectF place = row->mapRectToItem(this, row->boundingRect());
        const qreal shadow = std::max(0.0, row->property("shadow").toReal());
        // The shadow reaches below the row only; a missing property reads as 0.
        rows |= place.adjusted(0, 0, 0, shadow);
        if (viewFaded || row->opacity() < 1 || row->rotation() != 0 || row->scale() != 1
            || !row->property("opaqueFace").toBool())
            continue;
        const qreal corner = row->property("cornerRadius").toReal();
        // The sides move in by the corner radius, since the grid shows through at rounded corners,
        // and every edge by one point more. A row from 10.4 to 310.4 with radius 8 gives left 20
        // and right 301, so the hole covers points 20 to 300.
        const int left = int(std::ceil(place.left() + corner)) + 1;
        const int right = int(std::floor(place.right() - corner)) - 1;
        const int top = int(std::ceil(place.top())) + 1;
        const int bottom = int(std::floor(place.bottom())) - 1;
        if (right > left && bottom > top)
            backdrop.holes << QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    // No more than the grid has pixels for.
    const QRectF gridPlace = mapRectFromScene(QRectF(origin, dots->size()));
    backdrop.area = rows.intersected(boundingRect()).intersected(gridPlace).toAlignedRect();
    if (backdrop.area.isEmpty()) {
        delete node;
        return nullptr;
    }
    // Returning the node unmarked when nothing differs spares a repaint; the pictures are shared
    // copies of the cached ones, so their keys match until they are rendered anew.
    if (!node)
        node = new BackdropNode(shown);
    else if (node->backdrop == backdrop)
        return node;
    node->backdrop = backdrop;
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}
