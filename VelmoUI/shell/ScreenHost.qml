pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The section the model shows, built afresh on every change of section. No section has a screen of
// its own yet: each shows the placeholder page.
Item {
    id: root

    required property ShellModel model

    implicitHeight: page.count > 0 ? page.itemAt(0).implicitHeight : 0

    Repeater {
        id: page
        model: [root.model.screenName]
        delegate: PlaceholderScreen {
            width: root.width
            model: root.model
        }
    }
}
