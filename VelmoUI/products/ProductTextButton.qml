import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design

// A borderless text button in the caller's colour; dimmed while disabled.
Text {
    id: button

    property string help
    signal clicked()

    opacity: enabled ? 1 : 0.45
    font: BrandFonts.text(12, Font.DemiBold)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: help
    activeFocusOnTab: true
    KeyClick.onClicked: button.clicked()

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    ToolTip.visible: help.length > 0 && area.containsMouse
    ToolTip.text: help
}
