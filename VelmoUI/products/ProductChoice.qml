import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A pop-up choice over a list of labels, in the theme's colours.
ComboBox {
    id: control
    font: BrandFonts.text(12.5, Font.Normal)
    delegate: PlainChoice { comboBox: control }
    palette.text: Theme.fg
    palette.buttonText: Theme.fg
    palette.dark: Theme.fg
    background: RoundRect {
        implicitHeight: 30
        radius: 8
        color: Theme.field
        border.width: 1
        border.color: Theme.line
    }
}
