import QtQuick
import Velmo.UI

// Where a section's page shows its stand-in page (`PlaceholderScreen`) while its own screen cannot
// show: made only while `shown`, since most visits never show it.
Item {
    id: slot

    property bool shown: false

    visible: shown
    implicitHeight: made.count > 0 ? made.itemAt(0).implicitHeight : 0

    Repeater {
        id: made
        model: slot.shown ? 1 : 0
        delegate: PlaceholderScreen {
            id: stand
            width: slot.width
            // Follows the app only while shown: a kept page skips the shell's work on every save.
            model: ShellModel { app: stand.visible ? App : null }
        }
    }
}
