import QtQuick
import Velmo.Design
import Velmo.UI

// A subscription's offer codes and win-back offers, with the sheets that add offers and hand out
// codes. Turning a code off and deleting a win-back offer ask first.
Item {
    id: editor
    objectName: "subscriptionOffers"

    property SubscriptionOffersEditorModel model
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitHeight: column.implicitHeight

    component Header: Item {
        id: header
        property string title
        property string buttonTitle
        property string buttonName
        signal clicked()
        width: editor.width
        height: Math.max(titleText.implicitHeight, button.height)
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            text: header.title
            font: BrandFonts.text(12, Font.Bold)
            color: Theme.mute
        }
        PillButton {
            id: button
            objectName: header.buttonName
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            style: "line"
            size: 11.5
            text: header.buttonTitle
            enabled: editor.model.canCreate
            onClicked: header.clicked()
        }
    }

    component Help: Text {
        width: editor.width
        wrapMode: Text.Wrap
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.mute
    }

    component OfferLine: Item {
        id: line
        property offerRow row
        default property alias buttons: buttonRow.data
        width: editor.width
        height: Math.max(texts.implicitHeight, buttonRow.height)
        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: buttonRow.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: line.row.name
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.fg
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: line.row.detail
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }
        Row {
            id: buttonRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
        }
    }

    Column {
        id: column
        width: editor.width
        spacing: 10

        Header {
            title: "Offer codes"
            buttonTitle: "New offer code…"
            buttonName: "newOfferCode"
            onClicked: editor.model.newOfferCode()
        }
        Help {
            objectName: "codesHelp"
            visible: editor.model.codes.length === 0
            text: editor.model.codesHelp
        }
        Repeater {
            model: editor.model.codes
            OfferLine {
                id: codeLine
                required property offerRow modelData
                objectName: "code-" + modelData.id
                row: modelData
                ProductTextButton {
                    objectName: "getCodes-" + codeLine.modelData.id
                    visible: codeLine.modelData.active
                    text: "Get codes…"
                    color: editor.accentInk
                    onClicked: editor.model.getCodes(codeLine.modelData.id)
                }
                ProductTextButton {
                    objectName: "turnOff-" + codeLine.modelData.id
                    visible: codeLine.modelData.active
                    text: "Turn off"
                    color: Theme.dangerText
                    onClicked: editor.model.askTurnOff(codeLine.modelData.id)
                }
            }
        }

        Item {
            width: editor.width
            height: 5
            Rectangle {
                y: 2
                width: parent.width
                height: 1
                color: Theme.line
            }
        }

        Header {
            title: "Win-back offers"
            buttonTitle: "New win-back offer…"
            buttonName: "newWinBack"
            onClicked: editor.model.newWinBack()
        }
        Help {
            objectName: "winBacksHelp"
            visible: editor.model.winBacks.length === 0
            text: editor.model.winBacksHelp
        }
        Repeater {
            model: editor.model.winBacks
            OfferLine {
                id: winBackLine
                required property offerRow modelData
                objectName: "winBack-" + modelData.id
                row: modelData
                ProductTextButton {
                    objectName: "deleteWinBack-" + winBackLine.modelData.id
                    text: "Delete"
                    color: Theme.dangerText
                    onClicked: editor.model.askDelete(winBackLine.modelData.id)
                }
            }
        }

        Text {
            objectName: "offersNote"
            visible: text.length > 0
            width: editor.width
            wrapMode: Text.Wrap
            text: editor.model.note
            font: BrandFonts.text(12, Font.Normal)
            color: editor.accentInk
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

    }

    Loader {
        active: editor.model.sheet !== null
        sourceComponent: NewOfferSheet {
            shown: true
            model: editor.model.sheet
        }
    }
    Loader {
        active: editor.model.codesSheet !== null
        sourceComponent: OfferCodesSheet {
            shown: true
            model: editor.model.codesSheet
        }
    }
    ConfirmDialog {
        shown: editor.model.confirming
        confirmation: editor.model.confirmation
        onConfirmed: editor.model.confirmAction()
        onCancelled: editor.model.cancelConfirmation()
    }
}
