import QtQuick
import Velmo.Design
import Velmo.UI

// The panel under one opened listing row of the open project, on the window's background with a
// 24-point margin, for the golden renders.
Rectangle {
    id: stage

    property listingRow row

    color: Theme.base
    implicitHeight: editor.implicitHeight + 48

    FieldEditor {
        id: editor
        objectName: "fieldEditor"
        x: 24
        y: 24
        width: stage.width - 48
        row: stage.row
    }
}
