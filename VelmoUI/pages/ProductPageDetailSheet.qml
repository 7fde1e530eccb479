pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// One custom product page in App Store Connect: its promotional text, search keywords and
// screenshots for one localization, each written at once.
Sheet {
    id: sheet

    required property ProductPageDetailModel model
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    shown: true
    title: sheet.model.title
    subtitle: sheet.model.subtitle
    sheetWidth: 640
    onDismissed: sheet.model.close()

    component Heading: Text {
        font: BrandFonts.text(12.5, Font.DemiBold)
        color: Theme.fg
    }

    Column {
        width: parent.width
        spacing: 14

        Text {
            objectName: "lockNote"
            width: parent.width
            visible: !sheet.model.editable
            wrapMode: Text.Wrap
            text: "This page is with Apple or live. Changes need a new version of the page in App Store Connect."
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.warningText
        }
        Heading { text: "Promotional text" }
        TextArea {
            objectName: "pagePromo"
            width: parent.width
            height: 64
            padding: 6
            enabled: sheet.model.editable
            wrapMode: TextEdit.Wrap
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
            text: sheet.model.text
            onTextChanged: if (text !== sheet.model.text) sheet.model.text = text
            // The outline keeps the field visible on the light sheet, where its fill nearly matches.
            background: RoundRect {
                radius: 10
                color: Theme.field
                border.width: 1
                border.color: sheet.model.overLimit ? Theme.danger : Theme.line
            }
        }
        Item {
            width: parent.width
            implicitHeight: saveText.implicitHeight
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.counterText
                font: BrandFonts.mono(11, Font.Medium)
                color: sheet.model.overLimit ? Theme.dangerText : Theme.mute
            }
            PillButton {
                id: saveText
                objectName: "saveText"
                anchors.right: parent.right
                text: sheet.model.saveTextTitle
                style: "line"
                size: 12
                enabled: sheet.model.canSaveText
                onClicked: sheet.model.startSaveText()
            }
        }
        Heading { text: "Keywords" }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.model.keywordHint
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
        FlowRow {
            width: parent.width
            spacing: 6
            visible: sheet.model.hasKeywords
            Repeater {
                model: sheet.model.chips
                RoundRect {
                    id: chip
                    required property pageKeywordChip modelData
                    objectName: "keyword-" + modelData.keyword
                    width: chipText.implicitWidth + 20
                    height: chipText.implicitHeight + 8
                    radius: height / 2
                    color: modelData.chosen ? Theme.palette.body : Theme.pill
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: modelData.keyword
                    Accessible.checked: modelData.chosen
                    activeFocusOnTab: true
                    KeyClick.onClicked: sheet.model.toggleKeyword(chip.modelData.keyword)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData.keyword
                        font: BrandFonts.text(12, Font.DemiBold)
                        color: chip.modelData.chosen ? Theme.palette.onAccent : Theme.fg
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: sheet.model.toggleKeyword(chip.modelData.keyword)
                    }
                }
            }
        }
        PillButton {
            objectName: "saveKeywords"
            visible: sheet.model.hasKeywords
            text: sheet.model.saveKeywordsTitle
            style: "line"
            size: 12
            enabled: sheet.model.canSaveKeywords
            onClicked: sheet.model.startSaveKeywords()
        }
        Heading { text: "Screenshots" }
        Text {
            objectName: "shotsSummary"
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.model.shotsSummary
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        Item {
            width: parent.width
            implicitHeight: Math.max(addShots.implicitHeight, shotsHint.implicitHeight)
            PillButton {
                id: addShots
                objectName: "addShots"
                text: sheet.model.addShotsTitle
                style: "line"
                size: 12
                enabled: sheet.model.canAddShots
                onClicked: sheet.model.picking = true
            }
            Text {
                id: shotsHint
                x: addShots.width + 10
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                wrapMode: Text.Wrap
                text: sheet.model.shotsHint
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
            }
        }
        Text {
            objectName: "detailMessage"
            width: parent.width
            visible: sheet.model.message.length > 0
            wrapMode: Text.Wrap
            text: sheet.model.message
            font: BrandFonts.text(12, Font.Normal)
            color: sheet.accentInk
        }
        Text {
            id: detailError
            objectName: "detailError"
            width: parent.width
            visible: sheet.model.error.length > 0
            wrapMode: Text.Wrap
            text: sheet.model.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }
    }

    // What the added screenshots came to, brought into view when it arrives.
    KeepInView {
        id: errorInView
        target: detailError
        sentence: sheet.model.error
    }

    // The file picker while the model is picking. A repeater rather than a loader: Qt 6.4's
    // loader refuses to create a bound component, so the picker would never open.
    Repeater {
        model: sheet.model.picking ? 1 : 0
        delegate: Item {
            FileChooser {
                objectName: "screenshotPicker"
                fileMode: FileDialog.OpenFiles
                nameFilters: ["Images (*.png *.jpg *.jpeg)"]
                onAccepted: {
                    sheet.model.picking = false
                    errorInView.expect()
                    sheet.model.startAddScreenshots(selectedFiles)
                }
                onRejected: sheet.model.picking = false
                Component.onCompleted: openOrCancel()
            }
        }
    }

    buttons: [
        PillButton {
            objectName: "detailDone"
            text: "Done"
            style: "ink"
            size: 13
            onClicked: sheet.model.close()
        }
    ]
}
