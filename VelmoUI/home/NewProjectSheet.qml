pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A local project from scratch: a working name, a platform, a category and a primary language.
// Nothing leaves this computer.
Item {
    id: root

    readonly property NewProjectModel model: sheet

    implicitWidth: 620
    implicitHeight: column.implicitHeight

    NewProjectModel {
        id: sheet
        app: App
    }

    component Picker: Column {
        id: picker
        property string label
        property var choices: []
        // What the list shows for each choice; the choices themselves unless given.
        property var labels: choices
        property string value
        signal chosen(string value)
        spacing: 5
        Text {
            text: picker.label
            font: BrandFonts.text(12, Font.DemiBold)
            color: Theme.fg
        }
        ComboBox {
            id: choiceBox
            objectName: picker.objectName + "Box"
            width: picker.width
            model: picker.labels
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
            // A long name ends in "…" before the arrow instead of being cut off.
            contentItem: Text {
                leftPadding: 12
                text: choiceBox.displayText
                textFormat: Text.PlainText
                font: choiceBox.font
                color: Theme.fg
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }

    Column {
        id: column
        width: root.width
        spacing: 16

        Column {
            width: parent.width
            spacing: 6
            Text {
                text: "NEW PROJECT"
                font: BrandFonts.monoCapsLabel
                color: Theme.dark ? Theme.palette.belly : Theme.palette.text
            }
            Text {
                width: parent.width
                text: "What are we launching?"
                font: BrandFonts.displayHeading(28, -0.03)
                color: Theme.fg
                wrapMode: Text.WordWrap
            }
            Text {
                width: parent.width
                text: "Everything stays on this computer. Connect App Store Connect later to apply it."
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
        }

        Column {
            width: parent.width
            spacing: 5
            Text {
                text: "Working name"
                font: BrandFonts.text(12, Font.DemiBold)
                color: Theme.fg
            }
            TextField {
                objectName: "nameField"
                width: parent.width
                height: 34
                leftPadding: 10
                placeholderText: "e.g. FoodCal"
                placeholderTextColor: Theme.placeholder
                color: Theme.fg
                font: BrandFonts.text(14, Font.Normal)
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

        Row {
            width: parent.width
            spacing: 14
            readonly property real pickerWidth: (width - 2 * spacing) / 3
            Picker {
                width: parent.pickerWidth
                label: "Platform"
                choices: sheet.platformChoices
                value: sheet.platform
                onChosen: value => sheet.platform = value
            }
            Picker {
                width: parent.pickerWidth
                label: "Category"
                objectName: "categoryPicker"
                choices: sheet.categoryChoices
                value: sheet.category
                onChosen: value => sheet.category = value
            }
            Picker {
                width: parent.pickerWidth
                label: "Primary language"
                objectName: "languagePicker"
                choices: sheet.languageChoices
                labels: sheet.languageNames
                value: sheet.locale
                onChosen: value => sheet.locale = value
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 10
            PillButton {
                objectName: "cancelButton"
                text: "Cancel"
                style: "quiet"
                size: 13
                onClicked: sheet.cancel()
            }
            PillButton {
                objectName: "createButton"
                text: "Create project"
                style: "ink"
                size: 13
                enabled: sheet.canCreate
                onClicked: sheet.create()
            }
        }
    }
}
