import QtQuick
import Velmo.Design
import Velmo.UI

// The done stage of the guided launch.
Column {
    id: root

    required property var pilot

    signal closeRequested()

    Text {
        text: "Done"
        color: Theme.fg
    }
}
