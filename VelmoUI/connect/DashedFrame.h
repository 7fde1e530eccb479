/*
 * Paints a dashed rounded outline, taking the pixels of an identical frame from a shared image
 * cache where it can. A setter that changes a value emits appearanceChanged and asks for a
 * repaint. updatePaintNode puts that repaint off while the item is hidden, and itemChange asks
 * again once it shows.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle outlined with a dashed line drawn inside its bounds, over an optional fill.
// Frames alike are painted once and copied.
class DashedFrame : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)
    // Lengths in points, not in line widths.
    Q_PROPERTY(qreal dash READ dash WRITE setDash NOTIFY appearanceChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY appearanceChanged)

public:
    explicit DashedFrame(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    [[nodiscard]] qreal dash() const { return m_dash; }
    void setDash(qreal dash);
    [[nodiscard]] qreal gap() const { return m_gap; }
    void setGap(qreal gap);

Q_SIGNALS:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Its body is in the .cpp, so it can be used only there.
    template<typename T>
    void change(T &field, const T &value);
    // Must depend on nothing but the size and the six fields in paint's cache key: a new field
    // that alters the drawing has to join the key, or a frame would copy another's pixels.
    void paintFrame(QPainter *painter) const;

    QColor m_color = Qt::black;
    QColor m_fill = Qt::transparent;
    qreal m_radius = 8;
    // At zero or below no outline is drawn, which also keeps paintFrame from dividing by zero.
    qreal m_lineWidth = 1;
    qreal m_dash = 4;
    qreal m_gap = 3;
    // Skipped while hidden.
    bool m_paintWhenShown = false;
};
