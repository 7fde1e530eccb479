pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design

// A modal sheet over the window: a title, an optional subtitle, the caller's content and a row of
// buttons at the bottom right. Shown while `shown`; the sheet never closes itself: Escape and a
// click outside it ask the model through `dismissed()`, which decides.
Popup {
    id: sheet

    property bool shown: false
    property string title
    property string subtitle
    property real sheetWidth: 520
    // The buttons, right to left: the default one first.
    property alias buttons: buttonRow.data
    default property alias content: body.data

    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(sheetWidth, (parent?.width ?? sheetWidth) - 48)
    padding: 26
    modal: true
    closePolicy: Popup.NoAutoClose
    focus: true

    // Opened and closed from `shown`: the popup's own closing would undo a binding of `visible`.
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    T.Overlay.modal: MouseArea {
        onClicked: sheet.dismissed()
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
        }
    }

    background: Sticker {
        radius: 22
        fill: Theme.glassStrong
        shadow: 5
        outline: 2
    }

    contentItem: FocusScope {
        implicitHeight: column.implicitHeight
        focus: true
        Keys.onEscapePressed: sheet.dismissed()

        Column {
            id: column
            width: parent.width
            spacing: 12

            Text {
                objectName: "sheetTitle"
                width: parent.width
                text: sheet.title
                font: BrandFonts.display(22, Font.Bold)
                color: Theme.fg
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                visible: sheet.subtitle.length > 0
                text: sheet.subtitle
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.mute
                wrapMode: Text.Wrap
                lineHeight: 1.15
            }
            Column {
                id: body
                width: parent.width
                spacing: 10
            }
            Item {
                width: 1
                height: buttonRow.children.length > 0 ? 6 : 0
            }
            Row {
                id: buttonRow
                anchors.right: parent.right
                layoutDirection: Qt.RightToLeft
                spacing: 10
            }
        }
    }
}
