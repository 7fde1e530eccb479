pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The day-by-day course of one metric over the window, with a dashed rule and a label at each
// listing change that went live.
Sticker {
    id: card

    required property AnalyticsModel model
    readonly property analyticsTrend trend: model.trend
    // Room on the leading side for the value labels, and below for the dates.
    readonly property real axisWidth: 44
    readonly property real dateHeight: 18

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

        Item {
            width: column.width
            height: Math.max(title.implicitHeight, picker.implicitHeight)
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: "Trend"
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            SegmentedPicker {
                id: picker
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(320, column.width - title.implicitWidth - 12)
                choices: card.model.trendChoices
                current: card.model.trendMetric
                namePrefix: "trend-"
                onChosen: value => card.model.trendMetric = value
            }
        }

        Item {
            objectName: "trendChart"
            width: column.width
            height: 22 + 240

            Item {
                id: plotArea
                x: card.axisWidth
                y: 22
                width: parent.width - card.axisWidth
                height: 240 - card.dateHeight

                TrendPlot {
                    anchors.fill: parent
                    xs: card.trend.xs
                    ys: card.trend.ys
                    grid: card.trend.valueMarks.map(mark => mark.at)
                    rules: card.trend.rules.map(rule => rule.x)
                    lineColor: Theme.palette.body
                    gridColor: Theme.line
                    ruleColor: Theme.fg
                }

                Repeater {
                    model: card.trend.valueMarks
                    delegate: Text {
                        required property analyticsAxisMark modelData
                        x: -width - 6
                        y: plotArea.height - modelData.at * plotArea.height - height / 2
                        text: modelData.label
                        font: BrandFonts.mono(10, Font.Medium)
                        color: Theme.mute
                    }
                }
                Repeater {
                    model: card.trend.dateMarks
                    delegate: Text {
                        required property analyticsAxisMark modelData
                        x: Math.max(0, Math.min(plotArea.width - width, modelData.at * plotArea.width - width / 2))
                        y: plotArea.height + 4
                        text: modelData.label
                        font: BrandFonts.mono(10, Font.Medium)
                        color: Theme.mute
                    }
                }
                Repeater {
                    model: card.trend.rules
                    delegate: RoundRect {
                        required property analyticsTrendRule modelData
                        x: modelData.trailing ? modelData.x * plotArea.width - width : modelData.x * plotArea.width
                        y: -height - 2
                        width: ruleLabel.implicitWidth + 12
                        height: ruleLabel.implicitHeight + 4
                        radius: height / 2
                        color: Theme.pill
                        Text {
                            id: ruleLabel
                            anchors.centerIn: parent
                            text: parent.modelData.label
                            font: BrandFonts.mono(10, Font.DemiBold)
                            color: Theme.mute
                        }
                    }
                }
            }
        }

        Text {
            text: "Dashed lines: listing changes that went live."
            font: BrandFonts.text(11, Font.Normal)
            color: Theme.mute
        }
    }
}
