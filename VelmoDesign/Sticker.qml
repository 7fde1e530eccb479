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
    default property alias content: holder.data

    // An opaque face hides the shadow under it by itself: two rectangles the scene graph draws with
    // no image of their own. Only a see-through face needs the painted surface that cuts the card's
    // area out of its shadow.
    readonly property bool opaqueFace: root.fill.a >= 1
    readonly property real cornerRadius: Math.min(root.radius, width / 2, height / 2)

    Rectangle {
        visible: root.opaqueFace && root.shadow > 0
        y: Math.max(0, root.shadow)
        width: root.width
        height: root.height
        radius: root.cornerRadius
        color: root.shadowColor
        antialiasing: true
    }
    Rectangle {
        visible: root.opaqueFace
        width: root.width
        height: root.height
        radius: root.cornerRadius
        color: root.fill
        antialiasing: true
    }
    StickerSurface {
        visible: !root.opaqueFace
        width: root.width
        height: root.height + Math.max(0, root.shadow)
        radius: root.radius
        fill: root.fill
        shadow: root.shadow
        shadowColor: root.shadowColor
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        visible: root.outline > 0
        color: "transparent"
        radius: root.cornerRadius
        border.width: root.outline
        border.color: root.outlineColor
        antialiasing: true
    }
}
