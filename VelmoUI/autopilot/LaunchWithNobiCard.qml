import QtQuick
import Velmo.Design
import Velmo.UI

// The banner that starts, resumes or reviews the guided launch of the open project; it takes no
// room while the model hides it.
Item {
    id: root

    LaunchWithNobiCardModel {
        id: card
        app: App
    }
    readonly property LaunchWithNobiCardModel model: card

    visible: card.shown
    implicitHeight: face.item ? face.item.implicitHeight : 0

    // Its face is made only while it shows: most pages hold it hidden.
    Loader {
        id: face
        active: card.shown
        sourceComponent: Item {
            // At the card's width when made, so that its texts are laid out once.
            width: root.width
            height: implicitHeight
            implicitHeight: row.implicitHeight + 24

            RoundRect {
                anchors.fill: parent
                radius: 16
                color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)
            }
            Item {
                id: row
                x: 18
                y: 12
                width: parent.width - 36
                implicitHeight: Math.max(texts.implicitHeight, button.height)
                Column {
                    id: texts
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - button.width - 14
                    spacing: 3
                    Text {
                        objectName: "launchCardTitle"
                        width: parent.width
                        text: card.title
                        font: BrandFonts.display(16, Font.Bold)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        width: parent.width
                        text: card.detail
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }
                PillButton {
                    id: button
                    objectName: "launchCardButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.buttonTitle
                    style: "ink"
                    size: 12.5
                    onClicked: card.open()
                }
            }
        }
    }
}
