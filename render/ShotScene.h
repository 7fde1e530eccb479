#pragma once

#include "ShotBackdrop.h"
#include "ShotCaption.h"
#include "ShotDevice.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <optional>
#include <variant>

class QPainter;

// What one image draws, placed in its own coordinates (0, 0, W, H) and in drawing order: the layouts
// decide the places, the scene paints them. Tests read the places.
struct ShotScene {
    // A soft circle: the ellipse inscribed in `box`, blurred.
    struct Glow {
        QRectF box;
        double blur = 0; // standard deviation
        QColor color;
    };
    struct Device {
        ShotDevice device;
        QPointF centre; // of the device's outer box, after any offset
        double degrees = 0; // clockwise on screen
        std::optional<QTransform> turn; // a perspective turn about the centre, before placing
    };
    struct Caption {
        std::shared_ptr<const ShotCaptionContent> content;
        QPointF topLeft;
        [[nodiscard]] QRectF frame() const { return {topLeft, QSizeF(content->width(), content->height())}; }
    };
    struct Label {
        std::shared_ptr<const ShotPosterLabel> label;
        QPointF centre;
    };
    struct Mascot {
        QImage picture;
        QRectF rect;
        double unit = 0; // the canvas width its shadow scales with
    };
    using Element = std::variant<Glow, Device, Caption, Label, Mascot>;

    QSizeF size;
    std::optional<ShotBackdrop> backdrop;
    QList<Element> elements;

    // Draws into (0, 0, W, H), clipped to it.
    void paint(QPainter &painter) const;

    [[nodiscard]] QList<Device> devices() const;
    [[nodiscard]] QList<Caption> captions() const;
    [[nodiscard]] QList<Glow> glows() const;
    [[nodiscard]] QList<Label> labels() const;
    [[nodiscard]] std::optional<Mascot> mascot() const;
};
