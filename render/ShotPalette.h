#pragma once

#include <QColor>
#include <QString>

struct ShotDirection;

// Red, green and blue between 0 and 1.
struct ShotRGB {
    double red = 1;
    double green = 1;
    double blue = 1;
    bool operator==(const ShotRGB &) const = default;
};

// The colour arithmetic of the screenshot palette. Its hex reader is its own: invalid text is white,
// and a long text is one number whose low 24 bits count (the design system's reader differs).
namespace ShotColor {

// Luminance of the dark ink #15142E, the dark candidate for legible text.
inline constexpr double inkLuminance = 0.008569979954663296;

[[nodiscard]] ShotRGB rgbComponents(const QString &hex);
[[nodiscard]] double relativeLuminance(double red, double green, double blue);
[[nodiscard]] double relativeLuminance(const ShotRGB &rgb);
// (lighter + 0.05) / (darker + 0.05).
[[nodiscard]] double contrastRatio(double a, double b);
[[nodiscard]] QColor color(const ShotRGB &rgb);
// The colour with its alpha scaled by `opacity`.
[[nodiscard]] QColor withOpacity(QColor base, double opacity);

} // namespace ShotColor

// The drawing colours of one rendered image, derived from a direction so that captions stay legible.
struct ShotPalette {
    QColor bg;
    QColor bg2;
    QColor accent;
    QColor text;
    QColor onAccent;
    bool darkBackground = false;
    bool markerHighlight = false;
    bool accentOnText = false;

    [[nodiscard]] static ShotPalette fromDirection(const ShotDirection &direction);
    bool operator==(const ShotPalette &) const = default;
};
