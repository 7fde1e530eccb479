import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// When the open app's data was last read from App Store Connect; a click reads it again.
Item {
    id: root

    required property ShellModel model
    property bool compact: false
    readonly property bool stale: model.syncStale
    readonly property color ink: stale ? Theme.warningText : Theme.fg

    visible: model.syncShown
    implicitWidth: visible ? row.implicitWidth + 20 : 0
    implicitHeight: row.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.stale ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16) : Theme.pill
        border.width: 1
        border.color: root.stale ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.5) : Theme.line
    }
    Row {
        id: row
        x: 10
        y: 5
        spacing: 6
        // While importing the glyph turns as the spinner; a stock busy indicator draws nothing at
        // this size, which left a compact pill empty.
        Text {
            id: glyph
            objectName: "syncGlyph"
            anchors.verticalCenter: parent.verticalCenter
            text: "↻"
            font: BrandFonts.text(12, Font.Bold)
            color: root.model.syncImporting ? Theme.mute : root.ink
            RotationAnimator on rotation {
                running: root.model.syncImporting && Motion.animates
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
            Binding on rotation {
                when: !root.model.syncImporting
                value: 0
            }
        }
        Text {
            visible: !root.compact
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.syncText
            font: BrandFonts.text(12, Font.Medium)
            color: root.ink
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !root.model.syncImporting
        onClicked: root.model.refreshApp()
    }
    ToolTip.visible: area.containsMouse
    ToolTip.delay: 600
    ToolTip.text: model.texts.syncHelp
}
