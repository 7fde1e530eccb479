pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// Exact downloads from Sales and Trends: the vendor number's entry until one is saved, then the
// totals and the countries of the last 7 or 28 published days.
Sticker {
    id: card

    required property AnalyticsModel model
    readonly property bool busy: model.busy !== ""

    objectName: "salesCard"
    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.glass
    implicitHeight: column.implicitHeight + 36

    // The screen holds a card for the states before and after App Analytics has days; only the one
    // shown loads, so that two loads never ask for the same days at once.
    property bool loadStarted: false
    function loadOnce() {
        if (visible && !loadStarted) {
            loadStarted = true
            model.showSales()
        }
    }
    Component.onCompleted: loadOnce()
    onVisibleChanged: Qt.callLater(loadOnce)

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 12

        Item {
            width: column.width
            height: Math.max(heading.implicitHeight, controls.height)
            Row {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                width: column.width - (controls.visible ? controls.width + 12 : 0)
                spacing: 8
                Text {
                    id: title
                    text: "Downloads by country"
                    font: BrandFonts.display(17, Font.Bold)
                    color: Theme.fg
                }
                Text {
                    anchors.baseline: title.baseline
                    width: Math.min(implicitWidth, heading.width - title.width - 8)
                    elide: Text.ElideRight
                    text: "Sales and Trends · exact, no privacy gaps"
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
            Row {
                id: controls
                visible: card.model.hasVendorNumber
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                SegmentedPicker {
                    width: 160
                    anchors.verticalCenter: parent.verticalCenter
                    choices: card.model.salesChoices
                    current: String(card.model.salesDays)
                    namePrefix: "salesDays-"
                    onChosen: value => card.model.salesDays = Number(value)
                }
                PillButton {
                    objectName: "salesLoadButton"
                    anchors.verticalCenter: parent.verticalCenter
                    style: "quiet"
                    size: 12
                    text: card.model.salesLoadTitle
                    enabled: !card.busy
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Load any new days from Sales and Trends"
                    onClicked: card.model.reloadSales()
                }
            }
        }

        // No vendor number yet.
        Column {
            visible: !card.model.hasVendorNumber
            width: column.width
            spacing: 12
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "App Analytics only counts people who share analytics, and leaves out small groups, so downloads can look far lower than they are. Sales and Trends counts every download, by country and day. Add your vendor number once to see it here."
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
            Row {
                spacing: 8
                TextField {
                    id: vendor
                    objectName: "vendorField"
                    width: Math.min(260, column.width - show.width - 8)
                    height: 32
                    leftPadding: 10
                    rightPadding: 10
                    placeholderText: "Vendor number, e.g. 85012345"
                    placeholderTextColor: Theme.placeholder
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                    onAccepted: card.model.submitVendorNumber(text)
                    background: RoundRect {
                        radius: 8
                        color: Theme.field
                        border.width: 1
                        border.color: Theme.line
                    }
                }
                PillButton {
                    id: show
                    objectName: "showDownloadsButton"
                    anchors.verticalCenter: parent.verticalCenter
                    style: "ink"
                    size: 12.5
                    text: card.model.showDownloadsTitle
                    enabled: card.model.canShowDownloads(vendor.text)
                    onClicked: card.model.submitVendorNumber(vendor.text)
                }
            }
            Text {
                objectName: "vendorError"
                visible: card.model.vendorError !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: card.model.vendorError
                font: BrandFonts.text(12, Font.Normal)
                color: Theme.dangerText
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Find it in App Store Connect → Payments and Financial Reports (top left). Your key needs the Sales, Finance or Admin role."
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.mute
            }
        }

        Text {
            objectName: "salesEmpty"
            visible: card.model.hasVendorNumber && !card.model.hasSales
            width: column.width
            wrapMode: Text.Wrap
            text: card.model.salesEmptyLine
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }

        Row {
            id: tiles
            visible: card.model.hasVendorNumber && card.model.hasSales
            width: column.width
            spacing: 10
            Repeater {
                model: card.model.salesTiles
                delegate: RoundRect {
                    id: salesTile
                    required property analyticsTile modelData
                    width: (tiles.width - 40) / 5
                    height: tile.implicitHeight + 24
                    radius: 14
                    color: Theme.pill
                    Column {
                        id: tile
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 2
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            text: salesTile.modelData.title
                            font: BrandFonts.text(11.5, Font.DemiBold)
                            color: Theme.mute
                        }
                        Text {
                            width: parent.width
                            text: salesTile.modelData.value
                            font: BrandFonts.display(22, Font.Black)
                            color: Theme.fg
                            fontSizeMode: Text.HorizontalFit
                            minimumPointSize: 22 * 0.6
                            elide: Text.ElideRight
                        }
                        Text {
                            visible: salesTile.modelData.note !== ""
                            width: parent.width
                            elide: Text.ElideRight
                            text: salesTile.modelData.note
                            font: BrandFonts.text(10.5, Font.Normal)
                            color: Theme.mute
                        }
                    }
                }
            }
        }

        Column {
            visible: card.model.hasVendorNumber && card.model.hasSales
            width: column.width
            spacing: 6
            Text {
                visible: card.model.salesCountries.length === 0
                text: card.model.salesNoCountries
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
            }
            Repeater {
                model: card.model.salesCountries
                delegate: Row {
                    id: country
                    required property analyticsCountryRow modelData
                    width: column.width
                    height: 20
                    spacing: 8
                    Text {
                        width: 170
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: country.modelData.name
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.fg
                    }
                    Item {
                        id: barRegion
                        width: country.width - 170 - 52 - 40 - 24
                        height: 8
                        anchors.verticalCenter: parent.verticalCenter
                        RoundRect {
                            width: Math.max(4, barRegion.width * country.modelData.fraction)
                            height: 8
                            radius: 4
                            color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.55)
                        }
                    }
                    Text {
                        width: 52
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: country.modelData.count
                        font: BrandFonts.mono(11.5, Font.DemiBold)
                        color: Theme.fg
                    }
                    Text {
                        width: 40
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: country.modelData.share
                        font: BrandFonts.mono(11, Font.Medium)
                        color: Theme.mute
                    }
                }
            }
            Text {
                width: column.width
                wrapMode: Text.Wrap
                text: card.model.salesFootnote
                font: BrandFonts.text(11, Font.Normal)
                color: Theme.mute
            }
        }
    }
}
