import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A subscription's introductory offers in the product panel: one line per offer with its
// countries, quick free trials while there is none, the progress of a write and its failure. The
// confirmations and the offer sheet open from here.
Column {
    id: editor
    objectName: "introOffers"

    property IntroOffersEditorModel model
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    spacing: 6

    Item {
        width: editor.width
        height: addButton.height
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: editor.model.title
            font: BrandFonts.text(12, Font.Bold)
            color: Theme.mute
        }
        PillButton {
            id: addButton
            objectName: "addOffer"
            anchors.right: parent.right
            style: "line"
            size: 12
            text: editor.model.addTitle
            enabled: editor.model.canAdd
            onClicked: editor.model.add()
        }
    }

    Text {
        objectName: "offersEmpty"
        visible: editor.model.showsEmpty
        width: editor.width
        wrapMode: Text.Wrap
        text: editor.model.emptyNote
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.mute
    }
    Flow {
        visible: editor.model.showsQuickTrials
        width: editor.width
        spacing: 6
        Repeater {
            model: editor.model.quickTrials
            PillButton {
                required property quickTrial modelData
                required property int index
                objectName: "quickTrial-" + modelData.duration
                style: "line"
                size: 12
                text: modelData.title
                enabled: editor.model.canAdd
                onClicked: editor.model.askQuickTrial(index)
            }
        }
    }

    Repeater {
        model: editor.model.rows
        Item {
            id: offerRow
            required property introOfferRow modelData
            width: editor.width
            height: Math.max(rowText.implicitHeight, changeButton.implicitHeight)
            Text {
                id: rowText
                objectName: "offerRow"
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: offerRow.modelData.text
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                ProductTextButton {
                    id: changeButton
                    objectName: "changeOffer-" + offerRow.modelData.id
                    text: "Change"
                    color: editor.accentInk
                    enabled: editor.model.canChange
                    onClicked: editor.model.change(offerRow.modelData.id)
                }
                ProductTextButton {
                    objectName: "removeOffer-" + offerRow.modelData.id
                    text: "Remove"
                    color: Theme.dangerText
                    enabled: editor.model.canChange
                    onClicked: editor.model.askToRemove(offerRow.modelData.id)
                }
            }
        }
    }

    ProgressBar {
        objectName: "offersProgress"
        visible: editor.model.showsProgress
        width: editor.width
        height: 4
        from: 0
        to: editor.model.progressTotal
        value: editor.model.progressDone
    }

    Text {
        objectName: "offersError"
        visible: text.length > 0
        width: editor.width
        wrapMode: Text.Wrap
        text: editor.model.error
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }

    ConfirmDialog {
        shown: editor.model.confirming
        confirmation: editor.model.confirmation
        onConfirmed: editor.model.confirm()
        onCancelled: editor.model.cancelConfirmation()
    }

    Loader {
        active: editor.model.sheet !== null
        sourceComponent: OfferSheet {
            shown: true
            model: editor.model.sheet
        }
    }
}
