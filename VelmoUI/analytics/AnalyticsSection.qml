import QtQuick
import Velmo.Design

// The titled card of the analytics screen: a display title, an optional subtitle beside it on
// the same baseline, and the content under them.
Sticker {
    id: section

    property string title
    property string subtitle
    default property alias content: body.data

    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.glass
    implicitHeight: column.implicitHeight + 36

    Column {
        id: column
        x: 18
        y: 18
        width: section.width - 36
        spacing: 10

        Row {
            spacing: 8
            Text {
                id: titleText
                text: section.title
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Text {
                visible: section.subtitle !== ""
                anchors.baseline: titleText.baseline
                text: section.subtitle
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
        Column {
            id: body
            width: column.width
            spacing: 10
        }
    }
}
