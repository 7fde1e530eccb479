#include "KeyboardFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>

namespace {

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool movesFocus(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

bool hasRadius(const QObject *object)
{
    return object && object->metaObject()->indexOfProperty("radius") >= 0;
}

bool covers(const QQuickItem *inner, const QQuickItem *outer)
{
    return std::abs(inner->width() - outer->width()) < 1.5 && std::abs(inner->height() - outer->height()) < 1.5;
}

// The item whose `radius` rounds what the user sees of `item`: the item itself, its background or
// the shape that fills it (a sticker, a capsule).
QQuickItem *shapeOf(QQuickItem *item)
{
    if (hasRadius(item))
        return item;
    if (auto *background = qvariant_cast<QQuickItem *>(item->property("background"))) {
        if (hasRadius(background))
            return background;
        for (QQuickItem *child : background->childItems()) {
            if (hasRadius(child) && covers(child, background))
                return child;
        }
    }
    for (QQuickItem *child : item->childItems()) {
        if (hasRadius(child) && covers(child, item))
            return child;
    }
    return nullptr;
}

// What wears the ring of `item`: the item, but for a text area that fills the scroller it scrolls
// in (a field whose text scrolls inside its box). Such a text area is taller than what shows of it,
// so the ring goes round the box (the shape that holds the scroller, else the scroller itself).
QQuickItem *ringHolder(QQuickItem *item)
{
    QQuickItem *content = item && item->inherits("QQuickTextEdit") ? item->parentItem() : nullptr;
    QQuickItem *scroller = content ? content->parentItem() : nullptr;
    if (!scroller || !scroller->inherits("QQuickFlickable")
        || qvariant_cast<QQuickItem *>(scroller->property("contentItem")) != content
        || std::abs(item->width() - scroller->width()) > 1.5)
        return item;
    QQuickItem *box = scroller->parentItem();
    return box && hasRadius(box) && covers(scroller, box) ? box : scroller;
}

// Whether a ring drawn just outside `item` by `outset` would be cut: by the item's own clip, by a
// clipping item around it, or by the edges of a list or menu that it fills.
bool ringWouldBeCut(QQuickItem *item, qreal outset)
{
    if (item->clip() || item->inherits("QQuickMenuItem") || item->inherits("QQuickItemDelegate"))
        return true;
    const QRectF ring(-outset, -outset, item->width() + 2 * outset, item->height() + 2 * outset);
    for (QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
        if (holder->clip() && !QRectF(0, 0, holder->width(), holder->height()).contains(item->mapRectToItem(holder, ring)))
            return true;
    }
    return false;
}

// Scrolls every flickable around `item` so that the item and its ring are in view.
void bringIntoView(QQuickItem *item)
{
    constexpr qreal margin = 12;
    for (QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
        if (!holder->inherits("QQuickFlickable"))
            continue;
        auto *content = qvariant_cast<QQuickItem *>(holder->property("contentItem"));
        if (!content)
            continue;
        const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const auto follow = [&](const char *position, const char *origin, const char *extent, qreal viewport,
                                qreal start, qreal length) {
            const qreal contentExtent = holder->property(extent).toReal();
            if (contentExtent <= viewport + 0.5)
                return;
            const qreal at = holder->property(position).toReal();
            qreal wanted = at;
            if (length + 2 * margin > viewport || start - margin < at)
                wanted = start - margin;
            else if (start + length + margin > at + viewport)
                wanted = start + length + margin - viewport;
            const qreal first = holder->property(origin).toReal();
            wanted = std::clamp(wanted, first, first + contentExtent - viewport);
            if (std::abs(wanted - at) > 0.5)
                holder->setProperty(position, wanted);
        };
        follow("contentY", "originY", "contentHeight", holder->height(), rect.y(), rect.height());
        follow("contentX", "originX", "contentWidth", holder->width(), rect.x(), rect.width());
    }
}

// A focused button pressed by Return, as Space presses it.
void press(QQuickItem *button)
{
    if (button->metaObject()->indexOfMethod("click()") >= 0) {
        QMetaObject::invokeMethod(button, "click");
        return;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &up);
}

} // namespace

KeyboardFocus::KeyboardFocus(QObject *parent)
    : QObject(parent)
{
}

KeyboardFocus::~KeyboardFocus()
{
    if (m_window)
        QCoreApplication::instance()->removeEventFilter(this);
    delete m_ring;
}

void KeyboardFocus::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_opened.clear();
    ring(nullptr);
    if (m_window) {
        // On the application, so that it sees the window's input before the window's own filters
        // do (a popup's overlay takes the presses meant for the popup).
        QCoreApplication::instance()->installEventFilter(this);
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &KeyboardFocus::focusMoved);
        m_focus = m_window->activeFocusItem();
    }
    Q_EMIT windowChanged();
}

QQuickItem *KeyboardFocus::popupOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return item;
    }
    return nullptr;
}

bool KeyboardFocus::takesKeyboardFocus(const QQuickItem *item)
{
    if (!item || item->inherits("QQuickPopupItem") || item->inherits("QQuickOverlay")
        || item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout"))
        return false;
    if (item->window() && item == item->window()->contentItem())
        return false;
    return item->activeFocusOnTab() || item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
           || item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox");
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (isModifier(key->key()))
            break;
        m_keyboard = true;
        QQuickItem *focused = m_window->activeFocusItem();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focused
            && focused->inherits("QQuickAbstractButton") && focused->isEnabled()) {
            if (!key->isAutoRepeat())
                press(focused);
            return true;
        }
        // A key that moves focus shows where it is, even where it had nowhere else to go.
        if (movesFocus(key->key())) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QQuickItem *now = m_window ? m_window->activeFocusItem() : nullptr;
                    if (m_keyboard && now != m_ringed && takesKeyboardFocus(now)) {
                        bringIntoView(ringHolder(now));
                        ring(now);
                    }
                },
                Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_keyboard = false;
        ring(nullptr);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocus::focusMoved()
{
    if (!m_window)
        return;
    QQuickItem *item = m_window->activeFocusItem();
    QQuickItem *popup = popupOf(item);
    QQuickItem *left = popupOf(m_focus);
    // Focus went into a popup from outside it: remember where it was.
    if (popup && left != popup
        && std::none_of(m_opened.cbegin(), m_opened.cend(), [popup](const Opened &o) { return o.popup == popup; }))
        m_opened.append({popup, m_focus});
    m_focus = item;
    if (m_keyboard && takesKeyboardFocus(item)) {
        bringIntoView(ringHolder(item));
        ring(item);
    } else {
        ring(nullptr);
    }
    // A popup that closed left focus to no control of its own choosing: give it back, once Qt is
    // done moving it. A popup that closes drops its focus while it still shows.
    if (!takesKeyboardFocus(item) && !m_restorePending
        && std::any_of(m_opened.cbegin(), m_opened.cend(),
                       [left](const Opened &o) { return !o.popup || !o.popup->isVisible() || o.popup == left; })) {
        m_restorePending = true;
        QMetaObject::invokeMethod(this, &KeyboardFocus::restoreAfterPopup, Qt::QueuedConnection);
    }
}

void KeyboardFocus::restoreAfterPopup()
{
    m_restorePending = false;
    if (!m_window)
        return;
    const auto usable = [this](QQuickItem *item) {
        if (!item || item->window() != m_window || !item->isVisible() || !item->isEnabled())
            return false;
        QQuickItem *popup = popupOf(item);
        return !popup || popup->isVisible();
    };
    QList<QPointer<QQuickItem>> candidates;
    for (qsizetype i = m_opened.size() - 1; i >= 0; --i) {
        if (!m_opened.at(i).popup || !m_opened.at(i).popup->isVisible())
            candidates.append(m_opened.takeAt(i).before);
    }
    // Something took focus meanwhile: it stays there.
    if (takesKeyboardFocus(m_window->activeFocusItem()))
        return;
    for (const QPointer<QQuickItem> &candidate : std::as_const(candidates)) {
        if (usable(candidate)) {
            candidate->forceActiveFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

void KeyboardFocus::ring(QQuickItem *item)
{
    if (item == m_ringed && (item || !m_ring || !m_ring->parentItem()))
        return;
    m_ringed = item;
    if (QQuickItem *shown = item ? ringItem() : m_ring.data()) {
        QQuickItem *holder = ringHolder(item);
        if (holder) {
            const qreal outset = shown->property("outset").toReal();
            shown->setProperty("inside", ringWouldBeCut(holder, outset));
            shown->setProperty("shape", QVariant::fromValue(shapeOf(holder)));
        }
        shown->setParentItem(holder);
        shown->setVisible(item != nullptr);
    }
    Q_EMIT ringedChanged();
}

QQuickItem *KeyboardFocus::ringItem()
{
    if (m_ring)
        return m_ring;
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Design/KeyboardFocusRing.qml")));
    QObject *made = component.create();
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        qWarning() << "The focus ring did not load:" << component.errors();
        delete made;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    m_ring = item;
    return item;
}
