import QtQuick
import Velmo.Design
import Velmo.UI

// The locale being edited, its name and how ready its listing is, on a capsule sticker.
Item {
    id: root

    required property ShellModel model
    property var app: App.openAppSummary
    property bool showName: true
    property bool compact: false
    readonly property string band: model.readinessBand(app.localeReadiness)

    // The top bar sums this width from the same texts (`localeWidth`): keep the two alike.
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12

    RoundRect {
        anchors.fill: parent
        radius: height / 2
        color: Theme.glass
        border.width: 2
        border.color: Theme.inkBorder
        drop: 3
        dropColor: Theme.ink
    }

    Row {
        id: row
        x: 12
        y: 6
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "🌐"
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.fg
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.app.locale
            font: BrandFonts.mono(12, Font.Bold)
            color: Theme.fg
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showName && !root.compact
            text: root.app.localeName
            font: BrandFonts.text(12.5, Font.Medium)
            color: Theme.mute
        }
        RoundRect {
            anchors.verticalCenter: parent.verticalCenter
            width: readiness.implicitWidth + 16
            height: readiness.implicitHeight + 4
            radius: height / 2
            color: root.band === "success" ? Theme.greenCard
                 : root.band === "warning" ? Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
                 : Theme.redCard
            Text {
                id: readiness
                anchors.centerIn: parent
                text: root.app.localeReadiness + "%"
                font: BrandFonts.mono(11, Font.Bold)
                color: root.band === "success" ? Theme.successText
                     : root.band === "warning" ? Theme.warningText : Theme.dangerText
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "▼"
            font: BrandFonts.text(10, Font.Normal)
            color: Theme.mute
        }
    }
}
