pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// One screenshot of the strip: its thumbnail at its own proportions, a border for the selected one
// and the first three, a warning dot when App Store Connect would refuse the file, and its place
// and pixel size under it.
Column {
    id: thumb

    required property screenshotTile tile

    spacing: 6

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: thumb.tile.width
        height: thumb.tile.height

        ClippedPicture {
            anchors.fill: parent
            radius: thumb.tile.radius
            image: thumb.tile.image
            fill: Theme.pill
        }
        Text {
            visible: !thumb.tile.hasImage
            anchors.fill: parent
            anchors.margins: 6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WrapAnywhere
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: thumb.tile.placeholder
            font: BrandFonts.mono(9, Font.Medium)
            color: Theme.mute
        }
        RoundRect {
            anchors.fill: parent
            radius: thumb.tile.radius
            color: "transparent"
            border.width: thumb.tile.selected ? 3 : thumb.tile.firstThree ? 2.5 : 1.5
            border.color: thumb.tile.selected ? Theme.palette.body : thumb.tile.firstThree ? Theme.inkBorder : Theme.line
        }
        RoundRect {
            objectName: "warningDot"
            visible: !thumb.tile.valid
            x: parent.width - width + 4
            y: -4
            width: 12
            height: 12
            radius: 6
            color: Theme.danger
            border.width: 2
            border.color: "white"
        }
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 1
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: thumb.tile.number
            font: BrandFonts.mono(11, thumb.tile.firstThree ? Font.Bold : Font.Normal)
            color: thumb.tile.firstThree ? Theme.fg : Theme.mute
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: thumb.tile.size
            font: BrandFonts.mono(9.5, Font.Medium)
            color: thumb.tile.valid ? Theme.mute : Theme.dangerText
        }
    }
}
