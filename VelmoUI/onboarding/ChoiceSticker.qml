import QtQuick
import Velmo.Design

// The card look of a choice: the selected sticker in the palette's colour, else the plain glass
// sticker.
Item {
    id: root

    required property bool selected
    default property alias content: holder.data

    SelectedSticker {
        anchors.fill: parent
        visible: root.selected
        radius: 18
    }
    Sticker {
        anchors.fill: parent
        visible: !root.selected
        radius: 18
        fill: Theme.glass
        outline: 2
        shadow: 4
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
