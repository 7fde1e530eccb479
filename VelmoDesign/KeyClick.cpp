#include "KeyClick.h"

#include "KeyboardFocus.h"

#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

QQuickItem *stopNamed(QQuickItem *under, const QString &name)
{
    for (QQuickItem *child : under->childItems()) {
        if (child->objectName() == name && child->isVisible() && child->isEnabled() && child->activeFocusOnTab())
            return child;
        if (QQuickItem *found = stopNamed(child, name))
            return found;
    }
    return nullptr;
}

// What the press changed took the focus to no control (a scope around what it rebuilt), in the
// sheet or popup of the pressed item (none opened): the pressed item has it again, or, where a
// list made its items again, the new one of its name.
void keepFocus(QQuickWindow *window, QQuickItem *pressed, QQuickItem *popup, const QString &name)
{
    QQuickItem *now = window->activeFocusItem();
    if (KeyboardFocus::takesKeyboardFocus(now) || KeyboardFocus::popupOf(now) != popup)
        return;
    QQuickItem *again = pressed && pressed->window() == window && pressed->isVisible() && pressed->activeFocusOnTab()
                            ? pressed
                            : (name.isEmpty() ? nullptr : stopNamed(popup ? popup : window->contentItem(), name));
    if (again)
        again->forceActiveFocus(Qt::TabFocusReason);
}

} // namespace

KeyClick::KeyClick(QObject *parent)
    : QObject(parent)
{
    if (parent)
        parent->installEventFilter(this);
}

KeyClick *KeyClick::qmlAttachedProperties(QObject *object)
{
    return new KeyClick(object);
}

bool KeyClick::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    const bool presses = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto *item = qobject_cast<QQuickItem *>(watched);
    // A key that a field or a control inside the item left unanswered goes up to it: not ours.
    if (!presses || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !item || !item->isEnabled()
        || !item->window() || item->window()->activeFocusItem() != item)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        const QPointer<QQuickWindow> window = item->window();
        const QPointer<QQuickItem> pressed = item;
        const QPointer<QQuickItem> popup = KeyboardFocus::popupOf(item);
        const bool inPopup = popup;
        const QString name = item->objectName();
        QMetaObject::invokeMethod(
            window,
            [window, pressed, popup, inPopup, name] {
                if (window && popup.isNull() != inPopup)
                    keepFocus(window, pressed, popup, name);
            },
            Qt::QueuedConnection);
        // The handler may take the item away: nothing of it is touched after.
        Q_EMIT clicked();
    }
    return true;
}
