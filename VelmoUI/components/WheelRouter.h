#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// The mouse wheel of a window goes to the innermost scrollable thing under the pointer that can
// still move that way, and on to what holds it once it is at its end. Qt 6.4 gives a wheel over a
// text field or an inner list at its end to nothing, and its overlay eats a wheel over any popup
// outside a modal one (a file dialog or a picker's list opened from a sheet). Over nothing that can
// move, or outside a modal sheet, the window handles the wheel as before.
class WheelRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Any item of the window whose wheel is routed.
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)

public:
    explicit WheelRouter(QObject *parent = nullptr);
    ~WheelRouter() override;

    [[nodiscard]] QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);

Q_SIGNALS:
    void itemChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    // Where a phased scroll (a touchpad's) went, so that its end reaches the same item.
    QPointer<QQuickItem> m_scrolling;
};
