pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One product of the list: its icon, name, ID and period, and its state chip.
RoundRect {
    id: row

    required property productRow product
    readonly property color accentInk: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property color accentTint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                                Theme.dark ? 0.2 : 0.12)

    signal picked()

    objectName: "product-" + product.id
    height: content.implicitHeight + 20
    radius: 12
    color: product.selected ? accentTint : Theme.glass
    border.width: 1
    border.color: product.selected ? Theme.palette.body : Theme.line
    Accessible.role: Accessible.Button
    Accessible.name: product.name
    Accessible.selected: product.selected
    activeFocusOnTab: true
    KeyClick.onClicked: row.picked()

    Row {
        id: content
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 10
        RoundRect {
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            radius: 13
            color: row.accentTint
            Text {
                anchors.centerIn: parent
                text: row.product.icon
                font: BrandFonts.text(12, Font.Normal)
                color: row.accentInk
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 36 - chip.width - 10
            spacing: 2
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: row.product.name
                font: BrandFonts.text(13, Font.DemiBold)
                color: Theme.fg
            }
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: row.product.detail
                font: BrandFonts.mono(10, Font.Medium)
                color: Theme.mute
            }
        }
        RoundRect {
            id: chip
            objectName: "chip"
            anchors.verticalCenter: parent.verticalCenter
            width: chipText.implicitWidth + 16
            height: chipText.implicitHeight + 6
            radius: height / 2
            color: row.product.chipTone === "success" ? Theme.greenCard
                 : row.product.chipTone === "accent" ? row.accentTint
                 : row.product.chipTone === "warning" ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
                 : row.product.chipTone === "danger" ? Theme.redCard
                 : Theme.line
            Text {
                id: chipText
                anchors.centerIn: parent
                text: row.product.chip
                font: BrandFonts.text(11, Font.DemiBold)
                color: row.product.chipTone === "success" ? Theme.successText
                     : row.product.chipTone === "accent" ? row.accentInk
                     : row.product.chipTone === "warning" ? Theme.warningText
                     : row.product.chipTone === "danger" ? Theme.dangerText
                     : Theme.mute
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.picked()
    }
}
