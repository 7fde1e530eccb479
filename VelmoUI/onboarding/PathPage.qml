pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// Step 1, "Where are we starting?": three cards, one chosen; choosing changes only the path, the
// footer moves on. Or a look at the sample app.
Column {
    id: root

    required property OnboardingModel model

    spacing: 16

    Text {
        width: root.width
        text: "Where are we starting?"
        font: BrandFonts.displayHeading(36, -0.03)
        color: Theme.fg
        wrapMode: Text.WordWrap
    }

    Repeater {
        model: root.model.pathCards
        delegate: T.AbstractButton {
            id: card
            required property onboardingPathCard modelData
            readonly property bool selected: root.model.path === modelData.path
            objectName: "pathCard-" + modelData.path
            width: root.width
            implicitHeight: Math.max(48, texts.implicitHeight) + 32
            onClicked: root.model.path = modelData.path
            background: ChoiceSticker {
                selected: card.selected
            }
            contentItem: Item {
                RoundRect {
                    id: tile
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    radius: 14
                    color: card.selected ? Theme.palette.body : Theme.pill
                    Text {
                        anchors.centerIn: parent
                        text: card.modelData.glyph
                        font: BrandFonts.text(20, Font.Bold)
                        color: card.selected ? Theme.palette.onAccent : Theme.fg
                    }
                }
                Column {
                    id: texts
                    anchors.left: tile.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        width: parent.width
                        text: card.modelData.title
                        font: BrandFonts.display(17, Font.Bold)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        width: parent.width
                        text: card.modelData.subtitle
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    Row {
        leftPadding: 4
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Just looking?"
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }
        Text {
            objectName: "exploreSampleInstead"
            anchors.verticalCenter: parent.verticalCenter
            text: "Explore a sample app instead"
            font: BrandFonts.text(13, Font.DemiBold)
            color: Theme.dark ? Theme.palette.belly : Theme.palette.text
            Accessible.role: Accessible.Link
            Accessible.name: text
            activeFocusOnTab: true
            KeyClick.onClicked: root.model.exploreSample()
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.model.exploreSample()
            }
        }
    }
}
