pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// Nobi's designer of the product-page header and search-results creatives of one locale, in the
// flow frame: the screens, three looks drawn live over them, and the export or upload of the one
// picked. The opener hands it the locale (and, in C++, the creatives placed now) and hides it on
// `closed`.
NobiFlowShell {
    id: root

    property string locale
    // The export's folder picker is open.
    property bool choosingFolder: false
    readonly property CreativeNobiSheetModel model: sheet
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)

    signal closed()

    title: sheet.title
    steps: sheet.steps
    current: sheet.step
    guardrails: sheet.guardrails
    mood: sheet.mood
    onCloseRequested: sheet.close()

    CreativeNobiSheetModel {
        id: sheet
        app: App
        locale: root.locale
        onCloseRequested: root.closed()
    }

    component Plain: Text {
        id: plain
        signal clicked()
        font: BrandFonts.text(12, Font.DemiBold)
        color: Theme.palette.body
        TapHandler { onTapped: plain.clicked() }
        Accessible.role: Accessible.Button
        Accessible.name: text
        activeFocusOnTab: true
        KeyClick.onClicked: plain.clicked()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    component CapsLabel: Text {
        font: BrandFonts.monoCapsLabel
        color: Theme.mute
    }

    component NoteField: RoundRect {
        id: noteField
        property alias placeholder: area.placeholderText
        property alias objectTag: area.objectName
        width: parent ? parent.width : 0
        height: Math.min(Math.max(area.contentHeight, metrics.lineSpacing), 3 * metrics.lineSpacing) + 20
        radius: 11
        color: Theme.field
        border.width: 1.5
        border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.5)
        ScrollView {
            anchors.fill: parent
            TextArea {
                id: area
                padding: 10
                text: sheet.feedback
                placeholderTextColor: Theme.placeholder
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
                wrapMode: TextEdit.Wrap
                background: null
                onTextChanged: if (text !== sheet.feedback) sheet.feedback = text
                FontMetrics {
                    id: metrics
                    font: area.font
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 16

        // --- the screens ---
        Column {
            visible: !sheet.hasRounds
            width: parent.width
            spacing: 14

            Text {
                width: parent.width
                text: "Your header and search result, designed from your screenshots."
                font: BrandFonts.displayHeading(30, -0.03)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: "Nobi reads your listing and these screenshots, then designs three looks. Velmo draws each one at 3840×1646 (header) and 3840×2560 (search results) over your real screens. One look works in both places, so people recognise you."
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
                lineHeight: 1.15
            }
            Flickable {
                width: parent.width
                height: 176
                contentWidth: screenRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: screenRow
                    spacing: 12
                    Repeater {
                        model: sheet.screenImages
                        delegate: Column {
                            id: screenCell
                            required property creativeScreen modelData
                            required property int index
                            spacing: 6
                            RoundedScreen {
                                id: screenPicture
                                image: screenCell.modelData.image
                                height: 150
                                width: aspect > 0 ? 150 * aspect : 70
                                radius: 10
                            }
                            Plain {
                                objectName: "removeScreen_" + screenCell.index
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Remove"
                                onClicked: sheet.removeScreen(screenCell.index)
                            }
                        }
                    }
                    RoundRect {
                        objectName: "addScreen"
                        visible: sheet.canAddScreens
                        width: 80
                        height: 150
                        radius: 10
                        color: Theme.field
                        border.width: 1.5
                        border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, 0.5)
                        Text {
                            anchors.centerIn: parent
                            text: "+ Add"
                            font: BrandFonts.text(12.5, Font.DemiBold)
                            color: Theme.fg
                        }
                        TapHandler { onTapped: sheet.startAdding() }
                        Accessible.role: Accessible.Button
                        Accessible.name: "Add a screen"
                        activeFocusOnTab: true
                        KeyClick.onClicked: sheet.startAdding()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 2
                Switch {
                    id: designedToggle
                    objectName: "designedToggle"
                    width: parent.width
                    leftPadding: 0
                    checked: sheet.designed
                    onToggled: sheet.designed = checked
                    text: "These are finished App Store screenshots (with captions), not raw app screens"
                    font: BrandFonts.text(12.5, Font.Normal)
                    contentItem: Text {
                        leftPadding: designedToggle.indicator.width + 8
                        text: designedToggle.text
                        font: designedToggle.font
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                        verticalAlignment: Text.AlignVCenter
                    }
                    indicator: RoundRect {
                        implicitWidth: 36
                        implicitHeight: 20
                        y: (designedToggle.height - height) / 2
                        radius: 10
                        color: designedToggle.checked ? Theme.successText : Theme.line
                        RoundRect {
                            x: designedToggle.checked ? parent.width - width - 2 : 2
                            y: 2
                            width: 16
                            height: 16
                            radius: 8
                            color: "white"
                        }
                    }
                }
                Text {
                    width: parent.width
                    leftPadding: 44
                    text: "Finished screenshots are shown as clean cards; raw screens get a device frame."
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
            }
            NoteField {
                objectTag: "introFeedback"
                placeholder: "Anything Nobi should know? e.g. \"keep it calm\", \"show the photo logging screen\" (optional)"
            }
            Text {
                visible: text !== ""
                width: parent.width
                text: sheet.emptyNote
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
        }

        // --- the looks ---
        Column {
            visible: sheet.hasRounds
            width: parent.width
            spacing: 16

            Text {
                width: parent.width
                text: "Pick a look."
                font: BrandFonts.displayHeading(30, -0.03)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: sheet.looks
                    delegate: RoundRect {
                        id: card
                        required property creativeLookCard modelData
                        readonly property bool picked: modelData.index === sheet.chosen
                        objectName: "look_" + modelData.index
                        width: 230
                        height: cardColumn.implicitHeight + 20
                        radius: 14
                        color: Theme.pill
                        border.width: picked ? 2.5 : 0
                        border.color: Theme.palette.body
                        TapHandler { onTapped: sheet.chosen = card.modelData.index }
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.name
                        Accessible.checked: picked
                        activeFocusOnTab: true
                        KeyClick.onClicked: sheet.chosen = card.modelData.index
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        Column {
                            id: cardColumn
                            x: 10
                            y: 10
                            width: 210
                            spacing: 7
                            CreativePreview {
                                width: 210
                                height: 90
                                radius: 9
                                sheet: root.model
                                look: card.modelData.index
                            }
                            Row {
                                width: parent.width
                                spacing: 6
                                Text {
                                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                                    text: card.modelData.name
                                    font: BrandFonts.text(13, Font.Bold)
                                    color: Theme.fg
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                RoundRect {
                                    id: badge
                                    visible: card.modelData.recommended
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: badgeText.implicitWidth + 12
                                    height: badgeText.implicitHeight + 4
                                    radius: height / 2
                                    color: root.tint
                                    Text {
                                        id: badgeText
                                        anchors.centerIn: parent
                                        text: "NOBI'S PICK"
                                        font: BrandFonts.mono(9, Font.Bold)
                                        color: Theme.palette.body
                                    }
                                }
                            }
                            Text {
                                width: parent.width
                                text: card.modelData.summary
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                                wrapMode: Text.WordWrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            Column {
                visible: sheet.hasChosenLook
                width: parent.width
                spacing: 10

                CapsLabel { text: "PRODUCT PAGE HEADER · 21:9" }
                CreativePreview {
                    objectName: "headerPreview"
                    width: parent.width
                    height: width * 1646 / 3840
                    radius: 12
                    sheet: root.model
                }
                CapsLabel { text: "SEARCH RESULTS · 3:2" }
                CreativePreview {
                    objectName: "searchPreview"
                    width: Math.min(parent.width, 420)
                    height: width * 2560 / 3840
                    radius: 12
                    sheet: root.model
                }
                Repeater {
                    model: sheet.problems
                    delegate: Text {
                        required property string modelData
                        width: parent.width
                        text: modelData
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.warningText
                        wrapMode: Text.WordWrap
                    }
                }
                Text {
                    width: parent.width
                    text: "The App Store lays your app's name and Get button over the bottom of these; Nobi keeps the text above it. Check with Preview in App Store Connect before you submit."
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
                NoteField {
                    objectTag: "looksFeedback"
                    placeholder: "Want something different? Tell Nobi (optional)"
                }
            }
        }

        Text {
            objectName: "sheetError"
            visible: text !== ""
            width: parent.width
            text: sheet.error
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }
    }

    // Each step's way on, kept in view under the content.
    actions: [
        Item {
            visible: !sheet.hasRounds
            width: parent.width
            height: designButton.height
            PillButton {
                id: designButton
                objectName: "designLooks"
                anchors.right: parent.right
                text: sheet.designTitle
                style: "accent"
                size: 13
                enabled: sheet.canDesign
                onClicked: sheet.requestLooks()
            }
        },
        // Quiet actions at the left; the uploads at the right end, or below them when the row has no
        // room for both.
        Item {
            visible: sheet.hasRounds && sheet.hasChosenLook
            id: lookActions
            readonly property bool oneLine: quiet.width + uploads.width + 16 <= width
            width: parent.width
            height: oneLine ? Math.max(quiet.height, uploads.height) : quiet.height + 8 + uploads.height
            Row {
                id: quiet
                spacing: 8
                PillButton {
                    objectName: "newLooks"
                    text: sheet.newLooksTitle
                    style: "quiet"
                    enabled: !sheet.running
                    onClicked: sheet.requestLooks()
                }
                PillButton {
                    objectName: "exportPNGs"
                    text: "Export PNGs…"
                    style: "quiet"
                    onClicked: root.choosingFolder = true
                }
            }
            Row {
                id: uploads
                anchors.right: parent.right
                y: lookActions.oneLine ? 0 : quiet.height + 8
                spacing: 8
                PillButton {
                    objectName: "uploadHeader"
                    text: sheet.headerUploadTitle
                    style: "line"
                    enabled: sheet.canUpload
                    onClicked: sheet.askUploadHeader()
                }
                PillButton {
                    objectName: "uploadSearch"
                    text: sheet.searchUploadTitle
                    style: "line"
                    enabled: sheet.canUpload
                    onClicked: sheet.askUploadSearch()
                }
                PillButton {
                    objectName: "uploadBoth"
                    text: "Upload both →"
                    style: "accent"
                    enabled: sheet.canUpload
                    onClicked: sheet.askUploadBoth()
                }
            }
        },
        Item {
            visible: sheet.hasRounds && sheet.hasChosenLook && sheet.finished
            width: parent.width
            height: Math.max(doneText.implicitHeight, doneButton.height)
            Text {
                id: doneText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - doneButton.width - 12
                text: sheet.completionText
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            PillButton {
                id: doneButton
                objectName: "doneButton"
                anchors.right: parent.right
                text: "Done"
                style: "ink"
                onClicked: sheet.close()
            }
        }
    ]

    // A repeater rather than a loader: Qt 6.4's loader refuses to create a component of a file
    // whose components are bound, so the file picker would never open.
    Repeater {
        model: sheet.adding ? 1 : 0
        delegate: Item {
            FileChooser {
                fileMode: FileDialog.OpenFiles
                nameFilters: ["Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"]
                onAccepted: sheet.addFiles(selectedFiles)
                onRejected: sheet.addingClosed()
                Component.onCompleted: openOrCancel()
            }
        }
    }

    Repeater {
        model: root.choosingFolder ? 1 : 0
        delegate: Item {
            FolderChooser {
                acceptLabel: "Export here"
                onAccepted: {
                    sheet.exportTo(selectedFolder)
                    root.choosingFolder = false
                }
                onRejected: root.choosingFolder = false
                Component.onCompleted: open()
            }
        }
    }

    ConfirmDialog {
        shown: sheet.confirmShown
        confirmation: sheet.confirmation
        onConfirmed: sheet.confirmUpload()
        onCancelled: sheet.cancelConfirm()
    }
}
