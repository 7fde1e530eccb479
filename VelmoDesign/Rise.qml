import QtQuick
import Velmo.Design

// Fades its content in and slides it up 20 points when it first comes on screen, `delay` seconds
// later. At reduced motion the content shows at once.
Item {
    id: root

    property real delay: 0
    property bool shown: false
    default property alias content: holder.data

    readonly property var preset: Motion.rise(delay)
    // 1 while hidden, 0 once shown; the curve may overshoot below 0 before it settles.
    property real hiddenness: shown || !Motion.animates ? 0 : 1

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Behavior on hiddenness {
        enabled: Motion.animates
        SequentialAnimation {
            PauseAnimation { duration: root.preset.delay }
            NumberAnimation {
                duration: root.preset.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: root.preset.curve
            }
        }
    }

    Item {
        id: holder
        width: root.width
        height: root.height
        opacity: 1 - root.hiddenness
        transform: Translate { y: 20 * root.hiddenness }
    }

    Component.onCompleted: root.shown = true
}
