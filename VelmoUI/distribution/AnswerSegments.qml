pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// A segmented answer: one segment per label, the one whose value is `current` raised. Choosing
// one reports its value and leaves `current` to the caller's binding.
RoundRect {
    id: picker

    required property var labels // list of string
    required property var values // list of int, one per label
    required property int current
    // Object names of the segments are this prefix and the value.
    property string namePrefix: ""
    // Names after the prefix, one per label; by default "none", "no" and "yes" for -1, 0 and 1.
    property var names: []

    signal chosen(int value)

    implicitHeight: 28
    radius: 9
    color: Theme.pill
    border.width: 1
    border.color: Theme.line
    opacity: enabled ? 1 : 0.5

    Row {
        anchors.fill: parent
        anchors.margins: 3

        Repeater {
            model: picker.labels.length
            delegate: T.AbstractButton {
                id: segment
                required property int index
                readonly property int value: picker.values[index]
                readonly property bool selected: value === picker.current

                objectName: picker.namePrefix + (picker.names.length > index ? picker.names[index]
                                                 : value < 0 ? "none" : value === 0 ? "no" : value === 1 ? "yes" : String(value))
                width: (picker.width - 6) / picker.labels.length
                height: parent ? parent.height : 0
                hoverEnabled: true
                onClicked: picker.chosen(value)

                background: RoundRect {
                    radius: 7
                    color: segment.selected ? Theme.base : (segment.hovered ? Theme.line : "transparent")
                    border.width: segment.selected ? 1 : 0
                    border.color: Theme.inkBorder
                }
                contentItem: Text {
                    text: picker.labels[segment.index]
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
