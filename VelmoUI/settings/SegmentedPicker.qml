pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// A row of equal segments on one track; the segment whose value is `current` is raised. Choosing
// one reports its value and leaves `current` to the caller's binding.
RoundRect {
    id: picker

    required property var choices // a list of settingsChoice
    required property string current
    // Object names of the segments are this prefix and the value.
    property string namePrefix: ""

    signal chosen(string value)

    implicitHeight: 32
    radius: 10
    color: Theme.pill
    border.width: 1
    border.color: Theme.line

    Row {
        anchors.fill: parent
        anchors.margins: 3

        Repeater {
            model: picker.choices
            delegate: T.AbstractButton {
                id: segment
                required property settingsChoice modelData
                readonly property bool selected: modelData.value === picker.current

                objectName: picker.namePrefix + modelData.value
                width: (picker.width - 6) / picker.choices.length
                height: parent.height
                hoverEnabled: true
                onClicked: picker.chosen(modelData.value)

                background: RoundRect {
                    radius: 8
                    color: segment.selected ? Theme.base : (segment.hovered ? Theme.line : "transparent")
                    border.width: segment.selected ? 1 : 0
                    border.color: Theme.inkBorder
                }
                contentItem: Text {
                    text: segment.modelData.title
                    font: BrandFonts.text(12.5, segment.selected ? Font.DemiBold : Font.Medium)
                    color: segment.selected ? Theme.fg : Theme.mute
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
