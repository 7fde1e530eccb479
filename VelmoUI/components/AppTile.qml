import QtQuick
import Velmo.Design
import Velmo.UI

// An app's icon as a rounded square: its image, else its initial in white on its colour.
Item {
    id: root

    property string initial
    property color color
    // A data URL of icon bytes that decode; empty otherwise.
    property string iconSource
    property bool hasIconData: false
    property real size: 40

    width: size
    height: size

    // The soft shadow 6 points down, stacked in place of a blur: black for an icon, the app's own
    // colour for a letter tile.
    Repeater {
        model: 5
        RoundRect {
            id: glow
            required property int index
            readonly property real spread: 1 + index * 1.5
            x: -glow.spread
            y: 6 - glow.spread
            width: root.size + 2 * glow.spread
            height: root.size + 2 * glow.spread
            radius: root.size * 0.2237 + glow.spread
            color: root.hasIconData ? Qt.rgba(0, 0, 0, 0.035) : Qt.rgba(root.color.r, root.color.g, root.color.b, 0.12)
        }
    }

    RoundRect {
        id: face
        anchors.fill: parent
        radius: root.size * 0.2237
        color: root.color
        clip: true

        Text {
            anchors.centerIn: parent
            visible: root.iconSource === ""
            text: root.initial
            // The warmup loads this font ahead for the tile sizes the screens use (PageWarmup.cpp).
            font: BrandFonts.display(root.size * 0.45, Font.Black)
            color: "white"
        }
    }
    Image {
        anchors.fill: parent
        visible: root.iconSource !== ""
        source: root.iconSource
        fillMode: Image.PreserveAspectCrop
        smooth: true
        mipmap: true
        layer.enabled: visible
    }
    RoundRect {
        anchors.fill: parent
        radius: face.radius
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
}
