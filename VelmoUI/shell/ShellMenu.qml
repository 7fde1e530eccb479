import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design

// A pop-up menu of the shell, on a glass card. Its entries are made only while it is shown (the
// locale menu holds one per locale of the project): the callers make them while `filled`, which
// turns on as the menu opens, before its first frame, and off once it has closed.
Menu {
    id: menu

    property bool filled: false

    padding: 6
    implicitWidth: Math.max(200, contentItem.implicitWidth + leftPadding + rightPadding)

    onAboutToShow: filled = true
    // Later: the closing may come from an entry's own handler, which must not lose its entry.
    onClosed: Qt.callLater(() => {
        if (!menu.visible)
            menu.filled = false
    })

    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: Theme.glass
        border.width: 1
        border.color: Theme.glassBorder
    }
}
