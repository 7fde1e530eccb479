pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design

// A small card beside the item that opened it (below it, or above when there is no room), with
// the caller's content. Shown while `shown`; Escape and a click outside ask `dismissed()`.
Popup {
    id: popover

    property bool shown: false
    // The item the card points at; the card keeps inside the window.
    property Item anchorItem
    property real popoverWidth: 280
    default property alias content: body.data

    signal dismissed()

    parent: T.Overlay.overlay
    width: popoverWidth
    padding: 14
    modal: false
    // Only so that the window-wide layer below exists; it draws nothing.
    dim: true
    closePolicy: Popup.NoAutoClose
    focus: true

    readonly property rect anchorRect: anchorItem && parent
        ? anchorItem.mapToItem(parent, 0, 0, anchorItem.width, anchorItem.height)
        : Qt.rect(0, 0, 0, 0)
    readonly property real roomBelow: (parent?.height ?? 0) - anchorRect.y - anchorRect.height
    x: Math.max(8, Math.min(anchorRect.x + anchorRect.width / 2 - width / 2, (parent?.width ?? width) - width - 8))
    y: roomBelow >= implicitHeight + 14 ? anchorRect.y + anchorRect.height + 6
                                        : Math.max(8, anchorRect.y - implicitHeight - 6)

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    // A click anywhere outside the card, caught by a window-wide layer under it.
    T.Overlay.modeless: MouseArea {
        onPressed: popover.dismissed()
    }

    background: RoundRect {
        radius: 12
        color: Theme.glassStrong
        border.width: 1
        border.color: Theme.glassBorder
    }

    contentItem: FocusScope {
        implicitHeight: body.implicitHeight
        focus: true
        Keys.onEscapePressed: popover.dismissed()

        Column {
            id: body
            width: parent.width
            spacing: 8
        }
    }
}
