import QtQuick
import Velmo.Design

// The root of the window; the sidebar, top bar and sections arrive with the shell.
Rectangle {
    id: root
    color: Theme.background

    Text {
        anchors.centerIn: parent
        text: "Velmo"
        color: Theme.ink
        font.pixelSize: 28
        font.weight: Font.DemiBold
    }
}
