import QtQuick
import Velmo.Design
import Velmo.UI

// The connect panel, the setup sheet or the key walkthrough on a sheet's face, as the window
// shows them, with a 24-point margin, for the golden renders.
Rectangle {
    id: stage

    // "panel", "setup" or "walkthrough".
    property string which
    readonly property Item shown: loader.item

    color: Theme.base
    implicitHeight: face.height + 48 + 6

    Sticker {
        id: face
        x: 24
        y: 24
        width: stage.width - 48
        height: loader.height + 56
        radius: 22
        fill: Theme.glassStrong
        shadow: 5
        outline: 2
    }

    Loader {
        id: loader
        objectName: "stageContent"
        x: 24 + 28
        y: 24 + 28
        width: stage.width - 48 - 56
        height: item ? item.implicitHeight : 0
        sourceComponent: stage.which === "panel" ? panel : stage.which === "setup" ? setup : walkthrough
    }

    Component {
        id: panel
        ConnectPanel { objectName: "connectPanel" }
    }
    Component {
        id: setup
        AppStoreSetupSheet { objectName: "setupSheet" }
    }
    Component {
        id: walkthrough
        KeyWalkthrough { objectName: "keyWalkthrough" }
    }
}
