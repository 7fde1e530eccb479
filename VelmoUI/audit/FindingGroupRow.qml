pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// Several findings under one header; open, it shows their rows.
Item {
    id: root

    required property findingGroupValue group
    required property AuditModel model
    readonly property bool dark: Theme.dark

    implicitHeight: column.implicitHeight

    Sticker {
        anchors.fill: parent
        radius: 18
        fill: Theme.glass
        shadow: 4
        outline: root.group.open ? 2.5 : 2
        outlineColor: root.group.open ? Theme.palette.body : Theme.inkBorder
        shadowColor: root.group.open ? Theme.palette.body : Theme.ink
    }

    Column {
        id: column
        width: root.width

        Item {
            width: parent.width
            height: Math.max(44, texts.implicitHeight) + 28

            MouseArea {
                objectName: "groupToggle-" + root.group.id
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.model.findings.toggleGroup(root.group.id)
                Accessible.role: Accessible.Button
                Accessible.name: root.group.title
                activeFocusOnTab: true
                KeyClick.onClicked: root.model.findings.toggleGroup(root.group.id)
            }
            RoundRect {
                id: tile
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 12
                color: Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.14)
                Text {
                    anchors.centerIn: parent
                    text: "#"
                    font: BrandFonts.display(18, Font.Black)
                    color: root.dark ? Theme.palette.belly : Theme.palette.text
                }
            }
            Column {
                id: texts
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: total.left
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: root.group.title
                    font: BrandFonts.text(15, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: root.group.subtitle
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
            RoundRect {
                id: total
                anchors.right: chevron.left
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: totalText.implicitWidth + 24
                height: totalText.implicitHeight + 10
                radius: height / 2
                color: Theme.pill
                Text {
                    id: totalText
                    anchors.centerIn: parent
                    text: root.group.total
                    font: BrandFonts.mono(13, Font.Bold)
                    color: Theme.fg
                }
            }
            Text {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "\u203A"
                rotation: root.group.open ? 90 : 0
                font: BrandFonts.text(15, Font.Normal)
                color: Theme.mute
            }
        }

        Item {
            visible: root.group.open
            width: parent.width
            height: visible ? members.implicitHeight + 14 : 0

            Column {
                id: members
                x: 14
                width: parent.width - 28
                spacing: 8
                // Counted, not the list itself: the group is a new value after every save, and a
                // new list would build its rows afresh.
                Repeater {
                    model: root.group.open ? root.group.members.length : 0
                    delegate: FindingRow {
                        required property int index
                        width: members.width
                        // Read before the count when the group shrinks: a row about to go
                        // shows the last member meanwhile.
                        row: root.group.members[Math.min(index, root.group.members.length - 1)]
                        model: root.model
                    }
                }
            }
        }
    }
}
