import QtQuick
import Velmo.Design
import Velmo.UI

// The panel under one opened listing row: the finding being fixed, the row's check notes, then
// the row's editor, lock note or the link to where the item is answered. Not a bound component:
// Qt 6.4 refuses to load this file's own components into the loader when it is.
Column {
    id: editor

    required property listingRow row
    property ListingModel listing: App.listing
    property var onSignIn: function() {}
    readonly property FieldEditorModel model: FieldEditorModel {
        listing: editor.listing
        row: editor.row
    }

    spacing: 14

    FixingNote {
        objectName: "fixingNote"
        visible: editor.model.showsFixing
        width: editor.width
        title: editor.model.fixingTitle
        detail: editor.model.fixingDetail
        onDismissed: editor.model.dismissFixing()
    }

    Column {
        visible: editor.row.notes.length > 0
        width: editor.width
        spacing: 6
        // Counted, not the list itself: the row is a new value after every save, and a new list
        // would build every line afresh.
        Repeater {
            model: editor.row.notes.length
            delegate: NoteLine {
                required property int index
                width: editor.width
                // Read before the count when the list shrinks: a line about to go reads nothing.
                status: editor.row.notes[index]?.status ?? ""
                text: editor.row.notes[index]?.text ?? ""
            }
        }
    }

    Loader {
        objectName: "panel"
        width: editor.width
        sourceComponent: {
            switch (editor.model.panel) {
            case "text": return textPanel
            case "category": return categoryPanel
            case "reviewInfo": return reviewPanel
            case "locked": return lockedPanel
            default: return pendingPanel
            }
        }
    }

    Component {
        id: textPanel
        TextFieldEditor {
            fieldKey: editor.model.fieldKey
            listing: editor.listing
            onSignIn: editor.onSignIn
        }
    }
    Component {
        id: categoryPanel
        CategoryEditor { listing: editor.listing }
    }
    Component {
        id: reviewPanel
        ReviewInfoEditor { listing: editor.listing }
    }
    Component {
        id: lockedPanel
        LockedNote {
            text: editor.model.lockText
            onCreate: editor.model.createVersion()
        }
    }
    Component {
        id: pendingPanel
        PendingRowLink { model: editor.model }
    }
}
