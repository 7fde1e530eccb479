import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// Shows the plan flow over the window while the products screen has one open, sized from the
// window. The loader lives in a file without bound components: Qt 6.4's loader refuses to create
// a bound one.
Popup {
    id: host
    objectName: "planFlowSheet"

    property PlanFlowModel model
    readonly property bool shown: model !== null

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    padding: 0
    modal: true
    closePolicy: Popup.NoAutoClose
    // The flow takes the keys, Escape among them, as every other sheet does.
    focus: true
    clip: true
    // A new flow model is a new flow: the frame is built again for it.
    function sync() {
        if (host.model) {
            flowLoader.setSource(Qt.resolvedUrl("PlanFlow.qml"), {
                "model": host.model,
                "flowWindowSize": Qt.size(host.parent?.width ?? 1440, host.parent?.height ?? 900)
            })
            open()
        } else {
            close()
            flowLoader.source = ""
        }
    }
    onModelChanged: sync()
    Component.onCompleted: if (shown) sync()
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
    }
    background: RoundRect {
        radius: 22
        color: Theme.glassStrong
    }
    contentItem: Loader {
        id: flowLoader
        focus: true
    }
}
