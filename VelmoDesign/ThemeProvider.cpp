/*
 * Keeps the current Theme and swaps it whole when the scheme or the palette changes. Both setters
 * go through one rebuild, which signals only on a real change.
 */
#include "ThemeProvider.h"

#include "HexColor.h"
#include "StickerButtonStyle.h"

ThemeProvider::ThemeProvider(QObject *parent)
    : QObject(parent)
    , m_paletteName(NobiPalette::standard().name)
    , m_theme(Theme::fallback())
{
}

void ThemeProvider::setDark(bool dark)
{
    rebuild(dark ? ColorScheme::dark : ColorScheme::light, m_theme.palette);
}

void ThemeProvider::setPaletteName(const QString &name)
{
    if (name == m_paletteName)
        return;
    m_paletteName = name;
    // Two names can give the same palette, and rebuild is then silent. Comparing with this copy
    // tells that case apart, so a new name signals once either way.
    const Theme before = m_theme;
    rebuild(m_theme.scheme, NobiPalette::named(name));
    if (m_theme == before)
        Q_EMIT themeChanged(); // the name itself changed
}

void ThemeProvider::rebuild(ColorScheme scheme, const NobiPalette &palette)
{
    if (scheme == m_theme.scheme && palette == m_theme.palette)
        return;
    // From setDark, palette refers into m_theme itself; the new Theme has its own copy before the
    // assignment overwrites the old one.
    m_theme = Theme(scheme, palette);
    Q_EMIT themeChanged();
}

namespace {

// In the order of the enum, because QML indexes the lists by Kind.
constexpr StickerButtonStyle::Kind kinds[] = {StickerButtonStyle::Primary, StickerButtonStyle::Secondary,
                                              StickerButtonStyle::Ink, StickerButtonStyle::Danger};

} // namespace

QVariantList ThemeProvider::stickerFaces() const
{
    QVariantList faces;
    for (StickerButtonStyle::Kind kind : kinds)
        faces.append(StickerButtonStyle::face(m_theme, kind));
    return faces;
}

QVariantList ThemeProvider::stickerLabels() const
{
    QVariantList labels;
    for (StickerButtonStyle::Kind kind : kinds)
        labels.append(StickerButtonStyle::label(m_theme, kind));
    return labels;
}

QColor ThemeProvider::background()
{
    return Color::hex(u"#F6F3EE");
}

QColor ThemeProvider::secondaryInk()
{
    return Color::hex(u"#6B6870");
}
