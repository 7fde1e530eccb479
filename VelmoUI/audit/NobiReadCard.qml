pragma ComponentBehavior: Bound
import QtQuick
import Velmo.Design
import Velmo.UI

// The assistant's full audit: reading while a run is under way, else the stored summary and the
// screenshot verdict; the failure of the last run under either.
Sticker {
    id: card

    required property AuditModel model

    implicitHeight: column.implicitHeight + 36
    radius: 22
    outline: 2
    shadow: 5
    fill: Theme.dark ? "#1B1A36" : Theme.palette.tile

    Column {
        id: column
        x: 18
        y: 18
        width: card.width - 36
        spacing: 8

        Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.texts.readTitle
                font: BrandFonts.display(17, Font.Bold)
                color: Theme.fg
            }
            Text {
                objectName: "readAdvisory"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: card.model.readAdvisory
                font: BrandFonts.mono(11, Font.Medium)
                color: Theme.mute
            }
        }

        Text {
            objectName: "readingText"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.model.readingText
            font: BrandFonts.text(13, Font.Normal)
            color: Theme.mute
        }

        Text {
            objectName: "readSummary"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.25 + 3
            text: card.model.readSummary
            font: BrandFonts.text(13.5, Font.Normal)
            color: Theme.fg
        }

        Column {
            width: parent.width
            visible: card.model.screenshotLine !== ""
            spacing: 3

            Text {
                objectName: "screenshotLine"
                width: parent.width
                wrapMode: Text.Wrap
                text: card.model.screenshotLine
                font: BrandFonts.text(12, Font.DemiBold)
                color: Theme.fg
            }
            Repeater {
                model: card.model.screenshotNotes
                delegate: Text {
                    required property string modelData
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: modelData
                    font: BrandFonts.text(12, Font.Normal)
                    color: Theme.mute
                }
            }
        }

        Text {
            objectName: "runError"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.model.runError
            font: BrandFonts.text(12, Font.Normal)
            color: Theme.dangerText
        }
    }
}
