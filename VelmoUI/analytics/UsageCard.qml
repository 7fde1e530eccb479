pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// How people use the app: sessions, devices, installs, deletions, purchases and proceeds over the
// newest days with usage data.
Sticker {
    id: card

    required property AnalyticsModel model

    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.glass
    implicitHeight: column.implicitHeight + 36

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 12

        Row {
            spacing: 8
            Text {
                id: title
                text: "How people use the app"
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Text {
                anchors.baseline: title.baseline
                text: card.model.usageWindow
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.mute
            }
        }
        Row {
            id: tiles
            width: column.width
            spacing: 10
            Repeater {
                model: card.model.usageTiles
                delegate: RoundRect {
                    id: usageTile
                    required property analyticsTile modelData
                    width: (tiles.width - 60) / 7
                    height: tile.implicitHeight + 20
                    radius: 12
                    color: Theme.pill
                    Column {
                        id: tile
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 2
                        Text {
                            width: parent.width
                            text: usageTile.modelData.title
                            font: BrandFonts.text(11, Font.DemiBold)
                            color: Theme.mute
                            fontSizeMode: Text.HorizontalFit
                            minimumPointSize: 11 * 0.8
                            elide: Text.ElideRight
                        }
                        Text {
                            width: parent.width
                            text: usageTile.modelData.value
                            font: BrandFonts.display(20, Font.Black)
                            color: Theme.fg
                            fontSizeMode: Text.HorizontalFit
                            minimumPointSize: 20 * 0.6
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
        Text {
            width: column.width
            wrapMode: Text.Wrap
            text: "From Apple's usage and purchase reports. They count only people who share analytics with developers, and leave out groups smaller than 5, so treat these as lower bounds; use them for trends, not totals."
            font: BrandFonts.text(11, Font.Normal)
            color: Theme.mute
        }
    }
}
