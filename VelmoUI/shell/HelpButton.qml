pragma ComponentBehavior: Bound
import QtQml.Models
import QtQuick
import Velmo.Design
import Velmo.UI

// "?" on a square sticker: a menu of the product's help pages and feedback links, and in the
// direct-download build "Check for Updates…".
SquareButton {
    id: root

    required property ShellModel model

    glyph: "?"
    bold: true
    help: model.texts.help
    menuOpen: menu?.visible ?? false
    onClicked: {
        if (!menu)
            menu = menuMaker.createObject(root)
        menu.popup(root, 0, root.height + 4)
    }

    // The menu is made at its first opening, and kept: most sessions never open it.
    property ShellMenu menu: null

    Component {
        id: menuMaker
        ShellMenu {
            id: items
            objectName: "helpMenu"
            Instantiator {
                active: items.filled
                model: root.model.helpItems
                delegate: ShellMenuItem {
                    required property helpMenuItem modelData
                    divider: modelData.divider
                    text: modelData.title
                    // Only https pages open; the model refuses anything else.
                    onTriggered: root.model.app?.openExternalURL(modelData.url)
                }
                onObjectAdded: (index, object) => items.insertItem(index, object)
                onObjectRemoved: (index, object) => items.removeItem(object)
            }
            // After the help entries, whichever of the two lists is made first.
            Instantiator {
                active: items.filled
                model: root.model.checkForUpdatesShown ? [true, false] : []
                delegate: ShellMenuItem {
                    required property bool modelData
                    objectName: divider ? "" : "checkForUpdates"
                    divider: modelData
                    text: divider ? "" : root.model.texts.checkForUpdates
                    onTriggered: root.model.app?.startCheckForUpdates()
                }
                onObjectAdded: (index, object) => items.addItem(object)
                onObjectRemoved: (index, object) => items.removeItem(object)
            }
        }
    }
}
