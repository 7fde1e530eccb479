pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// The sections in their groups. Full sidebar: titled groups have a header that folds them. Compact
// sidebar: headers become thin rules and folding is ignored.
Column {
    id: root

    required property ShellModel model
    property bool compact: false

    spacing: 1

    // Up or Down on the focused row shows the section above or below; its row, active or made
    // while the section changes, takes the focus.
    property bool arrowMoved: false
    function arrow(from: string, step: int) {
        const to = root.model.neighbourRow(from, step)
        if (to === from)
            return
        root.arrowMoved = true
        root.model.showSectionNamed(to)
        root.arrowMoved = false
    }

    // A group whose badge moves keeps its delegate; its rows, kept by count, read their item again.
    Repeater {
        model: root.model.navList
        delegate: Column {
            id: block
            required property navGroupItem group
            required property int index
            width: root.width
            spacing: 1

            // Header of a titled group in the full sidebar.
            Item {
                objectName: "navGroup " + block.group.title
                visible: block.group.title !== "" && !root.compact
                width: parent.width
                height: visible ? header.implicitHeight + (block.index === 0 ? 0 : 10) + 3 : 0
                Accessible.role: Accessible.Button
                Accessible.name: block.group.accessibleName
                activeFocusOnTab: true
                KeyClick.onClicked: root.model.toggleGroup(block.group.title)

                Row {
                    id: header
                    x: 12
                    y: block.index === 0 ? 0 : 10
                    width: parent.width - 24
                    spacing: 5
                    Text {
                        id: headerTitle
                        anchors.verticalCenter: parent.verticalCenter
                        text: block.group.header
                        font: BrandFonts.mono(9.5, Font.Bold)
                        color: Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.7)
                    }
                    RoundRect {
                        visible: block.group.dot
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5; height: 5; radius: 2.5
                        color: Theme.danger
                    }
                    Item {
                        width: header.width - headerTitle.width - chevron.width - (block.group.dot ? 10 + 2 * header.spacing : header.spacing)
                        height: 1
                    }
                    Text {
                        id: chevron
                        anchors.verticalCenter: parent.verticalCenter
                        text: "›"
                        font: BrandFonts.text(11, Font.DemiBold)
                        color: Qt.rgba(Theme.mute.r, Theme.mute.g, Theme.mute.b, 0.6)
                        rotation: block.group.folded ? 0 : 90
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
                    // A click hides the tip until the pointer leaves: the header stays, and its
                    // tip would name what the click just did.
                    property bool clicked: false
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        clicked = true
                        root.model.toggleGroup(block.group.title)
                    }
                    onExited: clicked = false
                }
                T.ToolTip.visible: headerArea.containsMouse && !headerArea.clicked
                T.ToolTip.delay: 600
                T.ToolTip.text: block.group.tooltip
            }

            // Rule in place of a header in the compact sidebar.
            Item {
                visible: block.group.title !== "" && root.compact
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

            // Read before a fold takes rows away, a row past the new end shows nothing until the
            // repeater drops it.
            property navRowItem noRow
            Repeater {
                model: block.group.rows.length
                delegate: NavRow {
                    required property int index
                    width: block.width
                    shell: root.model
                    compact: root.compact
                    row: index < block.group.rows.length ? block.group.rows[index] : block.noRow
                    onArrowed: (step) => root.arrow(row.name, step)
                    function takeFocusIfArrowed() {
                        if (active && root.arrowMoved)
                            forceActiveFocus(Qt.TabFocusReason)
                    }
                    onActiveChanged: takeFocusIfArrowed()
                    Component.onCompleted: takeFocusIfArrowed()
                }
            }
        }
    }
}
