import QtQuick
import Velmo.Design

// One card of the panel column: its content at the leading edge, 10 apart, padded 18.
Sticker {
    id: panel

    default property alias content: body.data

    implicitHeight: body.implicitHeight + 36
    radius: 22
    fill: Theme.glass
    outline: 2
    shadow: 5

    Column {
        id: body
        x: 18
        y: 18
        width: panel.width - 36
        spacing: 10
    }
}
