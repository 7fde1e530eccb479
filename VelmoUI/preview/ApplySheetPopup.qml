import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.UI

// The apply sheet over the window. The page holds it closed nearly always, so its popup is made
// only while the sheet shows, and goes once it has closed; where it is declared it is a hidden
// item, which takes no room.
Item {
    id: host

    required property ApplySheetModel model

    visible: false

    Loader {
        id: holder
        // Until the popup has closed.
        property bool open: false
        active: host.model.shown || holder.open
        sourceComponent: Popup {
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            modal: true
            closePolicy: Popup.NoAutoClose
            visible: host.model.shown
            padding: 0
            background: null
            onVisibleChanged: holder.open = visible
            // The sheet itself from its file, while shown only.
            Loader {
                id: applySheetView
                readonly property bool shown: host.model.shown
                onShownChanged: {
                    if (shown)
                        setSource(Qt.resolvedUrl("ApplySheet.qml"),
                                  {model: host.model, width: Math.min(600, (host.Window.width || 600) - 48)})
                    else
                        setSource("")
                }
                Component.onCompleted: shownChanged()
            }
            Binding {
                target: applySheetView.item
                property: "width"
                value: Math.min(600, (host.Window.width || 600) - 48)
                when: applySheetView.item !== null
            }
        }
    }
}
