pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A new project from an Xcode project folder: what the folder holds, read on this computer, the
// project's name and choices prefilled from it, and the app's story, drafted by Nobi on request.
Item {
    id: root

    readonly property XcodeImportModel model: sheet
    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    implicitWidth: 680
    // No taller than the sheet frame can show in the window (its margins, padding and band), so
    // that it never scrolls the buttons away with the rest.
    implicitHeight: Math.min(column.implicitHeight + 16 + buttons.height, (root.Window.height || 900) - 112)

    XcodeImportModel {
        id: sheet
        app: App
        Component.onCompleted: start()
    }

    component Picker: Column {
        id: picker
        property string label
        property var choices: []
        property string value
        signal chosen(string value)
        spacing: 4
        Text {
            text: picker.label
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
        ComboBox {
            id: choiceBox
            width: picker.width
            model: picker.choices
            currentIndex: picker.choices.indexOf(picker.value)
            font: BrandFonts.text(12.5, Font.Normal)
            delegate: PlainChoice { comboBox: choiceBox }
            onActivated: index => picker.chosen(picker.choices[index])
            palette.text: Theme.fg
            palette.buttonText: Theme.fg
            palette.dark: Theme.fg
            background: RoundRect {
                implicitHeight: 32
                radius: 8
                color: Theme.field
                border.width: 1
                border.color: Theme.line
            }
        }
    }

    component SummaryRow: Row {
        id: summaryRow
        required property importSummaryRow modelData
        width: parent?.width ?? 0
        spacing: 0
        Text {
            width: 130
            rightPadding: 8
            wrapMode: Text.WordWrap
            text: summaryRow.modelData.label
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
        TextEdit {
            width: summaryRow.width - 130
            text: summaryRow.modelData.value
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }
    }

    component Section: RoundRect {
        id: section
        property string title
        default property alias content: body.data
        width: parent?.width ?? 0
        height: sectionColumn.implicitHeight + 28
        radius: 14
        color: Qt.rgba(Theme.pill.r, Theme.pill.g, Theme.pill.b, 0.6 * Theme.pill.a)
        Column {
            id: sectionColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            Text {
                text: section.title
                font: BrandFonts.text(13, Font.Bold)
                color: Theme.fg
            }
            Column {
                id: body
                width: parent.width
                spacing: 8
            }
        }
    }

    // The summary scrolls in the room the window leaves the sheet; the buttons stay at its foot.
    Flickable {
        id: scroller
        objectName: "importBody"
        readonly property bool scrolls: contentHeight > height + 0.5
        width: root.width
        height: Math.min(contentHeight, root.height - buttons.height - 16)
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: scrolls
        clip: scrolls
        ScrollBar.vertical: ScrollBar { policy: scroller.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Column {
            id: column
            width: scroller.width
            spacing: 16

            Column {
                width: parent.width
                spacing: 4
                Text {
                    width: parent.width
                    text: sheet.headerLabel.toUpperCase()
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: sheet.title
                    font: BrandFonts.displayHeading(28, -0.03)
                    color: Theme.fg
                }
                Text {
                    width: parent.width
                    text: "Read on this computer. Nothing is uploaded unless you ask Nobi to draft the description below."
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
            }

            Item {
                visible: !sheet.ready
                width: parent.width
                height: 200
                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    BusyIndicator {
                        width: 18
                        height: 18
                        running: !sheet.ready
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Scanning targets, Info.plist, docs…"
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.mute
                    }
                }
            }

            Column {
                visible: sheet.ready
                width: parent.width
                spacing: 16

                Section {
                    title: "App"
                    Row {
                        width: parent.width
                        spacing: 12
                        AppTile {
                            objectName: "importIcon"
                            size: 40
                            initial: sheet.name.trim().charAt(0).toUpperCase()
                            color: Theme.palette.body
                            iconSource: sheet.iconSource.toString()
                            hasIconData: sheet.iconSource.toString() !== ""
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 0
                            Text {
                                width: 130 - 52
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Name"
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.mute
                            }
                            TextField {
                                objectName: "importNameField"
                                width: 300
                                height: 32
                                leftPadding: 10
                                placeholderText: "App name"
                                placeholderTextColor: Theme.placeholder
                                color: Theme.fg
                                font: BrandFonts.text(13, Font.Normal)
                                text: sheet.name
                                onTextEdited: sheet.name = text
                                background: RoundRect {
                                    radius: 8
                                    color: Theme.field
                                    border.width: 1
                                    border.color: Theme.line
                                }
                            }
                        }
                    }
                    Row {
                        spacing: 14
                        Picker {
                            width: 170
                            label: "Platform"
                            choices: sheet.platformChoices
                            value: sheet.platform
                            onChosen: value => sheet.platform = value
                        }
                        Picker {
                            width: 230
                            label: "Category"
                            choices: sheet.categoryChoices
                            value: sheet.category
                            onChosen: value => sheet.category = value
                        }
                        Picker {
                            width: 170
                            label: "Language"
                            choices: sheet.languageChoices
                            value: sheet.locale
                            onChosen: value => sheet.locale = value
                        }
                    }
                    Repeater {
                        model: sheet.appRows
                        delegate: SummaryRow {}
                    }
                }

                Section {
                    title: "Also found"
                    Repeater {
                        model: sheet.foundRows
                        delegate: SummaryRow {}
                    }
                    Text {
                        width: parent.width
                        text: "You'll find all of this, with fixes, under Xcode project after creating it."
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }

                Section {
                    title: "About your app"
                    Text {
                        width: parent.width
                        text: "In your own words: what it does, who it's for, what makes it different, how it makes money. Nobi writes your whole listing from this."
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                    RoundRect {
                        width: parent.width
                        height: Math.max(130, storyEdit.implicitHeight + 16)
                        radius: 10
                        color: Theme.field
                        border.width: 1
                        border.color: Theme.line
                        TextEdit {
                            id: storyEdit
                            objectName: "storyEditor"
                            x: 8
                            y: 8
                            width: parent.width - 16
                            text: sheet.story
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            font: BrandFonts.text(13, Font.Normal)
                            color: Theme.fg
                            onTextChanged: if (text !== sheet.story) sheet.story = text
                        }
                    }
                    // A draft that came back after the user had typed: offered, not imposed.
                    RoundRect {
                        visible: sheet.offeredDraft !== ""
                        width: parent.width
                        height: offered.implicitHeight + 20
                        radius: 10
                        color: Theme.field
                        border.width: 1
                        border.color: Theme.palette.body
                        Column {
                            id: offered
                            x: 10
                            y: 10
                            width: parent.width - 20
                            spacing: 8
                            Text {
                                width: parent.width
                                text: sheet.offeredDraft
                                font: BrandFonts.text(12.5, Font.Normal)
                                color: Theme.fg
                                wrapMode: Text.WordWrap
                            }
                            Row {
                                spacing: 8
                                PillButton { text: "Use Nobi's draft"; style: "soft"; size: 12; onClicked: sheet.useOfferedDraft() }
                                PillButton { text: "Keep mine"; style: "quiet"; size: 12; onClicked: sheet.dismissOfferedDraft() }
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        PillButton {
                            id: draftButton
                            objectName: "draftButton"
                            anchors.verticalCenter: parent.verticalCenter
                            text: sheet.draftTitle
                            style: "line"
                            size: 12
                            enabled: !sheet.drafting
                            onClicked: sheet.startDraft()
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - draftButton.width - 10
                            text: sheet.privacyLine
                            font: BrandFonts.text(11, Font.Normal)
                            color: Theme.mute
                            wrapMode: Text.WordWrap
                        }
                    }
                    Column {
                        visible: sheet.openQuestions.length > 0
                        width: parent.width
                        spacing: 3
                        Text {
                            text: "Nobi couldn't tell:"
                            font: BrandFonts.text(11.5, Font.DemiBold)
                            color: Theme.fg
                        }
                        Repeater {
                            model: sheet.openQuestions
                            delegate: Text {
                                required property string modelData
                                width: parent.width
                                text: "· " + modelData
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                }
            }

            Text {
                visible: sheet.error !== ""
                width: parent.width
                text: sheet.error
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.dangerText
                wrapMode: Text.WordWrap
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        y: scroller.height + 16
        spacing: 10
        PillButton {
            objectName: "closeButton"
            text: sheet.closeTitle
            style: "quiet"
            size: 13
            onClicked: sheet.close()
        }
        PillButton {
            objectName: "createButton"
            text: sheet.createTitle
            style: "ink"
            size: 13
            enabled: sheet.canCreate
            onClicked: sheet.startCreate()
        }
    }
}
