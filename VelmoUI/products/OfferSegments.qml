import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// Choices side by side in one capsule; the chosen one is drawn solid.
RoundRect {
    id: segments

    property var labels: []
    property int currentIndex: 0

    signal chosen(int index)

    width: row.implicitWidth + 6
    height: row.implicitHeight + 6
    radius: height / 2
    color: Theme.pill
    border.width: 1
    border.color: Theme.line

    Row {
        id: row
        x: 3
        y: 3
        Repeater {
            model: segments.labels
            T.AbstractButton {
                id: segment
                required property int index
                required property string modelData
                readonly property bool picked: segments.currentIndex === index
                objectName: segments.objectName + " " + modelData
                implicitWidth: label.implicitWidth + 28
                implicitHeight: label.implicitHeight + 10
                background: RoundRect {
                    radius: height / 2
                    color: segment.picked ? Theme.fg : "transparent"
                }
                contentItem: Text {
                    id: label
                    text: segment.modelData
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: segment.picked ? Theme.base : Theme.fg
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: segments.chosen(index)
            }
        }
    }
}
