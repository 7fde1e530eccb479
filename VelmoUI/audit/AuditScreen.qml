pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The audit section: the ASO score of the open listing (or of the sample app) and everything
// that explains it. The score block sits beside the ring when the page is wide enough, else
// under it; the blocking card and the score log likewise.
Item {
    id: root
    objectName: "auditScreen"

    readonly property bool dark: Theme.dark
    // The ring card (330) beside a right column of at least 600.
    readonly property bool wide: width >= 944
    readonly property real rightWidth: wide ? width - 330 - 14 : width
    // The blocking card (300) beside the log (260).
    readonly property bool logBeside: rightWidth >= 574

    implicitHeight: body.implicitHeight

    AuditModel {
        id: audit
        app: App
    }

    Component.onCompleted: audit.appear()

    Column {
        id: body
        width: root.width
        spacing: 18

        // --- header ---
        Rise {
            width: parent.width
            Item {
                id: header
                // A narrow page puts the buttons under the headline rather than squeeze it.
                readonly property bool stacked: root.width - buttons.width - 14 < 480
                width: root.width
                height: stacked ? headerText.implicitHeight + 14 + buttons.height
                                : Math.max(headerText.implicitHeight, buttons.height)

                Column {
                    id: headerText
                    anchors.bottom: header.stacked ? undefined : parent.bottom
                    width: header.stacked ? root.width : Math.min(760, root.width - buttons.width - 14)
                    spacing: 8

                    Text {
                        objectName: "auditLabel"
                        text: audit.auditLabel
                        font: BrandFonts.monoCapsLabel
                        color: root.dark ? Theme.palette.belly : Theme.palette.text
                    }
                    Text {
                        objectName: "headline"
                        width: parent.width
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: audit.headline
                        font: BrandFonts.displayHeading(50, -0.045)
                        color: Theme.fg
                    }
                    Text {
                        objectName: "searchNote"
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: audit.searchNote
                        font: BrandFonts.mono(11.5, Font.Medium)
                        color: Theme.mute
                    }
                }
                Row {
                    id: buttons
                    x: header.stacked ? 0 : header.width - width
                    anchors.bottom: parent.bottom
                    spacing: 14
                    PillButton {
                        objectName: "runButton"
                        visible: audit.runShown
                        enabled: !audit.running
                        opacity: enabled ? 1 : 0.6
                        style: "line"
                        size: 13
                        text: audit.runTitle
                        T.ToolTip.visible: hovered
                        T.ToolTip.delay: 600
                        T.ToolTip.text: audit.texts.runTooltip
                        onClicked: audit.run()
                    }
                    PillButton {
                        objectName: "previewButton"
                        style: "ink"
                        size: 13
                        text: audit.texts.preview
                        onClicked: audit.preview()
                    }
                }
            }
        }

        // --- the assistant's read ---
        Rise {
            visible: audit.readShown
            width: parent.width
            height: visible ? implicitHeight : 0
            delay: 0.03
            Loader {
                width: root.width
                active: audit.readShown
                Component.onCompleted: setSource("NobiReadCard.qml", {"objectName": "readCard", "model": audit})
            }
        }

        // --- score block ---
        Item {
            id: scoreBlock
            width: parent.width
            height: root.wide ? Math.max(ringCard.implicitHeight, right.implicitHeight)
                              : ringCard.implicitHeight + 14 + right.implicitHeight

            Rise {
                id: ringRise
                width: root.wide ? 330 : root.width
                height: root.wide ? scoreBlock.height : ringCard.implicitHeight
                delay: 0.05
                ScoreRingCard {
                    id: ringCard
                    objectName: "ringCard"
                    width: ringRise.width
                    height: ringRise.height
                    model: audit
                }
            }

            Column {
                id: right
                x: root.wide ? 330 + 14 : 0
                y: root.wide ? 0 : ringCard.implicitHeight + 14
                width: root.rightWidth
                spacing: 14

                // The bars and the two cards under them fade in after the ring: with motion they
                // are built over the frames after the page's first, which shows the ring at once.
                Rise {
                    width: parent.width
                    delay: 0.12
                    Loader {
                        width: right.width
                        asynchronous: Motion.animates
                        Component.onCompleted: setSource("CategoryBars.qml", {"objectName": "categoryBars", "model": audit})
                    }
                }

                Item {
                    id: pair
                    width: parent.width
                    readonly property real blockingWidth: root.logBeside ? Math.max(300, (width - 14) / 2) : width
                    height: root.logBeside ? Math.max(blockingCard.implicitHeight, logCard.implicitHeight)
                                           : blockingCard.implicitHeight + 14 + logCard.implicitHeight

                    Rise {
                        id: blockingRise
                        width: pair.blockingWidth
                        height: root.logBeside ? pair.height : blockingCard.implicitHeight
                        delay: 0.2
                        Loader {
                            id: blockingCard
                            width: blockingRise.width
                            height: blockingRise.height
                            asynchronous: Motion.animates
                            Component.onCompleted: setSource("BlockingCard.qml", {"objectName": "blockingCard", "model": audit})
                        }
                    }
                    Rise {
                        id: logRise
                        x: root.logBeside ? pair.blockingWidth + 14 : 0
                        y: root.logBeside ? 0 : blockingCard.implicitHeight + 14
                        width: root.logBeside ? pair.width - pair.blockingWidth - 14 : pair.width
                        height: root.logBeside ? pair.height : logCard.implicitHeight
                        delay: 0.28
                        Loader {
                            id: logCard
                            width: logRise.width
                            height: logRise.height
                            asynchronous: Motion.animates
                            Component.onCompleted: setSource("ScoreLogCard.qml", {"objectName": "scoreLog", "model": audit})
                        }
                    }
                }
            }
        }

        // --- category check ---
        Rise {
            visible: audit.categoryCheckShown
            width: parent.width
            height: visible ? implicitHeight : 0
            delay: 0.3
            Loader {
                width: root.width
                active: audit.categoryCheckShown
                Component.onCompleted: setSource("CategoryCheckCard.qml", {"objectName": "categoryCheck", "model": audit})
            }
        }

        // --- findings ---
        // Below the score block and faded in after it: built over the frames after the page's first.
        Rise {
            width: parent.width
            delay: 0.34
            Loader {
                width: root.width
                asynchronous: true
                Component.onCompleted: setSource("FindingsList.qml", {"objectName": "findingsList", "model": audit})
            }
        }
    }
}
