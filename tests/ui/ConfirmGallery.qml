import QtQuick
import Velmo.Design
import Velmo.UI

// A confirmation over a page, for the dialog test to photograph and press.
Rectangle {
    id: root

    required property confirmation confirmation
    property int confirmations: 0
    property int cancellations: 0

    width: 640
    height: 360
    color: Theme.base

    ConfirmDialog {
        shown: true
        confirmation: root.confirmation
        onConfirmed: root.confirmations += 1
        onCancelled: root.cancellations += 1
    }
}
