import QtQuick
import Velmo.Design
import Velmo.UI

// The review stage of the guided launch.
Column {
    id: root

    required property var pilot

    signal closeRequested()
    signal pushRequested()
    signal newAppSetupRequested()

    Text {
        text: "Review"
        color: Theme.fg
    }
}
