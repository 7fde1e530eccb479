import QtQuick
import Velmo.Design

// The risk estimate as an open ring, its gap centred at the bottom: a track over 70 % of the
// circle and the value arc growing clockwise from the gap's left end.
Canvas {
    id: gauge

    property real estimate: 0
    readonly property color track: Theme.line
    readonly property color body: estimate > 0.5 ? Theme.danger : estimate > 0.2 ? Theme.warning : Theme.success

    renderStrategy: Canvas.Immediate
    onEstimateChanged: requestPaint()
    onTrackChanged: requestPaint()
    onBodyChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const radius = Math.min(width, height) / 2 - 9
        const cx = width / 2
        const cy = height / 2
        // Fractions of the circle measured clockwise from the bottom.
        const angle = f => Math.PI / 2 + f * 2 * Math.PI
        ctx.lineWidth = 18
        ctx.lineCap = "round"
        ctx.strokeStyle = gauge.track
        ctx.beginPath()
        ctx.arc(cx, cy, radius, angle(0.15), angle(0.85), false)
        ctx.stroke()
        const value = Math.max(0, Math.min(1, gauge.estimate))
        if (value <= 0)
            return
        ctx.strokeStyle = gauge.body
        ctx.beginPath()
        ctx.arc(cx, cy, radius, angle(0.15), angle(0.15 + 0.7 * value), false)
        ctx.stroke()
    }
}
