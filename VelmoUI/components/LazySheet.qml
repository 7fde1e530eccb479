import QtQuick
import Velmo.UI

// A sheet whose content and buttons come as components (`Sheet`'s `shownContent` and
// `shownButtons`), made whole only while shown: its popup, frame and texts at once when it opens,
// gone once it has closed. A page holds sheets it rarely opens. Where it is declared it takes no
// room: a hidden item, which positioners pass over.
Item {
    id: holder

    property bool shown: false
    property string title
    property string subtitle
    property real sheetWidth: 520
    property Component shownContent
    property Component shownButtons

    signal dismissed()

    visible: false

    Loader {
        id: loader
        // Until the sheet has closed.
        property bool open: false
        active: holder.shown || loader.open
        sourceComponent: Sheet {
            shown: holder.shown
            title: holder.title
            subtitle: holder.subtitle
            sheetWidth: holder.sheetWidth
            shownContent: holder.shownContent
            shownButtons: holder.shownButtons
            onDismissed: holder.dismissed()
            onVisibleChanged: loader.open = visible
        }
    }
}
