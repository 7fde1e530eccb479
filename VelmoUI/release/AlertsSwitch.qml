import QtQuick
import Velmo.Design

// A switch without a label. It does not move by itself: `on` follows the model, and a click only
// asks for the other position.
Item {
    id: root

    property bool on: false
    signal toggled(bool wanted)

    implicitWidth: 40
    implicitHeight: 22
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.checked: on
    activeFocusOnTab: true
    KeyClick.onClicked: root.toggled(!root.on)

    RoundRect {
        anchors.fill: parent
        radius: height / 2
        color: root.on ? Theme.palette.body : Theme.line
        RoundRect {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: root.on ? parent.width - width - 2 : 2
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.toggled(!root.on)
    }
}
