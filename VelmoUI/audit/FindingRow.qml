pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// One finding as a card that opens in place to its detail, evidence and actions. Whether it is
// open belongs to the list.
Item {
    id: root

    required property findingRowValue row
    required property AuditModel model
    readonly property bool dark: Theme.dark
    readonly property bool hovered: area.containsMouse

    implicitHeight: column.implicitHeight
    transform: Translate {
        y: root.lift
    }
    property real lift: hovered ? -2 : 0
    Behavior on lift {
        enabled: Motion.animates
        NumberAnimation {
            duration: 300
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.3, 1.4, 0.5, 1.0, 1, 1]
        }
    }

    Sticker {
        anchors.fill: parent
        radius: 18
        fill: Theme.glass
        shadow: 4
        outline: root.row.open ? 2.5 : 2
        outlineColor: root.row.open ? Theme.palette.body : Theme.inkBorder
        shadowColor: root.row.open ? Theme.palette.body : Theme.ink
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Column {
        id: column
        width: root.width

        // The header: a plain button over its whole rectangle.
        Item {
            id: header
            width: parent.width
            height: Math.max(34, texts.implicitHeight) + 26

            MouseArea {
                objectName: "findingToggle-" + root.row.id
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.model.findings.toggleRow(root.row.id)
                Accessible.role: Accessible.Button
                Accessible.name: root.row.title
                activeFocusOnTab: true
                KeyClick.onClicked: root.model.findings.toggleRow(root.row.id)
            }
            RoundRect {
                id: tile
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                radius: 11
                color: root.row.tint
                Text {
                    anchors.centerIn: parent
                    text: root.row.glyph
                    font: BrandFonts.display(15, Font.Black)
                    color: root.dark ? root.row.glyphColorDark : root.row.glyphColor
                }
            }
            Column {
                id: texts
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: confidence.left
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.row.title
                    font: BrandFonts.text(14, Font.DemiBold)
                    color: Theme.fg
                }
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: root.row.subtitle
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.mute
                    }
                    RoundRect {
                        visible: root.row.byNobi
                        anchors.verticalCenter: parent.verticalCenter
                        width: badge.implicitWidth + 12
                        height: badge.implicitHeight + 2
                        radius: height / 2
                        color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, root.dark ? 0.2 : 0.12)
                        Text {
                            id: badge
                            anchors.centerIn: parent
                            text: root.model.texts.nobiBadge
                            font: BrandFonts.mono(10, Font.Bold)
                            color: root.dark ? Theme.palette.belly : Theme.palette.text
                        }
                    }
                }
                Text {
                    visible: !root.row.open && root.row.evidenceLine !== ""
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: root.row.evidenceLine
                    font: BrandFonts.text(12, Font.Normal)
                    color: Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b, 0.8)
                }
            }
            Text {
                id: confidence
                anchors.right: points.left
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(94, implicitWidth)
                text: root.row.confidence
                font: BrandFonts.mono(11, Font.Medium)
                color: Theme.mute
            }
            RoundRect {
                id: points
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(40, pointsText.implicitWidth) + 20
                height: pointsText.implicitHeight + 8
                radius: height / 2
                color: Theme.line
                Text {
                    id: pointsText
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.row.points
                    font: BrandFonts.mono(13, Font.Bold)
                    color: Theme.fg
                }
            }
        }

        // The open part lines up with the title; built only while the row is open.
        Repeater {
            model: root.row.open ? 1 : 0
            delegate: Item {
                width: column.width
                height: open.implicitHeight + 16

                Column {
                    id: open
                    x: 64
                    width: parent.width - 64 - 16
                    spacing: 12

                    Text {
                        width: Math.min(760, parent.width)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        lineHeightMode: Text.FixedHeight
                        lineHeight: fontInfo.pixelSize * 1.25 + 4
                        text: root.row.detail
                        font: BrandFonts.text(14, Font.Normal)
                        color: Theme.fg
                    }
                    FlowRow {
                        visible: root.row.evidenceChips.length > 0
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: root.row.evidenceChips.length
                            delegate: MonoChip {
                                required property int index
                                text: root.row.evidenceChips[index] ?? ""
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: actions.implicitHeight

                        Row {
                            id: actions
                            spacing: 8
                            PillButton {
                                objectName: "findingFix-" + root.row.id
                                visible: root.row.fixTitle !== ""
                                style: "accent"
                                size: 12.5
                                text: root.row.fixTitle
                                onClicked: root.model.fix(root.row.id)
                            }
                            PillButton {
                                objectName: "findingFixWithNobi-" + root.row.id
                                visible: root.row.canFixWithNobi
                                style: "soft"
                                size: 12.5
                                text: root.model.texts.fixWithNobi
                                onClicked: root.model.fixWithNobi(root.row.id)
                            }
                            PillButton {
                                objectName: "findingAsk-" + root.row.id
                                style: "soft"
                                size: 12.5
                                text: root.model.texts.askNobiWhy
                                onClicked: root.model.askFinding(root.row.id)
                            }
                            PillButton {
                                objectName: "findingDisagree-" + root.row.id
                                style: "quiet"
                                size: 12.5
                                text: root.model.texts.disagree
                                onClicked: root.model.askFinding(root.row.id)
                            }
                        }
                        PillButton {
                            objectName: "findingSkip-" + root.row.id
                            visible: root.row.canSkip
                            anchors.right: parent.right
                            style: "quiet"
                            size: 12.5
                            text: root.model.texts.skip
                            T.ToolTip.visible: hovered
                            T.ToolTip.delay: 600
                            T.ToolTip.text: root.model.findings.skipTooltip
                            onClicked: root.model.skip(root.row.id)
                        }
                    }
                }
            }
        }
    }
}
