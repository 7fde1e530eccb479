import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// Codes for one offer code: a batch of single-use codes saved as a CSV, or one shared code; the
// earlier batches can be downloaded again. The sheet stays while a run is under way.
Sheet {
    id: sheet
    objectName: "offerCodesSheet"

    property OfferCodesSheetModel model
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    title: model ? model.title : ""
    sheetWidth: 520
    onDismissed: model.close()

    OfferSegments {
        objectName: "codesMode"
        labels: sheet.model.modeLabels
        currentIndex: sheet.model.oneTime ? 0 : 1
        onChosen: index => sheet.model.oneTime = index === 0
    }

    Column {
        visible: sheet.model.oneTime
        width: parent.width
        spacing: 6
        OfferStepper {
            objectName: "codeCount"
            text: sheet.model.countLabel
            canDown: sheet.model.canStepDown
            canUp: sheet.model.canStepUp
            onDown: sheet.model.stepCount(-1)
            onUp: sheet.model.stepCount(1)
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.model.oneTimeNote
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }

    Column {
        visible: !sheet.model.oneTime
        width: parent.width
        spacing: 8
        ProductField {
            objectName: "customCode"
            width: parent.width
            placeholderText: sheet.model.customPlaceholder
            text: sheet.model.custom
            onTextEdited: sheet.model.custom = text
        }
        OfferStepper {
            objectName: "redemptions"
            text: sheet.model.countLabel
            canDown: sheet.model.canStepDown
            canUp: sheet.model.canStepUp
            onDown: sheet.model.stepCount(-1)
            onUp: sheet.model.stepCount(1)
        }
    }

    OfferStepper {
        objectName: "codesExpiry"
        text: sheet.model.expiresText
        canDown: sheet.model.canExpireEarlier
        canUp: sheet.model.canExpireLater
        onDown: sheet.model.stepExpiry(-1)
        onUp: sheet.model.stepExpiry(1)
    }

    // Earlier batches of single-use codes.
    Column {
        visible: sheet.model.batches.length > 0
        width: parent.width
        spacing: 6
        Text {
            text: "Earlier batches"
            font: BrandFonts.text(12, Font.Bold)
            color: Theme.mute
        }
        Repeater {
            model: sheet.model.batches
            Item {
                id: batchLine
                required property codeBatchRow modelData
                width: sheet.availableWidth
                height: Math.max(batchTexts.implicitHeight, downloadButton.height)
                Column {
                    id: batchTexts
                    anchors.left: parent.left
                    anchors.right: downloadButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        text: batchLine.modelData.title
                        font: BrandFonts.text(12.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        elide: Text.ElideRight
                        text: batchLine.modelData.detail
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
                ProductTextButton {
                    id: downloadButton
                    objectName: "download-" + batchLine.modelData.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Download…"
                    color: sheet.accentInk
                    enabled: !sheet.model.busy
                    onClicked: sheet.model.download(batchLine.modelData.id)
                }
            }
        }
    }

    Text {
        objectName: "codesNote"
        width: parent.width
        visible: text.length > 0
        wrapMode: Text.Wrap
        text: sheet.model.note
        font: BrandFonts.text(12, Font.Normal)
        color: sheet.accentInk
    }

    Loader {
        active: sheet.model.choosingFile
        sourceComponent: FileChooser {
            fileMode: FileDialog.SaveFile
            nameFilters: ["CSV (*.csv)"]
            selectedFile: sheet.model.suggestedFile
            onAccepted: sheet.model.fileChosen(selectedFile)
            onRejected: sheet.model.fileCancelled()
            Component.onCompleted: openOrCancel()
        }
    }

    // At the sheet's foot, in view however long the form.
    buttons: [
        Row {
            spacing: 10
            PillButton {
                objectName: "codesDone"
                style: "quiet"
                size: 13
                text: "Done"
                enabled: sheet.model.canClose
                onClicked: sheet.model.close()
            }
            PillButton {
                objectName: "codesRun"
                style: "ink"
                size: 13
                text: sheet.model.actionTitle
                enabled: sheet.model.canRun
                onClicked: sheet.model.run()
            }
        }
    ]
}
