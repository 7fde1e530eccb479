pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The Analytics section: the header with the headline and the refresh button, the status,
// message and error lines, then what the data state asks for: a note, the card that turns App
// Analytics on, the sales card, or the column of analytics cards.
Item {
    id: root
    objectName: "analyticsScreen"

    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text
    readonly property bool busy: analytics.busy !== ""
    // The sources chart beside the 300-point countries card while it keeps room for its bars;
    // narrower, the countries go under it.
    readonly property bool wide: width >= 860

    implicitHeight: body.implicitHeight

    AnalyticsModel {
        id: analytics
        app: App
    }

    Component.onCompleted: analytics.start()

    Column {
        id: body
        width: root.width
        spacing: 18

        // Header.
        Item {
            width: root.width
            height: Math.max(headerText.implicitHeight, refresh.visible ? refresh.height : 0)
            Column {
                id: headerText
                anchors.bottom: parent.bottom
                width: root.width - (refresh.visible ? refresh.width + 14 : 0)
                spacing: 8
                Text {
                    text: analytics.label
                    font: BrandFonts.monoCapsLabel
                    color: root.accentText
                }
                // The sample badge stands beside the headline's figures, so no one reads them as the
                // app's own.
                Item {
                    width: parent.width
                    height: headline.height
                    Text {
                        id: headline
                        objectName: "headline"
                        width: Math.min(implicitWidth, parent.width - (sampleBadge.visible ? sampleBadge.width + 14 : 0))
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: analytics.headline
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                    }
                    RoundRect {
                        id: sampleBadge
                        objectName: "sampleBadge"
                        visible: analytics.sampleBadge !== ""
                        x: headline.width + 14
                        // On the middle of the headline's first line.
                        y: Math.max(0, (headline.height / Math.max(1, headline.lineCount) - height) / 2)
                        width: badgeText.implicitWidth + 24
                        height: badgeText.implicitHeight + 12
                        radius: height / 2
                        color: Theme.accent
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: analytics.sampleBadge.toUpperCase()
                            font: BrandFonts.mono(13, Font.Bold)
                            color: Theme.onAccent
                        }
                    }
                }
            }
            PillButton {
                id: refresh
                objectName: "refreshButton"
                visible: analytics.refreshShown
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                style: "glass"
                size: 12.5
                text: analytics.refreshTitle
                enabled: !root.busy
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: analytics.refreshHelp
                onClicked: analytics.refresh()
            }
        }

        Text {
            objectName: "statusLine"
            visible: analytics.statusLine !== ""
            width: root.width
            wrapMode: Text.Wrap
            text: analytics.statusLine
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.mute
        }
        Text {
            objectName: "messageLine"
            visible: analytics.message !== ""
            width: root.width
            wrapMode: Text.Wrap
            text: analytics.message
            font: BrandFonts.text(12.5, Font.Normal)
            color: root.accentText
        }
        Text {
            objectName: "errorLine"
            visible: analytics.error !== ""
            width: root.width
            wrapMode: Text.Wrap
            text: analytics.error
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.dangerText
        }

        // The note of the states without days.
        Sticker {
            objectName: "noteCard"
            visible: analytics.note !== ""
            width: root.width
            height: noteText.implicitHeight + 36
            radius: 18
            outline: 2
            shadow: 5
            fill: Theme.glass
            Text {
                id: noteText
                x: 18
                y: 18
                width: parent.width - 36
                wrapMode: Text.Wrap
                text: analytics.note
                font: BrandFonts.text(13, Font.Normal)
                color: Theme.mute
            }
        }

        // Made only while App Analytics is not yet asked for.
        Repeater {
            model: analytics.dataState === "notRequested" ? 1 : 0
            delegate: Sticker {
                objectName: "turnOnCard"
                width: root.width
                height: turnOn.implicitHeight + 40
                radius: 22
                outline: 2
                shadow: 5
                fill: Theme.glass
                Column {
                    id: turnOn
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 10
                    Text {
                        text: "Turn on App Analytics"
                        font: BrandFonts.display(19, Font.Bold)
                        color: Theme.fg
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Velmo asks Apple to prepare daily App Analytics reports for this app: impressions, product page views, downloads and where they come from. The reports stay between Apple and this computer. Apple takes a day or two to publish the first ones."
                        font: BrandFonts.text(13, Font.Normal)
                        color: Theme.mute
                    }
                    PillButton {
                        objectName: "turnOnButton"
                        style: "ink"
                        size: 13
                        text: analytics.turnOnTitle
                        enabled: !root.busy
                        onClicked: analytics.turnOn()
                    }
                    Text {
                        text: "Needs an App Store Connect key with the Admin role."
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                }
            }
        }

        // The sales card before App Analytics has days; built only then, as the content's own
        // sales card stands in for it once there are days.
        Loader {
            active: analytics.salesCardShown && !analytics.contentShown
            visible: active
            width: root.width
            Component.onCompleted: setSource("SalesCard.qml", {"model": analytics})
        }

        // Built only while there are days to show.
        Repeater {
            model: analytics.contentShown ? 1 : 0
            delegate: Column {
                id: content
                // The cards built after the page's first frame are all there.
                readonly property bool lowerBuilt: [trend, usage, tips, insights, split, changes].every(
                                                       card => card.status !== Loader.Loading)
                width: root.width
                spacing: 18

                Row {
                    id: metrics
                    width: content.width
                    spacing: 12
                    Repeater {
                        model: analytics.metricCards
                        delegate: Sticker {
                            id: metric
                            required property analyticsMetricCard modelData
                            required property int index
                            objectName: "metric-" + index
                            width: (metrics.width - 36) / 4
                            height: metricText.implicitHeight + 32
                            radius: 18
                            outline: 2
                            shadow: 5
                            fill: Theme.glass
                            ToolTip.visible: hover.hovered
                            ToolTip.delay: 600
                            ToolTip.text: modelData.tooltip
                            HoverHandler {
                                id: hover
                            }
                            Column {
                                id: metricText
                                x: 16
                                y: 16
                                width: metric.width - 32
                                spacing: 6
                                Text {
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: metric.modelData.title
                                    font: BrandFonts.text(12, Font.DemiBold)
                                    color: Theme.mute
                                }
                                Text {
                                    width: parent.width
                                    text: metric.modelData.value
                                    font: BrandFonts.display(30, Font.Black)
                                    color: Theme.fg
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPointSize: 16
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: metric.modelData.comparison
                                    font: BrandFonts.mono(11, metric.modelData.hasChange ? Font.DemiBold : Font.Medium)
                                    color: !metric.modelData.hasChange ? Theme.mute
                                         : metric.modelData.falling ? Theme.dangerText : Theme.successText
                                }
                            }
                        }
                    }
                }

                Sticker {
                    objectName: "inShortCard"
                    width: content.width
                    height: inShortRow.implicitHeight + 36
                    radius: 22
                    outline: 2
                    shadow: 5
                    fill: Theme.glass
                    Row {
                        id: inShortRow
                        x: 18
                        y: 18
                        width: parent.width - 36
                        spacing: 12
                        Text {
                            id: inShortLabel
                            topPadding: 3
                            text: "In short"
                            font: BrandFonts.mono(10.5, Font.Bold)
                            color: root.accentText
                        }
                        Text {
                            width: inShortRow.width - inShortLabel.width - 12
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            lineHeightMode: Text.FixedHeight
                            lineHeight: 14.5 * 1.3 + 3
                            text: analytics.inShort
                            font: BrandFonts.text(14.5, Font.Normal)
                            color: Theme.fg
                        }
                    }
                }

                // Made only while it shows: sample numbers have no sales.
                Loader {
                    active: analytics.dataState === "ready"
                    visible: active
                    width: content.width
                    Component.onCompleted: setSource("SalesCard.qml", {"model": analytics})
                }

                // The cards below the sales card, past the first screenful, are built over the frames
                // after the page's first; what follows them shows once they stand, never in their place.
                Loader {
                    id: trend
                    width: content.width
                    asynchronous: true
                    Component.onCompleted: setSource("TrendCard.qml", {"model": analytics})
                    Component.onDestruction: source = ""
                }

                Loader {
                    id: usage
                    visible: analytics.usageShown
                    width: content.width
                    asynchronous: true
                    Component.onCompleted: setSource("UsageCard.qml", {"model": analytics})
                    Component.onDestruction: source = ""
                }

                Loader {
                    id: tips
                    visible: content.lowerBuilt && analytics.tipRows.length > 0
                    width: content.width
                    asynchronous: true
                    Component.onCompleted: setSource("TipsCard.qml", {"model": analytics})
                    Component.onDestruction: source = ""
                }

                Loader {
                    id: insights
                    visible: content.lowerBuilt
                    width: content.width
                    asynchronous: true
                    Component.onCompleted: setSource("InsightsCard.qml", {"model": analytics})
                    Component.onDestruction: source = ""
                }

                Loader {
                    id: split
                    visible: content.lowerBuilt
                    width: content.width
                    asynchronous: true
                    Component.onCompleted: setSource("SourcesCountriesCards.qml", {"model": analytics, "wide": Qt.binding(() => root.wide)})
                    Component.onDestruction: source = ""
                }

                Loader {
                    id: changes
                    visible: content.lowerBuilt && analytics.impactRows.length > 0
                    width: content.width
                    asynchronous: true
                    Component.onCompleted: setSource("ImpactCard.qml", {"model": analytics})
                    Component.onDestruction: source = ""
                }

                Text {
                    objectName: "footnote"
                    visible: content.lowerBuilt
                    width: content.width
                    wrapMode: Text.Wrap
                    text: analytics.footnote
                    font: BrandFonts.text(11.5, Font.Normal)
                    color: Theme.mute
                }
            }
        }
    }
}
