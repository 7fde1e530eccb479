pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The builds of one version inside the checklist: those still processing at Apple and those ready
// to attach, looked for again every minute while shown.
RoundRect {
    id: root

    required property string version

    implicitHeight: column.implicitHeight + 24
    height: implicitHeight
    radius: 14
    color: Theme.dark ? "#1B1A36" : Theme.palette.tile

    BuildPickerModel {
        id: picker
        app: App
        version: root.version
    }

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        Item {
            width: parent.width
            implicitHeight: pickerTitle.implicitHeight
            height: implicitHeight
            Text {
                id: pickerTitle
                text: picker.title
                font: BrandFonts.text(13, Font.Bold)
                color: Theme.fg
            }
            Text {
                anchors.right: parent.right
                anchors.baseline: pickerTitle.baseline
                text: picker.checkedLine
                font: BrandFonts.mono(10.5, Font.Medium)
                color: Theme.mute
            }
        }

        Text {
            visible: picker.emptyLine !== ""
            width: parent.width
            text: picker.emptyLine
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }

        Repeater {
            model: picker.processing
            delegate: Row {
                id: processingRow
                required property buildRow modelData
                spacing: 8
                // A small ring, turning while motion is on.
                RoundRect {
                    width: 12
                    height: 12
                    radius: 6
                    anchors.verticalCenter: parent.verticalCenter
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.warningText
                    RoundRect {
                        width: 4
                        height: 4
                        radius: 2
                        x: 4
                        y: -1
                        color: Theme.warningText
                    }
                    RotationAnimation on rotation {
                        // Stopped while hidden: a hidden picker costs no frames.
                        running: Motion.animates && processingRow.visible
                        from: 0
                        to: 360
                        duration: 1200
                        loops: Animation.Infinite
                    }
                }
                Text {
                    text: processingRow.modelData.title
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
            }
        }

        Repeater {
            model: picker.ready
            delegate: Item {
                id: readyRow
                required property buildRow modelData
                width: column.width
                implicitHeight: use.height
                height: implicitHeight
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        text: readyRow.modelData.title
                        font: BrandFonts.mono(12.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        text: readyRow.modelData.uploaded
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
                PillButton {
                    id: use
                    objectName: "useBuild:" + readyRow.modelData.id
                    anchors.right: parent.right
                    text: readyRow.modelData.attachTitle
                    style: "accent"
                    size: 12
                    enabled: !picker.attaching
                    onClicked: picker.startAttach(readyRow.modelData.id)
                }
            }
        }

        Text {
            visible: picker.error !== ""
            width: parent.width
            text: picker.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }
}
