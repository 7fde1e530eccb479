#pragma once

#include "NobiPalette.h"

#include <QColor>

enum class ColorScheme { light, dark };

// The named colour roles every view paints with, for one colour scheme and one mascot palette.
class Theme
{
public:
    Theme(ColorScheme scheme, const NobiPalette &palette);

    // The light theme with the standard palette, for views outside any provider; built once.
    [[nodiscard]] static const Theme &fallback();

    ColorScheme scheme;
    NobiPalette palette;

    QColor base;
    QColor glass;
    QColor pill;
    QColor field;
    QColor fg;
    QColor mute;
    // An empty field's hint: fainter than any real text, so it never reads as typed.
    QColor placeholder;
    QColor line;
    QColor ink;
    QColor inkBorder;
    QColor veil;
    QColor redCard;
    QColor greenCard;
    QColor glassStrong;
    QColor glassBorder;
    QColor bubble;
    QColor dots;
    QColor danger;
    QColor success;
    QColor successText;
    QColor warning;
    QColor dangerText;
    QColor warningText;

    // Derived from the palette on every read.
    [[nodiscard]] QColor accent() const;
    [[nodiscard]] QColor onAccent() const;
    [[nodiscard]] QColor accentSoft() const;
    [[nodiscard]] QColor accentText() const;
    [[nodiscard]] QColor accentTile() const;
    // The ring around what has keyboard focus: the accent text colour where it keeps 3:1 against
    // every surface a control stands on, the text colour where it does not.
    [[nodiscard]] QColor focusRing() const;

    [[nodiscard]] bool isDark() const { return scheme == ColorScheme::dark; }

    bool operator==(const Theme &) const = default;
};
