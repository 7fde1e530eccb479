/*
 * Gives each sticker button kind a face and a label colour from the passed theme; the two switches
 * form pairs, so a change to one needs its match in the other.
 */
#include "StickerButtonStyle.h"

#include "Theme.h"

namespace StickerButtonStyle {

QColor face(const Theme &theme, Kind kind)
{
    switch (kind) {
    case Primary:
        return theme.accent();
    case Secondary:
        return theme.glass;
    case Ink:
        // In the dark scheme Ink inverts: fg becomes the face and ink its label.
        return theme.isDark() ? theme.fg : theme.ink;
    case Danger:
        return theme.danger;
    }
    return theme.accent();
}

QColor label(const Theme &theme, Kind kind)
{
    switch (kind) {
    case Primary:
        return theme.onAccent();
    case Secondary:
        return theme.fg;
    case Ink:
        return theme.isDark() ? theme.ink : QColor(Qt::white);
    case Danger:
        return QColor(Qt::white);
    }
    return theme.onAccent();
}

} // namespace StickerButtonStyle
