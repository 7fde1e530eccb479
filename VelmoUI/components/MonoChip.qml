import QtQuick
import Velmo.Design

// A small read-only value in the monospaced brand font on a capsule.
RoundRect {
    id: root

    property string text
    property color fg: Theme.mute
    property color bg: Theme.line

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: bg

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font: BrandFonts.mono(11.5, Font.Medium)
        color: root.fg
    }
}
