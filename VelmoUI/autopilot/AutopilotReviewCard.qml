import QtQuick
import Velmo.Design
import Velmo.UI

// A card of the launch review: its title, an optional link to the screen where its content is
// edited, and its lines below.
RoundRect {
    id: card

    property string title
    property string actionLabel
    default property alias lines: body.data

    signal action()

    width: parent ? parent.width : 0
    height: column.implicitHeight + 28
    radius: 14
    color: Theme.pill

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(cardTitle.implicitHeight, link.implicitHeight)
            Text {
                id: cardTitle
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (link.visible ? link.width + 12 : 0)
                text: card.title
                font: BrandFonts.text(13.5, Font.Bold)
                color: Theme.fg
                elide: Text.ElideRight
            }
            Text {
                id: link
                objectName: card.objectName + "Link"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.actionLabel.length > 0
                text: card.actionLabel
                font: BrandFonts.text(12, Font.DemiBold)
                color: Theme.dark ? Theme.palette.belly : Theme.palette.text
                TapHandler { onTapped: card.action() }
                Accessible.role: Accessible.Button
                Accessible.name: text
                activeFocusOnTab: true
                KeyClick.onClicked: card.action()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 8
        }
    }
}
