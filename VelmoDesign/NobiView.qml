import QtQuick
import Velmo.Design

// The mascot as one view: the bird in `mood`, drawn in a square of `size` points. Without a
// `palette` it takes the theme's; at reduced motion, or when `still`, it holds still.
Item {
    id: root

    required property string mood
    required property real size
    required property var palette // a palette, or undefined for the theme's
    required property var bubble // a text, or undefined for none
    required property bool tight
    required property bool tracksPointer
    required property bool still

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Nobi the kib")
    Accessible.ignored: root.bubble === undefined || root.bubble === null

    // Room around the square for poses that reach out of it (centred, so the tilt turns the bird
    // about its middle); the view's own size stays the square, so the layout around it does not move.
    NobiCanvas {
        id: canvas
        objectName: "canvas"
        anchors.centerIn: parent
        width: root.size + 2 * margin
        height: root.size + 2 * margin
        side: root.size
        mood: root.mood
        nobiPalette: root.palette !== undefined && root.palette !== null ? root.palette : Theme.palette
        bubble: root.bubble
        tight: root.tight
        tracksPointer: root.tracksPointer
        still: root.still
        motionLevel: Motion.level
        rotation: tilt

        Behavior on rotation {
            enabled: Motion.animates
            NumberAnimation { duration: 300; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }
}
