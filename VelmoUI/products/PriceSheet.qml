pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The price sheet over the window: a base country, a price point, the equivalents elsewhere and
// the save after a confirmation. Everything it says and allows comes from its model.
Sheet {
    id: sheet
    objectName: "priceSheet"

    property PriceSheetModel model

    title: model ? model.title : ""
    subtitle: model ? model.currentNote : ""
    sheetWidth: 640
    onDismissed: model.cancel()

    Row {
        spacing: 12
        Column {
            spacing: 4
            Text {
                text: sheet.model.baseLabel
                font: BrandFonts.text(11.5, Font.DemiBold)
                color: Theme.mute
            }
            ProductChoice {
                objectName: "baseChoice"
                width: 260
                model: sheet.model.baseLabels
                currentIndex: sheet.model.baseIndex
                onActivated: index => sheet.model.chooseBaseAt(index)
            }
        }
        Column {
            spacing: 4
            Text {
                text: sheet.model.priceLabel
                font: BrandFonts.text(11.5, Font.DemiBold)
                color: Theme.mute
            }
            ProductChoice {
                objectName: "priceChoice"
                width: 200
                model: sheet.model.priceLabels
                currentIndex: sheet.model.priceIndex
                onActivated: index => sheet.model.choosePointAt(index)
            }
        }
        BusyIndicator {
            anchors.bottom: parent.bottom
            width: 24
            height: 24
            visible: sheet.model.loading
            running: visible
        }
    }

    Text {
        width: parent.width
        text: sheet.model.explanation
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
    }

    RoundRect {
        objectName: "previewList"
        visible: sheet.model.preview.length > 0
        width: parent.width
        height: 280
        radius: 12
        color: Theme.pill
        clip: true
        ListView {
            anchors.fill: parent
            anchors.margins: 4
            model: sheet.model.preview
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: RoundRect {
                id: previewRow
                required property pricePreviewRow modelData
                width: ListView.view.width
                height: 26
                radius: 6
                color: modelData.base ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                                Theme.dark ? 0.2 : 0.12) : "transparent"
                Row {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: 220
                        elide: Text.ElideRight
                        text: previewRow.modelData.country
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.fg
                    }
                    Text {
                        width: 140
                        text: previewRow.modelData.price
                        font: BrandFonts.mono(12, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        text: previewRow.modelData.proceeds
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
            }
        }
    }
    Text {
        objectName: "previewCount"
        visible: sheet.model.preview.length > 0
        text: sheet.model.countLine
        font: BrandFonts.mono(11, Font.Medium)
        color: Theme.mute
    }

    Text {
        objectName: "noEqualizationsNote"
        width: parent.width
        visible: text.length > 0
        text: sheet.model.noEqualizationsNote
        wrapMode: Text.Wrap
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.fg
    }

    ProductSwitch {
        objectName: "preserveSwitch"
        visible: sheet.model.showsPreserve
        text: sheet.model.preserveLabel
        font: BrandFonts.text(12.5, Font.Normal)
        checked: sheet.model.preserve
        onToggled: sheet.model.preserve = checked
    }

    Column {
        visible: sheet.model.saving
        width: parent.width
        spacing: 4
        ProgressBar {
            width: parent.width
            from: 0
            to: Math.max(sheet.model.savingTotal, 1)
            value: sheet.model.savingDone
        }
        Text {
            text: sheet.model.savingLabel
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.fg
        }
    }

    Text {
        objectName: "priceError"
        width: parent.width
        visible: text.length > 0
        text: sheet.model.error
        wrapMode: Text.Wrap
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }

    ConfirmDialog {
        shown: sheet.shown && sheet.model.confirming
        confirmation: sheet.model.confirmation
        onConfirmed: sheet.model.confirmSave()
        onCancelled: sheet.model.cancelConfirmation()
    }

    // At the sheet's foot, in view however long the form.
    buttons: [
        Item {
            width: sheet.availableWidth
            height: Math.max(footnote.implicitHeight, saveButton.height)
            Text {
                id: footnote
                anchors.left: parent.left
                anchors.right: cancelButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.footnote
                wrapMode: Text.Wrap
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                id: cancelButton
                objectName: "priceCancel"
                anchors.right: saveButton.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                style: "quiet"
                size: 13
                text: "Cancel"
                onClicked: sheet.model.cancel()
            }
            PillButton {
                id: saveButton
                objectName: "priceSave"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: "ink"
                size: 13
                text: sheet.model.saveTitle
                enabled: sheet.model.canSave
                onClicked: sheet.model.askToSave()
            }
        }
    ]
}
