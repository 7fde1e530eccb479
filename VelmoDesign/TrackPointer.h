#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class PointerTracker;

// Hands `tracker` to every mascot inside it and feeds it the pointer's position while the pointer
// moves over this item, whatever item lies under the pointer. Leaving keeps the last position.
// It watches its own area, so it is sized to the content it wraps (usually `anchors.fill: parent`).
class TrackPointer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PointerTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)

public:
    explicit TrackPointer(QQuickItem *parent = nullptr);

    [[nodiscard]] PointerTracker *tracker() const { return m_tracker; }
    void setTracker(PointerTracker *tracker);

    // The nearest TrackPointer around `item`; none outside any.
    [[nodiscard]] static TrackPointer *around(const QQuickItem *item);

Q_SIGNALS:
    void trackerChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<PointerTracker> m_tracker;
    QPointer<QQuickWindow> m_window;
};
