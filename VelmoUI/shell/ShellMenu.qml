import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design

// A pop-up menu of the shell, on a glass card.
Menu {
    id: menu
    padding: 6
    implicitWidth: Math.max(200, contentItem.implicitWidth + leftPadding + rightPadding)

    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: Theme.glass
        border.width: 1
        border.color: Theme.glassBorder
    }
}
