import QtQuick
import Velmo.Design
import Velmo.UI

// The sidebar list's thin thumb, drawn in place of the platform's scroll indicators.
Item {
    id: root

    required property ShellModel model
    property real visibleHeight: 0
    property real contentHeight: 0
    property real offset: 0
    readonly property thumbGeometry geometry: model.thumbGeometry(visibleHeight, contentHeight, offset)

    width: 4
    height: visibleHeight

    RoundRect {
        visible: root.geometry.shown
        y: root.geometry.y
        width: 4
        height: root.geometry.length
        radius: 2
        color: Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.45)
    }
}
