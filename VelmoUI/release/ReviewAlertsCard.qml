pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo.Design
import Velmo.UI

// Review alerts for the open app: the switch that registers App Store Connect's webhook with the
// backend, the e-mail copies, and the app's four newest events.
UpdatesCard {
    id: root

    ReviewAlertsModel {
        id: alerts
        app: App
    }

    Item {
        width: parent.width
        implicitHeight: Math.max(heading.implicitHeight, alertsSwitch.height)
        height: implicitHeight
        Column {
            id: heading
            width: parent.width - alertsSwitch.width - 12 - (spinner.visible ? spinner.width + 8 : 0)
            spacing: 3
            Text {
                text: "Review alerts"
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Text {
                width: parent.width
                text: alerts.subtitle
                font: BrandFonts.text(12.5, Font.Normal)
                color: Theme.mute
                wrapMode: Text.WordWrap
            }
        }
        BusyIndicator {
            id: spinner
            visible: alerts.busy
            running: visible
            width: 18
            height: 18
            anchors.right: alertsSwitch.left
            anchors.rightMargin: 8
        }
        AlertsSwitch {
            id: alertsSwitch
            objectName: "alertsSwitch"
            anchors.right: parent.right
            on: alerts.enabled
            enabled: alerts.switchEnabled
            onToggled: wanted => alerts.startSwitch(wanted)
        }
    }

    CheckBox {
        objectName: "alertsEmail"
        visible: alerts.enabled
        text: "Also email me"
        checked: alerts.email
        enabled: !alerts.busy
        font: BrandFonts.text(12.5, Font.Normal)
        onToggled: {
            alerts.startEmail(checked)
            // The box shows what the model holds, so a refused change springs back.
            checked = Qt.binding(() => alerts.email)
        }
    }

    Repeater {
        model: alerts.enabled ? alerts.events : []
        delegate: Item {
            id: eventRow
            required property reviewEventRow modelData
            width: root.width - 36
            implicitHeight: eventTitle.implicitHeight
            height: implicitHeight
            Text {
                id: eventTitle
                width: parent.width - eventWhen.implicitWidth - 8
                text: eventRow.modelData.title
                font: BrandFonts.text(12.5, Font.DemiBold)
                color: Theme.fg
                elide: Text.ElideRight
            }
            Text {
                id: eventWhen
                anchors.right: parent.right
                anchors.baseline: eventTitle.baseline
                text: eventRow.modelData.when
                font: BrandFonts.mono(11, Font.Medium)
                color: Theme.mute
            }
        }
    }

    Text {
        visible: alerts.error !== ""
        width: parent.width
        text: alerts.error
        font: BrandFonts.text(12, Font.Normal)
        color: Theme.dangerText
        wrapMode: Text.WordWrap
    }
}
