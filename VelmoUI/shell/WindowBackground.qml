import QtQuick
import Velmo.Design

// The window's base colour under a faint grid of dots, 26 points apart.
Rectangle {
    id: root
    color: Theme.base

    Canvas {
        id: dots
        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        property color dotColor: Theme.dots
        onDotColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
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
