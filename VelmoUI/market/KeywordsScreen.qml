pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The keywords section: the research of terms and the words rivals use, under a meter of the
// keyword field's byte budget. The terms field and the last "+ Field" answer are the page's own.
Item {
    id: root

    readonly property MarketModel market: App.market
    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property int tab: market ? market.keywordsTab : 0
    readonly property int bytes: market ? market.fieldBytes : 0
    // The answer of the last "+ Field"; empty: none.
    property string addMessage: ""
    // Columns and the buttons' cell narrow on a compact window so that the term keeps some room.
    readonly property real actionsWidth: width < 800 ? 112 : 170
    readonly property real columnWidth: Math.max(110, Math.min(150, (width - 24 - actionsWidth - 150) / 3))

    implicitHeight: content.implicitHeight

    Component.onCompleted: {
        if (market)
            market.autoLoad()
    }

    Connections {
        target: root.market
        // Clears the field only while it still holds what was researched.
        function onResearchEnded(text) {
            if (termsField.text === text)
                termsField.text = ""
        }
    }

    function addToField(term) {
        root.addMessage = market ? market.addTerm(term) : ""
    }

    component ScoreBar: Row {
        id: bar
        required property int value
        required property color tone
        spacing: 6
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 70
            height: 7
            RoundRect {
                anchors.fill: parent
                radius: height / 2
                color: Theme.line
            }
            RoundRect {
                width: bar.value * 70 / 100
                height: parent.height
                radius: height / 2
                color: bar.tone
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: bar.value
            font: BrandFonts.mono(11.5, Font.Medium)
            color: Theme.fg
        }
    }

    component RowCard: RoundRect {
        radius: 12
        color: Theme.glass
        border.width: 1
        border.color: Theme.line
    }

    Column {
        id: content
        width: root.width
        spacing: 18

        Rise {
            width: parent.width
            height: header.height
            Item {
                id: header
                width: parent.width
                height: Math.max(headerText.implicitHeight, tabSwitch.height)
                // Sized by a binding, not anchors: anchors apply only once the column is complete,
                // after its heading was laid out at no width.
                Column {
                    id: headerText
                    width: parent.width - tabSwitch.width - 14
                    anchors.bottom: parent.bottom
                    spacing: 8
                    Text {
                        text: ("Keywords · " + (root.market ? root.market.storefrontCaps : "US") + " storefront").toUpperCase()
                        font: BrandFonts.monoCapsLabel
                        color: root.accentText
                    }
                    Text {
                        objectName: "heading"
                        width: parent.width
                        text: root.tab === 0 ? "Popularity, rank, difficulty. Kept apart."
                                             : root.market ? root.market.gapsHeading : ""
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                        lineHeight: 0.95
                    }
                }
                // The tab switch.
                RoundRect {
                    id: tabSwitch
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    width: 260
                    height: 32
                    radius: 10
                    color: Theme.pill
                    border.width: 1
                    border.color: Theme.line
                    Row {
                        anchors.fill: parent
                        anchors.margins: 3
                        Repeater {
                            model: ["Research", "Competitor gaps"]
                            delegate: T.AbstractButton {
                                id: segment
                                required property string modelData
                                required property int index
                                readonly property bool selected: (root.tab === 0) === (index === 0)
                                objectName: "tab" + index
                                width: (tabSwitch.width - 6) / 2
                                height: parent.height
                                hoverEnabled: true
                                onClicked: if (root.market) root.market.keywordsTab = index
                                background: RoundRect {
                                    radius: 8
                                    color: segment.selected ? Theme.base : (segment.hovered ? Theme.line : "transparent")
                                    border.width: segment.selected ? 1 : 0
                                    border.color: Theme.inkBorder
                                }
                                contentItem: Text {
                                    text: segment.modelData
                                    font: BrandFonts.text(12.5, segment.selected ? Font.DemiBold : Font.Medium)
                                    color: segment.selected ? Theme.fg : Theme.mute
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }
            }
        }

        // The keyword field's byte budget.
        Sticker {
            width: parent.width
            height: meterRow.height + 28
            radius: 16
            outline: 1.5
            shadow: 3
            fill: Theme.glass
            Item {
                id: meterRow
                x: 14
                y: 14
                width: parent.width - 28
                height: Math.max(meterTitle.implicitHeight, counter.implicitHeight)
                Text {
                    id: meterTitle
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Keyword field"
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: Theme.fg
                }
                Item {
                    id: meterBar
                    anchors.left: meterTitle.right
                    anchors.leftMargin: 14
                    anchors.right: counter.left
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    height: 10
                    RoundRect {
                        anchors.fill: parent
                        radius: height / 2
                        color: Theme.line
                    }
                    RoundRect {
                        objectName: "meterFill"
                        width: Math.min(root.bytes / 100, 1) * parent.width
                        height: parent.height
                        radius: height / 2
                        color: root.bytes > 100 ? Theme.danger : Theme.palette.body
                    }
                }
                Text {
                    id: counter
                    objectName: "byteCounter"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.bytes + "/100 bytes"
                    font: BrandFonts.mono(12, Font.DemiBold)
                    color: root.bytes > 100 ? Theme.dangerText : Theme.fg
                }
            }
        }

        // Research tab
        Column {
            visible: root.tab === 0
            width: parent.width
            spacing: 10

            Row {
                spacing: 8
                TextField {
                    id: termsField
                    objectName: "termsField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(420, root.width - researchButton.width - (seedButton.visible ? seedButton.width + 8 : 0) - 8)
                    placeholderText: "Terms to research, comma-separated"
                    placeholderTextColor: Theme.placeholder
                    font: BrandFonts.text(13, Font.Normal)
                    color: Theme.fg
                    background: RoundRect {
                        implicitHeight: 30
                        radius: 8
                        color: Theme.field
                        border.width: 1
                        border.color: termsField.activeFocus ? Theme.palette.body : Theme.line
                    }
                }
                PillButton {
                    id: researchButton
                    objectName: "researchButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.market && root.market.researching ? "Checking…" : "Research"
                    style: "accent"
                    size: 12.5
                    enabled: !(root.market && root.market.researching)
                    onClicked: if (root.market) root.market.research(termsField.text)
                }
                PillButton {
                    id: seedButton
                    objectName: "seedButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.market || root.market.keywordRows.length === 0
                    text: "Use my keyword field"
                    style: "line"
                    size: 12.5
                    enabled: !(root.market && root.market.researching)
                    onClicked: if (root.market) root.market.researchSeedTerms()
                }
            }

            // Column titles
            Row {
                readonly property bool shown: root.market !== null && root.market.keywordRows.length > 0
                visible: shown
                x: 12
                width: parent.width - 24
                Repeater {
                    // No titles are made over no rows.
                    model: parent.shown ? ["Term", "Demand · est.", "Competition · est.", "Your rank · observed", ""] : []
                    delegate: Text {
                        required property string modelData
                        required property int index
                        width: index === 0 ? parent.width - 3 * root.columnWidth - root.actionsWidth
                                           : (index === 4 ? root.actionsWidth : root.columnWidth)
                        text: modelData.toUpperCase()
                        font: BrandFonts.mono(10.5, Font.DemiBold)
                        color: Theme.mute
                        elide: Text.ElideRight
                        horizontalAlignment: index === 4 ? Text.AlignHCenter : Text.AlignLeft
                    }
                }
            }

            Repeater {
                model: root.market ? root.market.keywordRows : []
                delegate: RowCard {
                    id: signalRow
                    required property keywordRow modelData
                    objectName: "signal_" + modelData.term
                    width: parent.width
                    height: signalCells.height + 16
                    Row {
                        id: signalCells
                        x: 12
                        y: 8
                        width: parent.width - 24
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 3 * root.columnWidth - root.actionsWidth
                            spacing: 2
                            Text {
                                width: parent.width
                                text: signalRow.modelData.term
                                font: BrandFonts.text(13.5, Font.DemiBold)
                                color: Theme.fg
                                elide: Text.ElideRight
                            }
                            Text {
                                width: parent.width
                                text: signalRow.modelData.topLine
                                font: BrandFonts.text(10.5, Font.Normal)
                                color: Theme.mute
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.columnWidth
                            height: demandBar.height
                            ScoreBar {
                                id: demandBar
                                visible: signalRow.modelData.hasDemand
                                value: signalRow.modelData.demand
                                tone: Theme.palette.body
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !signalRow.modelData.hasDemand
                                text: "not suggested"
                                font: BrandFonts.mono(11, Font.Medium)
                                color: Theme.mute
                            }
                        }
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.columnWidth
                            height: competitionBar.height
                            ScoreBar {
                                id: competitionBar
                                value: signalRow.modelData.competition
                                tone: Theme.warning
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.columnWidth
                            spacing: 1
                            Text {
                                text: signalRow.modelData.rankText
                                font: BrandFonts.mono(12, Font.DemiBold)
                                color: Theme.fg
                            }
                            Text {
                                width: parent.width - 4
                                text: signalRow.modelData.observedLine
                                font: BrandFonts.mono(9.5, Font.Medium)
                                color: Theme.mute
                                elide: Text.ElideRight
                            }
                        }
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.actionsWidth
                            height: addButton.height
                            Row {
                                anchors.right: parent.right
                                spacing: 6
                                PillButton {
                                    id: addButton
                                    objectName: "add_" + signalRow.modelData.term
                                    text: "+ Field"
                                    style: "soft"
                                    size: 11.5
                                    onClicked: root.addToField(signalRow.modelData.term)
                                }
                                PillButton {
                                    objectName: "remove_" + signalRow.modelData.term
                                    text: "✕"
                                    style: "quiet"
                                    size: 11.5
                                    onClicked: root.market.removeSignal(signalRow.modelData.term)
                                }
                            }
                        }
                    }
                }
            }
        }

        // Competitor gaps tab, made only while it is the tab shown
        Repeater {
            model: root.tab !== 0 ? 1 : 0
            delegate: Column {
                width: content.width
                spacing: 8

                Text {
                    visible: !(root.market && root.market.hasVisibleCompetitors)
                    width: parent.width
                    text: "Find similar apps first; gaps come from the words rivals put in their public names and descriptions."
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
                PillButton {
                    objectName: "findSimilar"
                    visible: !(root.market && root.market.hasVisibleCompetitors)
                    text: "Find similar apps"
                    style: "accent"
                    size: 12.5
                    onClicked: if (root.market) root.market.findSimilarApps()
                }

                Repeater {
                    model: root.market ? root.market.gapRows : []
                    delegate: RowCard {
                        id: gapCard
                        required property gapRow modelData
                        objectName: "gap_" + modelData.term
                        width: parent.width
                        height: gapCells.height + 16
                        Item {
                            id: gapCells
                            x: 12
                            y: 8
                            width: parent.width - 24
                            height: Math.max(gapTerm.implicitHeight, gapButtons.height)
                            Text {
                                id: gapTerm
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(200, parent.width / 3)
                                text: gapCard.modelData.term
                                font: BrandFonts.text(13.5, Font.DemiBold)
                                color: Theme.fg
                                elide: Text.ElideRight
                            }
                            Text {
                                anchors.left: gapTerm.right
                                anchors.right: gapButtons.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: gapCard.modelData.usage
                                font: BrandFonts.text(12, Font.Normal)
                                color: Theme.mute
                                elide: Text.ElideRight
                            }
                            Row {
                                id: gapButtons
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                PillButton {
                                    objectName: "research_" + gapCard.modelData.term
                                    text: "Research"
                                    style: "line"
                                    size: 11.5
                                    onClicked: root.market.researchTerm(gapCard.modelData.term)
                                }
                                PillButton {
                                    objectName: "addGap_" + gapCard.modelData.term
                                    text: "+ Field"
                                    style: "soft"
                                    size: 11.5
                                    onClicked: root.addToField(gapCard.modelData.term)
                                }
                            }
                        }
                    }
                }

                Text {
                    width: parent.width
                    text: "Observed in public metadata only. A rival's private keyword field is never visible and never guessed."
                    font: BrandFonts.text(11, Font.Normal)
                    color: Theme.mute
                    wrapMode: Text.WordWrap
                }
            }
        }

        Text {
            objectName: "errorLine"
            visible: text.length > 0
            width: parent.width
            text: root.market ? root.market.error : ""
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
            wrapMode: Text.WordWrap
        }

        Text {
            objectName: "addMessage"
            visible: root.addMessage.length > 0
            width: parent.width
            text: root.addMessage
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.warningText
            wrapMode: Text.WordWrap
        }

        Text {
            width: parent.width
            text: "Demand and competition are estimates from App Store autocomplete and public results, not search volume. Rank is what the public search returned for this storefront at the time shown; results vary by device and person."
            font: BrandFonts.text(11.5, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }
    }
}
