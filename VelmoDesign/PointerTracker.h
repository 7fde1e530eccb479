#pragma once

#include <QObject>
#include <QPointF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The last position of the mouse pointer over the window, in the window's coordinates; the mascots
// that follow the pointer read it. One per window, fed by a `TrackPointer` around the content.
class PointerTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A point, or undefined until the pointer first moves over the window.
    Q_PROPERTY(QVariant location READ locationValue NOTIFY locationChanged)

public:
    explicit PointerTracker(QObject *parent = nullptr);

    [[nodiscard]] std::optional<QPointF> location() const { return m_location; }
    // An equal location is stored silently.
    void setLocation(std::optional<QPointF> location);

    [[nodiscard]] QVariant locationValue() const;

Q_SIGNALS:
    void locationChanged();

private:
    std::optional<QPointF> m_location;
};
