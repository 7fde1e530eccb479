import QtQuick
import Velmo.Design
import Velmo.UI

// The building stage (and, with `pushing`, the pushing stage) of the guided launch.
Column {
    id: root

    required property AutopilotModel pilot
    property bool pushing: false

    Text {
        text: root.pushing ? "Pushing" : "Building"
        color: Theme.fg
    }
}
