import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A labelled colour well without opacity: the swatch opens the colour chooser, and a chosen colour
// is handed back through `picked`.
Row {
    id: well

    property string label: ""
    property color colour: "white"

    signal picked(color colour)

    spacing: 6

    T.AbstractButton {
        id: swatch
        objectName: well.objectName + "Swatch"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 34
        implicitHeight: 22
        hoverEnabled: true
        onClicked: dialog.open()
        background: RoundRect {
            radius: 6
            color: well.colour
            border.width: 1
            border.color: swatch.hovered ? Theme.fg : Theme.line
        }
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: well.label
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.fg
    }

    ColorDialog {
        id: dialog
        title: well.label
        selectedColor: well.colour
        onAccepted: well.picked(selectedColor)
    }
}
