pragma ComponentBehavior: Bound
import QtQuick
import Velmo.UI

// A flow row of plain boxes of the given sizes, to compare its placing with FlowRow::place.
Item {
    id: stage

    property var sizes: []
    property real rowWidth: 100
    property real gap: 5
    readonly property Item row: flow

    FlowRow {
        id: flow
        width: stage.rowWidth
        spacing: stage.gap
        Repeater {
            model: stage.sizes
            delegate: Rectangle {
                required property size modelData
                width: modelData.width
                height: modelData.height
                color: "gray"
            }
        }
    }
}
