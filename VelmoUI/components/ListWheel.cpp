#include "components/ListWheel.h"

#include <QCoreApplication>
#include <QWheelEvent>

ListWheel::ListWheel(QObject *parent)
    : QObject(parent)
{
}

ListWheel::~ListWheel()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void ListWheel::setList(QQuickItem *list)
{
    if (list == m_list)
        return;
    m_list = list;
    watch();
    Q_EMIT changed();
}

void ListWheel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    watch();
    Q_EMIT changed();
}

void ListWheel::watch()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = m_active && m_list ? m_list->window() : nullptr;
    // Installed again each time the list opens, so that it runs before the overlay's filter.
    if (m_window)
        m_window->installEventFilter(this);
}

bool ListWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Wheel || !m_active || !m_list || !m_list->isVisible())
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPointF local = m_list->mapFromScene(wheel->position());
    if (!m_list->contains(local))
        return QObject::eventFilter(watched, event);
    QWheelEvent forList(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                        wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
    // The list's scrolling speed comes from the time between notches.
    forList.setTimestamp(wheel->timestamp());
    QCoreApplication::sendEvent(m_list, &forList);
    return true;
}
