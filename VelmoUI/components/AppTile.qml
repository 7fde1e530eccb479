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
    // colour for a letter tile. Five layers, each 1.5 points wider than the last, declared one by
    // one: a repeater would make each through a model at several times the cost.
    readonly property color glowColor: hasIconData ? Qt.rgba(0, 0, 0, 0.035) : Qt.rgba(color.r, color.g, color.b, 0.12)
    readonly property real cornerRadius: size * 0.2237
    RoundRect {
        x: -1
        y: 5
        width: root.size + 2
        height: root.size + 2
        radius: root.cornerRadius + 1
        color: root.glowColor
    }
    RoundRect {
        x: -2.5
        y: 3.5
        width: root.size + 5
        height: root.size + 5
        radius: root.cornerRadius + 2.5
        color: root.glowColor
    }
    RoundRect {
        x: -4
        y: 2
        width: root.size + 8
        height: root.size + 8
        radius: root.cornerRadius + 4
        color: root.glowColor
    }
    RoundRect {
        x: -5.5
        y: 0.5
        width: root.size + 11
        height: root.size + 11
        radius: root.cornerRadius + 5.5
        color: root.glowColor
    }
    RoundRect {
        x: -7
        y: -1
        width: root.size + 14
        height: root.size + 14
        radius: root.cornerRadius + 7
        color: root.glowColor
    }

    RoundRect {
        id: face
        anchors.fill: parent
        radius: root.cornerRadius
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
