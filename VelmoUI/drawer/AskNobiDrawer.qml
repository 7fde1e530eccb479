pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The ask-assistant drawer at the window's right edge: what the conversation is about, its messages
// and option cards, the last applied option, the typing row and the error line, and the composer
// with its suggested questions. Empty while no conversation is open.
Item {
    id: root

    readonly property bool open: drawer.open

    implicitWidth: 390
    implicitHeight: 600

    AskNobiDrawerModel {
        id: drawer
        app: App
    }

    // Escape closes an open new-version sheet first, else the drawer (a pending reply is then dropped).
    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: drawer.open
        onActivated: drawer.nextVersionSheet ? drawer.nextVersionSheet.cancel() : drawer.close()
    }

    // The card is built only while a conversation is open, afresh for each, from its file: the
    // window holds the drawer from the start and most starts never open it.
    Repeater {
        model: drawer.open ? 1 : 0
        delegate: Loader {
            visible: drawer.open
            x: 0
            y: 10
            width: 380
            height: parent.height - 20 - 5
            Component.onCompleted: setSource(Qt.resolvedUrl("ConversationCard.qml"), {drawer: drawer})
        }
    }

    // The new-version sheet while an option waits for a version; dismissing it drops the option.
    BarePopup {
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: T.Popup.NoAutoClose
        visible: drawer.nextVersionSheet !== null
        padding: 0
        background: null
        // Built from its file: a bound inline component cannot be instantiated from the popup's
        // overlay ("outside its creation context").
        Loader {
            readonly property NextVersionSheetModel sheet: drawer.nextVersionSheet
            onSheetChanged: {
                if (sheet)
                    setSource(Qt.resolvedUrl("../preview/NextVersionSheet.qml"),
                              {model: sheet, width: Math.min(560, (root.Window.width || 560) - 48)})
                else
                    setSource("")
            }
        }
    }
}
