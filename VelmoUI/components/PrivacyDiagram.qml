pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// This computer and the two places data can leave to, joined by their two conditions. The content
// keeps its size (610 points wide) and stays centred in whatever room it is given; nothing moves.
Item {
    id: root

    required property PrivacyPromiseModel model
    readonly property color tint: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b,
                                          Theme.dark ? 0.2 : 0.12)
    readonly property color accent: Theme.dark ? Theme.palette.belly : Theme.palette.text

    Row {
        anchors.centerIn: parent

        // Column 1: the computer and what it keeps.
        Item {
            width: 270
            height: computer.implicitHeight
            anchors.verticalCenter: parent.verticalCenter

            Column {
                id: computer
                width: parent.width

                RoundRect {
                    id: screen
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 236
                    height: 128
                    radius: 12
                    color: Theme.glass
                    border.width: 2.5
                    border.color: Theme.fg

                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        Repeater {
                            // Chips in lines of two, two and one.
                            model: [[0, 1], [2, 3], [4]]
                            Row {
                                id: chipLine
                                required property var modelData
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 5
                                Repeater {
                                    model: root.model.chips
                                    RoundRect {
                                        id: chip
                                        required property int index
                                        required property string icon
                                        required property string title
                                        visible: chipLine.modelData.indexOf(index) >= 0
                                        width: visible ? chipRow.implicitWidth + 14 : 0
                                        height: chipRow.implicitHeight + 8
                                        radius: height / 2
                                        color: root.tint
                                        Row {
                                            id: chipRow
                                            anchors.centerIn: parent
                                            spacing: 4
                                            Glyph {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 10
                                                height: 10
                                                name: chip.icon
                                                color: Theme.fg
                                            }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: chip.title
                                                font: BrandFonts.text(10.5, Font.DemiBold)
                                                color: Theme.fg
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // The lock badge overhangs the top-right corner and takes no room.
                    RoundRect {
                        x: parent.width - width + 10
                        y: -10
                        width: 30
                        height: 30
                        radius: 15
                        color: Theme.success
                        border.width: 2
                        border.color: Theme.inkBorder
                        Glyph {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            name: "lock"
                            color: "white"
                        }
                    }
                }
                // The laptop's base: square on top, rounded below.
                Item {
                    width: 270
                    height: 9
                    clip: true
                    RoundRect {
                        width: parent.width
                        height: 17
                        y: -8
                        radius: 8
                        color: Theme.fg
                    }
                }
                Item {
                    width: 1
                    height: 6
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.computerLabel
                    font: BrandFonts.mono(10.5, Font.Bold)
                    color: Theme.mute
                }
            }
        }

        // Column 2: the two conditions under which data leaves.
        Column {
            width: 150
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18
            Repeater {
                model: root.model.edges
                Column {
                    id: edge
                    required property string title
                    required property string tone
                    readonly property color ink: Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b,
                                                         tone === "dashed" ? 0.5 : 0.85)
                    x: 10
                    width: 130
                    spacing: 3

                    Text {
                        id: edgeLabel
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: edge.title
                        font: BrandFonts.mono(9.5, Font.DemiBold)
                        // Shrinks to at most 80 % of its size before it is cut.
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: edgeLabel.font.pointSize * 0.8
                        elide: Text.ElideRight
                        color: Theme.mute
                    }
                    Row {
                        width: parent.width
                        PrivacyLine {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - head.width
                            height: 2
                            color: edge.ink
                            dashed: edge.tone === "dashed"
                        }
                        Glyph {
                            id: head
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            name: "arrowhead"
                            color: edge.ink
                        }
                    }
                }
            }
        }

        // Column 3: where it goes.
        Column {
            width: 190
            anchors.verticalCenter: parent.verticalCenter
            spacing: 18
            Repeater {
                model: root.model.nodes
                RoundRect {
                    id: node
                    required property string icon
                    required property string title
                    required property string detail
                    width: 190
                    height: nodeRow.implicitHeight + 16
                    radius: 12
                    color: Theme.glass
                    border.width: 1.5
                    border.color: Theme.line
                    Row {
                        id: nodeRow
                        x: 8
                        y: 8
                        spacing: 8
                        RoundRect {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 9
                            color: root.tint
                            Glyph {
                                anchors.centerIn: parent
                                width: 15
                                height: 15
                                name: node.icon
                                color: root.accent
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Text {
                                text: node.title
                                font: BrandFonts.text(12.5, Font.Bold)
                                color: Theme.fg
                            }
                            Text {
                                text: node.detail
                                font: BrandFonts.text(10.5, Font.Normal)
                                color: Theme.mute
                            }
                        }
                    }
                }
            }
        }
    }
}
