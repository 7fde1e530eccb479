pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The findings card: a type filter, one row per finding or group with at most one row open, and
// the skipped findings with their way back.
Column {
    id: root

    required property AuditModel model
    readonly property FindingsListModel list: model.findings

    spacing: 10
    // The filter and the skipped section change with a short ease-out.
    readonly property int easeOutDuration: 250

    Component.onCompleted: list.shown()

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, chips.height)

        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.texts.findingsTitle
            font: { const f = BrandFonts.display(24, Font.Black); f.letterSpacing = -0.5; return f }
            color: Theme.fg
        }
        RoundRect {
            id: chips
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: chipRow.implicitWidth + 8
            height: chipRow.implicitHeight + 8
            radius: height / 2
            color: Theme.glass
            border.width: 1
            border.color: Theme.glassBorder

            Row {
                id: chipRow
                x: 4
                y: 4
                spacing: 2
                Repeater {
                    model: root.list.chips
                    delegate: RoundRect {
                        id: chip
                        required property findingFilterChip modelData
                        objectName: "filter-" + (modelData.type === "" ? "all" : modelData.type)
                        width: chipText.implicitWidth + 26
                        height: chipText.implicitHeight + 12
                        radius: height / 2
                        color: modelData.selected ? Theme.fg : Qt.rgba(Theme.fg.r, Theme.fg.g, Theme.fg.b, 0)
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.title
                        Accessible.checked: modelData.selected
                        activeFocusOnTab: true
                        KeyClick.onClicked: root.list.setFilter(chip.modelData.type)
                        Behavior on color {
                            enabled: Motion.animates
                            ColorAnimation { duration: root.easeOutDuration; easing.type: Easing.OutQuad }
                        }
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData.title
                            font: BrandFonts.text(12, Font.DemiBold)
                            color: chip.modelData.selected ? Theme.base : Theme.fg
                            Behavior on color {
                                enabled: Motion.animates
                                ColorAnimation { duration: root.easeOutDuration; easing.type: Easing.OutQuad }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.list.setFilter(chip.modelData.type)
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: root.list
        delegate: Rise {
            id: item
            required property string itemId
            required property bool isGroup
            required property findingRowValue row
            required property findingGroupValue group
            required property int position
            width: root.width
            delay: 0.04 * position

            // A finding or a group of them: only the one the entry is gets built.
            Repeater {
                model: item.isGroup ? 0 : 1
                delegate: FindingRow {
                    width: item.width
                    row: item.row
                    model: root.model
                }
            }
            Repeater {
                model: item.isGroup ? 1 : 0
                delegate: FindingGroupRow {
                    width: item.width
                    group: item.group
                    model: root.model
                }
            }
        }
    }

    Column {
        visible: root.list.skippedShown
        width: parent.width
        spacing: 8
        topPadding: 6

        Item {
            width: toggleRow.implicitWidth
            height: toggleRow.implicitHeight

            Row {
                id: toggleRow
                spacing: 6
                Text {
                    text: "\u203A"
                    rotation: root.list.skippedOpen ? 90 : 0
                    Behavior on rotation {
                        enabled: Motion.animates
                        NumberAnimation { duration: root.easeOutDuration; easing.type: Easing.OutQuad }
                    }
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    text: root.list.skippedTitle
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    text: root.list.skippedNote
                    font: BrandFonts.text(12.5, Font.DemiBold)
                    color: Theme.mute
                }
            }
            MouseArea {
                objectName: "skippedToggle"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.list.toggleSkipped()
                Accessible.role: Accessible.Button
                Accessible.name: root.list.skippedTitle
                activeFocusOnTab: true
                KeyClick.onClicked: root.list.toggleSkipped()
            }
        }

        // The skipped rows unfold and fold away; folded, none of them is shown.
        Item {
            id: fold
            objectName: "skippedFold"
            width: root.width
            height: root.list.skippedOpen ? skippedRows.implicitHeight : 0
            visible: height > 0
            clip: true
            Behavior on height {
                enabled: Motion.animates
                NumberAnimation { duration: root.easeOutDuration; easing.type: Easing.OutQuad }
            }

            Column {
                id: skippedRows
                width: parent.width
                spacing: 8
                opacity: root.list.skippedOpen ? 1 : 0
                Behavior on opacity {
                    enabled: Motion.animates
                    NumberAnimation { duration: root.easeOutDuration; easing.type: Easing.OutQuad }
                }

                Repeater {
                    model: root.list.skippedRows
                    delegate: RoundRect {
                        id: skipped
                        required property skippedFindingRow modelData
                        width: root.width
                        height: Math.max(lines.implicitHeight, restore.implicitHeight) + 20
                        radius: 14
                        color: Theme.glass

                        Column {
                            id: lines
                            x: 16
                            width: parent.width - 48 - restore.width
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: skipped.modelData.title
                                font: BrandFonts.text(13, Font.DemiBold)
                                color: Theme.fg
                            }
                            Text {
                                width: parent.width
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: skipped.modelData.line
                                font: BrandFonts.text(11.5, Font.Normal)
                                color: Theme.mute
                            }
                        }
                        PillButton {
                            id: restore
                            objectName: "restore-" + skipped.modelData.id
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            style: "soft"
                            size: 12
                            text: root.model.texts.restore
                            onClicked: root.model.restore(skipped.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
