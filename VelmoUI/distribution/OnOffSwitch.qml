import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A switch with its label on the right, in the screen's type and colours.
Switch {
    id: toggle

    property real textSize: 12.5

    leftPadding: 0
    rightPadding: 0
    font: BrandFonts.text(toggle.textSize, Font.Normal)
    opacity: enabled ? 1 : 0.5
    contentItem: Text {
        leftPadding: toggle.indicator.width + 8
        text: toggle.text
        font: toggle.font
        color: Theme.fg
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
    indicator: RoundRect {
        implicitWidth: 36
        implicitHeight: 20
        y: (toggle.height - height) / 2
        radius: 10
        color: toggle.checked ? Theme.successText : Theme.line
        RoundRect {
            x: toggle.checked ? parent.width - width - 2 : 2
            y: 2
            width: 16
            height: 16
            radius: 8
            color: "white"
        }
    }
}
