import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// One product as App Store Connect holds it: header, status card, price and countries, display
// names, review screenshot, reference name and notes, and the footer. Buttons that would change
// App Store Connect raise an action; the confirmation asks before the model performs it.
Sticker {
    id: panel
    objectName: "productPanel"

    property CommerceDetailPanelModel model
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    radius: 22
    fill: Theme.glass
    outline: 2
    shadow: 5
    implicitHeight: body.implicitHeight + 36

    component Caption: Text {
        font: BrandFonts.text(12, Font.Bold)
        color: Theme.mute
    }

    Column {
        id: body
        x: 18
        y: 18
        width: panel.width - 36
        spacing: 14

        // Header.
        Column {
            width: parent.width
            spacing: 4
            Item {
                width: parent.width
                height: Math.max(nameText.implicitHeight, chip.height)
                Text {
                    id: nameText
                    objectName: "panelName"
                    anchors.left: parent.left
                    anchors.right: chip.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: panel.model.name
                    font: BrandFonts.display(20, Font.Bold)
                    color: Theme.fg
                }
                RoundRect {
                    id: chip
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 18
                    height: chipText.implicitHeight + 6
                    radius: height / 2
                    color: Theme.pill
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: panel.model.stateTitle
                        font: BrandFonts.mono(11, Font.DemiBold)
                        color: Theme.fg
                    }
                }
            }
            Text {
                objectName: "panelID"
                width: parent.width
                elide: Text.ElideRight
                text: panel.model.idLine
                font: BrandFonts.mono(11.5, Font.Medium)
                color: Theme.mute
            }
        }

        BusyIndicator {
            objectName: "panelProgress"
            visible: panel.model.showsProgress
            running: visible
            width: 22
            height: 22
        }

        // Status card.
        RoundRect {
            objectName: "statusCard"
            visible: panel.model.hasDetail
            width: parent.width
            height: card.implicitHeight + 24
            radius: 14
            color: panel.model.cardKind === "missing" ? Theme.redCard : Theme.greenCard
            Column {
                id: card
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                Text {
                    visible: panel.model.cardKind === "missing"
                    text: "Why it isn't submitted: Apple still needs"
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: Theme.fg
                }
                Repeater {
                    model: panel.model.cardKind === "missing" ? panel.model.missing : []
                    Row {
                        id: missingRow
                        required property string modelData
                        spacing: 8
                        Text {
                            text: "✕"
                            font: BrandFonts.text(11, Font.Black)
                            color: Theme.dangerText
                        }
                        Text {
                            width: card.width - 24
                            wrapMode: Text.Wrap
                            text: missingRow.modelData
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.fg
                        }
                    }
                }
                Item {
                    visible: panel.model.cardKind === "ready"
                    width: parent.width
                    height: Math.max(readyText.implicitHeight, submit.height)
                    Text {
                        id: readyText
                        anchors.left: parent.left
                        anchors.right: submit.left
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        text: "✓ Everything Apple needs is set."
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.successText
                    }
                    PillButton {
                        id: submit
                        objectName: "submitButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        style: "accent"
                        size: 12
                        text: panel.model.submitTitle
                        enabled: panel.model.canSubmit
                        onClicked: panel.model.raiseSubmit()
                    }
                }
                Text {
                    visible: panel.model.cardKind === "ready"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: panel.model.submitNote
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
                Text {
                    objectName: "statusText"
                    visible: panel.model.cardKind === "status"
                    text: panel.model.statusText
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.mute
                }
            }
        }

        // Trial notice.
        RoundRect {
            objectName: "trialNotice"
            visible: panel.model.trialNotice.length > 0
            width: parent.width
            height: notice.implicitHeight + 20
            radius: 12
            color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.12)
            Text {
                id: notice
                x: 10
                y: 10
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: panel.model.trialNotice
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.warningText
            }
        }

        // Price and countries.
        Row {
            visible: panel.model.hasDetail
            width: parent.width
            spacing: 16
            ProductPricing {
                width: (parent.width - 16) / 2
                model: panel.model.pricing
            }
            ProductCountries {
                width: (parent.width - 16) / 2
                model: panel.model.countries
            }
        }

        // Introductory offers of a subscription.
        IntroOffersEditor {
            visible: panel.model.showsIntroOffers
            width: parent.width
            model: panel.model.introOffers
        }
        // Subscription offers
        SubscriptionOffersEditor {
            visible: panel.model.showsOffers
            width: parent.width
            model: panel.model.offers
        }

        // Display names and descriptions.
        Column {
            visible: panel.model.hasDetail
            width: parent.width
            spacing: 6
            Caption {
                text: "Display name and description"
            }
            Repeater {
                model: panel.model.localizations
                Item {
                    id: locRow
                    required property productLocalizationRow modelData
                    width: body.width
                    height: locText.implicitHeight
                    Column {
                        id: locText
                        width: parent.width - editButton.width - 8
                        spacing: 2
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            text: locRow.modelData.title
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: Theme.fg
                        }
                        Text {
                            width: parent.width
                            visible: text.length > 0
                            wrapMode: Text.Wrap
                            text: locRow.modelData.description
                            font: BrandFonts.text(12, Font.Normal)
                            color: Theme.mute
                        }
                    }
                    ProductTextButton {
                        id: editButton
                        objectName: "editLocalization"
                        anchors.right: parent.right
                        visible: panel.model.showsEdit
                        text: "Edit"
                        font: BrandFonts.text(11.5, Font.DemiBold)
                        color: panel.accentInk
                        onClicked: panel.model.editLocalization(locRow.modelData.id)
                    }
                }
            }
            Column {
                visible: panel.model.editorShown
                width: parent.width
                spacing: 6
                Text {
                    text: "Shown to customers on the purchase sheet and product page."
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
                ProductField {
                    objectName: "locName"
                    width: parent.width
                    placeholderText: "Display name (≤ 30)"
                    text: panel.model.locName
                    onTextEdited: panel.model.locName = text
                }
                ProductField {
                    objectName: "locDescription"
                    width: parent.width
                    placeholderText: "Description (≤ 45)"
                    text: panel.model.locDescription
                    onTextEdited: panel.model.locDescription = text
                }
                Item {
                    width: parent.width
                    height: locButton.height
                    Text {
                        objectName: "locCounter"
                        anchors.verticalCenter: parent.verticalCenter
                        text: panel.model.counter
                        font: BrandFonts.mono(11, Font.Medium)
                        color: panel.model.counterOver ? Theme.dangerText : Theme.mute
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        PillButton {
                            objectName: "locCancel"
                            visible: panel.model.editingLocalization
                            style: "quiet"
                            size: 12
                            text: "Cancel"
                            onClicked: panel.model.cancelLocalizationEdit()
                        }
                        PillButton {
                            id: locButton
                            objectName: "locButton"
                            style: "accent"
                            size: 12
                            text: panel.model.localizationButtonTitle
                            enabled: panel.model.canSendLocalization
                            onClicked: panel.model.raiseLocalization()
                        }
                    }
                }
            }
        }

        // Review screenshot.
        Column {
            visible: panel.model.hasDetail
            width: parent.width
            spacing: 6
            Caption {
                text: "Review screenshot"
            }
            Row {
                width: parent.width
                spacing: 12
                Item {
                    visible: panel.model.hasShot
                    width: 90
                    height: 160 + 14
                    RoundRect {
                        width: 90
                        height: 160
                        radius: 10
                        color: Theme.pill
                        border.width: 1
                        border.color: Theme.line
                        clip: true
                        Image {
                            id: thumbnail
                            anchors.fill: parent
                            anchors.margins: 1
                            source: panel.model.shotURL
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: thumbnail.status !== Image.Ready
                            text: panel.model.shotPlaceholder
                            font: BrandFonts.mono(10, Font.Medium)
                            color: Theme.mute
                        }
                    }
                    RoundRect {
                        objectName: "sizeBadge"
                        visible: panel.model.sizeBadge.length > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 160 - height / 2
                        width: badgeText.implicitWidth + 10
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(0, 0, 0, 0.6)
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: panel.model.sizeBadge
                            font: BrandFonts.mono(9, Font.Medium)
                            color: "white"
                        }
                    }
                }
                Column {
                    width: parent.width - (panel.model.hasShot ? 102 : 0)
                    spacing: 6
                    Text {
                        objectName: "shotNote"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: panel.model.shotNote
                        font: BrandFonts.text(12, Font.Normal)
                        color: panel.model.hasShot ? Theme.mute : Theme.dangerText
                    }
                    PillButton {
                        objectName: "uploadShot"
                        style: "line"
                        size: 12
                        text: panel.model.uploadTitle
                        enabled: panel.model.canUpload
                        onClicked: panel.model.choosingShot = true
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: panel.model.shotHint
                        font: BrandFonts.text(11, Font.Normal)
                        color: Theme.mute
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.line
        }

        // Reference name, review notes and the footer.
        Column {
            width: parent.width
            spacing: 8
            Text {
                text: "Reference name"
                font: BrandFonts.text(12, Font.DemiBold)
                color: Theme.fg
            }
            ProductField {
                objectName: "referenceName"
                width: parent.width
                placeholderText: "Reference name"
                text: panel.model.editName
                onTextEdited: panel.model.editName = text
            }
            Text {
                text: "Review notes for App Review"
                font: BrandFonts.text(12, Font.DemiBold)
                color: Theme.fg
            }
            TextArea {
                id: notes
                objectName: "reviewNotes"
                width: parent.width
                readonly property real line: fontMetrics.lineSpacing
                height: Math.min(Math.max(contentHeight, 2 * line), 5 * line) + topPadding + bottomPadding
                wrapMode: TextEdit.Wrap
                placeholderText: panel.model.notePlaceholder
                placeholderTextColor: Theme.placeholder
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
                text: panel.model.editNote
                onTextChanged: if (text !== panel.model.editNote) panel.model.editNote = text
                background: RoundRect {
                    radius: 8
                    color: Theme.field
                    border.width: 1
                    border.color: Theme.line
                }
                FontMetrics {
                    id: fontMetrics
                    font: notes.font
                }
            }
            Item {
                width: parent.width
                height: saveReference.height
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 14
                    ProductTextButton {
                        objectName: "websiteLink"
                        text: "Open in App Store Connect ↗"
                        font: BrandFonts.text(12, Font.Normal)
                        color: panel.accentInk
                        onClicked: panel.model.openWebsite()
                    }
                    ProductTextButton {
                        objectName: "deleteProduct"
                        visible: panel.model.showsDelete
                        text: "Delete…"
                        color: Theme.dangerText
                        enabled: panel.model.canDelete
                        help: "Removes this product from App Store Connect. It hasn't been approved, so nobody has bought it."
                        onClicked: panel.model.raiseDelete()
                    }
                }
                PillButton {
                    id: saveReference
                    objectName: "saveReference"
                    anchors.right: parent.right
                    style: "accent"
                    size: 12.5
                    text: "Save to App Store Connect"
                    enabled: panel.model.canSaveReference
                    onClicked: panel.model.raiseSave()
                }
            }
        }

        Text {
            objectName: "panelMessage"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: panel.model.message
            font: BrandFonts.text(12, Font.Normal)
            color: panel.accentInk
        }
        Text {
            objectName: "panelError"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: panel.model.error
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }
    }

    Loader {
        active: panel.model.choosingShot
        sourceComponent: FileChooser {
            nameFilters: ["Images (*.png *.jpg *.jpeg)"]
            onAccepted: panel.model.shotChosen(selectedFile)
            onRejected: panel.model.choosingShot = false
            Component.onCompleted: openOrCancel()
        }
    }

    Loader {
        active: panel.model.fittingShown
        sourceComponent: Popup {
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            modal: true
            closePolicy: Popup.NoAutoClose
            padding: 0
            background: Item {}
            contentItem: ScreenshotFitSheet {
                source: panel.model.fitting
                platform: panel.model.platform
                purpose: "review screenshots"
                onDone: png => panel.model.fitDone(png)
                onCancelled: panel.model.fitCancelled()
            }
            Component.onCompleted: open()
        }
    }

    ConfirmDialog {
        shown: panel.model.confirming
        confirmation: panel.model.confirmation
        onConfirmed: panel.model.confirmAction()
        onCancelled: panel.model.cancelConfirmation()
    }
}
