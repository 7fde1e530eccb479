import QtQuick
import QtQuick.Templates as T
import Velmo.Design
import Velmo.UI

// When the open app's data was last read from App Store Connect, or how far its screenshots are
// while they download after a refresh; a click reads it again.
Item {
    id: root

    required property ShellModel model
    // What it says beside its glyph, as the bar's right-hand group has room for (none: the glyph).
    property string label: ""
    readonly property bool stale: model.syncStale
    readonly property color ink: stale ? Theme.warningText : Theme.fg
    readonly property bool busy: model.syncImporting || model.syncDownloading

    visible: model.syncShown
    // The top bar sums this width from the same texts (its RightGroupWidth): keep the two alike.
    implicitWidth: visible ? row.implicitWidth + 20 : 0
    implicitHeight: row.implicitHeight + 10
    Accessible.role: Accessible.Button
    Accessible.name: model.syncText
    Accessible.description: model.texts.syncHelp
    // Kept while focused: a refresh pressed by key starts importing with the focus on the pill.
    activeFocusOnTab: !model.syncImporting || activeFocus
    KeyClick.onClicked: if (!root.model.syncImporting) root.model.refreshApp()

    RoundRect {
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
            color: root.busy ? Theme.mute : root.ink
            RotationAnimator on rotation {
                running: root.busy && Motion.animates
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
            Binding on rotation {
                when: !root.busy
                value: 0
            }
        }
        Text {
            objectName: "syncText"
            visible: root.label !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: BrandFonts.text(12, Font.Medium)
            color: root.ink
        }
    }
    // How far the screenshots are, along the capsule's foot.
    RoundRect {
        objectName: "syncProgress"
        visible: root.model.syncDownloading
        x: root.height / 2
        y: root.height - 3
        width: root.width - root.height
        height: 2
        radius: 1
        color: Theme.line
        RoundRect {
            width: parent.width * root.model.syncFraction
            height: parent.height
            radius: 1
            color: Theme.palette.body
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !root.model.syncImporting
        onClicked: root.model.refreshApp()
    }
    T.ToolTip.visible: area.containsMouse
    T.ToolTip.delay: 600
    T.ToolTip.text: model.syncDownloading ? model.syncProgressText + "\n" + model.texts.syncHelp : model.texts.syncHelp
}
