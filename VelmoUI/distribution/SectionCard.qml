import QtQuick
import Velmo.Design
import Velmo.UI

// One section of the distribution screen: its title above its content on a sticker card, and the
// focus ring drawn just outside the card while `ringed`.
Item {
    id: card

    property string title
    property bool ringed: false
    default property alias content: body.data

    implicitHeight: sticker.implicitHeight

    Sticker {
        id: sticker
        width: card.width
        height: card.height
        implicitHeight: column.implicitHeight + 36
        radius: 22
        outline: 2
        shadow: 5
        fill: Theme.glass

        Column {
            id: column
            x: 18
            y: 18
            width: card.width - 36
            spacing: 10
            Text {
                text: card.title
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Column {
                id: body
                width: parent.width
                spacing: 10
            }
        }
    }

    // The ring takes no room: 3 points wide, just outside the card.
    RoundRect {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: 24
        color: "transparent"
        border.width: card.ringed ? 3 : 0
        border.color: Theme.palette.body
        visible: card.ringed
    }
}
