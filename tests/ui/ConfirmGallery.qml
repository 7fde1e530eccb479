import QtQuick
import Velmo.Design
import Velmo.UI

// A confirmation over a page, for the dialog test to photograph and press.
Rectangle {
    id: root

    required property confirmation confirmation
    property bool shown: true
    property int confirmations: 0
    property int cancellations: 0

    width: 640
    height: 360
    color: Theme.base

    // What holds the keyboard on the page before the dialog opens; it draws nothing.
    Item {
        objectName: "pageFocus"
        focus: true
    }

    ConfirmDialog {
        objectName: "dialog"
        shown: root.shown
        confirmation: root.confirmation
        onConfirmed: root.confirmations += 1
        onCancelled: root.cancellations += 1
    }
}
