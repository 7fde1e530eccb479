import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// One entry of a picker's list, its text as it stands: the stock entry reads "&" as a shortcut
// marker and shows "Food & Drink" as "Food _Drink".
ItemDelegate {
    id: choice
    required property int index
    required property var modelData
    // The picker whose list this entry is in; null when the picker goes before its entries (a page
    // torn down), which read stand-in values then.
    required property T.ComboBox comboBox

    width: ListView.view ? ListView.view.width : implicitWidth
    text: !comboBox ? "" : comboBox.textRole ? modelData[comboBox.textRole] : modelData
    font: comboBox?.font ?? Qt.application.font
    highlighted: comboBox?.highlightedIndex === index
    hoverEnabled: comboBox?.hoverEnabled ?? false
    palette.text: comboBox?.palette.text ?? "black"
    palette.highlightedText: comboBox?.palette.highlightedText ?? "black"
    contentItem: Text {
        text: choice.text
        textFormat: Text.PlainText
        font.family: choice.font.family
        font.pointSize: choice.font.pointSize
        font.weight: choice.comboBox?.currentIndex === choice.index ? Font.DemiBold : Font.Normal
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: choice.highlighted ? choice.palette.highlightedText : choice.palette.text
    }
}
