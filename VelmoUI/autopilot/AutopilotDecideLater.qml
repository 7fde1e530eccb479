import QtQuick
import Velmo.Design
import Velmo.UI

// "Decide later" for the launch's products or screenshots, framed on the mascot's tint; while on,
// a note says what is left out and where to do it afterwards.
RoundRect {
    id: root

    required property AutopilotFlowModel flow
    property string what
    property bool isOn: false
    signal toggled(bool wanted)

    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, Theme.dark ? 0.2 : 0.12)

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 4
        AutopilotToggle {
            objectName: root.objectName + "Toggle"
            width: parent.width
            text: root.flow.decideLaterTitle(root.what)
            font: BrandFonts.text(12.5, Font.DemiBold)
            on: root.isOn
            onToggled: wanted => root.toggled(wanted)
        }
        Text {
            visible: root.isOn
            width: parent.width
            text: root.flow.decideLaterNote(root.what)
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }
    }
}
