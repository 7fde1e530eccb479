import QtQuick
import Velmo.Design
import Velmo.UI

// The page of a section whose own screen cannot be shown: its name, a note and the mascot.
Rise {
    id: root

    required property ShellModel model
    readonly property bool dark: Theme.dark

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        spacing: 18

        Text {
            text: root.model.placeholderCaption
            font: BrandFonts.monoCapsLabel
            color: root.dark ? Theme.palette.belly : Theme.palette.text
        }
        Text {
            width: parent.width
            text: root.model.screenTitle
            font: BrandFonts.displayHeading(52, -0.045)
            color: Theme.fg
            elide: Text.ElideRight
        }
        Sticker {
            width: parent.width
            height: card.implicitHeight + 44
            radius: 22
            outline: 2
            shadow: 5
            fill: root.dark ? root.model.hexColor("#1B1A36") : Theme.palette.tile

            Row {
                id: card
                x: 22
                y: 22
                width: parent.width - 44
                spacing: 20

                NobiView {
                    id: mascot
                    anchors.verticalCenter: parent.verticalCenter
                    mood: "clip"
                    size: 180
                    palette: undefined
                    bubble: undefined
                    tight: false
                    tracksPointer: false
                    still: false
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - mascot.width - parent.spacing
                    text: root.model.placeholderNote
                    textFormat: Text.MarkdownText
                    wrapMode: Text.Wrap
                    font: BrandFonts.text(14, Font.Normal)
                    color: Theme.mute
                }
            }
        }
    }
}
