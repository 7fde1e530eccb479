pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The rejection-risk section: the checklist of the open listing (or of the sample app) as a
// gauge and a list of checks, each failing one with its way to a fix.
Item {
    id: root
    objectName: "riskScreen"

    readonly property bool dark: Theme.dark
    // The gauge card (276) beside a list of at least 360.
    readonly property bool wide: width >= 276 + 18 + 360

    implicitHeight: body.implicitHeight

    RiskModel {
        id: risk
        app: App
    }

    Column {
        id: body
        width: root.width
        spacing: 18

        Rise {
            width: parent.width
            Item {
                id: header
                width: root.width
                height: Math.max(headerText.implicitHeight, rescan.height)

                Column {
                    id: headerText
                    anchors.bottom: parent.bottom
                    width: root.width - rescan.width - 14
                    spacing: 8
                    Text {
                        text: risk.label
                        font: BrandFonts.monoCapsLabel
                        color: root.dark ? Theme.palette.belly : Theme.palette.text
                    }
                    Text {
                        objectName: "headline"
                        width: parent.width
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: risk.headline
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                    }
                }
                PillButton {
                    id: rescan
                    objectName: "rescanButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    style: "glass"
                    size: 12.5
                    text: risk.rescanTitle
                    onClicked: risk.rescan()
                }
            }
        }

        Flow {
            width: root.width
            spacing: 18

            Sticker {
                objectName: "gaugeCard"
                width: 276
                height: 276
                radius: 24
                outline: 2
                shadow: 5
                fill: root.dark ? "#1B1A36" : Theme.palette.tile
                RiskGauge {
                    x: 18
                    y: 18
                    width: 240
                    height: 240
                    estimate: risk.estimate
                    Text {
                        objectName: "band"
                        anchors.centerIn: parent
                        text: risk.band
                        font: BrandFonts.display(22, Font.Black)
                        color: Theme.fg
                    }
                }
            }

            Column {
                id: list
                width: root.wide ? root.width - 276 - 18 : root.width
                spacing: 8
                Repeater {
                    model: risk.rows
                    delegate: RoundRect {
                        id: card
                        required property riskRowValue modelData
                        objectName: "riskRow-" + modelData.id
                        width: list.width
                        height: line.implicitHeight + 24
                        radius: 14
                        color: Theme.glass
                        border.width: 1
                        border.color: Theme.line

                        Row {
                            id: line
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 12

                            RoundRect {
                                id: chip
                                width: 64
                                height: chipText.implicitHeight + 8
                                radius: height / 2
                                color: card.modelData.level === 3 ? Theme.redCard
                                     : card.modelData.level === 2 ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
                                     : card.modelData.level === 1 ? Qt.rgba(0x8E / 255, 0x4E / 255, 0xC6 / 255, 0.15)
                                     : Theme.greenCard
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: card.modelData.levelWord
                                    font: BrandFonts.text(11, Font.Bold)
                                    color: card.modelData.level === 3 ? Theme.dangerText
                                         : card.modelData.level === 2 ? Theme.warningText
                                         : card.modelData.level === 1 ? "#7D3FB8"
                                         : Theme.successText
                                }
                            }
                            Column {
                                width: line.width - chip.width - 12 - (fixes.visible ? fixes.width + 12 : 0)
                                spacing: 3
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    text: card.modelData.title
                                    font: BrandFonts.text(13.5, Font.DemiBold)
                                    color: Theme.fg
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    textFormat: Text.PlainText
                                    text: card.modelData.detail
                                    font: BrandFonts.text(12, Font.Normal)
                                    color: Theme.mute
                                }
                            }
                            // The fix buttons, made only for a row that offers a fix: most pass.
                            Row {
                                id: fixes
                                visible: card.modelData.fixShown
                                anchors.verticalCenter: parent.verticalCenter
                                Repeater {
                                    model: card.modelData.fixShown ? 1 : 0
                                    delegate: Row {
                                        spacing: 6
                                        PillButton {
                                            objectName: "fixWithNobi-" + card.modelData.id
                                            visible: card.modelData.nobiShown
                                            style: "accent"
                                            size: 11.5
                                            text: risk.fixWithNobi
                                            ToolTip.visible: hovered
                                            ToolTip.delay: 600
                                            ToolTip.text: risk.fixWithNobiTip
                                            onClicked: risk.openFix(card.modelData.id, true)
                                        }
                                        PillButton {
                                            objectName: "fix-" + card.modelData.id
                                            style: "soft"
                                            size: 11.5
                                            text: risk.fix
                                            ToolTip.visible: hovered
                                            ToolTip.delay: 600
                                            ToolTip.text: risk.fixTip
                                            onClicked: risk.openFix(card.modelData.id, false)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Mostly below the first screenful, and hidden until it fades in after the page's first
        // frame: with motion it is built over the frames after that one, and the note under it
        // waits for it, so as not to stand in its place first. At reduced motion, which shows it
        // at once, it is built with the page.
        Rise {
            width: root.width
            delay: 0.1
            Loader {
                id: standOut
                width: root.width
                asynchronous: Motion.animates
                Component.onCompleted: setSource("StandOutCard.qml")
                // A page left before the card is built stops building it.
                Component.onDestruction: source = ""
            }
        }

        Text {
            visible: standOut.status !== Loader.Loading
            width: root.width
            wrapMode: Text.Wrap
            text: risk.note
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
        }
    }
}
