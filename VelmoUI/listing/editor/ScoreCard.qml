pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design

// The assistant's score of the typed text: the number out of 10 beside the verdict, the reasons,
// the keywords it misses and how sure the assistant is.
RoundRect {
    id: card

    property int score
    property string verdict
    property list<string> reasons
    property string missesLine
    property string confidenceLine

    implicitHeight: Math.max(scoreColumn.implicitHeight, detail.implicitHeight) + 24
    radius: 14
    color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.20 : 0.12)

    Column {
        id: scoreColumn
        x: 12
        y: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.score
            font: BrandFonts.display(30, Font.Black)
            color: Theme.fg
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "of 10"
            font: BrandFonts.mono(10, Font.Medium)
            color: Theme.mute
        }
    }

    Column {
        id: detail
        x: scoreColumn.x + scoreColumn.width + 14
        y: 12
        width: card.width - x - 12
        spacing: 5
        Text {
            width: parent.width
            text: card.verdict
            wrapMode: Text.Wrap
            font: BrandFonts.text(13, Font.DemiBold)
            color: Theme.fg
        }
        Repeater {
            model: card.reasons
            delegate: Text {
                required property string modelData
                width: detail.width
                text: "· " + modelData
                wrapMode: Text.Wrap
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
        Text {
            visible: text !== ""
            width: parent.width
            text: card.missesLine
            wrapMode: Text.Wrap
            font: BrandFonts.mono(11, Font.Medium)
            color: Theme.warningText
        }
        Text {
            text: card.confidenceLine
            font: BrandFonts.mono(10.5, Font.Medium)
            color: Theme.mute
        }
    }
}
