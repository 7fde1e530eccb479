pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// One project on the home screen: its tile and name, the state pill, the score ring and the
// listing readiness, and a footer with what blocks and how fresh the import is. A click opens it;
// the ⋯ button, a right-click or the menu key open its menu.
Item {
    id: root

    required property projectCardValue card
    // The meta line as of now; the card's own until the page hands a newer one.
    property string metaLine: card.metaLine
    readonly property bool dark: Theme.dark

    signal openRequested()
    signal refreshRequested()
    signal removeRequested()

    property Menu menu: null

    // The menu under the ⋯ button, or at a point of the card.
    function openMenu(at: point, byPointer: bool) {
        if (!root.menu)
            root.menu = menuMaker.createObject(root)
        if (byPointer)
            root.menu.popup(root, at.x, at.y)
        else
            root.menu.popup(menuButton, 0, menuButton.height)
    }

    implicitHeight: sticker.height
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            root.openMenu(Qt.point(0, 0), false)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            root.openRequested()
            event.accepted = true
        }
    }

    readonly property color pillInk: card.stateTone === "ok" ? Theme.successText
                                   : card.stateTone === "review" ? Theme.warningText
                                   : card.stateTone === "bad" ? Theme.dangerText
                                   : (dark ? Theme.palette.belly : Theme.palette.text)
    readonly property color pillFill: card.stateTone === "ok" ? Theme.greenCard
                                    : card.stateTone === "review" ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
                                    : card.stateTone === "bad" ? Theme.redCard
                                    : Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, dark ? 0.2 : 0.12)

    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleName

    Sticker {
        id: sticker
        width: root.width
        height: content.implicitHeight + 36
        radius: 26
        outline: 2
        shadow: 6
        y: hover.hovered && Motion.animates ? -5 : 0
        rotation: hover.hovered && Motion.animates ? -0.5 : 0
        Behavior on y { enabled: Motion.animates; NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: [0.3, 1.4, 0.5, 1.0, 1, 1] } }
        Behavior on rotation { enabled: Motion.animates; NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: [0.3, 1.4, 0.5, 1.0, 1, 1] } }

        HoverHandler { id: hover }
        TapHandler { onTapped: root.openRequested() }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => root.openMenu(sticker.mapToItem(root, eventPoint.position), true)
        }

        Column {
            id: content
            x: 18
            y: 18
            width: parent.width - 36
            spacing: 14

            // Tile, name and subtitle, the progress while importing, the menu.
            Item {
                width: parent.width
                height: 52
                AppTile {
                    id: tile
                    anchors.verticalCenter: parent.verticalCenter
                    size: 52
                    initial: root.card.initial
                    color: root.card.color
                    iconSource: root.card.iconSource
                    hasIconData: root.card.hasIconData
                }
                Column {
                    anchors.left: tile.right
                    anchors.leftMargin: 12
                    anchors.right: trailing.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: root.card.name
                        font: BrandFonts.display(19, Font.Bold)
                        color: Theme.fg
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        width: parent.width
                        text: root.card.subtitle
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        elide: Text.ElideRight
                    }
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    BusyIndicator {
                        objectName: "refreshProgress"
                        visible: root.card.importing
                        running: visible
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.visible: visible && progressHover.hovered
                        ToolTip.text: "Refreshing from App Store Connect…"
                        HoverHandler { id: progressHover }
                    }
                    AbstractButton {
                        id: menuButton
                        objectName: "cardMenuButton"
                        width: 28
                        height: 28
                        onClicked: root.openMenu(Qt.point(0, 0), false)
                        contentItem: Text {
                            text: "\u22EF"
                            font: BrandFonts.text(16, Font.Bold)
                            color: Theme.fg
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
                // Made the first time it opens: a home screen of many apps would build a menu
                // per card that is seldom opened.
                Component {
                    id: menuMaker
                    Menu {
                        // Closed with Escape or a click outside, the keyboard goes back to the ⋯
                        // button; a choice's page or dialog keeps it where it took it.
                        onClosed: {
                            const focused = root.Window.activeFocusItem
                            if (!focused || focused === root.Window.window?.contentItem)
                                menuButton.forceActiveFocus(Qt.PopupFocusReason)
                        }
                        MenuItem { text: "Open"; onTriggered: root.openRequested() }
                        MenuItem {
                            text: "Refresh from App Store Connect"
                            visible: root.card.showsRefresh
                            height: visible ? implicitHeight : 0
                            enabled: root.card.canRefresh
                            onTriggered: root.refreshRequested()
                        }
                        MenuSeparator {}
                        MenuItem {
                            objectName: "cardRemoveItem"
                            text: "Remove from Velmo…"
                            onTriggered: root.removeRequested()
                        }
                    }
                }
            }

            // The state pill.
            RoundRect {
                width: pillRow.implicitWidth + 20
                height: pillRow.implicitHeight + 8
                radius: height / 2
                color: root.pillFill
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 6
                    RoundRect {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: root.pillInk
                    }
                    Text {
                        text: root.card.stateLabel
                        font: BrandFonts.text(11.5, Font.DemiBold)
                        color: root.pillInk
                    }
                }
            }

            // A linked code folder that is gone or unreadable says so until it is linked again.
            Text {
                objectName: "folderNote"
                visible: root.card.folderNote !== ""
                width: parent.width
                text: root.card.folderNote
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.dangerText
                wrapMode: Text.Wrap
            }
            // A refresh that App Store Connect refused says why, until a later read or key check succeeds.
            Text {
                objectName: "refreshNote"
                visible: root.card.refreshNote !== ""
                width: parent.width
                text: root.card.refreshNote
                font: BrandFonts.text(11.5, Font.Normal)
                color: Theme.dangerText
                wrapMode: Text.Wrap
            }

            // Score ring, then the two figures.
            Row {
                width: parent.width
                spacing: 18
                ProjectScoreRing {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 84
                    height: 84
                    score: root.card.score
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 84 - 18
                    spacing: 10
                    // The badge moves under the label when the card is too narrow for both.
                    Flow {
                        width: parent.width
                        spacing: 6
                        Text {
                            text: "ASO score"
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.mute
                        }
                        RoundRect {
                            objectName: "ruleChecksBadge"
                            visible: !root.card.hasSearchData
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: Theme.pill
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: "rule checks only"
                                font: BrandFonts.mono(10.5, Font.Medium)
                                color: Theme.mute
                            }
                            HoverHandler { id: badgeHover }
                            ToolTip.visible: badgeHover.hovered
                            ToolTip.text: "Search ranks and similar apps load the first time you open this app; the score then updates to include them."
                        }
                    }
                    Item {
                        width: parent.width
                        height: readinessLabel.implicitHeight
                        Text {
                            id: readinessLabel
                            text: "Listing readiness"
                            font: BrandFonts.text(12.5, Font.Normal)
                            color: Theme.mute
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.baseline: readinessLabel.baseline
                            text: root.card.readiness + "%"
                            font: BrandFonts.mono(11.5, Font.DemiBold)
                            color: Theme.fg
                        }
                    }
                    RoundRect {
                        width: parent.width
                        height: 10
                        radius: 5
                        color: Theme.glass
                        border.width: 1.5
                        border.color: Theme.inkBorder
                        RoundRect {
                            width: parent.width * root.card.readiness / 100
                            height: parent.height
                            radius: 5
                            visible: root.card.readiness > 0
                            color: Theme.palette.body
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.line
            }

            Item {
                width: parent.width
                height: Math.max(meta.implicitHeight, openText.implicitHeight)
                Text {
                    id: meta
                    anchors.left: parent.left
                    anchors.right: openText.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.metaLine
                    font: BrandFonts.mono(11, Font.Medium)
                    color: Theme.mute
                    // A narrow card takes two lines rather than cutting the import's age.
                    wrapMode: Text.Wrap
                }
                Text {
                    id: openText
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Open →"
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: root.dark ? Theme.palette.belly : Theme.palette.text
                }
            }
        }
    }
}
