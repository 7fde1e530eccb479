import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design

// A modal sheet whose content brings its own header: the connect panel and the new-app setup.
// The content is built each time the sheet opens, so that it starts afresh, and scrolls when the
// window is shorter than it. Escape and a click outside ask through `dismissed()`.
Popup {
    id: sheet

    property bool shown: false
    property real sheetWidth: 720
    // The content's QML file.
    property url source

    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(sheetWidth, (parent?.width ?? sheetWidth) - 48)
    height: Math.min(implicitHeight, (parent?.height ?? implicitHeight) - 48)
    padding: 28
    modal: true
    closePolicy: Popup.NoAutoClose
    focus: true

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
        // Room below the content for the band under its last row of pills.
        implicitHeight: (body.item ? body.item.implicitHeight : 0) + 8
        focus: true
        Keys.onEscapePressed: sheet.dismissed()

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: (body.item ? body.item.implicitHeight : 0) + 8
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Loader {
                id: body
                width: parent.width
                active: sheet.shown
                source: sheet.source
            }
        }
    }
}
