import QtQuick
import Velmo.Design

// Marks the element to click on a walkthrough page: a ring in the tint around it that swells and
// fades and comes back, a full cycle in 1.6 seconds. At reduced motion the ring stays still. The
// element itself never scales.
Item {
    id: root

    default property alias content: holder.data
    readonly property Item element: holder.children.length > 0 ? holder.children[0] : null
    property bool pulse: false

    implicitWidth: (element ? element.implicitWidth : 0) + 8
    implicitHeight: (element ? element.implicitHeight : 0) + 4

    Item {
        id: holder
        x: 4
        y: 2
        width: root.width - 8
        height: root.height - 4
    }

    RoundRect {
        id: ring
        anchors.fill: parent
        anchors.margins: -3
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.palette.body
        antialiasing: true
        scale: root.pulse ? 1.08 : 1
        opacity: root.pulse ? 0.55 : 1
        Behavior on scale {
            enabled: Motion.level !== "reduced"
            NumberAnimation { duration: 800; easing.type: Easing.InOutQuad }
        }
        Behavior on opacity {
            enabled: Motion.level !== "reduced"
            NumberAnimation { duration: 800; easing.type: Easing.InOutQuad }
        }
    }

    // Swells, then comes back, for as long as the page is shown.
    Timer {
        interval: 800
        repeat: true
        triggeredOnStart: true
        running: Motion.level !== "reduced"
        onTriggered: root.pulse = !root.pulse
        onRunningChanged: if (!running) root.pulse = false
    }
}
