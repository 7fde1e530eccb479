import QtQuick
import Velmo.Design
import Velmo.UI

// Every pill style and a chip, for the view test to measure and photograph.
Rectangle {
    width: 760
    height: 150
    color: Theme.base

    Flow {
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14
        Repeater {
            model: ["accent", "soft", "ink", "glass", "line", "danger", "quiet"]
            PillButton {
                required property string modelData
                objectName: "pill " + modelData
                style: modelData
                size: 12.5
                text: "Save"
            }
        }
        PillButton {
            objectName: "pill long"
            style: "glass"
            size: 12.5
            text: "Save and send to App Store Connect"
        }
        MonoChip {
            objectName: "chip"
            text: "1242 × 2688"
        }
    }
}
