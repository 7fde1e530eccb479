pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The listing's readiness at a glance: the percent, a progress bar and the four counts.
Sticker {
    id: card

    property int percent
    property real fraction
    property list<string> chips

    // The counts go under the bar when the card is narrow.
    readonly property bool stacked: width < 760

    implicitHeight: (stacked ? figure.implicitHeight + 12 + countsColumn.implicitHeight
                             : Math.max(figure.implicitHeight, 70, countsColumn.implicitHeight)) + 36
    radius: 24
    outline: 2
    shadow: 5
    fill: Theme.dark ? "#1B1A36" : Theme.palette.tile

    Column {
        id: figure
        x: 24
        y: 18
        CountUp {
            objectName: "readinessPercent"
            value: card.percent
            format: function (integer) { return integer + "%" }
            font: BrandFonts.display(56, Font.Black)
            color: Theme.fg
            Component.onCompleted: font.letterSpacing = -2.8
        }
        Text {
            text: "listing readiness"
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
    }

    Item {
        id: bar
        x: figure.x + figure.width + 26
        y: 18 + (stacked ? 0 : (Math.max(figure.implicitHeight, 70, countsColumn.implicitHeight) - 70) / 2)
        width: (card.stacked ? card.width - 24 : countsColumn.x - 26) - x
        height: 70
        RoundRect {
            id: track
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 16
            radius: 8
            color: Theme.glass
            border.width: 2
            border.color: Theme.inkBorder
        }
        RoundRect {
            anchors.verticalCenter: parent.verticalCenter
            height: 16
            radius: 8
            color: Theme.palette.body
            // An empty listing still shows a stub.
            width: Math.max(16, track.width * card.fraction)
            Behavior on width {
                enabled: Motion.animates
                NumberAnimation { duration: Motion.level === "calm" ? 400 : 900; easing.type: Easing.BezierSpline
                                  easing.bezierCurve: Motion.level === "calm" ? [0, 0, 0.58, 1, 1, 1] : [0.2, 0.9, 0.25, 1.0, 1, 1] }
            }
        }
    }

    Column {
        id: countsColumn
        x: card.stacked ? 24 : card.width - 24 - width
        y: card.stacked ? 18 + figure.implicitHeight + 12 : 18 + (Math.max(figure.implicitHeight, 70, implicitHeight) - implicitHeight) / 2
        spacing: 8
        Row {
            anchors.right: card.stacked ? undefined : parent.right
            spacing: 6
            Repeater {
                model: card.chips
                delegate: RoundRect {
                    id: chip
                    required property string modelData
                    required property int index
                    readonly property color fg: index === 0 ? Theme.successText : index === 1 ? Theme.warningText : Theme.dangerText
                    width: chipText.implicitWidth + 20
                    height: chipText.implicitHeight + 8
                    radius: height / 2
                    color: index === 0 ? Theme.greenCard
                         : index === 1 ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16) : Theme.redCard
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData
                        font: BrandFonts.text(11.5, Font.DemiBold)
                        color: chip.fg
                    }
                }
            }
        }
        Text {
            anchors.right: card.stacked ? undefined : parent.right
            text: "Completeness + review safety. Your ASO score lives in Audit."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }
}
