pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The set's strip of tiles, with its selection bar under it.
Column {
    id: strip

    required property ScreenshotsModel shots
    spacing: 8
    Flickable {
        objectName: "strip"
        width: parent.width
        height: stripRow.height + 12
        contentWidth: stripRow.width + 4
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: stripRow
            x: 2
            y: 6
            spacing: 12
            Repeater {
                model: strip.shots.tiles
                delegate: Item {
                    id: tileItem
                    required property screenshotTile modelData
                    objectName: "tile." + modelData.index
                    width: Math.max(phone.implicitWidth, 60)
                    height: phone.implicitHeight
                    PhoneThumb {
                        id: phone
                        anchors.horizontalCenter: parent.horizontalCenter
                        opacity: tileItem.modelData.removed ? 0.35 : 1
                        tile: tileItem.modelData
                    }
                    RoundRect {
                        visible: tileItem.modelData.removed
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: tileItem.modelData.height - height - 8
                        width: badge.implicitWidth + 16
                        height: badge.implicitHeight + 6
                        radius: height / 2
                        color: Theme.dangerText
                        Text {
                            id: badge
                            anchors.centerIn: parent
                            text: strip.shots.removedBadge
                            font: BrandFonts.text(10.5, Font.Bold)
                            color: "white"
                        }
                    }
                    RoundRect {
                        visible: strip.shots.selecting
                        x: (parent.width - tileItem.modelData.width) / 2 + 10
                        y: 10
                        width: 24
                        height: 24
                        radius: 12
                        color: tileItem.modelData.picked ? "white" : Qt.rgba(0, 0, 0, 0.35)
                        border.width: 2
                        border.color: tileItem.modelData.picked ? Theme.palette.body : "white"
                        Text {
                            visible: tileItem.modelData.picked
                            anchors.centerIn: parent
                            text: "✓"
                            font: BrandFonts.text(13, Font.Black)
                            color: Theme.palette.body
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton) {
                                tileMenu.tile = tileItem.modelData
                                tileMenu.popup()
                                return
                            }
                            strip.shots.tap(tileItem.modelData.index, (mouse.modifiers & Qt.ControlModifier) !== 0,
                                      (mouse.modifiers & Qt.ShiftModifier) !== 0)
                        }
                    }
                }
            }
        }
        // One menu for every tile, made for the one right-clicked.
        Menu {
            id: tileMenu
            property screenshotTile tile
            MenuItem {
                objectName: "tileMenuItem"
                text: tileMenu.tile.menuTitle !== "" ? tileMenu.tile.menuTitle : strip.shots.menuNote
                enabled: tileMenu.tile.menuTitle !== ""
                onTriggered: strip.shots.menuAction(tileMenu.tile.index)
            }
        }
    }

    // The selection bar.
    Item {
        width: parent.width
        height: Math.max(barText.implicitHeight, barButtons.height)
        Text {
            id: barText
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - barButtons.width - 10
            wrapMode: Text.Wrap
            text: strip.shots.selecting ? strip.shots.pickedText : strip.shots.stripHint
            font: BrandFonts.text(strip.shots.selecting ? 12 : 11.5, strip.shots.selecting ? Font.DemiBold : Font.Normal)
            color: strip.shots.selecting ? Theme.fg : Theme.mute
        }
        Row {
            id: barButtons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            PillButton {
                visible: strip.shots.selecting
                style: "quiet"
                size: 11.5
                text: strip.shots.selectAllTitle
                onClicked: strip.shots.toggleAll()
            }
            PillButton {
                objectName: "removePickedButton"
                visible: strip.shots.selecting
                style: "line"
                size: 11.5
                text: strip.shots.removePickedTitle
                enabled: strip.shots.canRemovePicked
                onClicked: strip.shots.removePicked()
            }
            PillButton {
                visible: strip.shots.selecting
                style: "ink"
                size: 11.5
                text: "Done"
                onClicked: strip.shots.doneSelecting()
            }
            PillButton {
                objectName: "selectButton"
                visible: !strip.shots.selecting && strip.shots.showsSelect
                style: "quiet"
                size: 11.5
                text: "Select"
                onClicked: strip.shots.startSelecting()
            }
            PillButton {
                objectName: "removeAllButton"
                visible: !strip.shots.selecting && strip.shots.showsSelect
                style: "quiet"
                size: 11.5
                text: "Remove all"
                onClicked: strip.shots.removeAll()
            }
        }
    }
}
