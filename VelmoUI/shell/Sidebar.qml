pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The sidebar's slot: a raised card with an empty strip, the app switcher, a divider and the grouped
// navigation list. The list scrolls inside the card with a thumb of its own and fades out at the
// bottom; launched with "-demo" it is laid out plainly.
Item {
    id: root

    required property ShellModel model
    readonly property bool compact: model.compactSidebar

    Sticker {
        id: card
        x: 10
        y: 10
        width: root.compact ? 84 : Math.max(252, root.width - 10)
        height: root.height - 20
        radius: 18
        fill: Theme.glass
        outline: 2
        shadow: 5

        Item {
            id: scrollArea
            y: 44
            width: card.width
            height: card.height - 44
            clip: true

            HoverHandler { id: areaHover; enabled: !root.model.plainSidebar }

            Flickable {
                id: flick
                objectName: "sidebarScroll"
                anchors.fill: parent
                interactive: !root.model.plainSidebar
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight)
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: column
                    x: root.compact ? 6 : 10
                    width: flick.width - 2 * x
                    height: Math.max(implicitHeight, flick.height)
                    bottomPadding: 12

                    AppSwitcher {
                        width: parent.width
                        model: root.model
                        compact: root.compact
                    }
                    Item {
                        width: parent.width
                        height: 17
                        Rectangle {
                            x: 8
                            y: 8
                            width: parent.width - 16
                            height: 1
                            color: Theme.line
                        }
                    }
                    NavList {
                        width: parent.width
                        model: root.model
                        compact: root.compact
                    }
                    Item { width: 1; height: 12 }
                }
            }

            SidebarScrollThumb {
                visible: !root.model.plainSidebar
                model: root.model
                anchors.right: parent.right
                anchors.rightMargin: 3
                visibleHeight: flick.height
                contentHeight: flick.contentHeight
                offset: flick.contentY
                opacity: areaHover.hovered ? 1 : 0
                Behavior on opacity {
                    enabled: Motion.animates
                    NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                }
            }

            // The list fades out over the last 18 points of the card.
            Rectangle {
                visible: !root.model.plainSidebar
                anchors.bottom: parent.bottom
                width: parent.width
                height: 18
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(Theme.glass.r, Theme.glass.g, Theme.glass.b, 0) }
                    GradientStop { position: 1; color: Theme.glass }
                }
            }
        }
    }
}
