pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// One introductory offer over the window: type, length, periods, a United States price for a paid
// offer, where it applies, and the save. Everything it says and allows comes from its model.
Sheet {
    id: sheet
    objectName: "offerSheet"

    property OfferSheetModel model

    title: model ? model.title : ""
    sheetWidth: 520
    onDismissed: model.cancel()

    component FieldLabel: Text {
        font: BrandFonts.text(11.5, Font.DemiBold)
        color: Theme.mute
    }
    component Note: Text {
        width: parent.width
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
    }

    Column {
        width: parent.width
        spacing: 4
        FieldLabel {
            text: "Type"
        }
        AnswerSegments {
            objectName: "offerType"
            width: parent.width
            labels: sheet.model.typeLabels
            values: [0, 1, 2]
            names: ["free", "payAsYouGo", "payUpFront"]
            namePrefix: "type-"
            current: sheet.model.modeIndex
            enabled: sheet.model.editable
            onChosen: value => sheet.model.chooseModeAt(value)
        }
    }

    Column {
        spacing: 4
        FieldLabel {
            text: "Length"
        }
        ProductChoice {
            objectName: "offerLength"
            width: 260
            model: sheet.model.lengthLabels
            currentIndex: sheet.model.lengthIndex
            enabled: sheet.model.editable
            onActivated: index => sheet.model.chooseLengthAt(index)
        }
    }

    Item {
        visible: sheet.model.showsPeriods
        width: 200
        height: minus.height
        Text {
            objectName: "periodsTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.model.periodsTitle
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }
        Row {
            anchors.right: parent.right
            spacing: 6
            PillButton {
                id: minus
                objectName: "periodsDown"
                style: "line"
                size: 12
                text: "−"
                enabled: sheet.model.editable && sheet.model.periods > 1
                onClicked: sheet.model.setPeriods(sheet.model.periods - 1)
            }
            PillButton {
                objectName: "periodsUp"
                style: "line"
                size: 12
                text: "+"
                enabled: sheet.model.editable && sheet.model.periods < 12
                onClicked: sheet.model.setPeriods(sheet.model.periods + 1)
            }
        }
    }

    Column {
        visible: sheet.model.showsPrice
        width: parent.width
        spacing: 4
        FieldLabel {
            text: "Offer price (US)"
        }
        ProductChoice {
            objectName: "offerPrice"
            width: 260
            model: sheet.model.priceLabels
            currentIndex: sheet.model.priceIndex
            enabled: sheet.model.editable
            onActivated: index => sheet.model.choosePointAt(index)
        }
        Note {
            text: "Other countries get Apple's equivalent of this price."
        }
    }

    Note {
        objectName: "countriesNote"
        text: sheet.model.countriesNote
    }

    Text {
        objectName: "offerSheetError"
        visible: text.length > 0
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.model.error
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }

    // At the sheet's foot, in view however long the form.
    buttons: [
        Item {
            width: sheet.availableWidth
            height: saveButton.height
            PillButton {
                objectName: "offerCancel"
                anchors.right: saveButton.left
                anchors.rightMargin: 10
                style: "quiet"
                size: 13
                text: "Cancel"
                onClicked: sheet.model.cancel()
            }
            PillButton {
                id: saveButton
                objectName: "offerSave"
                anchors.right: parent.right
                style: "ink"
                size: 13
                text: sheet.model.saveTitle
                enabled: sheet.model.canSave
                onClicked: sheet.model.startSubmit()
            }
        }
    ]
}
