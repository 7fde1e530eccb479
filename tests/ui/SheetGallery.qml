import QtQuick
import Velmo.Design
import Velmo.UI

// A sheet with a line of text and two buttons, and a popover beside a pill, for the dialog test.
Rectangle {
    id: root

    property bool popover: false
    // A second sheet, given its content and buttons as components, made whole only while shown.
    property bool later: false
    property int dismissals: 0

    width: 640
    height: 420
    color: Theme.base

    PillButton {
        id: anchorPill
        objectName: "popoverAnchor"
        x: 40
        y: 30
        style: "glass"
        text: "Devices"
    }

    Sheet {
        objectName: "sheet"
        shown: !root.popover
        title: "Fit screenshots"
        subtitle: "Each image is scaled to the exact App Store size."
        onDismissed: root.dismissals += 1
        Text {
            width: parent.width
            text: "3 images · iPhone 6.9\" display"
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
        buttons: [
            StickerButton { objectName: "sheetPrimary"; text: "Fit"; kind: StickerButtonStyle.Primary },
            StickerButton { text: "Cancel"; kind: StickerButtonStyle.Secondary }
        ]
    }

    LazySheet {
        objectName: "laterSheet"
        shown: root.later
        title: "Fit later"
        shownContent: Component {
            Text {
                objectName: "laterText"
                width: parent?.width ?? 0
                text: "Made on opening"
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.fg
            }
        }
        shownButtons: Component {
            Row {
                layoutDirection: Qt.RightToLeft
                spacing: 10
                StickerButton { objectName: "laterPrimary"; text: "Fit"; kind: StickerButtonStyle.Primary }
            }
        }
    }

    Popover {
        shown: root.popover
        anchorItem: anchorPill
        onDismissed: root.dismissals += 1
        Text {
            objectName: "popoverText"
            width: parent.width
            text: "iPhone · iPad · Mac"
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
    }
}
