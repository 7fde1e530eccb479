pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// "?" on a square sticker: a menu of the product's help pages and feedback links.
SquareButton {
    id: root

    required property ShellModel model

    glyph: "?"
    bold: true
    help: model.texts.help
    onClicked: menu.popup(root, 0, root.height + 4)

    Menu {
        id: menu
        Instantiator {
            model: root.model.helpItems
            delegate: MenuItem {
                id: item
                required property var modelData
                readonly property bool divider: modelData.divider
                text: modelData.title
                enabled: !divider
                height: divider ? 9 : implicitHeight
                onTriggered: Qt.openUrlExternally(modelData.url)
                background: Rectangle {
                    color: item.highlighted && !item.divider ? Theme.line : "transparent"
                    Rectangle {
                        visible: item.divider
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        width: parent.width - 16
                        height: 1
                        color: Theme.line
                    }
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
