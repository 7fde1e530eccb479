import QtQuick
import Velmo.Design
import Velmo.UI

// In place of an editor while the live version locks the field: the lock sentence and a way to
// start the next version.
RoundRect {
    id: note

    property string text
    signal create()

    implicitHeight: Math.max(sentence.implicitHeight, button.implicitHeight) + 24
    radius: 12
    color: Theme.pill

    Text {
        id: lock
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "🔒"
        font: BrandFonts.text(12, Font.Normal)
    }
    Text {
        id: sentence
        x: lock.x + lock.width + 8
        anchors.verticalCenter: parent.verticalCenter
        width: button.x - 8 - x
        text: note.text
        wrapMode: Text.Wrap
        font: BrandFonts.text(12.5, Font.Normal)
        color: Theme.warningText
    }
    PillButton {
        id: button
        objectName: "createVersionButton"
        x: note.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Create version →"
        style: "ink"
        size: 11.5
        onClicked: note.create()
    }
}
