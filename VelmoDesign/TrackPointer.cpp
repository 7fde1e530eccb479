#include "TrackPointer.h"

#include "PointerTracker.h"

#include <QMouseEvent>
#include <QQuickWindow>

TrackPointer::TrackPointer(QQuickItem *parent) : QQuickItem(parent) {}

void TrackPointer::setTracker(PointerTracker *tracker)
{
    if (tracker == m_tracker)
        return;
    m_tracker = tracker;
    Q_EMIT trackerChanged();
}

TrackPointer *TrackPointer::around(const QQuickItem *item)
{
    for (QQuickItem *at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        if (auto *around = qobject_cast<TrackPointer *>(at))
            return around;
    }
    return nullptr;
}

void TrackPointer::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        // The window sees every move, also those an item below the pointer takes for itself.
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = data.window;
        if (m_window)
            m_window->installEventFilter(this);
    }
    QQuickItem::itemChange(change, data);
}

bool TrackPointer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::MouseMove && m_tracker && isVisible()) {
        const QPointF scene = static_cast<QMouseEvent *>(event)->scenePosition();
        if (contains(mapFromScene(scene)))
            m_tracker->setLocation(scene);
    }
    return QQuickItem::eventFilter(watched, event);
}
