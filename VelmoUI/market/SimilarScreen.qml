pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The similar apps section: the apps near the open project's app on the public store, grouped,
// with the category check and the user's pins, exclusions and labels.
Item {
    id: root

    readonly property MarketModel market: App.market
    readonly property bool dark: Theme.dark
    readonly property color accentText: dark ? Theme.palette.belly : Theme.palette.text
    readonly property bool searching: market !== null && market.searching

    implicitHeight: content.implicitHeight

    Component.onCompleted: {
        if (market)
            market.autoLoad()
    }

    // Two flexible columns of cards.
    component CardGrid: Grid {
        id: grid
        required property var cards
        property bool details: true
        readonly property real cardWidth: Math.max(10, (width - columnSpacing) / 2)
        columns: 2
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: grid.cards
            delegate: AppCard {
                required property similarCard modelData
                card: modelData
                width: grid.cardWidth
            }
        }
    }

    component AppCard: RoundRect {
        id: cardView
        required property similarCard card
        objectName: "card_" + card.appID
        height: cardRow.height + 20
        radius: 14
        opacity: card.opacity
        color: card.pinned ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, root.dark ? 0.2 : 0.12) : Theme.glass
        border.width: 1
        border.color: card.pinned ? Theme.palette.body : Theme.line

        Item {
            id: cardRow
            x: 10
            y: 10
            width: parent.width - 20
            height: Math.max(icon.height, details.implicitHeight, controls.implicitHeight)

            RoundRect {
                id: icon
                width: 44
                height: 44
                radius: 10
                color: Theme.pill
                Image {
                    anchors.fill: parent
                    visible: status === Image.Ready
                    source: cardView.card.iconURL
                    asynchronous: true
                    fillMode: Image.Stretch
                    smooth: true
                }
            }
            Column {
                id: details
                anchors.left: icon.right
                anchors.leftMargin: 12
                anchors.right: controls.left
                anchors.rightMargin: 4 + 12
                spacing: 3
                Row {
                    width: parent.width
                    spacing: 6
                    Text {
                        id: appName
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                        text: cardView.card.name
                        font: BrandFonts.text(13, Font.DemiBold)
                        color: Theme.fg
                        elide: Text.ElideRight
                    }
                    RoundRect {
                        id: badge
                        objectName: "badge_" + cardView.card.appID
                        readonly property string kind: cardView.card.verdictKind
                        visible: kind.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: badgeText.implicitWidth + 12
                        height: badgeText.implicitHeight + 2
                        radius: height / 2
                        color: kind === "direct" ? Theme.redCard : (kind === "adjacent" ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16) : Theme.line)
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: cardView.card.verdictTitle
                            font: BrandFonts.text(10, Font.Bold)
                            color: badge.kind === "direct" ? Theme.dangerText : (badge.kind === "adjacent" ? Theme.warningText : Theme.mute)
                        }
                    }
                }
                Text {
                    width: parent.width
                    text: cardView.card.figures
                    font: BrandFonts.text(10.5, Font.Normal)
                    color: Theme.mute
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    text: cardView.card.evidence
                    font: BrandFonts.text(11, Font.Normal)
                    color: Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b, 0.8)
                    wrapMode: Text.WordWrap
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    text: cardView.card.why
                    font: BrandFonts.text(11, Font.Normal)
                    color: root.accentText
                    wrapMode: Text.WordWrap
                }
            }
            Column {
                id: controls
                anchors.right: parent.right
                spacing: 4
                Text {
                    id: labelButton
                    objectName: "label_" + cardView.card.appID
                    anchors.right: parent.right
                    text: cardView.card.labelTitle + " ▾"
                    font: BrandFonts.text(11, Font.Normal)
                    color: Theme.fg
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: text
                    activeFocusOnTab: true
                    KeyClick.onClicked: labelMenu.popup(labelButton, 0, labelButton.height + 2)
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: labelMenu.popup(labelButton, 0, labelButton.height + 2)
                    }
                    ShellMenu {
                        id: labelMenu
                        Repeater {
                            model: labelMenu.filled ? ["direct", "adjacent", "benchmark", ""] : []
                            delegate: ShellMenuItem {
                                required property string modelData
                                objectName: "labelChoice_" + (modelData.length > 0 ? modelData : "none")
                                text: modelData.length > 0 ? modelData.charAt(0).toUpperCase() + modelData.slice(1) : "None"
                                onTriggered: root.market.chooseLabel(cardView.card.appID, modelData)
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    Text {
                        objectName: "pin_" + cardView.card.appID
                        text: cardView.card.pinned ? "📌" : "Pin"
                        font: BrandFonts.text(11.5, Font.Normal)
                        color: Theme.fg
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: "Pin"
                        Accessible.checked: cardView.card.pinned
                        activeFocusOnTab: true
                        KeyClick.onClicked: root.market.togglePin(cardView.card.appID)
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.market.togglePin(cardView.card.appID)
                        }
                    }
                    Text {
                        objectName: "exclude_" + cardView.card.appID
                        text: cardView.card.excluded ? "Include" : "Exclude"
                        font: BrandFonts.text(11.5, Font.Normal)
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        activeFocusOnTab: true
                        KeyClick.onClicked: root.market.toggleExcluded(cardView.card.appID)
                        color: cardView.card.notCompetitor && !cardView.card.excluded ? Theme.dangerText : Theme.mute
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.market.toggleExcluded(cardView.card.appID)
                        }
                    }
                }
            }
        }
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
                // On a narrow window the buttons go under the heading.
                readonly property bool narrow: root.width < 900
                width: parent.width
                height: narrow ? headerText.height + 12 + buttons.height : Math.max(headerText.height, buttons.height + 4)
                Column {
                    id: headerText
                    width: header.narrow ? parent.width : parent.width - buttons.width - 14
                    y: header.narrow ? 0 : header.height - height
                    spacing: 8
                    Text {
                        text: ("Similar apps · " + (root.market ? root.market.storefrontCaps : "US")).toUpperCase()
                        font: BrandFonts.monoCapsLabel
                        color: root.accentText
                    }
                    Text {
                        width: parent.width
                        text: "Know your neighbours. Don't copy them."
                        font: BrandFonts.displayHeading(46, -0.045)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                        lineHeight: 0.95
                    }
                }
                Row {
                    id: buttons
                    x: header.narrow ? 0 : parent.width - width
                    y: header.narrow ? headerText.height + 12 : header.height - height - 4
                    spacing: 8
                    // The search button first, the checks button last.
                    layoutDirection: Qt.RightToLeft
                    PillButton {
                        id: checksButton
                        objectName: "checksButton"
                        text: "Standing out (4.3) →"
                        style: "quiet"
                        size: 12.5
                        ToolTip.visible: hovered
                        ToolTip.text: "The Rejection risk screen checks how distinct your icon, colours and screenshots look next to these apps."
                        onClicked: if (root.market) root.market.openRiskChecks()
                    }
                    PillButton {
                        id: sortButton
                        objectName: "sortButton"
                        text: root.market && root.market.sorting ? "Nobi is sorting…" : "✦ Ask Nobi to sort these"
                        style: "line"
                        size: 12.5
                        enabled: root.market ? root.market.canSort : false
                        onClicked: if (root.market) root.market.askNobiToSort()
                        ToolTip.visible: hovered
                        ToolTip.text: "Nobi reads the top 25 and labels each direct competitor, adjacent, or not really a competitor, with a one-line reason."
                    }
                    PillButton {
                        id: searchButton
                        objectName: "searchButton"
                        text: root.searching ? "Searching…" : "↻ Find similar apps"
                        style: "glass"
                        size: 12.5
                        enabled: !root.searching
                        ToolTip.visible: hovered
                        ToolTip.text: "Searches your keywords and App Store suggestions, reads your category's top chart, then ranks by search overlap and how similar the descriptions are (on this computer)."
                        onClicked: if (root.market) root.market.findSimilarApps()
                    }
                }
            }
        }

        Text {
            objectName: "searchLine"
            visible: text.length > 0
            width: parent.width
            text: root.market ? root.market.searchLine : ""
            font: BrandFonts.mono(11, Font.Medium)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }

        // Made only while there is a category to check.
        Repeater {
            model: root.market !== null && root.market.categoryShown ? 1 : 0
            delegate: Sticker {
                objectName: "categoryCard"
                width: parent ? parent.width : 0
                height: categoryRow.height + 32
                radius: 18
                outline: 1.5
                shadow: 3
                fill: root.dark ? "#1B1A36" : Theme.palette.tile
                Item {
                    id: categoryRow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: Math.max(categoryTitle.implicitHeight, categoryEvidence.implicitHeight, useButton.height)
                    Text {
                        id: categoryTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Category check"
                        font: BrandFonts.display(16, Font.Bold)
                        color: Theme.fg
                    }
                    Text {
                        id: categoryEvidence
                        anchors.left: categoryTitle.right
                        anchors.leftMargin: 12
                        anchors.right: useButton.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.market ? root.market.categoryEvidence : ""
                        font: BrandFonts.text(12.5, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                    PillButton {
                        id: useButton
                        objectName: "useCategory"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.market ? root.market.categoryTitle : ""
                        style: "accent"
                        size: 12
                        onClicked: root.market.applyCategory()
                    }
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

        // Before the apps are grouped: the stored competitors, or what to do first.
        Text {
            objectName: "emptyNote"
            visible: !(root.market && root.market.hasSimilar)
            width: parent.width
            text: root.market && root.market.competitorCards.length > 0
                  ? "Refresh to group these into direct competitors, rising apps and category leaders, with reasons."
                  : "No similar apps yet. Find them from your keywords: free, public App Store data, ranked on this computer."
            font: BrandFonts.text(root.market && root.market.competitorCards.length > 0 ? 12.5 : 13, Font.Normal)
            color: Theme.mute
            wrapMode: Text.WordWrap
        }
        CardGrid {
            visible: !(root.market && root.market.hasSimilar)
            width: parent.width
            cards: root.market && !root.market.hasSimilar ? root.market.competitorCards : []
        }

        Repeater {
            model: root.market ? root.market.sections : []
            delegate: Column {
                id: section
                required property similarSection modelData
                objectName: "section_" + modelData.group
                width: content.width
                spacing: 8
                Row {
                    spacing: 10
                    Text {
                        id: sectionTitle
                        text: section.modelData.title
                        font: BrandFonts.display(18, Font.Bold)
                        color: Theme.fg
                    }
                    Text {
                        anchors.baseline: sectionTitle.baseline
                        width: Math.min(implicitWidth, section.width - sectionTitle.width - 10)
                        text: section.modelData.explanation
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        elide: Text.ElideRight
                    }
                }
                CardGrid {
                    width: parent.width
                    cards: section.modelData.cards
                }
            }
        }
    }
}
