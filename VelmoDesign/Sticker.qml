import QtQuick
import Velmo.Design

// The sticker look behind any content: a rounded face, a hard shadow cast straight down and an
// outline drawn over the content. No shadow unless `shadow` > 0, no outline unless `outline` > 0.
Item {
    id: root

    property real radius: 22
    property color fill: Theme.glass
    property real outline: 0
    property real shadow: 0
    property color shadowColor: Theme.ink
    property color outlineColor: Theme.inkBorder

    // An opaque face draws the shadow under itself, leaving out the part it hides (which the renderer
    // would otherwise fill under the face in every frame that draws the card). Only a see-through
    // face needs the painted surface that cuts the card's area out of its shadow.
    readonly property bool opaqueFace: root.fill.a >= 1
    readonly property real cornerRadius: Math.min(root.radius, width / 2, height / 2)

    RoundRect {
        visible: root.opaqueFace
        width: root.width
        height: root.height
        radius: root.cornerRadius
        color: root.fill
        drop: Math.max(0, root.shadow)
        dropColor: root.shadowColor
        antialiasing: true
    }
    Loader {
        active: !root.opaqueFace
        sourceComponent: StickerSurface {
            width: root.width
            height: root.height + Math.max(0, root.shadow)
            radius: root.radius
            fill: root.fill
            shadow: root.shadow
            shadowColor: root.shadowColor
        }
    }

    RoundRect {
        anchors.fill: parent
        z: 1
        visible: root.outline > 0
        color: "transparent"
        radius: root.cornerRadius
        border.width: root.outline
        border.color: root.outlineColor
        antialiasing: true
    }
}
