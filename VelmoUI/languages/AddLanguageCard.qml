pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The languages screen's row that adds a locale: the choice of App Store locales and "Add".
Sticker {
    id: root

    required property LanguagesModel languages

    height: addFlow.implicitHeight + 32
    radius: 18
    outline: 1.5
    shadow: 3
    fill: Theme.dark ? "#1B1A36" : Theme.palette.tile
    Flow {
        id: addFlow
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        Row {
            id: addControls
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Add a language"
                font: BrandFonts.display(16, Font.Bold)
                color: Theme.fg
            }
            ComboBox {
                id: picker
                objectName: "addPicker"
                anchors.verticalCenter: parent.verticalCenter
                width: 280
                model: root.languages.addChoices
                textRole: "label"
                currentIndex: root.languages.addingIndex
                displayText: currentIndex < 0 ? root.languages.adding : currentText
                font: BrandFonts.text(12.5, Font.Normal)
                delegate: PlainChoice { comboBox: picker }
                onActivated: index => root.languages.adding = root.languages.addChoices[index].code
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
            PillButton {
                objectName: "addLocale"
                anchors.verticalCenter: parent.verticalCenter
                text: "Add"
                style: "ink"
                size: 12.5
                onClicked: root.languages.addLocale()
            }
        }
        Text {
            readonly property real beside: addFlow.width - addControls.width - addFlow.spacing
            width: beside >= 240 ? beside : addFlow.width
            height: Math.max(implicitHeight, beside >= 240 ? addControls.height : 0)
            verticalAlignment: Text.AlignVCenter
            text: root.languages.addNote
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }
    }
}
