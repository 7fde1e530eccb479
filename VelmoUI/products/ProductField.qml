import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design

// A rounded text field in the theme's colours.
TextField {
    height: 30
    leftPadding: 10
    rightPadding: 10
    placeholderTextColor: Theme.placeholder
    font: BrandFonts.text(12.5, Font.Normal)
    color: Theme.fg
    selectByMouse: true
    background: RoundRect {
        radius: 8
        color: Theme.field
        border.width: 1
        border.color: Theme.line
    }
}
