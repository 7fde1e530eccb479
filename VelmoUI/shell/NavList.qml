pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// The sections in their groups. Full sidebar: titled groups have a header that folds them. Compact
// sidebar: headers become thin rules and folding is ignored.
Column {
    id: root

    required property ShellModel model
    property bool compact: false

    spacing: 1

    Repeater {
        model: root.model.navGroups
        delegate: Column {
            id: group
            required property navGroupItem modelData
            required property int index
            width: root.width
            spacing: 1

            // Header of a titled group in the full sidebar.
            Item {
                visible: group.modelData.title !== "" && !root.compact
                width: parent.width
                height: visible ? header.implicitHeight + (group.index === 0 ? 0 : 10) + 3 : 0
                Accessible.role: Accessible.Button
                Accessible.name: group.modelData.accessibleName

                Row {
                    id: header
                    x: 12
                    y: group.index === 0 ? 0 : 10
                    width: parent.width - 24
                    spacing: 5
                    Text {
                        id: headerTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: group.modelData.header
                        font: BrandFonts.mono(9.5, Font.Bold)
                        color: Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.7)
                    }
                    Rectangle {
                        visible: group.modelData.dot
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5; height: 5; radius: 2.5
                        color: Theme.danger
                    }
                    Item {
                        width: header.width - headerTitle.width - chevron.width - (group.modelData.dot ? 10 + 2 * header.spacing : header.spacing)
                        height: 1
                    }
                    Text {
                        id: chevron
                        anchors.verticalCenter: parent.verticalCenter
                        text: "›"
                        font: BrandFonts.text(11, Font.DemiBold)
                        color: Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.6)
                        rotation: group.modelData.folded ? 0 : 90
                        Behavior on rotation {
                            enabled: Motion.animates
                            NumberAnimation {
                                duration: 180
                                easing.type: Easing.OutQuad
                            }
                        }
                    }
                }
                MouseArea {
                    id: headerArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.model.toggleGroup(group.modelData.title)
                }
                ToolTip.visible: headerArea.containsMouse
                ToolTip.delay: 600
                ToolTip.text: group.modelData.tooltip
            }

            // Rule in place of a header in the compact sidebar.
            Item {
                visible: group.modelData.title !== "" && root.compact
                width: parent.width
                height: visible ? 13 : 0
                Rectangle {
                    x: 10
                    y: 6
                    width: parent.width - 20
                    height: 1
                    color: Theme.line
                }
            }

            Repeater {
                model: group.modelData.rows
                delegate: NavRow {
                    required property navRowItem modelData
                    width: group.width
                    shell: root.model
                    compact: root.compact
                    row: modelData
                }
            }
        }
    }
}
