import QtQuick
import Velmo.Design
import Velmo.UI

// The ASO score: a ring that fills while its number counts up, the score reachable by fixing
// everything, the counts line and what the score is not.
Sticker {
    id: card

    required property AuditModel model
    property bool shown: false
    // The ring and the number move together from 0 to the score.
    property real shownScore: shown ? model.score : 0

    implicitHeight: column.implicitHeight + 44
    radius: 24
    outline: 2
    shadow: 5
    fill: Theme.dark ? "#1B1A36" : Theme.palette.tile

    Behavior on shownScore {
        enabled: Motion.animates && !card.settled
        NumberAnimation {
            duration: 1200
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.2, 0.8, 0.2, 1.0, 1, 1]
        }
    }
    // Only the first count-up animates; a later score moves at once.
    property bool settled: false
    Timer {
        interval: 1300
        running: card.shown
        onTriggered: card.settled = true
    }
    Component.onCompleted: shown = true

    Column {
        id: column
        x: 22
        y: 22
        width: card.width - 44
        spacing: 14

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 250
            height: 250

            RoundRect {
                anchors.centerIn: parent
                width: 236
                height: 236
                radius: 118
                color: Theme.base
                border.width: 2
                border.color: Theme.inkBorder
            }
            ScoreRing {
                objectName: "scoreRing"
                anchors.fill: parent
                value: card.shownScore
            }
            Column {
                anchors.centerIn: parent
                spacing: 2

                CountUp {
                    objectName: "scoreNumber"
                    anchors.horizontalCenter: parent.horizontalCenter
                    value: card.shownScore
                    font: {
                        const f = BrandFonts.display(96, Font.Black)
                        f.letterSpacing = -5.76
                        return f
                    }
                    color: Theme.fg
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.model.texts.ringUnit
                    font: BrandFonts.mono(12, Font.Medium)
                    color: Theme.mute
                }
            }
        }

        RoundRect {
            anchors.horizontalCenter: parent.horizontalCenter
            width: potential.implicitWidth + 28
            height: potential.implicitHeight + 14
            radius: height / 2
            color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, 0.14)

            Text {
                id: potential
                objectName: "potentialChip"
                anchors.centerIn: parent
                text: card.model.potential
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.successText
            }
        }

        Text {
            objectName: "countsLine"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.model.countsLine
            font: BrandFonts.text(13.5, Font.DemiBold)
            color: Theme.fg
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(250, parent.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.model.texts.ringCaption
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }
}
