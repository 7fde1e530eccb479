pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design

// Check chips: one row when the row fits the width offered, else a column; the text colour is the
// caller's.
Item {
    id: root

    required property var items // a list of texts
    property color textColor: Theme.fg

    readonly property real rowWidth: {
        let total = 0
        for (let i = 0; i < measures.count; ++i)
            total += measures.itemAt(i).implicitWidth
        return total + Math.max(0, measures.count - 1) * 8
    }
    readonly property bool inRow: rowWidth <= width

    implicitWidth: rowWidth
    implicitHeight: inRow ? chipRow.implicitHeight : chipColumn.implicitHeight

    component Chip: RoundRect {
        id: chip
        required property string modelData
        implicitWidth: label.implicitWidth + 20
        implicitHeight: label.implicitHeight + 12
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        color: Theme.pill
        Text {
            id: label
            anchors.centerIn: parent
            text: "\u2713 " + chip.modelData
            font: BrandFonts.text(12.5, Font.Medium)
            color: root.textColor
        }
    }

    // Widths only; never drawn.
    Repeater {
        id: measures
        model: root.items
        delegate: Chip { visible: false }
    }

    Row {
        id: chipRow
        visible: root.inRow
        spacing: 8
        Repeater {
            model: root.items
            delegate: Chip { anchors.verticalCenter: parent?.verticalCenter }
        }
    }

    Column {
        id: chipColumn
        visible: !root.inRow
        spacing: 8
        Repeater {
            model: root.items
            delegate: Chip {}
        }
    }
}
