pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One card of listing rows under its title and ready count.
Column {
    id: card

    required property listingGroup group
    required property ListingScreenModel screen

    spacing: 8

    Row {
        x: 4
        spacing: 8
        Text {
            id: title
            text: card.group.title
            font: BrandFonts.display(19, Font.Bold)
            color: Theme.fg
        }
        Text {
            anchors.baseline: title.baseline
            text: card.screen.readyText(card.group)
            font: BrandFonts.mono(11, Font.Medium)
            color: Theme.mute
        }
    }

    Sticker {
        width: card.width
        height: rows.implicitHeight
        radius: 20
        outline: 2
        shadow: 5
        fill: Theme.glass

        Column {
            id: rows
            width: parent.width
            // Counted, as the cards are: rows stay and take the new values after a save.
            Repeater {
                model: card.group.rows.length
                delegate: Column {
                    id: entry
                    required property int index
                    readonly property listingRow modelData: card.group.rows[index]
                    width: rows.width
                    Rectangle {
                        visible: entry.index > 0
                        width: parent.width
                        height: 1
                        color: Theme.line
                    }
                    FieldRowView {
                        width: parent.width
                        height: implicitHeight
                        row: entry.modelData
                        screen: card.screen
                    }
                }
            }
        }
    }
}
