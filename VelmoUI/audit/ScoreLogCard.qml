pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// "Score changes": the four newest changes of score, newest first, or the hint how to earn one.
Sticker {
    id: card

    required property AuditModel model
    // The rows have followed the model once; later changes move them.
    property bool followed: false

    implicitWidth: 260
    implicitHeight: column.implicitHeight + 36
    radius: 24
    outline: 2
    shadow: 5
    fill: Theme.glass

    Column {
        id: column
        x: 20
        y: 18
        width: card.width - 40
        spacing: 10

        Text {
            text: card.model.texts.logTitle
            font: BrandFonts.display(16, Font.Bold)
            color: Theme.fg
        }
        Text {
            objectName: "logHint"
            visible: card.model.logRows.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.25 + 3
            text: card.model.texts.logHint
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
        // The rows follow `logRows` by id, so that a new entry comes in at the top with a small
        // bounce and the oldest leaves at the bottom, fading and scaling from 0.8.
        ListView {
            id: log
            width: parent.width
            height: contentHeight
            visible: count > 0
            interactive: false
            spacing: 10
            model: ListModel { id: shownRows }
            readonly property list<real> overshoot: [0.3, 1.5, 0.5, 1.0, 1, 1]

            // The rows there when the card first shows stand still.
            readonly property bool moves: Motion.animates && card.followed
            add: moves ? enter : null
            remove: moves ? leave : null
            displaced: moves ? shift : null
            Transition {
                id: enter
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: log.overshoot }
                NumberAnimation { property: "scale"; from: 0.8; to: 1; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: log.overshoot }
            }
            Transition {
                id: leave
                NumberAnimation { property: "opacity"; to: 0; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: log.overshoot }
                NumberAnimation { property: "scale"; to: 0.8; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: log.overshoot }
            }
            Transition {
                id: shift
                NumberAnimation { property: "y"; duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: log.overshoot }
                NumberAnimation { properties: "opacity,scale"; to: 1; duration: 450 }
            }

            delegate: Row {
                id: row
                required property string rowId
                required property string delta
                required property string title
                required property string reason
                objectName: "logRow-" + rowId
                width: log.width
                spacing: 10

                Text {
                    id: deltaText
                    width: Math.max(30, implicitWidth)
                    text: row.delta
                    font: BrandFonts.mono(13, Font.Bold)
                    color: Theme.successText
                }
                // One run of text: the title in bold, the reason muted.
                Text {
                    width: row.width - deltaText.width - row.spacing
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    text: "<b>" + row.title.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b>"
                          + "<font color=\"" + Theme.mute + "\">"
                          + row.reason.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</font>"
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
            }
        }
    }

    // Brings the shown rows to `logRows` one removal, move or insertion at a time.
    function follow() {
        const rows = card.model.logRows
        const ids = []
        for (let i = 0; i < rows.length; ++i)
            ids.push(rows[i].id)
        for (let i = shownRows.count - 1; i >= 0; --i) {
            if (ids.indexOf(shownRows.get(i).rowId) < 0)
                shownRows.remove(i)
        }
        for (let i = 0; i < rows.length; ++i) {
            const entry = { rowId: rows[i].id, delta: rows[i].delta, title: rows[i].title, reason: rows[i].reason }
            let at = -1
            for (let j = i; j < shownRows.count; ++j) {
                if (shownRows.get(j).rowId === entry.rowId) {
                    at = j
                    break
                }
            }
            if (at < 0) {
                shownRows.insert(i, entry)
            } else {
                if (at !== i)
                    shownRows.move(at, i, 1)
                shownRows.set(i, entry)
            }
        }
    }
    Component.onCompleted: {
        follow()
        followed = true
    }
    Connections {
        target: card.model
        function onChanged() { card.follow() }
    }
}
