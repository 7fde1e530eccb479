import QtQuick
import Velmo.Design
import Velmo.UI

// The window's base colour under a faint grid of dots, 26 points apart. Where the window covers
// whole device pixels (every integer scale) the grid is one opaque image drawn once per size and
// theme, so a frame copies it instead of blending a layer over the colour; at a fractional size the
// canvas draws the dots over the colour.
Rectangle {
    id: root
    color: Theme.base

    readonly property real ratio: Screen.devicePixelRatio
    readonly property bool whole: Number.isInteger(width * ratio) && Number.isInteger(height * ratio)

    DotGrid {
        anchors.fill: parent
        visible: root.whole
        color: Theme.base
        dotColor: Theme.dots
    }

    Canvas {
        id: dots
        anchors.fill: parent
        visible: !root.whole
        renderStrategy: Canvas.Immediate
        property color dotColor: Theme.dots
        onDotColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onVisibleChanged: requestPaint()
        onPaint: {
            if (!visible)
                return
            const ctx = getContext("2d")
            ctx.reset()
            ctx.globalAlpha = 0.5
            ctx.fillStyle = dotColor
            for (let y = 13; y < height; y += 26) {
                for (let x = 13; x < width; x += 26) {
                    ctx.beginPath()
                    ctx.arc(x, y, 1.6, 0, 2 * Math.PI)
                    ctx.fill()
                }
            }
        }
    }
}
