/*
 * Turns a direction's hex colours into a palette, swapping caption text that stands out too little
 * for white or a dark ink. Each text is parsed to red, green and blue, then reduced to a relative
 * luminance, and the choices rest on contrast ratios between those numbers. Nothing here keeps
 * state, and unreadable hex becomes white instead of failing.
 */
#include "ShotPalette.h"

#include "ShotDirection.h"

#include <algorithm>
#include <cmath>

namespace {

const ShotRGB white{1, 1, 1};
// ShotColor::inkLuminance is this colour's luminance worked out beforehand, and the choices below
// use that constant, so change both together.
const ShotRGB ink{21 / 255.0, 20 / 255.0, 46 / 255.0};

double linear(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The worse of a colour's contrasts with the two backgrounds.
double worseContrast(double luminance, double lb, double lb2)
{
    return std::min(ShotColor::contrastRatio(luminance, lb2), ShotColor::contrastRatio(luminance, lb));
}

} // namespace

namespace ShotColor {

ShotRGB rgbComponents(const QString &hex)
{
    qsizetype start = 0;
    qsizetype end = hex.size();
    while (start < end && hex.at(start) == QLatin1Char('#'))
        ++start;
    while (end > start && hex.at(end - 1) == QLatin1Char('#'))
        --end;
    if (start < end && hex.at(start) == QLatin1Char('+'))
        ++start;
    if (start == end)
        return white;
    // One unsigned 32-bit number: a wrong character or more than 32 bits makes the text white.
    quint64 value = 0;
    for (qsizetype i = start; i < end; ++i) {
        const char16_t c = hex.at(i).unicode();
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return white;
        value = value * 16 + quint64(digit);
        // Tested after each digit, so the value stays below 2^36 and cannot wrap however long the
        // text is.
        if (value > 0xFFFFFFFFull)
            return white;
    }
    // Digits are not counted: "FFF" is 0x000FFF, giving red 0, green 15 and blue 255, while
    // "80FF0000" loses its 80 and is pure red.
    return ShotRGB{double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                   double(value & 0xFF) / 255.0};
}

double relativeLuminance(double red, double green, double blue)
{
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double relativeLuminance(const ShotRGB &rgb)
{
    return relativeLuminance(rgb.red, rgb.green, rgb.blue);
}

double contrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor color(const ShotRGB &rgb)
{
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue), 1.0f);
}

QColor withOpacity(QColor base, double opacity)
{
    base.setAlphaF(float(base.alphaF() * opacity));
    return base;
}

} // namespace ShotColor

ShotPalette ShotPalette::fromDirection(const ShotDirection &direction)
{
    using namespace ShotColor;
    const ShotRGB background = rgbComponents(direction.background);
    // A solid background fills both ends, so background2 is ignored and the paired checks below
    // reduce to one.
    const ShotRGB background2 = direction.backgroundStyle == QLatin1String("solid")
                                    ? background
                                    : rgbComponents(direction.background2);
    ShotRGB text = rgbComponents(direction.textColor);
    const double lb = relativeLuminance(background);
    const double lb2 = relativeLuminance(background2);
    // White text on a white background has contrast 1; white would score 1 again and ink about
    // 17.9, so ink is taken. A tie goes to white.
    if (worseContrast(relativeLuminance(text), lb, lb2) < 4)
        text = worseContrast(1, lb, lb2) >= worseContrast(inkLuminance, lb, lb2) ? white : ink;
    const ShotRGB accent = rgbComponents(direction.accent);
    const double la = relativeLuminance(accent);

    ShotPalette palette;
    palette.bg = color(background);
    palette.bg2 = color(background2);
    palette.accent = color(accent);
    palette.text = color(text);
    palette.onAccent = color(contrastRatio(1, la) >= contrastRatio(inkLuminance, la) ? white : ink);
    // An accent too close to either background forces the marker, whatever style was asked for.
    palette.markerHighlight = direction.highlightStyle == QLatin1String("marker") || worseContrast(la, lb, lb2) < 2.2;
    palette.darkBackground = (lb + lb2) / 2 < 0.18;
    // Uses the text colour left after any swap above.
    palette.accentOnText = contrastRatio(la, relativeLuminance(text)) >= 3;
    return palette;
}
