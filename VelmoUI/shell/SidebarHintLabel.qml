import QtQuick
import Velmo.Design
import Velmo.UI

// The hover hint of a compact navigation row: its title and, when there is one, its badge text.
Item {
    id: root

    property sidebarHint hint

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight

    // A soft shadow 2 points down, stacked in place of a blur.
    RoundRect {
        x: 0; y: 2
        width: parent.width; height: parent.height
        radius: 9
        color: Qt.rgba(0, 0, 0, 0.10)
    }
    RoundRect {
        anchors.fill: parent
        radius: 8
        color: Theme.glass
        border.width: 1
        border.color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b, Theme.inkBorder.a * 0.5)
    }

    Row {
        id: row
        x: 10
        y: 6
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.hint.title
            font: BrandFonts.text(12.5, Font.DemiBold)
            color: Theme.fg
        }
        RoundRect {
            visible: root.hint.hasDetail
            anchors.verticalCenter: parent.verticalCenter
            width: detail.implicitWidth + 10
            height: detail.implicitHeight + 2
            radius: height / 2
            color: root.hint.warn ? Theme.danger : Theme.line
            Text {
                id: detail
                anchors.centerIn: parent
                text: root.hint.detail
                font: BrandFonts.mono(10.5, Font.DemiBold)
                color: root.hint.warn ? "white" : Theme.mute
            }
        }
    }
}
