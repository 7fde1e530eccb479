pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One of the assistant's takes: its style, points, text and reasons, with the accept button.
Rectangle {
    id: card

    // A map of the editor model's `takes`.
    required property var take
    signal accepted()

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.pill
    border.width: card.take.isCurrent ? 2 : 1
    border.color: card.take.isCurrent ? Theme.palette.body : Theme.line

    Column {
        id: content
        x: 12
        y: 12
        width: card.width - 24
        spacing: 6
        Row {
            spacing: 6
            Text {
                text: card.take.style
                font: BrandFonts.mono(10.5, Font.Bold)
                color: Theme.mute
            }
            Text {
                text: "+" + card.take.points
                font: BrandFonts.mono(10.5, Font.Bold)
                color: Theme.successText
            }
        }
        Text {
            width: parent.width
            text: card.take.text
            wrapMode: Text.Wrap
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
        Text {
            visible: card.take.overLimit
            text: "Over the limit"
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.dangerText
        }
        PillButton {
            text: card.take.isCurrent ? "Current" : "Use this"
            style: card.take.isCurrent ? "line" : "ink"
            size: 11.5
            enabled: !card.take.isCurrent
            onClicked: card.accepted()
        }
    }
}
