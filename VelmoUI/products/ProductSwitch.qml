import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design

// A switch with its label, in the theme's colours.
Switch {
    id: control
    leftPadding: 0
    font: BrandFonts.text(12.5, Font.Normal)
    contentItem: Text {
        leftPadding: control.indicator.width + 8
        text: control.text
        font: control.font
        color: Theme.fg
        verticalAlignment: Text.AlignVCenter
    }
    indicator: RoundRect {
        implicitWidth: 36
        implicitHeight: 20
        y: (control.height - height) / 2
        radius: 10
        color: control.checked ? Theme.successText : Theme.line
        RoundRect {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: 16
            height: 16
            radius: 8
            color: "white"
        }
    }
}
