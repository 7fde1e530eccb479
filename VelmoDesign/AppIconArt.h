#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The application icon's artwork at its 1024-point master size: the still mascot in the standard
// palette on a dark rounded tile with a soft shadow. Transparent around the tile.
class AppIconArt : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int side = 1024;

    explicit AppIconArt(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // Paints the artwork in a side × side frame at the painter's origin.
    static void draw(QPainter &painter);
    // The artwork at `pixels` square.
    [[nodiscard]] static QImage render(int pixels = side);
};
