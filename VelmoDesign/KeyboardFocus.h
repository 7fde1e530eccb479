#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Where the keyboard is, in one window, as desktop toolkits show it. The item that took focus
// from the keyboard (Tab, Shift+Tab, the arrows, a popup closed by a key) wears the theme's focus
// ring, and is scrolled into view; one that took it from a click does not, and a click takes the
// ring away. Return presses a focused button as Space does. A popup that closes gives focus back
// to the item that had it when the popup took it (Qt 6.4 hands it to the window instead).
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // The item that wears the ring now; none while focus came from the pointer. A text area that
    // scrolls inside its box wears it round the box.
    Q_PROPERTY(QQuickItem *ringed READ ringed NOTIFY ringedChanged)

public:
    explicit KeyboardFocus(QObject *parent = nullptr);
    ~KeyboardFocus() override;

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    [[nodiscard]] QQuickItem *ringed() const { return m_ringed; }

    // Whether an item is one that shows keyboard focus: a control, a field or any item Tab stops at.
    [[nodiscard]] static bool takesKeyboardFocus(const QQuickItem *item);
    // The popup's own item that holds `item`, or none.
    [[nodiscard]] static QQuickItem *popupOf(QQuickItem *item);

Q_SIGNALS:
    void windowChanged();
    void ringedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved();
    void restoreAfterPopup();
    void ring(QQuickItem *item);
    [[nodiscard]] QQuickItem *ringItem();

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_focus;
    QPointer<QQuickItem> m_ringed;
    QPointer<QQuickItem> m_ring;
    // The last input was a key rather than the pointer.
    bool m_keyboard = false;
    // The popups that took focus, each with the item that had it before.
    struct Opened {
        QPointer<QQuickItem> popup;
        QPointer<QQuickItem> before;
    };
    QList<Opened> m_opened;
    bool m_restorePending = false;
};
