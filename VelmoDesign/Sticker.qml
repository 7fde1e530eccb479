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

    // An opaque face hides the shadow under it by itself: two rectangles the scene graph draws with
    // no image of their own. Only a see-through face needs the painted surface that cuts the card's
    // area out of its shadow.
    readonly property bool opaqueFace: root.fill.a >= 1
    readonly property real cornerRadius: Math.min(root.radius, width / 2, height / 2)

    // Only the shadow's bottom, as far up as the face's straight sides: the face hides the rest, and
    // the renderer would fill it under the face in every frame that draws the card. Its top is cut
    // by whole pixels, so that it is drawn as the whole shadow would be.
    RoundRect {
        visible: root.opaqueFace && root.shadow > 0
        readonly property real shadow: Math.max(0, root.shadow)
        readonly property real cut: Math.max(0, Math.floor(root.height - 2 * root.cornerRadius - shadow - 1))
        y: shadow + cut
        height: root.height - cut
        width: root.width
        radius: root.cornerRadius
        color: root.shadowColor
        antialiasing: true
    }
    RoundRect {
        visible: root.opaqueFace
        width: root.width
        height: root.height
        radius: root.cornerRadius
        color: root.fill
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
