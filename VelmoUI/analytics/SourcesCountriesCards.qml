pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// Where downloads come from, and the top countries: side by side when wide, stacked when not.
Flow {
    id: card

    required property AnalyticsModel model
    // Room for the countries beside the sources.
    property bool wide: false

    spacing: 14
    AnalyticsSection {
        id: sources
        objectName: "sourcesCard"
        width: card.wide ? card.width - 300 - 14 : card.width
        title: "Where downloads come from"
        Item {
            id: chart
            width: sources.width - 36
            height: 34 * Math.max(card.model.sourceBars.length, 1)
            readonly property real labelWidth: 120
            readonly property real annotationWidth: 150
            Repeater {
                model: card.model.sourceBars
                delegate: Item {
                    id: source
                    required property analyticsSourceBar modelData
                    required property int index
                    y: index * 34
                    width: chart.width
                    height: 34
                    Text {
                        width: chart.labelWidth - 8
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: source.modelData.label
                        font: BrandFonts.text(11, Font.Normal)
                        color: Theme.mute
                    }
                    RoundRect {
                        id: bar
                        x: chart.labelWidth
                        anchors.verticalCenter: parent.verticalCenter
                        width: (chart.width - chart.labelWidth - chart.annotationWidth) * source.modelData.length
                        height: 22
                        radius: 4
                        color: source.modelData.primary ? Theme.palette.body
                             : Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.45)
                    }
                    Text {
                        x: bar.x + bar.width + 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: source.modelData.annotation
                        font: BrandFonts.mono(10.5, Font.Medium)
                        color: Theme.mute
                    }
                }
            }
        }
    }
    AnalyticsSection {
        id: countries
        objectName: "countriesCard"
        width: card.wide ? 300 : card.width
        title: "Top countries"
        Text {
            visible: card.model.countryRows.length === 0
            text: "No country breakdown yet."
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        Repeater {
            model: card.model.countryRows
            delegate: Row {
                id: country
                required property analyticsCountryRow modelData
                width: countries.width - 36
                spacing: 8
                Text {
                    width: 110
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: country.modelData.name
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                Item {
                    id: region
                    width: country.width - 110 - 52 - 16
                    height: 8
                    anchors.verticalCenter: parent.verticalCenter
                    RoundRect {
                        width: Math.max(4, region.width * country.modelData.fraction)
                        height: 8
                        radius: 4
                        color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.5)
                    }
                }
                Text {
                    width: 52
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: country.modelData.count
                    font: BrandFonts.mono(11, Font.Medium)
                    color: Theme.mute
                }
            }
        }
    }
}
