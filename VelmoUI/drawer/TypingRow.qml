import QtQuick
import Velmo.Design

// Shown under the last message while a reply is awaited.
Row {
    id: root

    spacing: 8

    NobiView {
        id: mascot
        anchors.verticalCenter: parent.verticalCenter
        mood: "scan"
        size: 30
        palette: undefined
        bubble: undefined
        tight: true
        tracksPointer: false
        still: false
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - mascot.width - root.spacing
        wrapMode: Text.Wrap
        text: "Thinking. Kib-thinking. It’s like regular thinking but wiser."
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.mute
    }
}
