import QtQuick
import Velmo.UI

// Two text edits of the same text, the second with 3 points of extra line spacing.
Column {
    property string text: "One\nTwo\nThree"

    TextEdit {
        objectName: "plain"
        width: 300
        textFormat: TextEdit.PlainText
        text: parent.text
    }
    TextEdit {
        id: spaced
        objectName: "spaced"
        width: 300
        textFormat: TextEdit.PlainText
        text: parent.text
        LineSpacing { document: spaced.textDocument; extra: 3 }
    }
}
