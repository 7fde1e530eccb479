import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The new-product sheet over the window: the form that defines one in-app purchase or
// subscription, then, once "Create in App Store Connect" runs, the progress of each step. Closing
// asks nothing; while the run is under way nothing closes it.
Sheet {
    id: sheet
    objectName: "newProductSheet"

    property NewProductSheetModel model
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text

    title: "New product"
    subtitle: sheet.model ? sheet.model.caption : ""
    sheetWidth: 640
    onDismissed: if (!model.showsProgress) model.close()

    component SectionLabel: Text {
        font: BrandFonts.monoCapsLabel
        color: Theme.mute
    }
    component Explanation: Text {
        wrapMode: Text.Wrap
        font: BrandFonts.text(11.5, Font.Normal)
        color: Theme.mute
    }
    component CountedField: Item {
        id: counted
        property alias text: field.text
        property alias placeholderText: field.placeholderText
        property string count
        property bool over
        signal edited(string text)
        implicitHeight: field.height
        ProductField {
            id: field
            width: counted.width - counter.width - 10
            onTextEdited: counted.edited(text)
        }
        Text {
            id: counter
            anchors.right: parent.right
            anchors.verticalCenter: field.verticalCenter
            width: 44
            horizontalAlignment: Text.AlignRight
            text: counted.count
            font: BrandFonts.mono(11, Font.Medium)
            color: counted.over ? Theme.dangerText : Theme.mute
        }
    }
    component LabelledChoice: Column {
        id: choice
        property string label
        property alias model: box.model
        property alias currentIndex: box.currentIndex
        signal activated(int index)
        spacing: 4
        Text {
            text: choice.label
            font: BrandFonts.text(11.5, Font.DemiBold)
            color: Theme.mute
        }
        ProductChoice {
            id: box
            width: choice.width
            onActivated: index => choice.activated(index)
        }
    }

    Column {
        id: form
        objectName: "newProductForm"
        visible: !sheet.model.showsProgress
        width: parent.width
        spacing: 12

        // The kind: one segment each.
        RoundRect {
            objectName: "kindPicker"
            width: parent.width
            height: 32
            radius: 10
            color: Theme.pill
            border.width: 1
            border.color: Theme.line
            Row {
                anchors.fill: parent
                anchors.margins: 3
                Repeater {
                    model: sheet.model.kindLabels
                    T.AbstractButton {
                        id: segment
                        required property string modelData
                        required property int index
                        readonly property bool selected: index === sheet.model.kindIndex
                        objectName: "kind-" + index
                        width: (parent.width) / 4
                        height: parent.height
                        hoverEnabled: true
                        onClicked: sheet.model.kindIndex = index
                        background: RoundRect {
                            radius: 8
                            color: segment.selected ? Theme.base : (segment.hovered ? Theme.line : "transparent")
                            border.width: segment.selected ? 1 : 0
                            border.color: Theme.inkBorder
                        }
                        contentItem: Text {
                            text: segment.modelData
                            font: BrandFonts.text(12.5, segment.selected ? Font.DemiBold : Font.Medium)
                            color: segment.selected ? Theme.fg : Theme.mute
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
        Explanation {
            objectName: "kindLine"
            width: parent.width
            text: sheet.model.kindLine
        }

        SectionLabel { text: "What customers see" }
        CountedField {
            objectName: "displayName"
            width: parent.width
            text: sheet.model.displayName
            placeholderText: sheet.model.namePlaceholder
            count: sheet.model.nameCount
            over: sheet.model.nameTooLong
            onEdited: text => sheet.model.displayName = text
        }
        CountedField {
            objectName: "description"
            width: parent.width
            text: sheet.model.desc
            placeholderText: sheet.model.descPlaceholder
            count: sheet.model.descCount
            over: sheet.model.descTooLong
            onEdited: text => sheet.model.desc = text
        }
        Explanation {
            width: parent.width
            text: "No prices or \"free\" in these: Apple shows the price itself (Guideline 3.1.1)."
        }

        Column {
            objectName: "subscriptionSection"
            visible: sheet.model.isSubscription
            width: parent.width
            spacing: 12
            SectionLabel { text: "Subscription" }
            Row {
                width: parent.width
                spacing: 12
                LabelledChoice {
                    objectName: "groupChoice"
                    width: (parent.width - 12) / 2
                    label: "Group"
                    model: sheet.model.groupLabels
                    currentIndex: sheet.model.groupIndex
                    onActivated: index => sheet.model.groupIndex = index
                }
                LabelledChoice {
                    objectName: "periodChoice"
                    width: (parent.width - 12) / 2
                    label: "Renews every"
                    model: sheet.model.periodLabels
                    currentIndex: sheet.model.periodIndex
                    onActivated: index => sheet.model.periodIndex = index
                }
            }
            Row {
                visible: sheet.model.newGroup
                width: parent.width
                spacing: 12
                ProductField {
                    objectName: "groupDisplay"
                    width: (parent.width - 12) / 2
                    placeholderText: sheet.model.groupDisplayPlaceholder
                    text: sheet.model.groupDisplay
                    onTextEdited: sheet.model.groupDisplay = text
                }
                ProductField {
                    objectName: "groupName"
                    width: (parent.width - 12) / 2
                    placeholderText: "Reference (only you), e.g. Plans"
                    text: sheet.model.groupName
                    onTextEdited: sheet.model.groupName = text
                }
            }
            LabelledChoice {
                objectName: "tierChoice"
                width: parent.width
                label: "Tier"
                model: sheet.model.tierLabels
                currentIndex: sheet.model.tierIndex
                onActivated: index => sheet.model.tierIndex = index
            }
            Explanation {
                width: parent.width
                text: "Tiers decide what a switch is: moving to a higher tier is an upgrade (immediate, prorated), to a lower one a downgrade (at the next renewal). Monthly and yearly of the same plan share a tier."
            }
            LabelledChoice {
                objectName: "trialChoice"
                width: (parent.width - 12) / 2
                label: "Free trial"
                model: sheet.model.trialLabels
                currentIndex: sheet.model.trialIndex
                onActivated: index => sheet.model.trialIndex = index
            }
        }

        SectionLabel { text: "Price and availability" }
        Row {
            width: parent.width
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "$"
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
            }
            ProductField {
                objectName: "price"
                width: 110
                placeholderText: "9.99"
                text: sheet.model.price
                onTextEdited: sheet.model.price = text
            }
            Explanation {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 140
                text: "USD · Apple's matching price is set in every country"
            }
        }
        Text {
            objectName: "priceProblem"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.model.priceProblem
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.warningText
        }
        Row {
            width: parent.width
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Sell in"
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
            }
            ProductChoice {
                objectName: "countryMode"
                width: 360
                model: sheet.model.countryModeLabels
                currentIndex: sheet.model.countryModeIndex
                onActivated: index => sheet.model.countryModeIndex = index
            }
            PillButton {
                objectName: "chooseCountries"
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.model.countryModeIndex === 1
                style: "line"
                size: 12
                text: "Choose…"
                enabled: sheet.model.canChooseCountries
                onClicked: sheet.model.chooseCountries()
            }
        }
        Explanation {
            objectName: "exclusionLine"
            visible: text.length > 0
            width: parent.width
            text: sheet.model.exclusionLine
        }

        SectionLabel { text: "IDs (permanent)" }
        Row {
            width: parent.width
            spacing: 12
            ProductField {
                objectName: "reference"
                width: (parent.width - 12) * 0.4
                placeholderText: "Reference name (only you)"
                text: sheet.model.reference
                onTextEdited: sheet.model.reference = text
            }
            ProductField {
                objectName: "productID"
                width: (parent.width - 12) * 0.6
                placeholderText: "Product ID"
                font: BrandFonts.mono(12, Font.Normal)
                text: sheet.model.productID
                onTextEdited: sheet.model.productID = text
            }
        }
        Text {
            objectName: "productIDProblem"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.model.productIDProblem
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.warningText
        }

        SectionLabel { text: "For App Review" }
        TextArea {
            id: note
            objectName: "reviewNote"
            width: parent.width
            height: Math.min(3, Math.max(1, lineCount)) * noteMetrics.height + topPadding + bottomPadding
            wrapMode: TextEdit.Wrap
            placeholderText: "Review note: how to find and test it in the app (optional)"
            placeholderTextColor: Theme.placeholder
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
            leftPadding: 10
            rightPadding: 10
            text: sheet.model.reviewNote
            onTextChanged: if (text !== sheet.model.reviewNote) sheet.model.reviewNote = text
            background: RoundRect {
                radius: 8
                color: Theme.field
                border.width: 1
                border.color: Theme.line
            }
            FontMetrics {
                id: noteMetrics
                font: note.font
            }
        }
        Row {
            width: parent.width
            spacing: 12
            PillButton {
                id: shotButton
                objectName: "shotButton"
                style: "line"
                size: 12
                text: sheet.model.shotTitle
                onClicked: sheet.model.choosingShot = true
            }
            Explanation {
                width: parent.width - shotButton.width - 12
                text: sheet.model.shotHint
            }
        }

    }

    // The progress panel: one row per step; its end stands at the foot.
    Column {
        objectName: "progressPanel"
        visible: sheet.model.showsProgress
        width: parent.width
        spacing: 8
        Repeater {
            model: sheet.model.steps
            Row {
                id: stepRow
                required property newProductStepRow modelData
                objectName: "step-" + modelData.title
                width: parent.width
                spacing: 10
                Item {
                    width: 16
                    height: title.implicitHeight
                    Text {
                        anchors.centerIn: parent
                        visible: stepRow.modelData.state !== "running"
                        text: stepRow.modelData.state === "done" ? "✓" : stepRow.modelData.state === "failed" ? "!" : "○"
                        font: BrandFonts.text(13, Font.Bold)
                        color: stepRow.modelData.state === "done" ? Theme.successText
                             : stepRow.modelData.state === "failed" ? Theme.dangerText : Theme.mute
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        padding: 0
                        visible: stepRow.modelData.state === "running"
                        running: visible
                    }
                }
                Column {
                    width: parent.width - 26
                    spacing: 2
                    Text {
                        id: title
                        width: parent.width
                        text: stepRow.modelData.title
                        font: BrandFonts.text(13, Font.Medium)
                        color: Theme.fg
                    }
                    Text {
                        objectName: "stepDetail"
                        visible: text.length > 0
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: stepRow.modelData.detail
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: stepRow.modelData.state === "failed" ? Theme.dangerText : Theme.mute
                    }
                }
            }
        }
    }

    // The form's buttons, or the progress's end, at the sheet's foot.
    buttons: [
        Column {
            visible: !sheet.model.showsProgress
            width: sheet.availableWidth
            spacing: 8
            Explanation {
                id: buttonLine
                objectName: "buttonLine"
                width: parent.width
                text: sheet.model.buttonLine
            }
            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 8
                PillButton {
                    objectName: "cancelNewProduct"
                    style: "quiet"
                    size: 12.5
                    text: "Cancel"
                    onClicked: sheet.model.close()
                }
                PillButton {
                    objectName: "saveDraft"
                    style: "line"
                    size: 12.5
                    text: "Save as draft"
                    enabled: sheet.model.canSaveDraft
                    onClicked: sheet.model.startSaveDraft()
                }
                PillButton {
                    objectName: "createProduct"
                    style: "ink"
                    size: 12.5
                    text: "Create in App Store Connect"
                    enabled: sheet.model.createEnabled
                    onClicked: sheet.model.startCreate()
                }
            }
        },
        Item {
            visible: sheet.model.showsProgress
            width: sheet.availableWidth
            height: Math.max(keepOpen.implicitHeight, done.height)
            Text {
                id: keepOpen
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !sheet.model.finished
                text: "Keep this open; pricing every country takes a minute or two."
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
            PillButton {
                id: done
                objectName: "doneButton"
                anchors.right: parent.right
                visible: sheet.model.finished
                style: "ink"
                size: 13
                text: "Done"
                onClicked: sheet.model.close()
            }
        }
    ]

    Loader {
        active: sheet.model.choosingCountries && sheet.model.countryPicker !== null
        sourceComponent: CountryPicker {
            shown: true
            model: sheet.model.countryPicker
        }
    }

    Loader {
        active: sheet.model.choosingShot
        sourceComponent: FileChooser {
            nameFilters: ["Images (*.png *.jpg *.jpeg)"]
            onAccepted: sheet.model.shotChosen(selectedFile)
            onRejected: sheet.model.choosingShot = false
            Component.onCompleted: openOrCancel()
        }
    }

    Loader {
        active: sheet.model.fittingShown
        sourceComponent: Popup {
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            modal: true
            closePolicy: Popup.NoAutoClose
            padding: 0
            background: Item {}
            contentItem: ScreenshotFitSheet {
                source: sheet.model.fitting
                platform: sheet.model.platform
                purpose: "review screenshots"
                onDone: png => sheet.model.fitDoneBytes(png)
                onCancelled: sheet.model.fitCancelled()
            }
            Component.onCompleted: open()
        }
    }
}
