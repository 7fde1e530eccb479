pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One proposed rewrite under an assistant message: every field with its counter and lock note, and
// the buttons that apply it to the draft or ask the assistant to rework it.
RoundRect {
    id: root

    required property optionItem card
    signal apply()
    signal refine()

    readonly property color tint: Theme.palette.body

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Theme.dark ? "#1B1A36" : Theme.palette.tile
    border.width: 1.5
    border.color: card.applied ? Theme.success : Qt.rgba(tint.r, tint.g, tint.b, 0.35)

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.card.heading
            font: BrandFonts.text(13, Font.Bold)
            color: Theme.fg
        }
        Text {
            visible: root.card.why !== ""
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.card.why
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        Repeater {
            model: root.card.changes
            delegate: Column {
                id: change
                required property optionChangeItem modelData
                width: column.width
                spacing: 3
                Item {
                    width: parent.width
                    height: Math.max(fieldLabel.implicitHeight, counter.implicitHeight)
                    Row {
                        spacing: 6
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            id: fieldLabel
                            text: change.modelData.label
                            textFormat: Text.PlainText
                            font: BrandFonts.text(11, Font.DemiBold)
                            color: Theme.mute
                        }
                        Text {
                            visible: change.modelData.locked
                            anchors.verticalCenter: parent.verticalCenter
                            text: "🔒 needs a new version"
                            font: BrandFonts.text(10.5, Font.Normal)
                            color: Theme.warningText
                        }
                    }
                    Text {
                        id: counter
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: change.modelData.counter
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: change.modelData.overLimit ? Theme.dangerText : Theme.mute
                    }
                }
                RoundRect {
                    width: parent.width
                    height: value.implicitHeight + 16
                    radius: 10
                    color: Theme.field
                    TextEdit {
                        id: value
                        x: 8
                        y: 8
                        width: parent.width - 16
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: change.modelData.value
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.fg
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: Math.max(buttons.height, overLimit.implicitHeight)
            Text {
                id: overLimit
                visible: root.card.overLimit
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: "Over Apple's limit. Ask Nobi to shorten it."
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.dangerText
            }
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8
                PillButton {
                    objectName: "refineOption" + root.card.number
                    style: "line"
                    size: 12
                    text: "Refine…"
                    onClicked: root.refine()
                }
                PillButton {
                    objectName: "applyOption" + root.card.number
                    style: root.card.applied ? "soft" : "accent"
                    size: 12
                    text: root.card.applyTitle
                    enabled: root.card.canApply
                    onClicked: root.apply()
                }
            }
        }
    }
}
