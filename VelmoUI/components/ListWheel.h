#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// The mouse wheel for a picker's open list over a modal sheet. Qt 6.4's overlay eats a wheel event
// over any popup outside a modal one, so the list that a picker inside a sheet opens never
// scrolls. While `active`, a wheel event over `list` goes to it straight from the window, before
// the overlay sees it.
class ListWheel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)

public:
    explicit ListWheel(QObject *parent = nullptr);
    ~ListWheel() override;

    [[nodiscard]] QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();

    QPointer<QQuickItem> m_list;
    QPointer<QQuickWindow> m_window;
    bool m_active = false;
};
