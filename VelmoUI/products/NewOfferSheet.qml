import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A new offer code or win-back offer for one subscription, created in App Store Connect at once.
// Everything it says and allows comes from its model; Cancel waits while a create runs.
Sheet {
    id: sheet
    objectName: "newOfferSheet"

    property NewOfferSheetModel model

    title: model ? model.title : ""
    sheetWidth: 600
    onDismissed: model.cancel()

    component Caption: Text {
        font: BrandFonts.text(12.5, Font.DemiBold)
        color: Theme.fg
    }

    ProductField {
        objectName: "offerName"
        width: parent.width
        placeholderText: sheet.model.namePlaceholder
        text: sheet.model.name
        onTextEdited: sheet.model.name = text
    }

    OfferSegments {
        objectName: "offerMode"
        labels: sheet.model.modeLabels
        currentIndex: sheet.model.modeIndex
        onChosen: index => sheet.model.chooseModeAt(index)
    }

    Row {
        spacing: 14
        Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Length"
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
            }
            ProductChoice {
                objectName: "offerLength"
                width: 220 - 58
                model: sheet.model.durationLabels
                currentIndex: sheet.model.durationIndex
                onActivated: index => sheet.model.chooseDurationAt(index)
            }
        }
        OfferStepper {
            objectName: "offerPeriods"
            anchors.verticalCenter: parent.verticalCenter
            visible: sheet.model.showsPeriods
            text: sheet.model.periodsLabel
            onDown: sheet.model.stepPeriods(-1)
            onUp: sheet.model.stepPeriods(1)
        }
    }

    Row {
        visible: sheet.model.showsPrice
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Offer price (US)"
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }
        ProductChoice {
            objectName: "offerPrice"
            width: 260 - 110
            model: sheet.model.priceLabels
            currentIndex: sheet.model.priceIndex
            onActivated: index => sheet.model.choosePointAt(index)
        }
    }

    // Who sees a win-back offer.
    Column {
        visible: sheet.model.winBack
        width: parent.width
        spacing: 8
        Caption {
            text: "Who sees it"
        }
        OfferStepper {
            objectName: "paidMonths"
            text: sheet.model.paidLabel
            onDown: sheet.model.stepPaidMonths(-1)
            onUp: sheet.model.stepPaidMonths(1)
        }
        Flow {
            width: parent.width
            spacing: 16
            OfferStepper {
                objectName: "lapsedMin"
                text: sheet.model.lapsedMinLabel
                onDown: sheet.model.stepLapsedMin(-1)
                onUp: sheet.model.stepLapsedMin(1)
            }
            OfferStepper {
                objectName: "lapsedMax"
                text: sheet.model.lapsedMaxLabel
                onDown: sheet.model.stepLapsedMax(-1)
                onUp: sheet.model.stepLapsedMax(1)
            }
        }
        Flow {
            width: parent.width
            spacing: 16
            OfferStepper {
                objectName: "offerStart"
                height: 30
                text: "Starts " + sheet.model.startText
                onDown: sheet.model.stepStart(-1)
                onUp: sheet.model.stepStart(1)
            }
            ProductSwitch {
                objectName: "offerHasEnd"
                text: "Ends"
                checked: sheet.model.hasEnd
                onToggled: sheet.model.hasEnd = checked
            }
            OfferStepper {
                objectName: "offerEnd"
                height: 30
                visible: sheet.model.hasEnd
                text: sheet.model.endText
                onDown: sheet.model.stepEnd(-1)
                onUp: sheet.model.stepEnd(1)
            }
        }
        ProductSwitch {
            objectName: "offerPromote"
            text: "Also show it on the App Store (product page and search)"
            checked: sheet.model.promote
            onToggled: sheet.model.promote = checked
        }
    }

    // Who can redeem an offer code.
    Column {
        visible: !sheet.model.winBack
        width: parent.width
        spacing: 8
        Caption {
            text: "Who can redeem"
        }
        Flow {
            width: parent.width
            spacing: 16
            ProductSwitch {
                objectName: "newSubs"
                text: "New subscribers"
                checked: sheet.model.newSubs
                onToggled: sheet.model.newSubs = checked
            }
            ProductSwitch {
                objectName: "returning"
                text: "Returning"
                checked: sheet.model.returning
                onToggled: sheet.model.returning = checked
            }
            ProductSwitch {
                objectName: "current"
                text: "Current"
                checked: sheet.model.current
                onToggled: sheet.model.current = checked
            }
        }
        ProductSwitch {
            objectName: "replacesIntro"
            width: parent.width
            text: "Replaces the introductory offer (instead of stacking with it)"
            checked: sheet.model.replacesIntro
            onToggled: sheet.model.replacesIntro = checked
        }
    }

    Text {
        objectName: "offerError"
        width: parent.width
        visible: text.length > 0
        text: sheet.model.error
        wrapMode: Text.Wrap
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
    }

    // At the sheet's foot, in view however long the form.
    buttons: [
        Item {
            width: sheet.availableWidth
            height: Math.max(footnote.implicitHeight, createButton.height)
            Text {
                id: footnote
                anchors.left: parent.left
                anchors.right: cancelButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.footnote
                wrapMode: Text.Wrap
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                id: cancelButton
                objectName: "offerCancel"
                anchors.right: createButton.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                style: "quiet"
                size: 13
                text: "Cancel"
                enabled: sheet.model.canCancel
                onClicked: sheet.model.cancel()
            }
            PillButton {
                id: createButton
                objectName: "offerCreate"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: "ink"
                size: 13
                text: sheet.model.createTitle
                enabled: sheet.model.canCreate
                onClicked: sheet.model.create()
            }
        }
    ]
}
