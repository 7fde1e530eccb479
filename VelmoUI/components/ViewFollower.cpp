#include "components/ViewFollower.h"

#include <QMetaMethod>

#include <algorithm>
#include <cmath>

namespace {

QMetaMethod slotNamed(const char *signature)
{
    const QMetaObject &meta = ViewFollower::staticMetaObject;
    return meta.method(meta.indexOfSlot(signature));
}

QMetaProperty propertyNamed(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    return meta->property(meta->indexOfProperty(name));
}

} // namespace

ViewFollower::ViewFollower(QObject *parent)
    : QObject(parent)
{
}

void ViewFollower::setArea(QQuickItem *area)
{
    if (m_area == area)
        return;
    m_area = area;
    track();
    Q_EMIT areaChanged();
}

void ViewFollower::setScroller(QQuickItem *scroller)
{
    if (m_scroller == scroller)
        return;
    m_scroller = scroller;
    track();
    Q_EMIT scrollerChanged();
}

void ViewFollower::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    track();
    Q_EMIT viewChanged();
}

void ViewFollower::track()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_tracked))
        disconnect(connection);
    m_tracked.clear();
    m_contentY = {};
    m_originY = {};
    if (!m_area || !m_view)
        return;
    m_contentY = propertyNamed(m_view, "contentY");
    m_originY = propertyNamed(m_view, "originY");
    if (!m_contentY.isValid() || !m_originY.isValid())
        return;
    // The area's place in the scroller moves with every item between them, the scroller's content
    // (its scrolling) among them.
    if (m_scroller) {
        for (QQuickItem *item = m_area; item && item != m_scroller; item = item->parentItem()) {
            m_tracked.append(connect(item, &QQuickItem::xChanged, this, &ViewFollower::areaMoved));
            m_tracked.append(connect(item, &QQuickItem::yChanged, this, &ViewFollower::areaMoved));
        }
    }
    const QMetaMethod follows = slotNamed("follow()");
    m_tracked.append(connect(m_view, m_contentY.notifySignal(), this, follows));
    m_tracked.append(connect(m_view, m_originY.notifySignal(), this, follows));
    const QMetaProperty count = propertyNamed(m_view, "count");
    if (count.hasNotifySignal())
        m_tracked.append(connect(m_view, count.notifySignal(), this, follows));
    areaMoved();
}

QPointF ViewFollower::areaInView() const
{
    return m_scroller ? m_area->mapToItem(m_scroller, QPointF()) : QPointF();
}

qreal ViewFollower::contentY() const
{
    return m_contentY.read(m_view).toReal();
}

void ViewFollower::setContentY(qreal y)
{
    m_contentY.write(m_view, y);
}

qreal ViewFollower::target() const
{
    return m_originY.read(m_view).toReal() + m_scrolledPast;
}

void ViewFollower::areaMoved()
{
    if (!m_area || !m_view || !m_contentY.isValid())
        return;
    const QPointF at = areaInView();
    m_view->setPosition({at.x(), std::max<qreal>(0, at.y())});
    m_scrolledPast = std::max<qreal>(0, -at.y());
    follow();
}

void ViewFollower::follow()
{
    if (!m_area || !m_view || !m_contentY.isValid())
        return;
    const qreal by = std::abs(contentY() - target());
    if (by <= 0.01)
        return;
    if (by > m_view->height() || m_corrections >= 4) {
        placeLater();
        return;
    }
    if (m_corrections++ == 0)
        QMetaObject::invokeMethod(this, [this] { m_corrections = 0; }, Qt::QueuedConnection);
    setContentY(target());
}

void ViewFollower::placeLater()
{
    if (m_placePending)
        return;
    m_placePending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_placePending = false;
        place();
    }, Qt::QueuedConnection);
}

void ViewFollower::place()
{
    if (!m_area || !m_view || !m_contentY.isValid())
        return;
    // Not for a page that has left the view, waiting to be destroyed.
    if (m_scroller && areaInView().x() + m_area->width() <= 0)
        return;
    if (std::abs(contentY() - target()) > 0.01)
        setContentY(target());
}
