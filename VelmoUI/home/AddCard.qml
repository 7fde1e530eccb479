import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// One of the three ways to start a project: a badge, a title and a line under it, in a dashed
// outline. Tall and centred while there is no project, a compact row otherwise.
T.AbstractButton {
    id: root

    property string glyph
    property string title
    property string subtitle
    property bool primary: false
    property bool tall: false

    hoverEnabled: true
    implicitHeight: tall ? Math.max(220, tallLayout.implicitHeight + 40) : Math.max(84, rowLayout.implicitHeight + 28)

    background: DashedFrame {
        radius: 20
        lineWidth: 1.5
        dash: 6
        gap: 5
        fill: "transparent"
        color: Qt.rgba(Theme.inkBorder.r, Theme.inkBorder.g, Theme.inkBorder.b,
                       (root.hovered ? 0.9 : 0.5) * Theme.inkBorder.a)
    }

    component Badge: Sticker {
        width: 44
        height: 44
        radius: 12
        fill: root.primary ? Theme.palette.body : Theme.pill
        outline: 2
        shadow: 3
        Text {
            anchors.centerIn: parent
            text: root.glyph
            font: BrandFonts.text(18, Font.Bold)
            color: root.primary ? Theme.palette.onAccent : Theme.fg
        }
    }

    // Only the layout shown is built.
    contentItem: Item {
        Loader {
            id: tallLayout
            active: root.tall
            anchors.centerIn: parent
            width: parent.width - 32
            sourceComponent: Column {
                spacing: 10
                Badge {
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    width: parent.width
                    spacing: 3
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: root.title
                        font: BrandFonts.display(15.5, Font.Bold)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: root.subtitle
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
        Loader {
            id: rowLayout
            active: !root.tall
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            sourceComponent: Row {
                id: row
                spacing: 14
                Badge {
                    id: rowBadge
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - rowBadge.width - row.spacing
                    spacing: 3
                    Text {
                        width: parent.width
                        text: root.title
                        font: BrandFonts.display(15.5, Font.Bold)
                        color: Theme.fg
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        width: parent.width
                        text: root.subtitle
                        font: BrandFonts.text(12, Font.Normal)
                        color: Theme.mute
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
