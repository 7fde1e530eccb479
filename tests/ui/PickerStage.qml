import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// A picker with the stock face, as the Xcode screen's target picker has it.
Item {
    ComboBox {
        id: box
        objectName: "stockPicker"
        x: 20
        y: 20
        width: 220
        model: ["App", "App Lite"]
        font: BrandFonts.text(12.5, Font.Normal)
        delegate: PlainChoice { comboBox: box }
    }
}
