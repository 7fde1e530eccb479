pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The studio's finals side by side, each 320 points high with the verdict of the check on its own
// screenshot under it ("✓ passes" or the first issue, every issue on hover).
ScrollView {
    id: root

    required property CreateWithNobiFlowModel flow

    contentHeight: row.height
    contentWidth: row.width
    implicitHeight: row.height + 14
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOn
    ScrollBar.vertical.policy: ScrollBar.AlwaysOff

    Row {
        id: row
        spacing: 10
        Repeater {
            model: root.flow.finalRows
            delegate: Column {
                id: finalColumn
                required property studioFinalRow modelData
                required property int index
                readonly property real shownWidth: modelData.shownWidth
                objectName: "final" + index
                spacing: 4
                StudioPicture {
                    width: finalColumn.shownWidth
                    height: 320
                    radius: 12
                    image: finalColumn.modelData.preview
                }
                Text {
                    objectName: "verdict" + finalColumn.index
                    visible: finalColumn.modelData.checked
                    width: Math.max(140, finalColumn.shownWidth)
                    text: finalColumn.modelData.verdict
                    font: BrandFonts.text(11, Font.Normal)
                    color: finalColumn.modelData.passes ? Theme.successText : Theme.warningText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    HoverHandler { id: verdictHover }
                    ToolTip.visible: verdictHover.hovered && finalColumn.modelData.help.length > 0
                    ToolTip.text: finalColumn.modelData.help
                }
            }
        }
    }
}
