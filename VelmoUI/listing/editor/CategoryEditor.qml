pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmo.Design
import Velmo.UI

// The two category pickers; each choice is saved at once.
Item {
    id: editor

    property ListingModel listing: App.listing
    readonly property CategoryEditorModel model: CategoryEditorModel { listing: editor.listing }

    implicitHeight: row.implicitHeight

    component Picker: Row {
        id: picker
        property string title
        property list<string> options
        property string value
        signal chosen(string option)
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: picker.title
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.fg
        }
        ComboBox {
            id: box
            objectName: picker.objectName + "Box"
            width: 260 - x
            model: picker.options
            currentIndex: picker.options.indexOf(picker.value)
            font: BrandFonts.text(12.5, Font.Normal)
            delegate: PlainChoice { comboBox: box }
            onActivated: index => picker.chosen(picker.options[index])
            palette.text: Theme.fg
            palette.buttonText: Theme.fg
            palette.dark: Theme.fg
            background: RoundRect {
                implicitHeight: 30
                radius: 8
                color: Theme.field
                border.width: 1
                border.color: Theme.line
            }
        }
    }

    Flow {
        id: row
        width: editor.width
        spacing: 14
        Picker {
            objectName: "primary"
            title: "Primary"
            options: editor.model.primaryOptions
            value: editor.model.primary
            onChosen: option => editor.model.choosePrimary(option)
        }
        Picker {
            objectName: "secondary"
            title: "Secondary"
            options: editor.model.secondaryOptions
            value: editor.model.secondary
            onChosen: option => editor.model.chooseSecondary(option)
        }
        Text {
            height: 30
            verticalAlignment: Text.AlignVCenter
            text: "Shared by every locale."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }
}
