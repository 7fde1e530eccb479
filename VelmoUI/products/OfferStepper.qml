import QtQuick
import QtQuick.Templates as T
import Velmo.Design

// A value in words with a pair of small buttons that step it down and up; the caller's model
// keeps the value in range and says when a step is possible.
Row {
    id: stepper

    property string text
    property bool canDown: true
    property bool canUp: true
    property real size: 12.5

    signal down()
    signal up()

    spacing: 8

    component StepButton: T.AbstractButton {
        id: step
        property string glyph
        implicitWidth: 24
        implicitHeight: 22
        // Held down, it keeps stepping: dates are months away.
        autoRepeat: true
        opacity: enabled ? 1 : 0.35
        background: RoundRect {
            radius: 7
            color: step.hovered ? Theme.pill : Theme.field
            border.width: 1
            border.color: Theme.line
        }
        contentItem: Text {
            text: step.glyph
            font: BrandFonts.text(13, Font.DemiBold)
            color: Theme.fg
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Text {
        objectName: stepper.objectName + "Text"
        anchors.verticalCenter: parent.verticalCenter
        text: stepper.text
        font: BrandFonts.text(stepper.size, Font.Normal)
        color: Theme.fg
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StepButton {
            objectName: stepper.objectName + "Down"
            glyph: "−"
            enabled: stepper.canDown
            onClicked: stepper.down()
        }
        StepButton {
            objectName: stepper.objectName + "Up"
            glyph: "+"
            enabled: stepper.canUp
            onClicked: stepper.up()
        }
    }
}
