#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A picture handed over as a QImage, scaled to fit the item with its aspect ratio kept and centred.
// The scaled copy is made once per picture and size, not on every paint.
class FittedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    // Where the picture lands inside the item, for an outline drawn over it.
    Q_PROPERTY(QRectF paintedRect READ paintedRect NOTIFY paintedRectChanged)

public:
    explicit FittedImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] QRectF paintedRect() const;

Q_SIGNALS:
    void imageChanged();
    void paintedRectChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QImage m_image;
    QImage m_scaled;
};
