import QtQuick
import Velmo.Design

// A small indeterminate progress indicator: an open ring that turns while motion is allowed.
Item {
    id: root

    property color color: Theme.mute

    implicitWidth: 16
    implicitHeight: 16

    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 2
            ctx.lineCap = "round"
            ctx.strokeStyle = root.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2 - 1.5, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: Motion.animates && root.visible
        }
    }
    onColorChanged: ring.requestPaint()
}
