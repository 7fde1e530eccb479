import QtQuick
import Velmo.Design

// A selected choice card: the sticker in the palette's accent colour.
Sticker {
    fill: Theme.accentSoft
    outline: 2.5
    shadow: 4
    shadowColor: Theme.accent
    outlineColor: Theme.accent
}
