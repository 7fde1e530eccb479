pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// Step 2 of the idea path: a working name and a category; the footer's "Create & audit" makes
// the project.
Column {
    id: root

    required property OnboardingModel model

    spacing: 14

    Text {
        width: root.width
        text: "Draft project"
        font: BrandFonts.displayHeading(36, -0.03)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }
    TextField {
        objectName: "workingNameField"
        width: Math.min(380, root.width)
        height: 36
        leftPadding: 10
        placeholderText: "Working name"
        placeholderTextColor: Theme.placeholder
        color: Theme.fg
        font: BrandFonts.text(15, Font.Normal)
        text: root.model.newName
        onTextEdited: root.model.newName = text
        background: RoundRect {
            radius: 8
            color: Theme.field
            border.width: 1
            border.color: Theme.line
        }
    }
    Row {
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Category"
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
        ComboBox {
            id: categoryBox
            objectName: "categoryPicker"
            width: Math.min(380, root.width) - 70
            model: root.model.categoryChoices
            currentIndex: root.model.categoryChoices.indexOf(root.model.newCategory)
            font: BrandFonts.text(13, Font.Normal)
            delegate: PlainChoice { comboBox: categoryBox }
            onActivated: index => root.model.newCategory = root.model.categoryChoices[index]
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
    Text {
        width: root.width
        text: "You'll fill the rest in Listing, by hand or with Fill with Nobi."
        font: BrandFonts.text(13, Font.Normal)
        color: Theme.mute
        wrapMode: Text.WordWrap
    }
}
