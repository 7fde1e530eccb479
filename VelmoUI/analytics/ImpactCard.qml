pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The listing changes that went live, each with the conversion of the 14 days before and after it.
AnalyticsSection {
    id: card

    required property AnalyticsModel model

    objectName: "changesCard"
    title: "What changed after your updates"
    subtitle: "14 days before vs 14 days after"
    Repeater {
        model: card.model.impactRows
        delegate: Item {
            id: impact
            required property analyticsImpactRow modelData
            width: card.width - 36
            height: Math.max(what.implicitHeight, 24) + 8
            Column {
                id: what
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: impact.modelData.label
                    font: BrandFonts.text(13, Font.DemiBold)
                    color: Theme.fg
                }
                Text {
                    text: impact.modelData.date
                    font: BrandFonts.mono(11, Font.Medium)
                    color: Theme.mute
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: impact.modelData.conversion
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
                Text {
                    visible: impact.modelData.change !== ""
                    width: 56
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: impact.modelData.change
                    font: BrandFonts.mono(12, Font.Bold)
                    color: impact.modelData.falling ? Theme.dangerText : Theme.successText
                }
                RoundRect {
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 6
                    radius: height / 2
                    color: impact.modelData.confident ? Theme.greenCard
                         : Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: impact.modelData.badge
                        font: BrandFonts.text(10.5, Font.DemiBold)
                        color: impact.modelData.confident ? Theme.successText : Theme.warningText
                    }
                }
            }
        }
    }
}
