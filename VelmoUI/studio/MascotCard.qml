import QtQuick
import Velmo.Design
import Velmo.UI

// "Mascot or character (optional)": the app's own character that Nobi may place on a few shots.
Column {
    id: card

    required property CreateWithNobiFlowModel flow

    spacing: 6

    ShotEditorModel {
        id: pictures
        flow: card.flow
    }

    Text {
        text: "Mascot or character (optional)"
        font: BrandFonts.text(13, Font.DemiBold)
        color: Theme.fg
    }

    Row {
        width: card.width
        spacing: 10

        RoundRect {
            id: tile
            visible: pictures.hasMascot
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 56
            radius: 10
            color: Theme.pill
            FittedImage {
                anchors.fill: parent
                anchors.margins: 4
                image: pictures.mascotImage
            }
        }
        PillButton {
            objectName: "replaceMascot"
            visible: pictures.hasMascot
            anchors.verticalCenter: parent.verticalCenter
            text: "Replace…"
            style: "line"
            size: 12
            onClicked: pictures.addMascot()
        }
        PillButton {
            objectName: "removeMascot"
            visible: pictures.hasMascot
            anchors.verticalCenter: parent.verticalCenter
            text: "Remove"
            style: "quiet"
            size: 12
            onClicked: pictures.removeMascot()
        }
        PillButton {
            id: add
            objectName: "addMascot"
            visible: !pictures.hasMascot
            anchors.verticalCenter: parent.verticalCenter
            text: "Add mascot image…"
            style: "line"
            size: 12
            onClicked: pictures.addMascot()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(120, card.width - x)
            wrapMode: Text.Wrap
            text: "A transparent PNG of your app's own character. Nobi places it on a few shots; you choose where per shot."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }
}
