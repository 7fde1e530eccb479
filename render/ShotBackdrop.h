#pragma once

#include "ShotDirection.h"
#include "ShotPalette.h"

#include <QList>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QTransform>

class QPainter;

// The decor's generator: xorshift on one 64-bit word, so the same seed gives the same decor on
// every machine.
class DecorRandom
{
public:
    // A zero seed would stay zero for ever; it becomes the golden-ratio constant.
    explicit DecorRandom(quint64 seed);
    quint64 next();
    // ((hi − lo) × n) / 10000 + lo, with n = next() mod 10000.
    double unit(double lo, double hi);
    [[nodiscard]] quint64 state() const { return m_state; }

private:
    quint64 m_state;
};

// A part painted over opaquely after the backdrop: a rectangle, and what places it in the
// backdrop painter's coordinates.
struct ShotCover {
    QRectF rect;
    QTransform place;
};

// The background of one screenshot: a fill and seeded decor. With the "panorama" style the
// screenshots of a set show consecutive slices of one background `count` screenshots wide.
struct ShotBackdrop {
    ShotDirection direction; // already merged with the screenshot's own style
    ShotPalette palette;
    QSizeF size;
    qsizetype index = 0;
    qsizetype count = 1;

    [[nodiscard]] bool spanning() const;
    [[nodiscard]] qsizetype panels() const;
    [[nodiscard]] quint64 seed() const;
    // Draws the slice of this screenshot into the rectangle (0, 0, W, H), clipped to it. `covers`
    // (the largest first) are painted over afterwards: the fill and decor need not be drawn there.
    void paint(QPainter &painter, const QList<ShotCover> &covers = {}) const;

private:
    void paintFill(QPainter &painter, double canvasWidth, const QRegion &hidden) const;
    void paintDecor(QPainter &painter, DecorRandom &random, double canvasWidth, const QList<ShotCover> &covers) const;
};
