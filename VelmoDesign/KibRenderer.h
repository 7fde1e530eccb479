#pragma once

#include "NobiMood.h"
#include "NobiPalette.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

class QPainter;

// Paints one frame of the mascot in a fixed drawing space (x right, y down, the bird standing centred
// on x 120 with its feet at y 222) fitted into the canvas. Keeps nothing between frames.
struct KibRenderer
{
    NobiMood mood = NobiMood::idle;
    NobiPalette P;
    std::optional<double> t;         // seconds on the mood's clock; none while holding still
    std::optional<QString> bubble;
    std::optional<Look> look;

    // Pupils, brows, speech bubble, clipboard outline.
    [[nodiscard]] static QColor ink();

    // The part of the drawing space shown: the bird alone, or the bird with room for its props.
    [[nodiscard]] static QRectF viewBox(bool tight);
    // How far beyond its canvas a pose may paint, as a share of the canvas's side: the confused
    // head's spin, puffed spikes, a waving wing and falling confetti leave the tight box, and
    // confetti and spikes the loose one.
    [[nodiscard]] static double reach(bool tight);
    // Drawing space to canvas: the view box scaled to fit and centred.
    [[nodiscard]] static QTransform fit(const QRectF &viewBox, const QSizeF &canvas);

    // Paints over whatever the painter holds; the painter's state is restored afterwards.
    void draw(QPainter &painter, const QSizeF &canvas, bool tight) const;
};
