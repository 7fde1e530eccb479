/*
 * Fills the colour roles for one scheme when a Theme is built, and works out the accent roles from
 * the stored palette when they are read. Translucent roles are flattened over the page colour
 * before their contrast is measured, which is how the focus ring picks its colour.
 */
#include "Theme.h"

#include "HexColor.h"

namespace {

QColor white(double opacity = 1.0)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A translucent colour as it shows over an opaque one.
QColor over(const QColor &color, const QColor &page)
{
    // The result is opaque, so flattening it again changes nothing. White at 0.05 over #15142B
    // gives a red of 0.05 + 0.082 * 0.95 = 0.128, about 33 of 255.
    const float a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + page.redF() * (1 - a), color.greenF() * a + page.greenF() * (1 - a),
                            color.blueF() * a + page.blueF() * (1 - a));
}

} // namespace

Theme::Theme(ColorScheme scheme, const NobiPalette &palette)
    : scheme(scheme)
    , palette(palette)
    , danger(Color::hex(u"#E5484D"))
    , success(Color::hex(u"#19A974"))
    , successText(Color::hex(u"#12875C"))
    , warning(Color::hex(u"#F5A524"))
{
    // Roles not set in the initialiser list must be set in both branches; one left out stays an
    // invalid QColor in that scheme.
    if (scheme == ColorScheme::dark) {
        base = Color::hex(u"#15142B");
        glass = Color::hex(u"#211F3B");
        pill = white(0.05);
        field = Color::hex(u"#1A1932");
        fg = Color::hex(u"#F3F2FA");
        mute = Color::hex(u"#F3F2FA", 0.62);
        placeholder = Color::hex(u"#F3F2FA", 0.36);
        line = white(0.09);
        ink = Color::hex(u"#06060D");
        inkBorder = white(0.13);
        veil = Color::hex(u"#15142B", 0.95);
        redCard = Color::hex(u"#3B1D2A");
        greenCard = Color::hex(u"#173A31");
        glassStrong = Color::hex(u"#25233F");
        glassBorder = white(0.1);
        bubble = Color::hex(u"#2B2948");
        dots = white(0.06);
        dangerText = Color::hex(u"#FF7A7D");
        warningText = Color::hex(u"#F5B342");
    } else {
        base = Color::hex(u"#FFFFFF");
        glass = Color::hex(u"#FFFFFF");
        pill = Color::hex(u"#F8F3EC");
        field = Color::hex(u"#FFFFFF");
        fg = Color::hex(u"#15142E");
        mute = Color::hex(u"#15142E", 0.62);
        placeholder = Color::hex(u"#15142E", 0.36);
        line = Color::hex(u"#15142E", 0.1);
        ink = Color::hex(u"#15142E");
        inkBorder = Color::hex(u"#15142E");
        veil = white(0.95);
        redCard = Color::hex(u"#FFE3DF");
        greenCard = Color::hex(u"#DBF5E8");
        glassStrong = Color::hex(u"#FFFFFF");
        glassBorder = Color::hex(u"#15142E", 0.12);
        bubble = Color::hex(u"#FFFFFF");
        dots = Color::hex(u"#15142E", 0.07);
        dangerText = Color::hex(u"#C22D32");
        warningText = Color::hex(u"#9A5A00");
    }
}

const Theme &Theme::fallback()
{
    // Built on the first call and shared by reference from then on, so callers that want a variant
    // copy it.
    static const Theme theme(ColorScheme::light, NobiPalette::standard());
    return theme;
}

QColor Theme::accent() const
{
    return palette.body;
}

QColor Theme::onAccent() const
{
    return palette.onAccent;
}

QColor Theme::accentSoft() const
{
    QColor soft = palette.body;
    // Replaces whatever alpha the palette's body colour had; the dark scheme gets the stronger
    // tint.
    soft.setAlphaF(isDark() ? 0.2f : 0.12f);
    return soft;
}

QColor Theme::accentText() const
{
    return isDark() ? palette.belly : palette.text;
}

QColor Theme::focusRing() const
{
    const QColor candidate = accentText();
    for (const QColor &surface : {base, glass, glassStrong, bubble, field, over(pill, base)}) {
        // One surface under 3:1 is enough to give up the accent. Both colours must be opaque here
        // in effect, so each surface is laid over base first; only pill in the dark scheme is
        // translucent.
        if (Color::contrast(candidate, over(surface, base)) < 3.0)
            return fg;
    }
    return candidate;
}

QColor Theme::accentTile() const
{
    // The dark tile is fixed, so changing the palette shows here only in the light scheme.
    return isDark() ? Color::hex(u"#1B1A36") : palette.tile;
}
