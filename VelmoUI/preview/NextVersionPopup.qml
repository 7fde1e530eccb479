import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.UI

// The sheet that starts the next version, over the window, while the page has one open: its popup
// is made only then, and goes once it has closed; where it is declared it is a hidden item, which
// takes no room.
Item {
    id: host

    property NextVersionSheetModel sheet: null

    visible: false

    Loader {
        id: holder
        // Until the popup has closed.
        property bool open: false
        active: host.sheet !== null || holder.open
        sourceComponent: Popup {
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            modal: true
            closePolicy: Popup.NoAutoClose
            visible: host.sheet !== null
            padding: 0
            background: null
            onVisibleChanged: holder.open = visible
            // The sheet from its file, for the model it was opened with: it goes before its model.
            Loader {
                readonly property NextVersionSheetModel sheet: host.sheet
                onSheetChanged: {
                    if (sheet)
                        setSource(Qt.resolvedUrl("NextVersionSheet.qml"),
                                  {model: sheet, width: Math.min(560, (host.Window.width || 560) - 48)})
                    else
                        setSource("")
                }
                Component.onCompleted: sheetChanged()
            }
        }
    }
}
