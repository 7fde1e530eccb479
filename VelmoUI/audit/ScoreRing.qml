import QtQuick
import Velmo.Design

// The score as a ring: a faint track, and the part from 0 to `value` ÷ 100 filled clockwise from
// the top with round ends.
Canvas {
    id: ring

    property real value: 0
    readonly property color track: Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0x15 / 255, 0x14 / 255, 0x2E / 255, 0.07)
    readonly property color body: Theme.palette.body

    renderStrategy: Canvas.Immediate
    onValueChanged: requestPaint()
    onTrackChanged: requestPaint()
    onBodyChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const inset = 14
        const radius = Math.min(width, height) / 2 - inset
        const cx = width / 2
        const cy = height / 2
        ctx.lineWidth = 18
        ctx.lineCap = "butt"
        ctx.strokeStyle = ring.track
        ctx.beginPath()
        ctx.arc(cx, cy, radius, 0, 2 * Math.PI, false)
        ctx.stroke()
        const fraction = Math.max(0, Math.min(1, ring.value / 100))
        if (fraction <= 0)
            return
        ctx.lineCap = "round"
        ctx.strokeStyle = ring.body
        ctx.beginPath()
        ctx.arc(cx, cy, radius, -Math.PI / 2, -Math.PI / 2 + fraction * 2 * Math.PI, false)
        ctx.stroke()
    }
}
