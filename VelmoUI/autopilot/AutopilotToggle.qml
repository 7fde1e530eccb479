import QtQuick
import Velmo.Design
import Velmo.UI

// A labelled switch of the guided launch; `on` follows the model, a click asks for the other side.
Item {
    id: root

    property alias text: label.text
    property alias font: label.font
    property bool on: false
    signal toggled(bool wanted)

    implicitWidth: toggle.width + 10 + label.implicitWidth
    implicitHeight: Math.max(toggle.height, label.height)

    AlertsSwitch {
        id: toggle
        objectName: root.objectName + "Switch"
        y: (root.height - height) / 2
        on: root.on
        onToggled: wanted => root.toggled(wanted)
    }
    Text {
        id: label
        x: toggle.width + 10
        y: (root.height - height) / 2
        width: root.width - x
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.fg
        wrapMode: Text.WordWrap
        TapHandler { onTapped: root.toggled(!root.on) }
    }
}
