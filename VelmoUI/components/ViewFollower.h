#pragma once

#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps a list view that shows a long area of a scrolled page over the part of that area the
// page's scroller shows. The view is a child of the scroller, so a frame of scrolling moves its rows
// once; its content follows the part of the area scrolled past in the same pass that moved the
// page, so the rows keep their place on the page in every frame drawn.
//
// A jump of more than the view's height waits for the next turn of the event loop, as do the
// corrections past a few in one turn: a view whose rows were all let go makes its first ones where
// it stands before it can jump, and a pass that keeps moving the view's estimate ends.
class ViewFollower : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item that stands for the whole list on the page, as tall as the view's content.
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged)
    // The page's scroller, which holds `view`; without one the view shows the list from its start.
    Q_PROPERTY(QQuickItem *scroller READ scroller WRITE setScroller NOTIFY scrollerChanged)
    // The list view placed and scrolled.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit ViewFollower(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);
    [[nodiscard]] QQuickItem *scroller() const { return m_scroller; }
    void setScroller(QQuickItem *scroller);
    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

Q_SIGNALS:
    void areaChanged();
    void scrollerChanged();
    void viewChanged();

private Q_SLOTS:
    // The area moved in the scroller's viewport: the view's place and content follow.
    void areaMoved();
    // The view's content or its origin moved, or its rows changed: its content goes back to where
    // the area is scrolled to.
    void follow();

private:
    void track();
    [[nodiscard]] QPointF areaInView() const;
    [[nodiscard]] qreal target() const;
    [[nodiscard]] qreal contentY() const;
    void setContentY(qreal y);
    void placeLater();
    void place();

    QPointer<QQuickItem> m_area;
    QPointer<QQuickItem> m_scroller;
    QPointer<QQuickItem> m_view;
    QList<QMetaObject::Connection> m_tracked;
    QMetaProperty m_contentY;
    QMetaProperty m_originY;
    // How far the page has scrolled past the area's top: the part of the list above the view.
    qreal m_scrolledPast = 0;
    int m_corrections = 0;
    bool m_placePending = false;
};
