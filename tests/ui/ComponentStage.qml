import QtQuick
import Velmo.Design
import Velmo.UI

// One shared component on the window's base colour with a 24-point margin, for the golden renders.
Rectangle {
    id: stage

    // "devices", "privacy" or "fit".
    property string which
    property bool compact: false
    property var source
    property string platform: "iOS"

    color: Theme.base

    Loader {
        x: 24
        y: 24
        width: stage.width - 48
        sourceComponent: stage.which === "devices" ? devices : stage.which === "privacy" ? privacy : fit
    }

    Component {
        id: devices
        DevicesBar {
            objectName: "devicesBar"
        }
    }
    Component {
        id: privacy
        PrivacyPromise {
            compact: stage.compact
        }
    }
    Component {
        id: fit
        ScreenshotFitSheet {
            objectName: "fitSheet"
            source: stage.source
            platform: stage.platform
            purpose: "review screenshots"
        }
    }
}
