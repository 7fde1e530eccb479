import QtQuick
import Velmo.Design

// One note of the row's field check: a status mark and the note.
Row {
    id: line

    property string status
    property string text

    spacing: 8

    Text {
        id: mark
        anchors.baseline: note.baseline
        text: line.status === "ok" ? "✓" : line.status === "needsWork" ? "!" : line.status === "missing" ? "–" : "✕"
        font: BrandFonts.text(10.5, Font.Black)
        color: line.status === "ok" ? Theme.successText : line.status === "needsWork" ? Theme.warningText : Theme.dangerText
    }
    Text {
        id: note
        width: line.width - mark.width - line.spacing
        text: line.text
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: fontMetrics.lineSpacing + 2
        font: BrandFonts.text(13, Font.Normal)
        color: Theme.fg
        FontMetrics { id: fontMetrics; font: note.font }
    }
}
