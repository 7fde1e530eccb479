pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One of the assistant's takes: its style and points, the text, its length against the limit,
// the keywords it adds or drops, why it was written so, what to confirm, and the accept button.
// Cards of one row take the height they are given, so the buttons line up at the bottom.
Sticker {
    id: card

    // One of the editor model's `takes`.
    required property takeCard take
    signal accepted()

    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: content.implicitHeight + button.implicitHeight + 8 + 24
    radius: 16
    fill: Theme.bubble
    outline: 1.5
    shadow: 3

    Column {
        id: content
        x: 12
        y: 12
        width: card.width - 24
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(styleLabel.implicitHeight, points.implicitHeight)
            Text {
                id: styleLabel
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - points.width - 8
                elide: Text.ElideRight
                text: card.take.styleTitle
                font: BrandFonts.monoCapsLabel
                color: card.accentText
            }
            Text {
                id: points
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "+" + card.take.points
                font: BrandFonts.mono(12, Font.Bold)
                color: Theme.successText
            }
        }
        TextEdit {
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: card.take.text
            wrapMode: TextEdit.Wrap
            font: BrandFonts.text(13.5, Font.DemiBold)
            color: Theme.fg
            selectionColor: Theme.accentSoft
        }
        Text {
            objectName: "takeCounter"
            text: card.take.counter
            font: BrandFonts.mono(10.5, Font.Medium)
            color: card.take.overLimit ? Theme.dangerText : Theme.mute
        }
        FlowRow {
            visible: card.take.chips.length > 0
            width: parent.width
            spacing: 4
            Repeater {
                model: card.take.chips
                delegate: MonoChip {
                    required property string modelData
                    required property int index
                    readonly property bool added: index < card.take.addedCount
                    text: modelData
                    fg: added ? Theme.successText : Theme.dangerText
                    bg: added ? Theme.greenCard : Theme.redCard
                }
            }
        }
        Repeater {
            model: card.take.reasons
            delegate: Text {
                required property string modelData
                width: content.width
                text: "· " + modelData
                wrapMode: Text.Wrap
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }
        Text {
            visible: text !== ""
            width: parent.width
            text: card.take.claimsLine
            wrapMode: Text.Wrap
            font: BrandFonts.text(11.5, Font.Medium)
            color: Theme.warningText
        }
        Text {
            visible: text !== ""
            width: parent.width
            text: card.take.lockedLine
            wrapMode: Text.Wrap
            font: BrandFonts.text(11.5, Font.Medium)
            color: Theme.dangerText
        }
    }

    PillButton {
        id: button
        objectName: "acceptButton"
        x: 12
        y: card.height - height - 12
        text: card.take.isCurrent ? "In use ✓" : "Accept"
        style: card.take.isCurrent ? "line" : "accent"
        size: 12
        enabled: card.take.canAccept
        onClicked: card.accepted()
    }
}
