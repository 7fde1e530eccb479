pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The apply run from its start to "Done": the outcome, a tally, one row per step and the closing
// sentence. Everything comes from the sheet model; the host shows it while `model.shown`.
RoundRect {
    id: root

    required property ApplySheetModel model

    function toneColor(tone: string): color {
        switch (tone) {
        case "success": return Theme.successText
        case "warning": return Theme.warningText
        case "danger": return Theme.dangerText
        default: return Theme.mute
        }
    }

    implicitWidth: 600
    implicitHeight: column.implicitHeight + 52
    color: Theme.glass
    radius: 22

    Column {
        id: column
        x: 26
        y: 26
        width: parent.width - 52
        spacing: 14

        Column {
            width: parent.width
            spacing: 4
            Text {
                objectName: "applySheetTitle"
                width: parent.width
                text: root.model.title
                wrapMode: Text.Wrap
                font: BrandFonts.displayHeading(26, -0.03)
                color: Theme.fg
            }
            Text {
                width: parent.width
                text: root.model.subtitle
                wrapMode: Text.Wrap
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
        }

        Text {
            objectName: "applySheetTally"
            visible: root.model.tally.length > 0
            width: parent.width
            text: root.model.tally
            font: BrandFonts.mono(11.5, Font.DemiBold)
            color: root.toneColor(root.model.tallyTone)
        }

        Flickable {
            id: list
            width: parent.width
            height: Math.min(rows.implicitHeight + 4, 460)
            contentHeight: rows.implicitHeight + 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            Column {
                id: rows
                y: 2
                width: list.width
                spacing: 12
                Repeater {
                    model: root.model.rows
                    delegate: Row {
                        id: stepRow
                        required property applyStepRow modelData
                        width: rows.width
                        spacing: 10
                        Item {
                            width: 18
                            height: 18
                            Text {
                                anchors.centerIn: parent
                                visible: !stepRow.modelData.running
                                text: stepRow.modelData.mark
                                font: BrandFonts.text(12, Font.Bold)
                                color: root.toneColor(stepRow.modelData.markTone)
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: stepRow.modelData.running
                                running: visible
                                width: 14
                                height: 14
                                padding: 0
                            }
                        }
                        Column {
                            width: stepRow.width - 28
                            spacing: 2
                            Text {
                                width: parent.width
                                text: stepRow.modelData.label
                                wrapMode: Text.Wrap
                                font: BrandFonts.text(13, Font.Medium)
                                color: Theme.fg
                            }
                            Text {
                                width: parent.width
                                text: stepRow.modelData.destination
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font: BrandFonts.mono(10, Font.Medium)
                                color: Theme.mute
                            }
                            TextEdit {
                                visible: stepRow.modelData.note.length > 0
                                width: parent.width
                                text: stepRow.modelData.note
                                readOnly: true
                                selectByMouse: stepRow.modelData.noteTone === "danger"
                                wrapMode: Text.Wrap
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: root.toneColor(stepRow.modelData.noteTone)
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "applySheetClosing"
            visible: root.model.closing.length > 0
            width: parent.width
            text: root.model.closing
            wrapMode: Text.Wrap
            font: BrandFonts.text(12.5, root.model.closingTone === "danger" ? Font.Normal : Font.DemiBold)
            color: root.toneColor(root.model.closingTone)
        }

        Item {
            width: parent.width
            height: closeButton.implicitHeight
            PillButton {
                id: closeButton
                objectName: "applySheetClose"
                anchors.right: parent.right
                style: "ink"
                size: 13
                text: root.model.closeTitle
                enabled: root.model.canClose
                // PillButton draws no disabled look of its own.
                opacity: enabled ? 1 : 0.45
                onClicked: root.model.close()
                ToolTip.visible: hovered && root.model.closeHelp.length > 0
                ToolTip.text: root.model.closeHelp
            }
        }
    }
}
