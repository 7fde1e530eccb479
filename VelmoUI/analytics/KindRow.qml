import QtQuick
import Velmo.Design
import Velmo.UI

// A row with a kind badge ("Win", "Problem", "Opportunity", "Watch"), a title, its detail and an
// optional action line.
Row {
    id: row

    required property analyticsKindRow item

    readonly property color accentText: Theme.dark ? Theme.palette.belly : Theme.palette.text

    spacing: 10

    RoundRect {
        width: 84
        height: badge.implicitHeight + 6
        radius: height / 2
        color: row.item.kind === "win" ? Theme.greenCard
             : row.item.kind === "problem" ? Theme.redCard
             : row.item.kind === "opportunity" ? Qt.rgba(Theme.palette.body.r, Theme.palette.body.g, Theme.palette.body.b, 0.14)
             : Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.16)
        Text {
            id: badge
            anchors.centerIn: parent
            text: row.item.badge
            font: BrandFonts.text(10.5, Font.Bold)
            color: row.item.kind === "win" ? Theme.successText
                 : row.item.kind === "problem" ? Theme.dangerText
                 : row.item.kind === "opportunity" ? row.accentText
                 : Theme.warningText
        }
    }
    Column {
        width: row.width - 84 - 10
        spacing: 3
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: row.item.title
            font: BrandFonts.text(13, Font.DemiBold)
            color: Theme.fg
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: row.item.detail
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
        Text {
            visible: row.item.action !== ""
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: row.item.action
            font: BrandFonts.text(12.5, Font.Medium)
            color: row.accentText
        }
    }
}
