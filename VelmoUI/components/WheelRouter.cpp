#include "components/WheelRouter.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The topmost item drawn at that point, below `item`: children in paint order (by z, then in order),
// a clipping item only inside its bounds, hidden and transparent ones not at all.
QQuickItem *topItemAt(QQuickItem *item, QPointF scenePosition)
{
    if (!item->isVisible() || item->opacity() <= 0.001)
        return nullptr;
    const QPointF local = item->mapFromScene(scenePosition);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QQuickItem *hit = topItemAt(*it, scenePosition))
            return hit;
    }
    // The overlay spans the window to hold the popups; it is no surface of its own.
    if (item->inherits("QQuickOverlay"))
        return nullptr;
    return item->contains(local) ? item : nullptr;
}

bool canMove(const QQuickItem *flickable, QPoint delta)
{
    if (!flickable->isEnabled() || !flickable->property("interactive").toBool())
        return false;
    // A positive delta moves the content towards its beginning.
    const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
    const int step = vertical ? delta.y() : delta.x();
    if (step == 0)
        return false;
    const char *edge = vertical ? (step > 0 ? "atYBeginning" : "atYEnd") : (step > 0 ? "atXBeginning" : "atXEnd");
    return !flickable->property(edge).toBool();
}

QPoint deltaOf(const QWheelEvent &wheel)
{
    return wheel.pixelDelta().isNull() ? wheel.angleDelta() : wheel.pixelDelta();
}

// Whether `flickable` is the one that the scroll bar `bar` moves: the bar is attached to it.
bool isMovedBy(QQuickItem *flickable, const QQuickItem *bar)
{
    // The object attached to a flickable for `ScrollBar.vertical` and `.horizontal` is its child.
    for (const QObject *child : flickable->children()) {
        if (child->inherits("QQuickScrollBarAttached")
            && (qvariant_cast<QQuickItem *>(child->property("vertical")) == bar
                || qvariant_cast<QQuickItem *>(child->property("horizontal")) == bar))
            return true;
    }
    return false;
}

QQuickItem *flickableMovedBy(QQuickItem *within, const QQuickItem *bar)
{
    if (within->inherits("QQuickFlickable") && isMovedBy(within, bar))
        return within;
    for (QQuickItem *child : within->childItems()) {
        if (QQuickItem *found = flickableMovedBy(child, bar))
            return found;
    }
    return nullptr;
}

// The flickable a scroll bar moves, which often stands beside it rather than around it: looked
// for in what holds the bar, nearest first.
QQuickItem *flickableOfBar(QQuickItem *bar)
{
    for (QQuickItem *holder = bar->parentItem(); holder; holder = holder->parentItem()) {
        if (QQuickItem *found = flickableMovedBy(holder, bar))
            return found;
        if (holder->inherits("QQuickPopupItem") || holder->inherits("QQuickOverlay"))
            break;
    }
    return nullptr;
}

// The outermost shown flickable inside a popup that can move that way: a sheet's body.
QQuickItem *bodyOfPopup(QQuickItem *popup, QPoint delta)
{
    QList<QQuickItem *> level{popup};
    while (!level.isEmpty()) {
        QList<QQuickItem *> next;
        for (QQuickItem *item : std::as_const(level)) {
            if (!item->isVisible())
                continue;
            if (item != popup && item->inherits("QQuickFlickable") && canMove(item, delta))
                return item;
            next.append(item->childItems());
        }
        level = next;
    }
    return nullptr;
}

// The scrollable item that takes a wheel at that point of the window, or none.
QQuickItem *targetAt(QQuickWindow *window, QPointF scenePosition, QPoint delta)
{
    if (!window)
        return nullptr;
    for (QQuickItem *item = topItemAt(window->contentItem(), scenePosition); item; item = item->parentItem()) {
        // A popup's content ends at the overlay: what lies under the popup is not what holds it.
        if (item->inherits("QQuickOverlay"))
            return nullptr;
        // Over a popup's margin or header, the wheel moves its body; beside it (what catches a
        // click outside a modal popup reaches over the window), the window has it as before.
        if (item->inherits("QQuickPopupItem"))
            return item->contains(item->mapFromScene(scenePosition)) ? bodyOfPopup(item, delta) : nullptr;
        if (item->inherits("QQuickFlickable") && canMove(item, delta))
            return item;
        // Over a scroll bar, the wheel moves what the bar moves, then what holds that.
        if (item->inherits("QQuickScrollBar")) {
            if (QQuickItem *moved = flickableOfBar(item)) {
                for (QQuickItem *outer = moved; outer; outer = outer->parentItem()) {
                    if (outer->inherits("QQuickOverlay"))
                        return nullptr;
                    if (outer->inherits("QQuickFlickable") && canMove(outer, delta))
                        return outer;
                }
                return nullptr;
            }
        }
    }
    return nullptr;
}

// The wheel sent straight to an item, at the same place in it.
void deliver(QQuickItem *target, const QWheelEvent &wheel)
{
    const QPointF local = target->mapFromScene(wheel.position());
    QWheelEvent forTarget(local, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                          wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
    // A flickable's scrolling speed comes from the time between notches.
    forTarget.setTimestamp(wheel.timestamp());
    QCoreApplication::sendEvent(target, &forTarget);
}

} // namespace

WheelRouter::WheelRouter(QObject *parent)
    : QObject(parent)
{
}

WheelRouter::~WheelRouter()
{
    if (m_window)
        QCoreApplication::instance()->removeEventFilter(this);
}

void WheelRouter::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (m_item)
        connect(m_item, &QQuickItem::windowChanged, this, &WheelRouter::follow);
    follow();
    Q_EMIT itemChanged();
}

void WheelRouter::follow()
{
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    if (window == m_window)
        return;
    // On the application, so that it sees the window's wheel before the window's own filters do
    // (the overlay's among them).
    if (m_window)
        QCoreApplication::instance()->removeEventFilter(this);
    m_window = window;
    if (m_window)
        QCoreApplication::instance()->installEventFilter(this);
}

bool WheelRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_window)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<const QWheelEvent *>(event);
    QQuickItem *target = nullptr;
    if (wheel->phase() == Qt::ScrollEnd || wheel->phase() == Qt::ScrollMomentum)
        target = m_scrolling;
    if (!target)
        target = targetAt(m_window, wheel->position(), deltaOf(*wheel));
    m_scrolling = wheel->phase() == Qt::NoScrollPhase || wheel->phase() == Qt::ScrollEnd ? nullptr : target;
    if (!target)
        return QObject::eventFilter(watched, event);
    deliver(target, *wheel);
    return true;
}
