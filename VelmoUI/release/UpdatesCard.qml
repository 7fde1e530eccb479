import QtQuick
import Velmo.Design

// The sticker card of the updates screen: its content in a column, inset 18 points.
Item {
    id: card

    property color fill: Theme.glass
    property real spacing: 10
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 36
    height: implicitHeight

    Sticker {
        anchors.fill: parent
        radius: 22
        fill: card.fill
        outline: 2
        shadow: 5
    }

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: card.spacing
    }
}
