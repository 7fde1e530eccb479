import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// One section of the navigation list. Full: glyph, title and badge. Compact: the glyph alone with a
// dot for an urgent badge; resting the pointer on it publishes the row's hint.
Item {
    id: root

    required property ShellModel shell
    property bool compact: false
    // A row of a group of `ShellModel.navList`.
    required property navRowItem row
    readonly property bool active: row.name === shell.screenName
    readonly property bool hovered: area.containsMouse

    objectName: "navRow " + row.title
    height: compact ? 36 : 28

    // The sections are one Tab stop, the row on screen; Up and Down show the section above or
    // below, whose row then takes the focus (see `NavList.arrowMoved`).
    signal arrowed(int step)
    // Kept while the row has the focus: Qt refuses to drop it then, and the next row takes over.
    activeFocusOnTab: active || activeFocus
    Keys.onUpPressed: arrowed(-1)
    Keys.onDownPressed: arrowed(1)
    KeyClick.onClicked: root.shell.showSectionNamed(root.row.name)

    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.description: row.badgeText
    Accessible.selected: active

    RoundRect {
        anchors.fill: parent
        radius: root.compact ? 10 : 7
        color: root.active ? Theme.pill
                           : (root.hovered ? Qt.rgba(Theme.line.r, Theme.line.g, Theme.line.b, Theme.line.a * 0.5) : "transparent")
        border.width: root.active ? 1 : 0
        border.color: Theme.glassBorder
    }

    // Full row.
    Row {
        visible: !root.compact
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 9

        RoundRect {
            id: glyphTile
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18; radius: 5
            color: root.active ? Theme.palette.body : "transparent"
            Text {
                anchors.centerIn: parent
                text: root.row.glyph
                font: BrandFonts.text(11, Font.Normal)
                color: root.active ? Theme.palette.onAccent : Theme.mute
            }
        }
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - glyphTile.width - badge.width - 2 * parent.spacing
            text: root.row.title
            elide: Text.ElideRight
            font: BrandFonts.text(13, root.active ? Font.DemiBold : Font.Normal)
            color: root.active ? Theme.fg : Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b, 0.78)
        }
        // Made only while the row has a badge: most rows have none.
        Loader {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            readonly property string style: root.row.badgeShown ? root.row.badgeStyle : ""
            active: style !== ""
            visible: active
            width: item ? item.implicitWidth : 0
            height: item ? item.implicitHeight : 0
            sourceComponent: Item {
                implicitWidth: badge.style === "dot" ? 6 : (badge.style === "info" ? badgeText.implicitWidth : badgeText.implicitWidth + 12)
                implicitHeight: badge.style === "dot" ? 6 : badgeText.implicitHeight + 3

                RoundRect {
                    anchors.fill: parent
                    radius: height / 2
                    visible: badge.style !== "info"
                    color: badge.style === "action" ? Theme.danger
                         : badge.style === "todo" ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.14)
                         : Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.7)
                }
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    visible: badge.style !== "dot"
                    text: root.row.badgeText
                    font: badge.style === "info" ? BrandFonts.mono(10.5, Font.Medium)
                                                 : BrandFonts.mono(10, badge.style === "action" ? Font.Bold : Font.DemiBold)
                    color: badge.style === "action" ? "white"
                         : badge.style === "todo" ? (Theme.dark ? Theme.palette.belly : Theme.palette.text)
                         : Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.85)
                }
            }
        }
    }

    // Compact row, made only while the list is compact.
    Loader {
        active: root.compact
        anchors.centerIn: parent
        sourceComponent: RoundRect {
            width: 26; height: 26; radius: 7
            color: root.active ? Theme.palette.body : "transparent"
            Text {
                anchors.centerIn: parent
                text: root.row.glyph
                font: BrandFonts.text(13, Font.Normal)
                color: root.active ? Theme.palette.onAccent : Theme.mute
            }
            RoundRect {
                visible: root.row.compactDot
                x: parent.width - width / 2 - 0.5
                y: -width / 2 + 0.5
                width: 7; height: 7; radius: 3.5
                color: root.row.badgeStyle === "action" ? Theme.danger : Theme.palette.body
                border.width: 1.5
                border.color: Theme.glass
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.shell.showSectionNamed(root.row.name)
    }

    T.ToolTip.visible: !root.compact && root.hovered && root.row.tooltip !== ""
    T.ToolTip.delay: 600
    T.ToolTip.text: root.row.tooltip

    onHoveredChanged: {
        if (!compact)
            return
        if (hovered)
            shell.hoverRow(row.screen, mapToItem(null, 0, 0, width, height))
        else
            shell.leaveRow()
    }
    Component.onDestruction: if (hovered && compact && shell) shell.leaveRow()
}
