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
    menuOpen: menu.visible
    onClicked: menu.popup(root, 0, root.height + 4)

    ShellMenu {
        id: menu
        objectName: "helpMenu"
        Instantiator {
            active: menu.filled
            model: root.model.helpItems
            delegate: ShellMenuItem {
                required property helpMenuItem modelData
                divider: modelData.divider
                text: modelData.title
                // Only https pages open; the model refuses anything else.
                onTriggered: root.model.app?.openExternalURL(modelData.url)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        // After the help entries, whichever of the two lists is made first.
        Instantiator {
            active: menu.filled
            model: root.model.checkForUpdatesShown ? [true, false] : []
            delegate: ShellMenuItem {
                required property bool modelData
                objectName: divider ? "" : "checkForUpdates"
                divider: modelData
                text: divider ? "" : root.model.texts.checkForUpdates
                onTriggered: root.model.app?.startCheckForUpdates()
            }
            onObjectAdded: (index, object) => menu.addItem(object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
