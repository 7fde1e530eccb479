import QtQuick
import Velmo.Design
import Velmo.UI

// One text field editor of the open project on the window's background, with a 24-point margin,
// for the golden renders.
Rectangle {
    id: stage

    property string fieldKey
    readonly property TextFieldEditorModel model: editor.model

    color: Theme.base
    implicitHeight: editor.implicitHeight + 48

    TextFieldEditor {
        id: editor
        objectName: "textFieldEditor"
        x: 24
        y: 24
        width: stage.width - 48
        fieldKey: stage.fieldKey
    }
}
