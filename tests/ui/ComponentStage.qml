import QtQuick
import QtQuick.Dialogs
import Velmo.Design
import Velmo.UI

// One shared component on the window's base colour with a 24-point margin, for the golden renders.
Rectangle {
    id: stage

    // "devices", "privacy", "fit" or "saver".
    property string which
    property bool compact: false
    property var source
    property string platform: "iOS"
    property bool saving: false
    property url saved

    color: Theme.base

    Loader {
        x: 24
        y: 24
        width: stage.width - 48
        sourceComponent: stage.which === "devices" ? devices : stage.which === "privacy" ? privacy
                         : stage.which === "saver" ? saver : fit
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
    Component {
        id: saver
        // Made when the stage is already in its window, as the pages make theirs.
        Item {
            Repeater {
                model: stage.saving ? 1 : 0
                delegate: Item {
                    FileChooser {
                        objectName: "saver"
                        fileMode: FileDialog.SaveFile
                        onAccepted: stage.saved = selectedFile
                        Component.onCompleted: openOrCancel()
                    }
                }
            }
        }
    }
}
