import QtQuick
import Velmo.Design

// The score as an arc from the top, clockwise, over a full track, with the figure in the middle.
Item {
    id: root

    property int score: 0
    readonly property color track: Theme.line
    readonly property color arc: Theme.palette.body

    onScoreChanged: ring.requestPaint()
    onTrackChanged: ring.requestPaint()
    onArcChanged: ring.requestPaint()

    Canvas {
        id: ring
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const r = Math.min(width, height) / 2 - 4.5;
            ctx.lineWidth = 9;
            ctx.strokeStyle = root.track;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI);
            ctx.stroke();
            const share = Math.max(0, Math.min(100, root.score)) / 100;
            if (share <= 0)
                return;
            ctx.strokeStyle = root.arc;
            ctx.lineCap = "round";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + share * 2 * Math.PI);
            ctx.stroke();
        }
    }
    Text {
        anchors.centerIn: parent
        text: root.score
        font: BrandFonts.display(28, Font.Black)
        color: Theme.fg
    }
}
