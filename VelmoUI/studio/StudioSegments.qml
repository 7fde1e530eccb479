pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A track of equal segments with the titles given; `current` is the raised one's index. Choosing
// one reports its index and leaves `current` to the caller's binding.
RoundRect {
    id: track
    property var titles: []
    property int current: 0
    property real segmentWidth: 120
    property string namePrefix
    signal chosen(int index)
    width: titles.length * segmentWidth + 6
    implicitHeight: 30
    radius: 9
    color: Theme.pill
    border.width: 1
    border.color: Theme.line
    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: track.titles
            delegate: T.AbstractButton {
                id: segment
                required property string modelData
                required property int index
                readonly property bool selected: index === track.current
                objectName: track.namePrefix + index
                width: track.segmentWidth
                height: parent.height
                hoverEnabled: true
                onClicked: track.chosen(index)
                background: RoundRect {
                    radius: 7
                    color: segment.selected ? Theme.base : (segment.hovered ? Theme.line : "transparent")
                    border.width: segment.selected ? 1 : 0
                    border.color: Theme.inkBorder
                }
                contentItem: Text {
                    text: segment.modelData
                    font: BrandFonts.text(12, segment.selected ? Font.DemiBold : Font.Medium)
                    color: segment.selected ? Theme.fg : Theme.mute
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
