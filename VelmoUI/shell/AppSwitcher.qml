pragma ComponentBehavior: Bound
import QtQml.Models
import QtQuick
import Velmo.Design
import Velmo.UI

// The open app's card at the top of the sidebar; it opens the menu of projects, the refresh from
// App Store Connect and "All apps".
Item {
    id: root
    objectName: "appSwitcher"

    required property ShellModel model
    property bool compact: false
    readonly property var summary: App.openAppSummary

    implicitHeight: label.implicitHeight + 2 * pad
    readonly property real pad: compact ? 4 : 8

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: model.switcherAccessibleName
    activeFocusOnTab: true
    KeyClick.onClicked: openMenu()

    // The menu is made at its first opening, and kept: most sessions never open it.
    property ShellMenu menu: null
    function openMenu() {
        if (!menu)
            menu = menuMaker.createObject(root)
        menu.popup(root, 0, root.height)
    }

    RoundRect {
        anchors.fill: parent
        radius: 14
        color: hover.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
    }
    HoverHandler { id: hover }

    Row {
        id: label
        // The compact label is the tile alone, centred in the card.
        x: root.compact ? (root.width - tile.width) / 2 : root.pad
        y: root.pad
        width: root.compact ? tile.width : root.width - 2 * root.pad
        spacing: 10

        AppTile {
            id: tile
            anchors.verticalCenter: parent.verticalCenter
            size: root.compact ? 36 : 40
            initial: root.summary.initial
            color: root.model.hexColor(root.summary.colorHex)
            iconSource: root.model.appIconSource
            hasIconData: root.model.appHasIconData
        }
        Column {
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            width: label.width - tile.width - arrows.width - 2 * label.spacing
            spacing: 2
            Text {
                width: parent.width
                text: root.summary.name
                font: BrandFonts.display(14.5, Font.Bold)
                color: Theme.fg
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: root.summary.meta
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
                elide: Text.ElideRight
            }
        }
        Text {
            id: arrows
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            text: "⇅"
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.openMenu()
    }

    Component {
        id: menuMaker
        ShellMenu {
            id: items
            objectName: "switcherMenu"
            Instantiator {
                active: items.filled
                model: root.model.switcherEntries
                delegate: ShellMenuItem {
                    required property switcherEntry modelData
                    required property int index
                    objectName: "switcherItem-" + index
                    divider: modelData.divider
                    text: divider ? "" : modelData.title
                    enabled: modelData.enabled
                    // Closed first: the choice rebuilds the entries, this one with them, before the
                    // menu would close itself.
                    onTriggered: {
                        items.close()
                        root.model.chooseSwitcherEntry(index)
                    }
                }
                onObjectAdded: (index, object) => items.insertItem(index, object)
                onObjectRemoved: (index, object) => items.removeItem(object)
            }
        }
    }
}
