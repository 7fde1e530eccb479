pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design

// The assistant's score of the typed text: the number, the verdict and the reasons.
Rectangle {
    id: card

    property int score
    property string verdict
    property list<string> reasons

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.pill

    Column {
        id: content
        x: 12
        y: 12
        width: card.width - 24
        spacing: 4
        Row {
            spacing: 8
            Text {
                text: card.score
                font: BrandFonts.display(20, Font.Bold)
                color: Theme.fg
            }
            Text {
                anchors.baseline: parent.children[0].baseline
                text: card.verdict
                font: BrandFonts.mono(11.5, Font.DemiBold)
                color: Theme.mute
            }
        }
        Repeater {
            model: card.reasons
            delegate: Text {
                required property string modelData
                width: content.width
                text: "• " + modelData
                wrapMode: Text.Wrap
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
    }
}
