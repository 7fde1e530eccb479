pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// "Score changes": the four newest changes of score, newest first, or the hint how to earn one.
Sticker {
    id: card

    required property AuditModel model

    implicitWidth: 260
    implicitHeight: column.implicitHeight + 36
    radius: 24
    outline: 2
    shadow: 5
    fill: Theme.glass

    Column {
        id: column
        x: 20
        y: 18
        width: card.width - 40
        spacing: 10

        Text {
            text: card.model.texts.logTitle
            font: BrandFonts.display(16, Font.Bold)
            color: Theme.fg
        }
        Text {
            objectName: "logHint"
            visible: card.model.logRows.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.25 + 3
            text: card.model.texts.logHint
            font: BrandFonts.text(12.5, Font.Normal)
            color: Theme.mute
        }
        Repeater {
            model: card.model.logRows
            delegate: Row {
                id: row
                required property scoreLogRow modelData
                width: column.width
                spacing: 10

                Text {
                    id: delta
                    width: Math.max(30, implicitWidth)
                    text: row.modelData.delta
                    font: BrandFonts.mono(13, Font.Bold)
                    color: Theme.successText
                }
                // One run of text: the title in bold, the reason muted.
                Text {
                    width: row.width - delta.width - row.spacing
                    wrapMode: Text.Wrap
                    textFormat: Text.StyledText
                    text: "<b>" + row.modelData.title.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b>"
                          + "<font color=\"" + Theme.mute + "\">"
                          + row.modelData.reason.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</font>"
                    font: BrandFonts.text(12.5, Font.Normal)
                    color: Theme.fg
                }
            }
        }
    }
}
