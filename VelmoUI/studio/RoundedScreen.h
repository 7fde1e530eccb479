#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A screen picture filling the item with rounded corners (the item keeps the picture's proportions).
class RoundedScreen : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Width over height of the picture; 0 without one.
    Q_PROPERTY(double aspect READ aspect NOTIFY imageChanged)

public:
    explicit RoundedScreen(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);
    [[nodiscard]] double aspect() const;

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QImage m_image;
    QImage m_scaled;
    double m_radius = 10;
};
