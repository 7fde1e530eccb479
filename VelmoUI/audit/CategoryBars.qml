pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// "Where the points are": one bar per score category, grown once when the card is first shown,
// with an ask button each.
Sticker {
    id: card

    required property AuditModel model
    property bool grown: false

    implicitHeight: column.implicitHeight + 40
    radius: 24
    outline: 2
    shadow: 5
    fill: Theme.glass

    Component.onCompleted: grown = true

    Column {
        id: column
        x: 22
        y: 20
        width: card.width - 44
        spacing: 14

        Text {
            text: card.model.texts.barsTitle
            font: BrandFonts.display(17, Font.Bold)
            color: Theme.fg
        }

        Repeater {
            model: card.model.categories
            delegate: Row {
                id: row
                required property categoryBarRow modelData
                required property int index
                width: column.width
                spacing: 14

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 180
                    elide: Text.ElideRight
                    text: row.modelData.label
                    font: BrandFonts.text(13.5, Font.Medium)
                    color: Theme.fg
                }
                Item {
                    id: bar
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, row.width - 180 - 62 - 84 - 3 * row.spacing)
                    height: 14

                    RoundRect {
                        anchors.fill: parent
                        radius: height / 2
                        color: Theme.line
                    }
                    RoundRect {
                        objectName: "bar-" + row.modelData.category
                        height: parent.height
                        radius: height / 2
                        color: Theme.palette.body
                        // Grows once: later scores and layout widths apply at once, even mid-growth.
                        property real growth: card.grown ? 1 : 0
                        width: bar.width * row.modelData.fraction * growth
                        visible: width > 0
                        Behavior on growth {
                            enabled: Motion.animates
                            SequentialAnimation {
                                PauseAnimation { duration: row.index * 80 }
                                NumberAnimation {
                                    duration: Motion.level === "calm" ? 400 : 900
                                    easing.type: Motion.level === "calm" ? Easing.OutQuad : Easing.BezierSpline
                                    easing.bezierCurve: [0.2, 0.9, 0.25, 1.0, 1, 1]
                                }
                            }
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 62
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.points
                    font: BrandFonts.mono(12.5, Font.DemiBold)
                    color: Theme.fg
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 84
                    height: ask.implicitHeight
                    PillButton {
                        id: ask
                        objectName: "askWhy-" + row.modelData.category
                        anchors.centerIn: parent
                        style: "soft"
                        size: 11.5
                        text: card.model.texts.askWhy
                        onClicked: card.model.askCategory(row.modelData.category)
                    }
                }
            }
        }
    }
}
