import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// A sheet from its file over the window, for the model it was opened with. The page holds it
// closed nearly always, so its popup is made only while there is a model, and goes once it has
// closed; where it is declared it is a hidden item, which takes no room.
Item {
    id: host

    // The sheet's file, and the model it shows: none while it is closed.
    property url source
    property QtObject model: null
    // Its width where the window is wide enough.
    property real sheetWidth: 560

    readonly property real shownWidth: Math.min(sheetWidth, (host.Window.width || sheetWidth) - 48)

    visible: false

    Loader {
        id: holder
        // Until the popup has closed.
        property bool open: false
        active: host.model !== null || holder.open
        sourceComponent: Popup {
            parent: T.Overlay.overlay
            anchors.centerIn: parent
            modal: true
            closePolicy: Popup.NoAutoClose
            visible: host.model !== null
            padding: 0
            background: null
            onVisibleChanged: holder.open = visible
            // The sheet goes before its model does.
            Loader {
                id: sheetView
                readonly property QtObject model: host.model
                onModelChanged: {
                    if (model)
                        setSource(host.source, {model: model, width: host.shownWidth})
                    else
                        setSource("")
                }
                Component.onCompleted: modelChanged()
            }
            Binding {
                target: sheetView.item
                property: "width"
                value: host.shownWidth
                when: sheetView.item !== null
            }
        }
    }
}
